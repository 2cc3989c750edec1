// The workspace tools: entries made many at once (dropped .reg files, files and folders, an
// ini file, an Internet shortcut, the uninstall icon), checks and conversions of [Files]
// sources, the compiler's own programs under Wine, help and the web pages.

#include "mainwindow/TfrmMain.h"

#include "compile/CompilerSetup.h"
#include "environment/CheckForUpdate.h"
#include "environment/TInnoPreferences.h"
#include "mainwindow/TEntryListView.h"
#include "mainwindow/TfrmAbout.h"
#include "mainwindow/TfrmAddDirectory.h"
#include "mainwindow/TfrmInternetShortcut.h"
#include "model/FolderImport.h"
#include "model/RegistryImport.h"
#include "model/ScriptHelpers.h"
#include "model/SectionEntries.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "platform/WineRegistry.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace Kestrin {

namespace {

// The shown addresses are settings of the build.
const QString WebSite = QStringLiteral(KESTRIN_WEBSITE);

// Appends a forward slash unless the path is empty or already ends with either kind of separator,
// so callers can append file names directly. For example, "C:\Tools" becomes "C:\Tools/", and an
// empty path stays empty.
QString SlashEnded(QString APath)
{
    if (!APath.isEmpty() && !APath.endsWith(u'/') && !APath.endsWith(u'\\'))
        APath += u'/';
    return APath;
}

// A progress window for work that may take long: it appears only after half a second, and its
// Cancel button ends the work through the callback's answer.
class TLongWork
{
public:
    // The range 0..0 shows a busy bar until Step sets a maximum. With auto reset and auto close
    // off, reaching the maximum neither resets nor hides the dialog. It closes when the object
    // goes out of scope.
    TLongWork(QWidget *AParent, const QString &AText)
        : FDialog(AText, QStringLiteral("取消"), 0, 0, AParent)
    {
        FDialog.setWindowTitle(QStringLiteral("Kestrin"));
        FDialog.setWindowModality(Qt::WindowModal);
        FDialog.setMinimumDuration(500);
        FDialog.setAutoReset(false);
        FDialog.setAutoClose(false);
    }
    // Used as the progress callback of the import routines, and returns false once Cancel was
    // pressed so the caller can stop. A total that is zero, negative or beyond int range can't be
    // shown as a fraction, so the value is set to 0. A done count above the total is capped:
    // Step(150, 100) shows 100 of 100.
    bool Step(qint64 ADone, qint64 ATotal)
    {
        if (ATotal > 0 && ATotal <= INT_MAX) {
            FDialog.setMaximum(int(ATotal));
            FDialog.setValue(int(std::min(ADone, ATotal)));
        } else {
            FDialog.setValue(0);
        }
        // The first pass lets the dialog appear and repaint without user input. The second also
        // delivers input, which is how a click on Cancel reaches the dialog before wasCanceled is
        // read.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QApplication::processEvents();
        return !FDialog.wasCanceled();
    }

private:
    QProgressDialog FDialog;
};

// Hands the entries to the script as const pointers and then deletes every one of them, so
// AddItems must take copies of what it keeps. Callers pass ownership of the list's items by
// calling this.
void AddAndFree(TInnoScript &AScript, const QList<TInnoSectionListItem *> &AEntries)
{
    QList<const TInnoSectionListItem *> items;
    items.reserve(AEntries.size());
    for (const TInnoSectionListItem *entry : AEntries)
        items.append(entry);
    AScript.AddItems(items);
    qDeleteAll(AEntries);
}

} // namespace

void TfrmMain::CreateToolActions()
{
    const auto add = [this](const char *AName, const QString &ACaption,
                            const QKeySequence &AShortcut, auto AHandler) {
        return AddAction(AName, ACaption, nullptr, AShortcut, AHandler);
    };
    add("actAddMultipleFiles", QStringLiteral("插入文件..."), {}, [this] { AddMultipleFiles(); });
    add("actImportIniFromFile", QStringLiteral("从 *.ini 文件导入"), {},
        [this] { ImportIniFromFile(); });
    add("actCreateInternetShortcut", QStringLiteral("创建 Internet 快捷方式"), {},
        [this] { CreateInternetShortcut(); });
    add("actCreateUninstallIcon", QStringLiteral("创建卸载图标"), {},
        [this] { CreateUninstallIcon(); });
    add("actVerifyFiles", QStringLiteral("验证文件是否存在"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { VerifyFiles(); });
    add("actConvertToRelative", QStringLiteral("转换选择为相对路径"), {},
        [this] { ConvertSelectedPaths(false); });
    add("actConvertToAbsolute", QStringLiteral("转换选择为绝对路径"), {},
        [this] { ConvertSelectedPaths(true); });
    // The handler receives a checked state, so the action is made checkable after it is created.
    QAction *relative = add("actUseRelativePaths", QStringLiteral("使用相对文件路径"), {},
                            [this](bool AChecked) { UseRelativePaths(AChecked); });
    relative->setCheckable(true);
    add("actOpenFileSourceFiler", QStringLiteral("打开源文件夹"), {},
        [this] { OpenSourceFolder(); });
    // The shorter icon text is what a toolbar button shows instead of the full caption.
    add("actWizard", QStringLiteral("脚本向导(&W)"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        RunWizard();
    })->setIconText(QStringLiteral("向导(&W)"));
    add("actOpenInnoSetup", QStringLiteral("打开 Inno Setup"), {}, [this] { OpenInnoSetup(); });
    add("actOpenInInnoSetup", QStringLiteral("在 Inno Setup 中打开"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), [this] { OpenInInnoSetup(); });
    add("actInnoSetupHelp", QStringLiteral("Inno Setup 帮助"), QKeySequence(Qt::Key_F1),
        [this] { OpenHelp(QStringLiteral("ISetup.chm")); });
    add("actISPPHelp", QStringLiteral("Inno Setup 预处理器帮助"),
        QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { OpenHelp(QStringLiteral("ISPP.chm")); });
    // Enabled only if the registry named a non-empty install location when the action was created.
    // The handler looks the location up again each time it is triggered.
    add("actInnoToolsHelp", QStringLiteral("Inno Tools 下载帮助"),
        QKeySequence(Qt::CTRL | Qt::Key_F3),
        [this] { OpenHelpFile(InnoToolsDownloaderDir() + QStringLiteral("ITDHelp.chm")); })
        ->setEnabled(!InnoToolsDownloaderDir().isEmpty());
    add("actInnoSetupExtensionsKB", QStringLiteral("ISX 知识库"), {},
        [] { QDesktopServices::openUrl(QUrl(QStringLiteral(KESTRIN_KNOWLEDGE_BASE))); });
    add("actFacebook", QStringLiteral("Facebook 页面"), {},
        [] { QDesktopServices::openUrl(QUrl(QStringLiteral(KESTRIN_FACEBOOK))); });
    add("actCheckForUpdate", QStringLiteral("检查更新"), {}, [this] { CheckForUpdate(); });
    add("actAbout", QStringLiteral("关于"), {}, [this] {
        TfrmAbout about(this);
        about.exec();
    });
}

void TfrmMain::CreateToolMenus(QMenu &AProject, QMenu &ATools, QMenu &AHelp)
{
    AddActions(AProject,
               {"", "actAddMultipleFiles", "actCreateInternetShortcut", "actCreateUninstallIcon",
                "", "actVerifyFiles", "actUseRelativePaths", "", "actOpenInInnoSetup"});
    ATools.addAction(Action(QStringLiteral("actOpenInnoSetup")));
    AddActions(AHelp, {"actInnoSetupHelp", "actISPPHelp", "actInnoToolsHelp", "",
                       "actInnoSetupExtensionsKB", "", "actCheckForUpdate", "", "actFacebook",
                       "actVisitWebsite", "", "actAbout"});
}

// Overrides the update host and the key that verifies releases. CheckForUpdate falls back to the
// build's default for each field that is empty.
void TfrmMain::SetUpdateSource(const QString &AHost, const QByteArray &APublicKey)
{
    FUpdateHost = AHost;
    FReleaseKey = APublicKey;
}

// Gathers everything the update check needs into one context. The save check is passed as a
// callback, so the updater asks about unsaved work at the moment it needs to. When the update has
// been handed over, the changes are marked as settled before the window closes, since the callback
// already had its chance to ask about them.
void TfrmMain::CheckForUpdate()
{
    TUpdateContext context;
    context.Parent = this;
    context.Preferences = FPreferences.get();
    context.Host = FUpdateHost.isEmpty() ? QStringLiteral(KESTRIN_UPDATE_HOST) : FUpdateHost;
    context.PublicKey = FReleaseKey.isEmpty() ? ProductReleaseKey() : FReleaseKey;
    context.AppBuild = AppBuild();
    context.VersionText = GetAppVersionText();
    context.TempDir = TempDir();
    context.CheckSaveChanges = [this] { return CheckSaveChanges(); };
    if (Kestrin::CheckForUpdate(context) == TUpdateOutcome::HandedOver) {
        FChangesSettled = true;
        close();
    }
}

// Uses the compiler folder from the preferences, or the bundled one when that is empty. The result
// ends with a separator unless it is empty, so program and help file names can be appended.
QString TfrmMain::InnoSetupDir() const
{
    const QString dir = FPreferences->CompilerDir;
    return SlashEnded(dir.isEmpty() ? BundledCompilerDir() : dir);
}

// Reads the downloader's uninstall record from the Wine registry. A missing or empty location
// yields an empty string, and that is what disables the downloader help command.
QString TfrmMain::InnoToolsDownloaderDir()
{
    const std::optional<QString> location = ReadRegistryString(
        TRegistryRoot::LocalMachine,
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                       "InnoTools Downloader_is1"),
        QStringLiteral("InstallLocation"));
    if (!location || location->isEmpty())
        return {};
    // A Windows folder of the prefix, as this machine reaches it.
    return SlashEnded(ScriptPathToHost(*location, QDir::rootPath()));
}

// Falls back to the main help file when the named one is not in the compiler folder. If neither
// exists, OpenHelpFile does nothing.
void TfrmMain::OpenHelp(const QString &AFile)
{
    QString path = InnoSetupDir() + AFile;
    // Current compilers carry the preprocessor's help inside their own.
    if (!QFileInfo::exists(path))
        path = InnoSetupDir() + QStringLiteral("ISetup.chm");
    OpenHelpFile(path);
}

// A missing file is silently ignored. The viewer is searched for on PATH. If it is not found, or
// fails to start, the file goes to the desktop's default handler for its type.
void TfrmMain::OpenHelpFile(const QString &APath)
{
    if (!QFileInfo::exists(APath))
        return;
    // The set-up installs a help viewer; without it the desktop decides.
    const QString viewer = QStandardPaths::findExecutable(QStringLiteral(KESTRIN_CHM_VIEWER));
    if (viewer.isEmpty() || !QProcess::startDetached(viewer, {APath}))
        QDesktopServices::openUrl(QUrl::fromLocalFile(APath));
}

// The compiler's own programs are Windows programs: they run under Wine, with this window
// waiting for them when asked to, its events still processed.
bool TfrmMain::RunCompil32(const QStringList &AArguments, bool AWait)
{
    // Returns false when the compiler program is missing or could not be started. The program path
    // goes first so that wine takes it as the program to run, followed by the caller's arguments.
    const QString program = InnoSetupDir() + QStringLiteral("Compil32.exe");
    if (!QFileInfo::exists(program))
        return false;
    QStringList arguments{program};
    arguments.append(AArguments);
    // A detached run returns at once, reporting only whether wine was launched.
    if (!AWait)
        return QProcess::startDetached(QStringLiteral("wine"), arguments);
    QProcess process;
    // Forwarded channels send wine's output straight to this process's own stdout and stderr
    // instead of buffering it unread.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("wine"), arguments);
    if (!process.waitForStarted())
        return false;
    // A local event loop keeps the window processing events while the program runs, where
    // waitForFinished would block. The state check matters because a process that ended before the
    // connections were made never emits finished again, and the loop would then wait forever.
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

// Runs the compiler's wizard, which writes the new script to a temporary file, and loads that text
// into a new script. The old temporary file is removed first, so a leftover from an earlier run is
// not taken as this run's result. If the wizard wrote nothing, the open fails and nothing changes.
void TfrmMain::RunWizard()
{
    if (!CheckSaveChanges())
        return;
    const QString result = QDir(TempDir()).filePath(QStringLiteral("Kestrin.tmp"));
    QFile::remove(result);
    // The window is disabled during the wait because the local event loop still delivers input to
    // it.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    RunCompil32({QStringLiteral("/wizard"), QStringLiteral("Inno Setup Script Wizard"),
                 HostToDosPath(result)},
                true);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    QFile file(result);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    NewScript(false);
    if (FScript->Changed())
        return; // the user kept the unsaved script after all
    // The wizard's text is marked as changed, so it counts as unsaved work until the user saves
    // it.
    FScript->Script().SetText(text);
    FScript->SetChanged(true);
    SelectNavigatorPanel(FNavigator->Panels().constFirst());
    // The temporary file is removed only on this path. When the user keeps the unsaved script, the
    // file stays in the temp folder.
    QFile::remove(result);
}

// Requires the script to exist as a file. If CheckSaveChanges agrees, the compiler opens the
// script and this window waits until the compiler exits.
void TfrmMain::OpenInnoSetup()
{
    if (!QFileInfo(FScript->Filename()).isFile()) {
        UserDialogs().Inform(this, QStringLiteral("脚本必须先保存，然后才能在 InnoSetup 打开"));
        return;
    }
    if (CheckSaveChanges())
        RunCompil32({HostToDosPath(FScript->Filename())}, true);
}

// Unlike OpenInnoSetup, this silently does nothing when the compiler is missing. It refuses a
// modified script instead of offering to save it, and it does not wait for the compiler.
void TfrmMain::OpenInInnoSetup()
{
    if (!QFileInfo::exists(InnoSetupDir() + QStringLiteral("Compil32.exe")))
        return;
    if (FScript->Changed()) {
        UserDialogs().Inform(this,
                             QStringLiteral("该脚本自上次保存后已被修改...\r\n\r\n"
                                            "您需要保存更改，然后才能在 Inno Setup 中打开它"));
        return;
    }
    RunCompil32({HostToDosPath(FScript->Filename())}, false);
}

void TfrmMain::AddMultipleFiles()
{
    const QStringList files =
        UserDialogs().OpenFileNames(this, QString(), QFileInfo(FScript->Filename()).path(),
                                    QStringLiteral("Inno Setup 脚本 (*.iss);;所有文件 (*)"));
    AddFileEntries(files);
}

// Each path becomes one [Files] entry with the DOS form of the path as Source and {app} as
// DestDir. The whole batch is added at once, then the shown page is refreshed.
void TfrmMain::AddFileEntries(const QStringList &AFiles)
{
    if (AFiles.isEmpty())
        return;
    QList<TInnoSectionListItem *> entries;
    for (const QString &path : AFiles) {
        auto *entry = new TInnoScriptFile();
        entry->SetValue(u"Source", HostToDosPath(path));
        entry->SetValue(u"DestDir", QStringLiteral("{app}"));
        entries.append(entry);
    }
    AddAndFree(*FScript, entries);
    RefreshPage(FShownPage);
}

// If the import fails, the entries already read are deleted, because they won't be handed to the
// script. On success, the list is widened to base-class pointers so AddAndFree takes them and
// frees them.
void TfrmMain::ImportIniFromFile()
{
    const QString file = UserDialogs().OpenFileName(
        this, QStringLiteral("导入配置文件"), QFileInfo(FScript->Filename()).path(),
        QStringLiteral("配置文件 (*.ini);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    QList<TInnoScriptIniEntry *> imported;
    const TResult read = TInnoScriptIniEntries::Import(file, imported);
    if (!read) {
        qDeleteAll(imported);
        UserDialogs().Error(this, read.ErrorText());
        return;
    }
    AddAndFree(*FScript, QList<TInnoSectionListItem *>(imported.cbegin(), imported.cend()));
    RefreshPage(FShownPage);
}

// Adds an ini entry that writes the URL as the URL key under [InternetShortcut] in the chosen
// file. It also adds an uninstall delete of type files for the same name, so the file is removed
// on uninstall. Both entries live on the stack, so AddItems must copy them.
void TfrmMain::CreateInternetShortcut()
{
    TfrmInternetShortcut dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = dialog.FileName()->text();
    TInnoScriptIniEntry ini;
    ini.SetValue(u"Filename", file);
    ini.SetValue(u"Section", QStringLiteral("InternetShortcut"));
    ini.SetValue(u"Key", QStringLiteral("URL"));
    ini.SetValue(u"String", dialog.Address()->text());
    TInnoScriptUninstallDeleteAction remove;
    remove.SetValue(u"Type", QStringLiteral("files"));
    remove.SetValue(u"Name", file);
    FScript->AddItems({&ini, &remove});
    RefreshPage(FShownPage);
}

// Needs AppName from the script, because the icon's name embeds it. For example, AppName "Foo"
// gives the name {group}\{cm:UninstallProgram, Foo}, pointing at {uninstallexe}.
void TfrmMain::CreateUninstallIcon()
{
    const QString name = FScript->ScriptValue(u"AppName");
    if (name.isEmpty()) {
        UserDialogs().Warn(this, QStringLiteral("无法创建卸载图标...\r\n\r\n"
                                                "请在脚本的“设置”区段指定“AppName”值。"));
        return;
    }
    TInnoScriptIcon icon;
    icon.SetValue(u"Name", QStringLiteral("{group}\\{cm:UninstallProgram, ") + name + u'}');
    icon.SetValue(u"Filename", QStringLiteral("{uninstallexe}"));
    FScript->AddItem(&icon);
    RefreshPage(FShownPage);
    UserDialogs().Inform(this, QStringLiteral("卸载图标创建成功。"));
}

void TfrmMain::VerifyFiles()
{
    // The changed flag is saved before the refresh and restored after it, so running a check
    // leaves the script's save state as it was.
    const bool changed = FScript->Changed();
    const TLineList &defines = FScript->ISPP_Defines();
    FScript->ScriptFiles().Refresh();
    FScript->SetChanged(changed);
    QList<QString> missing;
    const QString baseDir = FScript->SourceDir();
    // Verify resolves paths with the preprocessor defines and the script's source folder. The
    // names it reports as missing are listed one per line in the warning.
    if (FScript->ScriptFiles().Verify(defines, missing, baseDir)) {
        UserDialogs().Inform(this, QStringLiteral("所有文件都存在。"));
        return;
    }
    UserDialogs().Warn(this,
                       QStringLiteral("以下文件似乎不存在...\r\r") + missing.join(QChar(u'\r')));
}

// Works only on the selection of the Files list, and only after the user answers Yes. Selected
// entries that are not file entries are skipped. Paths are converted against the script's file
// path, then the list is refilled to show the new values.
void TfrmMain::ConvertSelectedPaths(bool AAbsolute)
{
    TEntryListView *list = FLists.value(TPageTag::Files);
    if (!list)
        return;
    QList<TInnoSectionListItem *> entries;
    SelectedEntries(*list, entries);
    if (entries.isEmpty())
        return;
    const QString question = AAbsolute ? QStringLiteral("即将使用绝对路径转换选定文件...")
                                       : QStringLiteral("即将使用相对路径转换选定文件...");
    if (UserDialogs().Ask(this, question + QStringLiteral("\r\n\r\n您确定吗？"), false) !=
        TUserDialogs::TAnswer::Yes)
        return;
    for (TInnoSectionListItem *entry : std::as_const(entries)) {
        if (auto *file = dynamic_cast<TInnoScriptFile *>(entry))
            file->ConvertFilePath(AAbsolute, FScript->FilePath());
    }
    FillList(*list);
}

// Stores the choice as a setting in the script, then reloads the script text and refreshes the
// shown page so the lists reflect it.
void TfrmMain::UseRelativePaths(bool AChecked)
{
    FScript->SetSetupValue(QStringLiteral("[Kestrin_Settings]"), QStringLiteral("UseRelativePaths"),
                           AChecked ? QStringLiteral("true") : QStringLiteral("false"));
    ReloadScriptText();
    RefreshPage(FShownPage);
}

// Opens the folder that holds the source of the first selected entry, and only when that entry is
// a file entry. Quotes are stripped from the source before it is converted to a host path, with
// the script's source folder as base.
void TfrmMain::OpenSourceFolder()
{
    TEntryListView *list = FLists.value(TPageTag::Files);
    if (!list)
        return;
    QList<TInnoSectionListItem *> entries;
    SelectedEntries(*list, entries);
    auto *file = entries.isEmpty() ? nullptr : dynamic_cast<TInnoScriptFile *>(entries.first());
    if (!file)
        return;
    const QString baseDir = FScript->SourceDir();
    const QString source = ScriptPathToHost(file->Source().remove(u'"'), baseDir);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath()));
}

// Skips any path that does not end in .reg, in any letter case, and gives each file its own
// progress window. The first failure is reported and stops the remaining files, while entries
// added from earlier files stay. The page is refreshed even after a failure.
void TfrmMain::ImportRegistryFiles(const QStringList &AFiles)
{
    for (const QString &path : AFiles) {
        if (!path.toLower().endsWith(QStringLiteral(".reg")))
            continue;
        QList<TInnoScriptRegistryEntry *> entries;
        TLongWork work(this, QStringLiteral("正在导入 %1...").arg(QFileInfo(path).fileName()));
        const TResult read =
            ImportRegistryFile(path, entries, [&work](qint64 ADone, qint64 ATotal) {
                return work.Step(ADone, ATotal);
            });
        if (!read) {
            UserDialogs().Error(this, read.ErrorText());
            break;
        }
        AddAndFree(*FScript, QList<TInnoSectionListItem *>(entries.cbegin(), entries.cend()));
    }
    RefreshPage(FShownPage);
}

// Keeps the drop order. Files collected before a folder are added before that folder's dialog
// opens, and the list is then cleared so they are not added a second time.
void TfrmMain::ImportDroppedFiles(const QStringList &APaths)
{
    QStringList files;
    for (const QString &path : APaths) {
        if (QFileInfo(path).isDir()) {
            AddFileEntries(files);
            files.clear();
            ImportDirectory(path);
        } else {
            files.append(path);
        }
    }
    AddFileEntries(files);
    RefreshPage(FShownPage);
}

// Cancelling the options dialog imports nothing. The progress callback gets no total, so the
// window only shows a busy state while keeping Cancel. All folders are added before all files, in
// one batch. Items that could not be read are listed afterwards in a warning.
void TfrmMain::ImportDirectory(const QString &AFolder)
{
    TfrmAddDirectory dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TFolderImportOptions options;
    options.AddDirs = dialog.AddDirs()->isChecked();
    options.AddSubDirs = dialog.AddSubDirs()->isChecked();
    options.AddFiles = dialog.AddFiles()->isChecked();
    options.Wildcard = dialog.Wildcard()->text();
    TLongWork work(this, QStringLiteral("正在导入 %1...").arg(QFileInfo(AFolder).fileName()));
    TFolderImport result;
    const TResult read =
        ImportFolder(AFolder, options, result, [&work](qint64) { return work.Step(0, 0); });
    if (!read) {
        UserDialogs().Error(this, read.ErrorText());
        return;
    }
    QList<TInnoSectionListItem *> entries;
    for (const QString &name : std::as_const(result.Dirs)) {
        auto *dir = new TInnoScriptDir();
        dir->SetValue(u"Name", name);
        entries.append(dir);
    }
    for (const TFolderImportFile &file : std::as_const(result.Files)) {
        auto *entry = new TInnoScriptFile();
        entry->SetValue(u"Source", file.Source);
        entry->SetValue(u"DestDir", file.DestDir);
        entries.append(entry);
    }
    AddAndFree(*FScript, entries);
    if (!result.Unreadable.isEmpty())
        UserDialogs().Warn(this, QStringLiteral("以下文件或文件夹无法读取，已跳过：\r\n\r\n") +
                                     result.Unreadable.join(QStringLiteral("\r\n")));
}

// Where a drop lands decides what it means: .reg files on the registry list or the script
// editor, files and folders on the files list, a script anywhere else in the window.
bool TfrmMain::DropEvent(QObject *AObject, QEvent *AEvent)
{
    // Handles drag enter, drag move and drop alike. The cast holds for all three, because Qt's
    // drag enter and drag move events derive from QDropEvent.
    auto *drop = static_cast<QDropEvent *>(AEvent);
    const QMimeData *mime = drop->mimeData();
    if (!mime || !mime->hasUrls())
        return false;
    QWidget *target = nullptr;
    // Drops on the editor arrive at its viewport, which is mapped back to the editor. For the
    // window itself, the child widget under the drop point is used.
    if (AObject == FSynEditInno->viewport()) {
        target = FSynEditInno;
    } else if (AObject == this) {
        target = childAt(drop->position().toPoint());
    } else {
        return false;
    }
    bool onEditor = false;
    bool onRegistry = false;
    bool onFiles = false;
    // Walking up the parent chain marks each area that contains the target, so a drop on any child
    // of a list counts as a drop on that list.
    for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
        onEditor = onEditor || widget == FSynEditInno;
        onRegistry = onRegistry || widget == FLists.value(TPageTag::Registry);
        onFiles = onFiles || widget == FLists.value(TPageTag::Files);
    }
    QStringList registry;
    QStringList files;
    QStringList scripts;
    QStringList others;
    // Non-local URLs are only collected for a warning. Over the Files list, every local path is
    // taken. Over the editor or the registry list, .reg files are imported. Anywhere but the
    // registry list, .iss files are opened. Other paths are dropped silently. For example, a.reg
    // and b.iss dropped on the editor import a.reg and open b.iss.
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile()) {
            others.append(url.toString());
            continue;
        }
        const QString path = url.toLocalFile();
        const QString lower = path.toLower();
        if (onFiles)
            files.append(path);
        else if ((onEditor || onRegistry) && lower.endsWith(QStringLiteral(".reg")))
            registry.append(path);
        else if (!onRegistry && lower.endsWith(QStringLiteral(".iss")))
            scripts.append(path);
    }
    // Counts only local paths that will be acted on. Non-local URLs on their own are still
    // accepted below, so their warning can be shown.
    const bool any = !registry.isEmpty() || !files.isEmpty() || !scripts.isEmpty();
    if (AEvent->type() != QEvent::Drop) {
        // Entering or moving: say whether this place takes what is dragged. Over the script
        // editor anything else is the editor's own drop (text).
        if (!any && others.isEmpty()) {
            if (AObject == FSynEditInno->viewport())
                return false;
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    // Accepting with the copy action tells the dragging program the data was copied, not moved.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The drop ends first: a dialog opened inside it would hold the dragging program.
    Post([this, registry, files, scripts, others] {
        // The warning comes first, then the registry and file imports into the current script. The
        // script is opened last, and only if CheckSaveChanges allows it.
        if (!others.isEmpty())
            UserDialogs().Warn(this, QStringLiteral("只能导入本机上的文件：\r\n\r\n") +
                                         others.join(QStringLiteral("\r\n")));
        if (!registry.isEmpty())
            ImportRegistryFiles(registry);
        if (!files.isEmpty())
            ImportDroppedFiles(files);
        // One script per window: the first one dropped.
        if (!scripts.isEmpty() && CheckSaveChanges())
            OpenScript(scripts.constFirst());
    });
    // A drop carrying URLs is consumed even when nothing in it could be used.
    return true;
}

} // namespace Kestrin
