/*
 * Builds the editor dialog for [Files] entries on top of TfrmBaseCommLangCompTask, backed by a
 * TInnoScriptFiles record set that the base owns. The constructor lays out a details page and an
 * advanced page. The details page has source, destination, name and font fields, the attribute
 * boxes, and flag boxes spread over tabs. The advanced page has permissions and excludes. FAttribs
 * and FFlags pair each box with its key ("Attribs" or "Flags") and the word written to the entry,
 * and LoadEntries and SaveEntries hand them to the base together with the text fields, calling the
 * base version last. FSummaryWords runs parallel to FFlags and feeds the label of checked flags.
 */
#include "editors/TfrmFileEdit.h"

#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Flag is the word stored in the entry, Summary the word shown in the summary label, and Page the
// tab that holds the box.
struct TFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
    QString Summary;
    int Page;
};

// The enum below names these titles by position; each row's Page indexes the grid list built from
// this list, so the two must keep the same order.
const QStringList FlagPages = {u"条件"_s, u"系统"_s, u"安装/卸载"_s, u"属性"_s, u"其它"_s};

enum { Condition, System, InstallUninstall, Attributes, Other };

// In the order the flags are written.
const QList<TFlagRow> &FlagRows()
{
    // This order sets the index of each box in FFlags and of each word in FSummaryWords, as well
    // as the order in which flags are written.
    static const QList<TFlagRow> rows = {
        {"cbIgnoreVersion", u"忽略版本"_s, u"IgnoreVersion"_s, u"IgnoreVersion"_s, Other},
        {"cbCompareTimestamp", u"比较时间戳"_s, u"comparetimestamp"_s, u"CompareTimeStamp"_s,
         Condition},
        {"cbConfirmOverwrite", u"覆盖确认"_s, u"confirmoverwrite"_s, u"ConfirmOverwrite"_s,
         Condition},
        {"cbDeleteAfterInstallation", u"安装后删除"_s, u"deleteafterinstall"_s,
         u"DeleteAfterInstall"_s, InstallUninstall},
        {"cbIsReadme", u"自述文件"_s, u"isreadme"_s, u"IsReadme"_s, Attributes},
        {"cbRegisterServer", u"注册 OLE 服务"_s, u"regserver"_s, u"RegServer"_s, System},
        {"cbReplaceOnRestart", u"重启后替换"_s, u"restartreplace"_s, u"RestartReplace"_s,
         InstallUninstall},
        {"cbSharedFile", u"共享文件"_s, u"sharedfile"_s, u"SharedFile"_s, System},
        {"cbNeverUninstall", u"从不卸载"_s, u"uninsneveruninstall"_s, u"UninsNeverUninstall"_s,
         InstallUninstall},
        {"cbGacInstall", u"GAC 安装"_s, u"gacinstall"_s, u"GACInstall"_s, InstallUninstall},
        {"cbExternal", u"外部文件"_s, u"external"_s, u"External"_s, Attributes},
        {"cbRegisterTypeLibrary", u"注册类型库 (.tlb)"_s, u"regtypelib"_s, u"RegTypeLib"_s, System},
        {"cbSkipIfSourceDoesntExist", u"来源文件不存在时跳过"_s, u"skipifsourcedoesntexist"_s,
         u"SkipIfSourceDoesntExist"_s, Condition},
        {"cbOverwriteReadonly", u"覆盖只读文件"_s, u"overwritereadonly"_s, u"OverwriteReadOnly"_s,
         InstallUninstall},
        {"cbOnlyIfDestExists", u"仅当目标文件存在时"_s, u"onlyifdestfileexists"_s,
         u"OnlyIfDestFileExists"_s, Condition},
        {"cbRecurseSubDirs", u"包含下级子目录"_s, u"recursesubdirs"_s, u"RecurseSubDirs"_s,
         InstallUninstall},
        {"cbNoRegError", u"注册失败时不显示消息"_s, u"noregerror"_s, u"NoRegError"_s, System},
        {"cbRestartDelete", u"重启后删除"_s, u"uninsrestartdelete"_s, u"UninsRestartDelete"_s,
         InstallUninstall},
        {"cbPromptIfOlder", u"要复制的文件较旧时提示"_s, u"promptifolder"_s, u"PromptIfOlder"_s,
         Condition},
        {"cbOnlyIfDoesntExist", u"仅当文件不存在时"_s, u"onlyifdoesntexist"_s,
         u"OnlyIfDoesntExist"_s, Condition},
        {"cbDontCopy", u"不复制文件到用户系统"_s, u"dontcopy"_s, u"DontCopy"_s, InstallUninstall},
        {"cbRemoveReadonly", u"卸载时移除只读文件"_s, u"uninsremovereadonly"_s,
         u"UninsRemoveReadOnly"_s, InstallUninstall},
        {"cbSortByExtension", u"按扩展名排序"_s, u"sortfilesbyextension"_s,
         u"SortFilesByExtension"_s, Other},
        {"cbTouch", u"更新日期/时间"_s, u"touch"_s, u"Touch"_s, Attributes},
        {"cbReplaceSameVersion", u"替换相同版本"_s, u"replacesameversion"_s,
         u"ReplaceSameVersion"_s, Other},
        {"cbNoEncryption", u"不加密"_s, u"noencryption"_s, u"NoEncryption"_s, Other},
        {"cbNoCompression", u"不压缩"_s, u"nocompression"_s, u"NoCompression"_s, Other},
        {"cbDontVerifyChecksum", u"不要验证校验和"_s, u"dontverifychecksum"_s,
         u"DontVerifyChecksum"_s, Other},
        {"cbNoSharedFilePrompt", u"无共享文件卸载提示"_s, u"uninsnosharedfileprompt"_s,
         u"UninsNoSharedFilePrompt"_s, InstallUninstall},
        {"cbCreateAllSubDirs", u"创建所有子目录"_s, u"createallsubdirs"_s, u"CreateAllSubDirs"_s,
         InstallUninstall},
        {"cb32bit", u"32 位"_s, u"32bit"_s, u"32bit"_s, System},
        {"cb64bit", u"64 位"_s, u"64bit"_s, u"64bit"_s, System},
        {"cbFontIsntTrueType", u"非 True Type 字体"_s, u"fontisnttruetype"_s, u"FontIsntTrueType"_s,
         Attributes},
    };
    return rows;
}

} // namespace

TfrmFileEdit::TfrmFileEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::make_unique<TInnoScriptFiles>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"文件"_s);
    MainTitle()->setText(u"文件详情"_s);
    SubTitle()->setText(u"添加/编辑 文件详情"_s);

    QWidget *details = AddOwnPage(u"文件详情"_s);
    auto *fileGroup = new QGroupBox(u"文件"_s, details);
    auto *form = new QFormLayout(fileGroup);
    FSource = new QLineEdit(fileGroup);
    FSource->setObjectName(u"edtSource"_s);
    // The trailing icon inside the source field opens the file dialog.
    QAction *browse = FSource->addAction(AppIcon("folder-open"), QLineEdit::TrailingPosition);
    browse->setObjectName(u"actBrowseSource"_s);
    connect(browse, &QAction::triggered, this, &TfrmFileEdit::BrowseSource);
    AttachEditMenu(FSource);
    form->addRow(u"来源："_s, FSource);
    FDestDir = new TQvLookupCombo(fileGroup);
    FDestDir->setObjectName(u"edtDestDir"_s);
    FDestDir->SetAllowInput(true);
    FDestDir->SetCustomMenu(DirsMenu());
    AttachEditMenu(FDestDir);
    form->addRow(u"目标目录："_s, FDestDir);
    FDestName = new QLineEdit(fileGroup);
    FDestName->setObjectName(u"edtDestName"_s);
    AttachEditMenu(FDestName);
    form->addRow(u"目标名称："_s, FDestName);
    FFontInstall = new QLineEdit(fileGroup);
    FFontInstall->setObjectName(u"edtFontInstall"_s);
    AttachEditMenu(FFontInstall);
    connect(FFontInstall, &QLineEdit::textChanged, this, &TfrmFileEdit::FontInstallChanged);
    form->addRow(u"字体安装："_s, FFontInstall);
    auto *attribs = new QHBoxLayout;
    // Attribute boxes go into FAttribs under the "Attribs" key and are not connected to the
    // summary, so the summary label lists only flags.
    const auto attribBox = [&](const char *AName, const QString &ACaption, const QString &AFlag) {
        auto *box = new QCheckBox(ACaption, fileGroup);
        box->setObjectName(QLatin1StringView(AName));
        attribs->addWidget(box);
        FAttribs.append({box, u"Attribs"_s, AFlag});
    };
    attribBox("cbReadOnly", u"只读"_s, u"ReadOnly"_s);
    attribBox("cbSystem", u"系统"_s, u"System"_s);
    attribBox("cbHidden", u"隐藏"_s, u"Hidden"_s);
    attribs->addStretch(1);
    form->addRow(QString(), attribs);
    FSelectedFlags = AddFlagSummary(form, 380);

    auto *flagGroup = new QGroupBox(u"标志"_s, details);
    QList<QGridLayout *> pageLayouts;
    QTabWidget *flagPages = AddFlagPages(flagGroup, FlagPages, pageLayouts);
    // Each box and its summary word are appended at the same index, which keeps FFlags and
    // FSummaryWords parallel for FlagSummary.
    for (const TFlagRow &row : FlagRows()) {
        QGridLayout *grid = pageLayouts[row.Page];
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        // The summary refreshes on user clicks; LoadEntries refreshes it itself after loading.
        connect(box, &QCheckBox::clicked, this, &TfrmFileEdit::UpdateFlagSummary);
        FFlags.append({box, u"Flags"_s, row.Flag});
        FSummaryWords.append(row.Summary);
    }
    auto *flagLayout = new QVBoxLayout(flagGroup);
    flagLayout->addWidget(flagPages);

    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(fileGroup);
    detailsLayout->addWidget(flagGroup, 1);

    QWidget *advanced = AddOwnPage(u"高级"_s);
    auto *permissionsGroup = new QGroupBox(u"权限"_s, advanced);
    FPermissions = new TQvLookupCombo(permissionsGroup);
    FPermissions->setObjectName(u"edtPermissions"_s);
    FPermissions->SetAllowInput(true);
    FPermissions->SetCustomMenu(PermissionsMenu());
    AttachEditMenu(FPermissions);
    (new QVBoxLayout(permissionsGroup))->addWidget(FPermissions);
    auto *excludesGroup = new QGroupBox(u"排除"_s, advanced);
    FExcludes = new QLineEdit(excludesGroup);
    FExcludes->setObjectName(u"edtExcludes"_s);
    AttachEditMenu(FExcludes);
    (new QVBoxLayout(excludesGroup))->addWidget(FExcludes);
    auto *advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(permissionsGroup);
    advancedLayout->addWidget(excludesGroup);
    advancedLayout->addStretch(1);

    // Sets the starting enabled state of the TrueType box, which the flag loop above created. The
    // call must therefore stay after that loop.
    FontInstallChanged();
}

TfrmFileEdit::~TfrmFileEdit() = default;

TInnoScriptFiles &TfrmFileEdit::FileRecords() const
{
    // The cast holds because the constructor hands the base a TInnoScriptFiles as its record set.
    return static_cast<TInnoScriptFiles &>(Records());
}

// A partially checked box counts as unchecked. With IgnoreVersion and Touch checked, the result is
// "IgnoreVersion, Touch", in table order.
QString TfrmFileEdit::FlagSummary() const
{
    QStringList words;
    for (qsizetype i = 0; i < FFlags.size(); ++i) {
        if (FFlags[i].Box->checkState() == Qt::Checked)
            words.append(FSummaryWords[i]);
    }
    return words.join(u", "_s);
}

void TfrmFileEdit::UpdateFlagSummary()
{
    FSelectedFlags->setText(FlagSummary());
}

void TfrmFileEdit::FontInstallChanged()
{
    // The box is found by its object name. It is enabled only while the font field holds more than
    // whitespace, so "  " counts as empty.
    Box(u"cbFontIsntTrueType"_s)->setEnabled(!FFontInstall->text().trimmed().isEmpty());
}

void TfrmFileEdit::BrowseSource()
{
    // An empty name means the dialog was cancelled, and the field is left as it was.
    const QString file = UserDialogs().OpenFileName(this, QString(), QString(), QString());
    if (!file.isEmpty())
        FSource->setText(HostToDosPath(file));
}

void TfrmFileEdit::PermissionSelected(const QString &APermission)
{
    // Replaces whatever was typed in the permissions field with APermission.
    FPermissions->SetText(APermission);
}

void TfrmFileEdit::ValidateEntries(QStringList &AMessages)
{
    // The base checks run first. The source and destination checks apply only when exactly one
    // record is being edited.
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    if (Records().Count() != 1)
        return;
    if (FSource->text().trimmed().isEmpty())
        AMessages.append(u"Please enter a \"source\" value"_s);
    if (FDestDir->Text().trimmed().isEmpty())
        AMessages.append(u"Please enter a \"Dest Dir\" value"_s);
}

void TfrmFileEdit::LoadEntries()
{
    // Each field is paired with its entry key, the same key that SaveEntries uses for it.
    LoadTexts({{FSource, u"Source"_s},
               {FDestDir, u"DestDir"_s},
               {FDestName, u"DestName"_s},
               {FFontInstall, u"FontInstall"_s},
               {FPermissions, u"Permissions"_s},
               {FExcludes, u"Excludes"_s}});
    LoadFlags(FAttribs);
    LoadFlags(FFlags);
    // The summary is refreshed after the flags are loaded, so the label matches the loaded boxes.
    UpdateFlagSummary();
    TfrmBaseCommLangCompTask::LoadEntries();
}

void TfrmFileEdit::SaveEntries()
{
    SaveText(FSource, u"Source"_s);
    SaveText(FDestDir, u"DestDir"_s);
    SaveText(FDestName, u"DestName"_s);
    SaveText(FFontInstall, u"FontInstall"_s);
    SaveText(FPermissions, u"Permissions"_s);
    SaveText(FExcludes, u"Excludes"_s);
    SaveFlags(FAttribs);
    SaveFlags(FFlags);
    // The base save runs after this editor's own fields are saved, mirroring the order in
    // LoadEntries.
    TfrmBaseCommLangCompTask::SaveEntries();
}

int EditFileEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    // The editor lives on the stack; the function returns Execute's result.
    TfrmFileEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
