/*
 * Builds the shared editor of run entries and its two variants, one for install and one for
 * uninstall. The constructor lays out the page "详情" with the run fields and a tabbed set of flag
 * boxes made from RunFlagRows, and records each box in FFlags with the parameter Flags and its
 * word. LoadEntries and SaveEntries run the base class's step first, then move each field to or
 * from the parameter of the same name, and the boxes to or from Flags. The variant constructors
 * run after the base one, so they only retitle, hide or disable controls that already exist.
 */
#include "editors/TfrmBaseRunActionEdit.h"

#include "editors/FilesDestinations.h"
#include "model/SectionLists.h"
#include "widgets/TQvLookupCombo.h"

#include <QCheckBox>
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

// Name is the box's object name, Caption its label, Flag the word written into Flags and shown in
// the summary, and Page the tab the box goes on.
struct TRunFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
    int Page;
};

// Titles of the flag tabs. The enum below names their positions, so a row's Page picks the grid
// with the same index from pageLayouts.
const QStringList FlagPages = {u"常规"_s, u"可见性"_s, u"系统"_s, u"条件"_s};

enum { General, Visibility, System, Condition };

// In the order the flags are written; the written word is also the summary word.
const QList<TRunFlagRow> &RunFlagRows()
{
    // Built once, at the first call. The constructor's loop walks it, so this order is also the
    // order of FFlags.
    static const QList<TRunFlagRow> rows = {
        {"cbPostInstall", u"安装后"_s, u"PostInstall"_s, General},
        {"cbCheckBoxIsUnchecked", u"复选框未选中"_s, u"Unchecked"_s, General},
        {"cbRunAsCurrentlUser", u"以当前用户运行"_s, u"RunAsCurrentUser"_s, General},
        {"cbRunAsOriginalUser", u"以原始用户运行"_s, u"RunAsOriginalUser"_s, General},
        {"cbNoWait", u"不等待"_s, u"NoWait"_s, General},
        {"cbShellExecute", u"外壳执行"_s, u"ShellExec"_s, General},
        {"cbWaitUntilIdle", u"等到空闲时"_s, u"WaitUntilIdle"_s, General},
        {"cbRunMaximized", u"最大化运行"_s, u"RunMaximized"_s, Visibility},
        {"cbRunMinimized", u"最小化运行"_s, u"RunMinimized"_s, Visibility},
        {"cbHideWizard", u"隐藏安装向导"_s, u"HideWizard"_s, Visibility},
        {"cbRunHidden", u"运行时隐藏"_s, u"RunHidden"_s, Visibility},
        {"cb32bit", u"32 位"_s, u"32bit"_s, System},
        {"cb64bit", u"64 位"_s, u"64bit"_s, System},
        {"cbSkipIfSilent", u"静默安装时跳过"_s, u"SkipIfSilent"_s, Condition},
        {"cbSkipIfNotSilent", u"非静默安装时跳过"_s, u"SkipIfNotSilent"_s, Condition},
        {"cbSkipIfFilenameDoesntExist", u"文件名不存在时跳过"_s, u"SkipIfDoesntExist"_s, Condition},
    };
    return rows;
}

} // namespace

TfrmBaseRunActionEdit::TfrmBaseRunActionEdit(std::unique_ptr<TInnoSectionList> ARecords,
                                             QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::move(ARecords), AList, AParent)
{
    QWidget *details = AddOwnPage(u"详情"_s);
    auto *runGroup = new QGroupBox(u"运行操作"_s, details);
    auto *form = new QFormLayout(runGroup);
    FFilename = new TQvLookupCombo(runGroup);
    FFilename->setObjectName(u"edtFilename"_s);
    FFilename->SetAllowInput(true);
    // The file list is filled only when the user opens it, so it shows the destinations that
    // FilesDestinations finds in the script at that moment.
    connect(FFilename, &TQvLookupCombo::DropDownRequested, this,
            &TfrmBaseRunActionEdit::FillFilenames);
    AttachEditMenu(FFilename);
    form->addRow(u"文件名："_s, FFilename);
    FParameters = new QLineEdit(runGroup);
    FParameters->setObjectName(u"edtParameters"_s);
    AttachEditMenu(FParameters);
    form->addRow(u"参数："_s, FParameters);
    FWorkingDir = new TQvLookupCombo(runGroup);
    FWorkingDir->setObjectName(u"edtWorkingDir"_s);
    FWorkingDir->SetAllowInput(true);
    AttachEditMenu(FWorkingDir);
    form->addRow(u"工作目录："_s, FWorkingDir);
    // The label is kept in a member so that callers can reach it; SetRunOnceShown hides it
    // together with the field, because it is the field's row label.
    FRunOnceLabel = new QLabel(u"运行一次 ID："_s, runGroup);
    FRunOnceLabel->setObjectName(u"lblRunOnce"_s);
    FRunOnceID = new QLineEdit(runGroup);
    FRunOnceID->setObjectName(u"edtRunOnceID"_s);
    form->addRow(FRunOnceLabel, FRunOnceID);
    FDescription = new QLineEdit(runGroup);
    FDescription->setObjectName(u"edtDescription"_s);
    form->addRow(u"描述："_s, FDescription);
    FStatusMessage = new QLineEdit(runGroup);
    FStatusMessage->setObjectName(u"edtStatusMessage"_s);
    form->addRow(u"状态消息："_s, FStatusMessage);
    FVerb = new QLineEdit(runGroup);
    FVerb->setObjectName(u"edtVerb"_s);
    form->addRow(u"执行动作："_s, FVerb);
    FSelectedFlags = AddFlagSummary(form, 380);

    auto *flagGroup = new QGroupBox(u"标志"_s, details);
    QList<QGridLayout *> pageLayouts;
    QTabWidget *flagPages = AddFlagPages(flagGroup, FlagPages, pageLayouts);
    for (const TRunFlagRow &row : RunFlagRows()) {
        QGridLayout *grid = pageLayouts[row.Page];
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        // clicked is not emitted when code changes a box's state, so LoadEntries refreshes the
        // summary itself after loading the boxes.
        connect(box, &QCheckBox::clicked, this, &TfrmBaseRunActionEdit::UpdateFlagSummary);
        // Every run flag goes into the parameter Flags, and the list keeps the row order.
        FFlags.append({box, u"Flags"_s, row.Flag});
    }
    (new QVBoxLayout(flagGroup))->addWidget(flagPages);

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(runGroup);
    // The flag group gets the stretch, so extra dialog height goes to the tabs rather than to the
    // field form.
    layout->addWidget(flagGroup, 1);
}

TfrmBaseRunActionEdit::~TfrmBaseRunActionEdit() = default;

TInnoCommonSectionComponentTaskList &TfrmBaseRunActionEdit::RunActions() const
{
    return CommLangCompTaskRecords();
}

void TfrmBaseRunActionEdit::SetCaptions(const QString &ATitle, const QString &ASubTitle)
{
    setWindowTitle(ATitle);
    MainTitle()->setText(ATitle);
    SubTitle()->setText(ASubTitle);
}

void TfrmBaseRunActionEdit::SetRunOnceShown(bool AShown)
{
    // The field's parent is the run group, whose layout is the form; setRowVisible hides the label
    // along with the field, and the cast skips the hiding if the layout is of another kind.
    if (auto *form = qobject_cast<QFormLayout *>(FRunOnceID->parentWidget()->layout()))
        form->setRowVisible(FRunOnceID, AShown);
    FRunOnceID->setEnabled(AShown);
}

QString TfrmBaseRunActionEdit::FlagSummary() const
{
    QStringList words;
    // Only fully checked boxes count. With PostInstall and NoWait checked, the result is
    // "PostInstall, NoWait", in row order whatever order the boxes were clicked in.
    for (const TFlagBox &flag : FFlags) {
        if (flag.Box->checkState() == Qt::Checked)
            words.append(flag.Flag);
    }
    return words.join(u", "_s);
}

void TfrmBaseRunActionEdit::UpdateFlagSummary()
{
    FSelectedFlags->setText(FlagSummary());
}

void TfrmBaseRunActionEdit::FillFilenames()
{
    QStringList destinations;
    // Rebuilt at each drop-down: SetItems gets one string per destination that FilesDestinations
    // finds in the script.
    for (const TFilesDestination &file : FilesDestinations(Script()))
        destinations.append(file.Destination);
    FFilename->SetItems(destinations);
}

void TfrmBaseRunActionEdit::ValidateEntries(QStringList &AMessages)
{
    // The base class's messages come first, then the one for a missing file name.
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    if (RequiredFieldMissing(FFilename, u"Filename"))
        AMessages.append(u"请输入“文件名”值"_s);
}

void TfrmBaseRunActionEdit::LoadEntries()
{
    // The base step runs first here and in SaveEntries, so the shared fields are loaded and saved
    // before the run fields.
    TfrmBaseCommLangCompTask::LoadEntries();
    LoadTexts({{FFilename, u"Filename"_s},
               {FParameters, u"Parameters"_s},
               {FWorkingDir, u"WorkingDir"_s},
               {FVerb, u"Verb"_s},
               {FDescription, u"Description"_s},
               {FStatusMessage, u"StatusMsg"_s},
               {FRunOnceID, u"RunOnceId"_s}});
    LoadFlags(FFlags);
    UpdateFlagSummary();
}

void TfrmBaseRunActionEdit::SaveEntries()
{
    TfrmBaseCommLangCompTask::SaveEntries();
    SaveText(FFilename, u"Filename"_s);
    SaveText(FParameters, u"Parameters"_s);
    SaveText(FWorkingDir, u"WorkingDir"_s);
    SaveText(FVerb, u"Verb"_s);
    SaveText(FDescription, u"Description"_s);
    SaveText(FStatusMessage, u"StatusMsg"_s);
    SaveText(FRunOnceID, u"RunOnceId"_s);
    SaveFlags(FFlags);
}

// A fresh list of the install kind is moved into the base, which owns it from here on; RunActions
// reads it back through CommLangCompTaskRecords.
TfrmInstallRunActionEdit::TfrmInstallRunActionEdit(QList<TInnoSectionListItem *> &AList,
                                                   QWidget *AParent)
    : TfrmBaseRunActionEdit(std::make_unique<TInnoScriptInstallRunActions>(nullptr, false), AList,
                            AParent)
{
    SetCaptions(u"安装运行"_s, u"添加/编辑 安装运行详情"_s);
    SetRunOnceShown(false);
    WorkingDirField()->SetItems({u"{app}"_s, u"{src}"_s});
}

TfrmUninstallRunActionEdit::TfrmUninstallRunActionEdit(QList<TInnoSectionListItem *> &AList,
                                                       QWidget *AParent)
    : TfrmBaseRunActionEdit(std::make_unique<TInnoScriptUninstallRunActions>(nullptr, false), AList,
                            AParent)
{
    SetCaptions(u"卸载运行"_s, u"添加/编辑 卸载运行详情"_s);
    WorkingDirField()->SetCustomMenu(DirsMenu());
    // These names must match the Name column of RunFlagRows exactly, including its spelling
    // cbRunAsCurrentlUser.
    for (const QString &name :
         {u"cbPostInstall"_s, u"cbCheckBoxIsUnchecked"_s, u"cbRunAsCurrentlUser"_s,
          u"cbRunAsOriginalUser"_s, u"cbHideWizard"_s, u"cbSkipIfSilent"_s, u"cbSkipIfNotSilent"_s})
        Box(name)->setEnabled(false);
}

int EditInstallRunActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    // The editor lives on the stack, so the editor and the list it owns are destroyed once Execute
    // returns its 1 or 2.
    TfrmInstallRunActionEdit editor(AList, AParent);
    return editor.Execute();
}

int EditUninstallRunActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmUninstallRunActionEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
