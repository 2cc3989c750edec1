#pragma once

#include "editors/TfrmBaseCommLangComp.h"
#include "model/SectionLists.h"

namespace Kestrin {

// The editor of [Tasks] entries: the Components page, no Tasks page.
class TfrmTaskDetails : public TfrmBaseCommLangComp
{
    Q_OBJECT

public:
    TfrmTaskDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmTaskDetails() override;

    TInnoScriptTasks &TaskList() const;
    QLineEdit *NameField() const { return FName; }
    QLineEdit *DescriptionField() const { return FDescription; }
    QLineEdit *GroupDescriptionField() const { return FGroupDescription; }
    // A flag box by its name (cbExclusive, cbUnchecked, ...).

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QLineEdit *FName = nullptr;
    QLineEdit *FDescription = nullptr;
    QLineEdit *FGroupDescription = nullptr;
    // In the order they are written.
    QList<TFlagBox> FFlags;
};

// Edits AList's [Tasks] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditTasks(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
