/*
 * Adds a page of check boxes, one per task of the script, above a text field holding the Tasks
 * parameter, on top of the component page. The boxes are built at show time, and a change to them
 * rewrites the field through RebuildTasksText. Only the field's text is written back.
 */
#include "editors/TfrmBaseCommLangCompTask.h"

#include "model/SectionLists.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmBaseCommLangCompTask::TfrmBaseCommLangCompTask(std::unique_ptr<TInnoSectionList> ARecords,
                                                   QList<TInnoSectionListItem *> &AList,
                                                   QWidget *AParent)
    : TfrmBaseCommLangComp(std::move(ARecords), AList, AParent)
{
    QVBoxLayout *groupLayout = nullptr;
    AddListPage(u"任务"_s, u"选择任务"_s, FTaskLayout, groupLayout);
    FTasksField = new QLineEdit(groupLayout->parentWidget());
    FTasksField->setObjectName(u"edtTasks"_s);
    AttachEditMenu(FTasksField);
    groupLayout->addWidget(FTasksField);
}

TInnoCommonSectionComponentTaskList &TfrmBaseCommLangCompTask::CommLangCompTaskRecords() const
{
    // Valid only when the editor was built with a list of this class.
    return static_cast<TInnoCommonSectionComponentTaskList &>(Records());
}

void TfrmBaseCommLangCompTask::RebuildTasksText()
{
    FTasksField->setText(CheckedCaptions(FTasks));
}

void TfrmBaseCommLangCompTask::PrepareLists()
{
    TInnoScriptTasks tasks(nullptr);
    // Tasks are listed first, then the inherited level adds its own lists.
    BuildCheckBoxList(tasks, FTaskLayout, FTasks, [this] { RebuildTasksText(); });
    TfrmBaseCommLangComp::PrepareLists();
}

void TfrmBaseCommLangCompTask::LoadEntries()
{
    TfrmBaseCommLangComp::LoadEntries();
    // Mixed boxes stay three-state. Loading the text after the boxes leaves the field with the
    // stored Tasks value as its remembered baseline.
    LoadFlags(ListFlags(FTasks, u"Tasks"_s), true);
    LoadText(FTasksField, u"Tasks"_s);
}

void TfrmBaseCommLangCompTask::SaveEntries()
{
    // The task boxes themselves are never saved as flags.
    SaveText(FTasksField, u"Tasks"_s);
    TfrmBaseCommLangComp::SaveEntries();
}

} // namespace Kestrin
