#pragma once

#include "editors/TfrmBaseCommLangComp.h"

namespace Kestrin {

class TInnoCommonSectionComponentTaskList;

// Adds the page "任务": one box per task of the script above the Tasks text.
class TfrmBaseCommLangCompTask : public TfrmBaseCommLangComp
{
    Q_OBJECT

public:
    TInnoCommonSectionComponentTaskList &CommLangCompTaskRecords() const;
    const QList<QCheckBox *> &TaskBoxes() const { return FTasks; }
    QLineEdit *TasksField() const { return FTasksField; }
    void RebuildTasksText();

protected:
    TfrmBaseCommLangCompTask(std::unique_ptr<TInnoSectionList> ARecords,
                             QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    void PrepareLists() override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QVBoxLayout *FTaskLayout = nullptr;
    QList<QCheckBox *> FTasks;
    QLineEdit *FTasksField = nullptr;
};

} // namespace Kestrin
