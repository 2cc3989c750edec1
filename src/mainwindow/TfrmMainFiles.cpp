// The main window's files: the script, its include files and their tabs.
#include "mainwindow/TfrmMain.h"

#include "compile/CompilerSetup.h"
#include "compile/TCompileThread.h"
#include "environment/TInnoPreferences.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TEditorLoad.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "model/TInnoScript.h"
#include "model/TScriptLoad.h"
#include "model/TfrmPasScript.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

const QString ScriptFilter = QStringLiteral("Inno Setup 脚本 (*.iss);;所有文件 (*)");

QString NameOnly(const QString &APath)
{
    return QFileInfo(APath).fileName();
}

// The busy cursor for the life of a command, restored however it ends.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace

// Returns true when the caller may go on and replace or drop the current work. That happens when
// nothing is changed, when the user answers No, or when the save succeeds. It returns false on any
// other answer, on a cancelled file dialog, and on a failed save.
bool TfrmMain::CheckSaveChanges()
{
    // Names of the changed script and of each changed include file, one per line in the question.
    // For example: "setup.iss" and "common.iss".
    QStringList changed;
    if (FScript->Changed())
        changed.append(NameOnly(FScript->Filename()));
    for (int i = 0; i < FIncludes->Count(); ++i) {
        if ((*FIncludes)[i]->Changed())
            changed.append(NameOnly((*FIncludes)[i]->Filename()));
    }
    // With nothing changed the user is not asked at all.
    if (changed.isEmpty())
        return true;
    const QString text = QStringLiteral("当前的脚本文件已被更改...\r\n\r\n") +
                         changed.join(QStringLiteral("\r\n")).trimmed() +
                         QStringLiteral("\r\r您需要先保存此脚本吗？\r\n");
    // Only Yes goes on to save; an answer other than Yes or No leaves everything as it is.
    switch (UserDialogs().Ask(this, text, true)) {
    case TUserDialogs::TAnswer::No:
        return true;
    case TUserDialogs::TAnswer::Yes:
        break;
    default:
        return false;
    }
    if (!FScript->Filename().isEmpty()) {
        TResult saved = FScript->Save();
        if (saved) {
            ScriptSaved();
            // The include files are written only after the script itself was saved, and a failure
            // of theirs is reported the same way.
            saved = FIncludes->SaveAll();
        }
        if (!saved) {
            // Nothing may be replaced or closed when the work could not be kept.
            UserDialogs().Error(this, saved.ErrorText());
            return false;
        }
        return true;
    }
    // An untitled script first needs a file name; the same filter and default extension as Save As
    // are used.
    const QString file =
        UserDialogs().SaveFileName(this, QStringLiteral("保存 Inno Setup 脚本文件..."), QString(),
                                   ScriptFilter, QStringLiteral("iss"));
    // An empty name means the dialog was cancelled, so the caller must keep the current work.
    if (file.isEmpty())
        return false;
    const TResult saved = FScript->SaveToFile(file);
    if (saved)
        ScriptSaved();
    if (!saved) {
        UserDialogs().Error(this, saved.ErrorText());
        return false;
    }
    return true;
}

// Opening without a named code page reads the file by the default rule and may adopt the start-up
// preload.
void TfrmMain::OpenScript(const QString &APath)
{
    OpenScript(APath, nullptr);
}

// Does nothing for an unknown code page name, an untitled script, a file no longer on disk, or a
// declined save question. Otherwise it reads the same file again with the named page, which
// bypasses the preload.
void TfrmMain::ReopenWithCodePage(const QString &ACodec)
{
    const TCodePage *page = TCodePage::Named(ACodec);
    if (!page || FScript->Filename().isEmpty() || !QFileInfo(FScript->Filename()).isFile() ||
        !CheckSaveChanges())
        return;
    OpenScript(FScript->Filename(), page);
}

// The Unicode encodings name themselves; an Ansi script is shown by the name of its code page.
QString TfrmMain::EncodingText() const
{
    switch (FScript->Encoding()) {
    case TTextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TTextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 BOM");
    case TTextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TTextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TTextEncoding::Ansi:
        break;
    }
    return FScript->CodePage().Name();
}

void TfrmMain::OpenScript(const QString &APath, const TCodePage *ACodePage)
{
    // The preload is the first opening's or nobody's.
    std::unique_ptr<TScriptLoad> preload = std::move(FPreload);
    std::shared_ptr<TEditorLoad> editorLoad = std::move(FEditorLoad);
    // A path that is not a regular file changes nothing.
    if (!QFileInfo(APath).isFile())
        return;
    // Each script is read by the default rule unless the user has named its code page.
    const TCodePage &previousPage = FScript->CodePage();
    const bool previousChosen = FScript->CodePageChosen();
    // A null page means the system code page, marked as not chosen by the user.
    FScript->SetCodePage(ACodePage ? *ACodePage : TCodePage::System());
    FScript->SetCodePageChosen(ACodePage != nullptr);
    {
        TBusyCursor busy;
        BeginUpdating();
        bool filled = false;
        // A named code page never takes the preload, because that was read by the default rule;
        // both go out of scope unused.
        const TResult loaded =
            ACodePage ? LoadScript(APath, nullptr, nullptr, filled)
                      : LoadScript(APath, std::move(preload), std::move(editorLoad), filled);
        // On failure the previous document stays shown, with its code page settings restored and
        // its changed flag cleared.
        if (!loaded) {
            // The script still shown is saved as it was read.
            FScript->SetCodePage(previousPage);
            FScript->SetCodePageChosen(previousChosen);
            FScript->SetChanged(false);
            EndUpdating();
            UserDialogs().Error(this, loaded.ErrorText());
            return;
        }
        // True only when the editor was already filled from the loaded lines, so
        // ReloadScriptEditor below does not load it a second time.
        FEditorInStep = filled;
        ReloadScriptEditor();
        // The last script's unwritten [Code] edits go with it.
        FCodeDirty = false;
        ReloadCodeEditor();
        // Emptying the code editor's undo history keeps undo from bringing back the last script's
        // code.
        FCodeEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        // Another script: nothing of the last one's caret or scroll position applies.
        FSynEditInno->setCursorPosition(0, 0);
        FSynEditInno->setFirstVisibleLine(0);
        RefreshPage(FShownPage);
        // Whatever the load and the refresh marked, the freshly opened script counts as unchanged.
        FScript->SetChanged(false);
        EndUpdating();
        // These run after EndUpdating: the loaded text becomes the save point, and the undo
        // history holds nothing of the load.
        FSynEditInno->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        FSynEditInno->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
        FPreferences->AddRecentFile(APath);
        // An index of -1 selects the script's own tab.
        RebuildTabs(-1);
        BuildRecentMenu();
        // Both side lists are marked to be rebuilt from the new document.
        FRebuildSections = true;
        FRebuildFunctions = true;
    }
    // This runs after the block, so the busy cursor is already gone when the import's message box
    // appears.
    ImportLegacySettings();
    UpdateActionStates();
    // Wine takes seconds to start (under emulation more): by the first compile it is up.
    const QString compilerDir = FPreferences->CompilerDir;
    // An empty compiler directory in the preferences means the bundled one.
    WarmUpCompiler(compilerDir.isEmpty() ? BundledCompilerDir() : compilerDir, FBridgeCommand);
}

// Reads APath into the window's document, either by adopting the preload or by loading the file
// itself. AFilled reports whether the script editor already holds the loaded lines.
TResult TfrmMain::LoadScript(const QString &APath, std::unique_ptr<TScriptLoad> APreload,
                             std::shared_ptr<TEditorLoad> AEditorLoad, bool &AFilled)
{
    // Fills the script editor from a list of lines and their UTF-8 CRLF text, and records that it
    // did.
    const auto fill = [this, &AFilled](const TLineList &ALines, const QByteArray &AUtf8CrLf) {
        TEditorLineSync::LoadEditor(*FSynEditInno, ALines, AUtf8CrLf);
        AFilled = true;
    };
    // The preloaded document replaces the window's only while nothing else holds on to it (the
    // entry pages take it when first shown). A preload that could not read its file is not
    // used: the file is read again here, and a failure is told as for any opening.
    if (APreload && APreload->FileName() == APath && FLists.isEmpty() && APreload->WaitForLines()) {
        // This thread takes its share of the editor's fill and of the entry lists; without a
        // document being filled, it fills the editor first and then links what is left.
        if (!AEditorLoad)
            fill(APreload->Lines(), APreload->Utf8CrLf());
        // HelpLinking runs before TakeScript.
        APreload->HelpLinking();
        std::unique_ptr<TInnoScript> script = APreload->TakeScript();
        if (AEditorLoad) {
            // Attach reports whether the shared fill of the editor completed. If it did not, the
            // editor is filled from the adopted document's own lines.
            AFilled = AEditorLoad->Attach(*FSynEditInno);
            if (!AFilled)
                fill(script->Script(), script->LoadedUtf8CrLf());
        }
        // What the start-up has set on the document so far.
        script->SetInnoSetupDir(FScript->InnoSetupDir());
        FScript = std::move(script);
        // ConnectScript wraps the new lines' OnChange before FinishLoad, so changes from then on
        // raise FLinesVersion.
        ConnectScript();
        FScript->FinishLoad();
        return TResult::Ok();
    }
    APreload.reset(); // its thread is done before the file is read again
    AEditorLoad.reset();
    // The editor is filled through the callback that LoadFromFile is given, from the document's
    // freshly read lines.
    return FScript->LoadFromFile(APath,
                                 [&] { fill(FScript->Script(), FScript->LoadedUtf8CrLf()); });
}

// AForce skips the question about unsaved changes. The document is emptied, the include files and
// both side lists are cleared, and the editors start without undo history.
void TfrmMain::NewScript(bool AForce)
{
    if (!AForce && !CheckSaveChanges())
        return;
    BeginUpdating();
    FScript->New();
    FCodeDirty = false;
    // With no includes left, RebuildTabs below leaves only the script's tab.
    FIncludes->Clear();
    FListInnoSections->clear();
    FListInnoCodeFunctions->clear();
    RebuildTabs(-1);
    RefreshPage(FShownPage);
    ReloadCodeEditor();
    FSynEditInno->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    FSynEditInno->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    FCodeEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Reset inside the update bracket, so the empty script counts as unchanged.
    FScript->SetChanged(false);
    EndUpdating();
    FRebuildSections = true;
    FRebuildFunctions = true;
    UpdateActionStates();
}

void TfrmMain::Save()
{
    // Pending [Code] edits are written into the document first, so that they are saved too.
    FlushCodeEditor();
    // An untitled script, or one whose file no longer exists, goes through Save As instead.
    if (!QFileInfo(FScript->Filename()).isFile()) {
        SaveAs();
        return;
    }
    TResult saved = FScript->Save();
    if (saved) {
        ScriptSaved();
        // The include files are written only when the script was saved.
        saved = FIncludes->SaveAll();
    }
    if (!saved)
        UserDialogs().Error(this, saved.ErrorText());
    else
        FPreferences->AddRecentFile(FScript->Filename());
    UpdateStatusBar();
    UpdateActionStates();
}

// Asks for a new name, starting in the current script's folder (or the dialog's default for an
// untitled script). Overwriting an existing file needs an explicit Yes.
void TfrmMain::SaveAs()
{
    FlushCodeEditor();
    const QString dir =
        FScript->Filename().isEmpty() ? QString() : QFileInfo(FScript->Filename()).path();
    const QString file =
        UserDialogs().SaveFileName(this, QStringLiteral("保存 Inno Setup 脚本文件..."), dir,
                                   ScriptFilter, QStringLiteral("iss"));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        UserDialogs().Ask(this, QStringLiteral("选定的文件名已存在...\r\n\r\n您需要覆盖此文件吗？"),
                          false) != TUserDialogs::TAnswer::Yes)
        return;
    const TResult saved = FScript->SaveToFile(file);
    if (saved)
        ScriptSaved();
    if (!saved) {
        UserDialogs().Error(this, saved.ErrorText());
        return;
    }
    FPreferences->AddRecentFile(FScript->Filename());
    // Rebuilt so that the script's tab shows the new name.
    RebuildTabs(-1);
    UpdateStatusBar();
    UpdateActionStates();
}

// Tab 0 is the script; tab i is include file i-1. ASelectIndex counts include files, and anything
// outside them (such as -1) selects the script. Example: with 2 includes, 1 selects tab 2, and 2
// selects tab 0.
void TfrmMain::RebuildTabs(int ASelectIndex)
{
    // With signals blocked, removing and adding tabs does not run TabSelected once per tab; it
    // runs once, explicitly, at the end.
    const QSignalBlocker blocker(FTabsMain);
    while (FTabsMain->count() > 0)
        FTabsMain->removeTab(0);
    const QIcon image = AppIcon("file");
    for (int i = 0; i <= FIncludes->Count(); ++i) {
        FTabsMain->addTab(image, TabCaption(i));
        if (i > 0)
            FTabsMain->setTabToolTip(i, (*FIncludes)[i - 1]->Filename());
    }
    FTabsMain->setCurrentIndex(
        ASelectIndex >= 0 && ASelectIndex < FIncludes->Count() ? ASelectIndex + 1 : 0);
    TabSelected(FTabsMain->currentIndex());
    UpdateCaption();
}

// Tab 0 is named after the script ("untitled.iss" while it has no file), and any other tab after
// include AIndex-1. Example: a changed setup.iss gives "setup.iss*".
QString TfrmMain::TabCaption(int AIndex) const
{
    // A changed file is marked as editors mark it.
    if (AIndex == 0) {
        const QString name = FScript->Filename().isEmpty() ? QStringLiteral("untitled.iss")
                                                           : NameOnly(FScript->Filename());
        return FScript->Changed() ? name + u'*' : name;
    }
    const TInnoIncludeFile *file = (*FIncludes)[AIndex - 1];
    return file->Changed() ? NameOnly(file->Filename()) + u'*' : NameOnly(file->Filename());
}

// Runs after each successful save of the main script. Together with the modificationChanged
// handler in CreateScriptPage, this lets an undo back to the saved text clear the document's
// changed flag.
void TfrmMain::ScriptSaved()
{
    // Undoing back to this text is then no change.
    FSynEditInno->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

// Tab 0 or an index beyond the includes shows the script editor. An include's editor joins the
// stack the first time its tab is chosen, and it stays there.
void TfrmMain::TabSelected(int AIndex)
{
    QWidget *shown = FSynEditInno;
    if (AIndex > 0 && AIndex <= FIncludes->Count()) {
        // Its colours and gutter are the script editor's already: both take the same editor
        // settings (OpenIncludeFile, ApplyAllEditorSettings).
        QsciScintilla *editor = (*FIncludes)[AIndex - 1]->SynEdit();
        if (FEditorArea->indexOf(editor) < 0)
            FEditorArea->addWidget(editor);
        shown = editor;
    }
    FEditorArea->setCurrentWidget(shown);
    UpdateActionStates();
    FRebuildFunctions = true;
    FRebuildSections = true;
    // Focus moves only while the script page is shown, so a tab change made from another page
    // takes no focus.
    if (FShownPage == TPageTag::Script)
        shown->setFocus();
}

void TfrmMain::TabCloseRequested(int AIndex)
{
    // Closing the script's tab means starting a new empty script, once the save question allows
    // it.
    if (AIndex == 0) {
        if (CheckSaveChanges())
            NewScript(false);
        return;
    }
    TInnoIncludeFile *file = (*FIncludes)[AIndex - 1];
    if (file->Changed()) {
        const auto answer =
            UserDialogs().Ask(this,
                              QStringLiteral("您已经更改了 “") + file->Filename() +
                                  QStringLiteral("” 文件...\r\n\r\n您需要保存这些更改吗？"),
                              true);
        // Cancel, or a failed save, keeps the tab; No drops the file's changes.
        if (answer == TUserDialogs::TAnswer::Cancel)
            return;
        if (answer == TUserDialogs::TAnswer::Yes) {
            const TResult saved = file->Save();
            if (!saved) {
                UserDialogs().Error(this, saved.ErrorText());
                return;
            }
        }
    }
    // After removal the tabs are rebuilt with the script selected.
    FIncludes->Delete(AIndex - 1);
    RebuildTabs(-1);
}

// Strips one pair of surrounding quotes; for example, "\"inc.iss\"" becomes inc.iss. The path is
// resolved against the script's source folder and the compiler folder. A result that is not a file
// is then tried once more as a script-side path mapped to the host.
void TfrmMain::OpenIncludeFile(const QString &APath)
{
    const QString sourceDir = FScript->SourceDir();
    const TIncludePathContext context{sourceDir, FPreferences->CompilerDir};
    QString path = APath.trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    QString resolved = ResolveIncludePath(path, context);
    if (!resolved.isEmpty() && !QFileInfo(resolved).isFile())
        resolved = ScriptPathToHost(resolved, sourceDir);
    if (!resolved.isEmpty() && QFileInfo(resolved).isFile()) {
        // The absolute path is what IndexOfInclude is then asked for, to select the new tab.
        resolved = QFileInfo(resolved).absoluteFilePath();
        TResult error = TResult::Ok();
        TInnoIncludeFile *file = FIncludes->AddInclude(resolved, &error);
        if (!file) {
            UserDialogs().Error(this, error.ErrorText());
            return;
        }
        // A just-opened include counts as unchanged, and its editor takes the same settings as the
        // script editor.
        file->SetChanged(false);
        ApplyEditorSettings(*file->SynEdit(), false);
        RebuildTabs(FIncludes->IndexOfInclude(resolved));
        return;
    }
    // Shows the resolved path, which is empty when nothing could be resolved.
    UserDialogs().Inform(this, QStringLiteral("无法打开 #includes 文件...\r\n\r\n") + resolved);
}

// Rebuilt each time the menu is about to show, so it follows the script's current #include lines.
// The first item returns to the script's tab.
void TfrmMain::BuildIncludeMenu()
{
    FIncludeMenu->clear();
    const QIcon image = AppIcon("includes");
    QAction *script = FIncludeMenu->addAction(image, FScript->Filename().isEmpty()
                                                         ? QStringLiteral("untitled.iss")
                                                         : NameOnly(FScript->Filename()));
    connect(script, &QAction::triggered, this, [this] { FTabsMain->setCurrentIndex(0); });
    FIncludeMenu->addSeparator();
    TNumberedLines includes;
    FScript->GetIncludes(includes);
    for (const auto &include : includes) {
        QString path = include.Text;
        if (path.startsWith(QLatin1Char('"')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"')))
            path.chop(1);
        // The caption is the last path part, with backslashes turned to slashes first. Each "&" is
        // doubled so that it is not read as a mnemonic.
        QString caption = NameOnly(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        caption.replace(QLatin1Char('&'), QLatin1StringView("&&"));
        QAction *item = FIncludeMenu->addAction(image, caption);
        item->setStatusTip(path);
        item->setToolTip(path);
        // An include is enabled only when its macro-expanded path names an existing file.
        item->setEnabled(QFileInfo(ExpandIncludeMacros(path)).isFile());
        connect(item, &QAction::triggered, this,
                [this, path] { OpenIncludeFile(QLatin1Char('"') + path + QLatin1Char('"')); });
    }
}

// Replaces the two folder macros, ignoring case. An untitled or missing script uses the current
// directory. Example: "{#sourcepath}\inc\a.iss" with the script in /home/u/proj gives
// "/home/u/proj/\inc\a.iss", and then "/home/u/proj/inc\a.iss".
QString TfrmMain::ExpandIncludeMacros(const QString &APath) const
{
    QString result = APath;
    QString compiler = FPreferences->CompilerDir;
    if (!compiler.endsWith(QLatin1Char('/')))
        compiler += QLatin1Char('/');
    result.replace(QStringLiteral("{#compilerpath}"), compiler, Qt::CaseInsensitive);
    const QFileInfo script(FScript->Filename());
    const QString source =
        (script.isFile() ? script.absolutePath() : QDir::currentPath()) + QLatin1Char('/');
    result.replace(QStringLiteral("{#sourcepath}"), source, Qt::CaseInsensitive);
    // The folder ends with "/" here while scripts write "\" after the macro.
    result.replace(QStringLiteral("/\\"), QStringLiteral("/"));
    return result;
}

// The static cast relies on the editor stack's parent having the vertical layout that is built in
// CreateScriptPage. Any position other than "above script" (in any case) puts the tabs below.
void TfrmMain::ApplyTabPosition()
{
    auto *layout = static_cast<QVBoxLayout *>(FEditorArea->parentWidget()->layout());
    layout->removeWidget(FTabsMain);
    if (FPreferences->TabPosition.toLower() == QLatin1StringView("above script")) {
        FTabsMain->setShape(QTabBar::RoundedNorth);
        layout->insertWidget(0, FTabsMain);
    } else {
        FTabsMain->setShape(QTabBar::RoundedSouth);
        layout->addWidget(FTabsMain);
    }
}

void TfrmMain::CheckOutsideChanges()
{
    // The questions below change the active window: no second round meanwhile.
    if (FCheckingOutside)
        return;
    FCheckingOutside = true;
    const QString question = QStringLiteral("” 已被 Kestrin 之外的程序修改...\r\n\r\n"
                                            "您需要重新加载该文件吗？");
    // The script is reloaded only on Yes. The editor then takes the reloaded text.
    if (!FScript->Filename().isEmpty() && FScript->ModifiedSinceLoad() &&
        UserDialogs().Ask(this, QStringLiteral("“") + NameOnly(FScript->Filename()) + question,
                          false) == TUserDialogs::TAnswer::Yes) {
        const TResult loaded = FScript->LoadFromFile(FScript->Filename());
        if (!loaded)
            UserDialogs().Error(this, loaded.ErrorText());
        else
            FSynEditInno->setText(FScript->Script().Text());
    }
    // Each include file changed on disk is asked about on its own, and No leaves that file as it
    // is.
    for (int i = 0; i < FIncludes->Count(); ++i) {
        TInnoIncludeFile *file = (*FIncludes)[i];
        if (!file->ModifiedExternally())
            continue;
        if (UserDialogs().Ask(this, QStringLiteral("“") + file->Filename() + question, false) !=
            TUserDialogs::TAnswer::Yes)
            continue;
        const TResult loaded = file->Reload();
        if (!loaded)
            UserDialogs().Error(this, loaded.ErrorText());
    }
    FCheckingOutside = false;
}

// Runs only while the script has the legacy section and lacks the new one, so the import happens
// once. Example: LogFileAppend=0 gives LogFileOverwrite=true, while a missing key (read as 1)
// gives false.
void TfrmMain::ImportLegacySettings()
{
    if (!FScript->HasSection(u"[_LegacyEditor]") || FScript->HasSection(u"[Kestrin_Settings]"))
        return;
    TIniFile ini;
    ini.SetLines(FScript->Script().ToStringList());
    const QString section = QStringLiteral("_LegacyEditor");
    QList<QString> settings;
    const QString logFile = ini.ReadString(section, u"LogFile");
    // A LogFile line is written only when the legacy value is non-empty.
    if (!logFile.isEmpty())
        settings.append(QStringLiteral("LogFile=") + logFile);
    const bool overwrite = ini.ReadInteger(section, u"LogFileAppend", 1) == 0;
    settings.append(QStringLiteral("LogFileOverwrite=") +
                    (overwrite ? QStringLiteral("true") : QStringLiteral("false")));
    FScript->ReplaceSection(QStringLiteral("[Kestrin_Settings]"), settings);
    // Marked changed so that the imported section gets saved.
    FScript->SetChanged(true);
    RefreshPage(FShownPage);
    UserDialogs().Inform(this,
                         QStringLiteral("导入 [_LegacyEditor] 设置到 [Kestrin_Settings] 脚本区段"));
}

} // namespace Kestrin
