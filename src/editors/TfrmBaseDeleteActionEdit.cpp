/*
 * Edits install and uninstall delete entries: a file name, with a drop-down of the script's file
 * destinations, and a Type chosen from three fixed items. It sits on top of the component and task
 * pages. The Type combo tracks what was loaded, whether the user picked an item and whether the
 * entries had no Type, so that it writes a Type only when one is needed or chosen.
 */
#include "editors/TfrmBaseDeleteActionEdit.h"

#include "editors/FilesDestinations.h"
#include "model/SectionLists.h"
#include "widgets/TQvLookupCombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// The Type written for each item of the type list, in item order.
const QStringList TypeWords = {u"files"_s, u"filesandordirs"_s, u"dirifempty"_s};

} // namespace

TfrmBaseDeleteActionEdit::TfrmBaseDeleteActionEdit(std::unique_ptr<TInnoSectionList> ARecords,
                                                   QList<TInnoSectionListItem *> &AList,
                                                   QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::move(ARecords), AList, AParent)
{
    // The page is inserted in front of the framework's pages.
    QWidget *details = AddOwnPage(u"详情"_s);
    auto *group = new QGroupBox(u"删除操作"_s, details);
    auto *form = new QFormLayout(group);
    FFilename = new TQvLookupCombo(group);
    FFilename->setObjectName(u"edtFilename"_s);
    // Lets the user type a name that is not in the drop-down.
    FFilename->SetAllowInput(true);
    FFilename->setMinimumWidth(380);
    // The drop-down is filled each time it opens, so it reflects the script as it is then.
    connect(FFilename, &TQvLookupCombo::DropDownRequested, this,
            &TfrmBaseDeleteActionEdit::FillFilenames);
    AttachEditMenu(FFilename);
    form->addRow(u"文件名："_s, FFilename);
    FType = new QComboBox(group);
    FType->setObjectName(u"edtType"_s);
    // Item indexes match TypeWords: 0 files, 1 filesandordirs, 2 dirifempty.
    FType->addItems({u"文件"_s, u"文件和/或目录"_s, u"如果目录为空"_s});
    FType->setCurrentIndex(0);
    // activated fires only on user interaction, including reselecting the item already shown, so
    // even picking the shown item counts as a choice.
    connect(FType, &QComboBox::activated, this, [this] { FTypeChosen = true; });
    form->addRow(u"类型："_s, FType);

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(group);
    layout->addStretch(1);
}

TfrmBaseDeleteActionEdit::~TfrmBaseDeleteActionEdit() = default;

TInnoCommonSectionComponentTaskList &TfrmBaseDeleteActionEdit::DeleteActions() const
{
    return CommLangCompTaskRecords();
}

void TfrmBaseDeleteActionEdit::SetCaptions(const QString &ATitle, const QString &ASubTitle)
{
    setWindowTitle(ATitle);
    MainTitle()->setText(ATitle);
    SubTitle()->setText(ASubTitle);
}

void TfrmBaseDeleteActionEdit::FillFilenames()
{
    QStringList destinations;
    // Offers the destination of each file entry as a candidate name.
    for (const TFilesDestination &file : FilesDestinations(Script()))
        destinations.append(file.Destination);
    FFilename->SetItems(destinations);
}

void TfrmBaseDeleteActionEdit::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    // Allows a blank only when differing names are left untouched.
    if (RequiredFieldMissing(FFilename, u"Name"))
        AMessages.append(u"Please enter a \"Filename\" value"_s);
}

void TfrmBaseDeleteActionEdit::LoadEntries()
{
    TfrmBaseCommLangCompTask::LoadEntries();
    LoadText(FFilename, u"Name"_s);
    // When the entries' Types differ, no item is shown.
    if (!Records().IsCommonProperty(u"Type")) {
        FType->setCurrentIndex(-1);
    } else {
        // The value is lowercased before matching: "FilesAndOrDirs" becomes "filesandordirs" and
        // finds index 1.
        const QString type = Records().GetCommonValue(u"Type").toLower();
        // An empty common value marks the entries as having no Type.
        FTypeMissing = type.isEmpty();
        const qsizetype index = TypeWords.indexOf(type);
        // An unknown word leaves the item set in the constructor, index 0.
        if (index >= 0)
            FType->setCurrentIndex(int(index));
    }
    // This is the baseline SaveEntries compares against; it is -1 when the Types differ.
    FLoadedType = FType->currentIndex();
}

void TfrmBaseDeleteActionEdit::SaveEntries()
{
    TfrmBaseCommLangCompTask::SaveEntries();
    SaveText(FFilename, u"Name"_s);
    const int index = FType->currentIndex();
    // With no item shown, each entry keeps its own Type.
    if (index < 0)
        return;
    // A Type the list does not know (a define, say) shows the item that happened to be
    // selected; it is kept unless the user picks an item.
    if (FTypeChosen || FTypeMissing || index != FLoadedType)
        Records().SetCommonValue(u"Type", TypeWords[index]);
}

TfrmInstallDeleteActionEdit::TfrmInstallDeleteActionEdit(QList<TInnoSectionListItem *> &AList,
                                                         QWidget *AParent)
    : TfrmBaseDeleteActionEdit(std::make_unique<TInnoScriptInstallDeleteActions>(nullptr, false),
                               AList, AParent)
{
    SetCaptions(u"安装删除"_s, u"添加/编辑 安装删除详情"_s);
}

TfrmUninstallDeleteActionEdit::TfrmUninstallDeleteActionEdit(QList<TInnoSectionListItem *> &AList,
                                                             QWidget *AParent)
    : TfrmBaseDeleteActionEdit(std::make_unique<TInnoScriptUninstallDeleteActions>(nullptr, false),
                               AList, AParent)
{
    SetCaptions(u"卸载删除"_s, u"添加/编辑 卸载删除详情"_s);
}

int EditInstallDeleteActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmInstallDeleteActionEdit editor(AList, AParent);
    return editor.Execute();
}

int EditUninstallDeleteActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmUninstallDeleteActionEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
