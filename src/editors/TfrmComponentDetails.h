#pragma once

#include "editors/TfrmBaseCommLang.h"
#include "model/SectionLists.h"

namespace Kestrin {

// The editor of [Components] entries, with one box per setup type of the script.
class TfrmComponentDetails : public TfrmBaseCommLang
{
    Q_OBJECT

public:
    TfrmComponentDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmComponentDetails() override;

    TInnoScriptComponents &ComponentsList() const;
    QLineEdit *NameField() const { return FName; }
    QLineEdit *DescriptionField() const { return FDescription; }
    QLineEdit *DiskSpaceField() const { return FDiskSpace; }
    const QList<QCheckBox *> &TypeBoxes() const { return FTypes; }
    // A flag box by its name (cbFixed, cbRestart, ...).

protected:
    void PrepareLists() override;
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QLineEdit *FName = nullptr;
    QLineEdit *FDescription = nullptr;
    QLineEdit *FDiskSpace = nullptr;
    QVBoxLayout *FTypesLayout = nullptr;
    QList<QCheckBox *> FTypes;
    // In the order they are written.
    QList<TFlagBox> FFlags;
};

// Edits AList's [Components] entries, or with an empty AList adds one new entry to it (the
// caller owns it). 1 for OK, 2 for Cancel.
int EditComponents(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
