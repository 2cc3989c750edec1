#pragma once

#include "editors/TfrmBaseCommLang.h"
#include "model/SectionLists.h"

namespace Kestrin {

// The editor of [Types] entries.
class TfrmTypeDetails : public TfrmBaseCommLang
{
    Q_OBJECT

public:
    TfrmTypeDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmTypeDetails() override;

    TInnoScriptTypes &TypesList() const;
    QLineEdit *NameField() const { return FName; }
    QLineEdit *DescriptionField() const { return FDescription; }
    QCheckBox *IsCustomBox() const { return FIsCustom; }

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QLineEdit *FName = nullptr;
    QLineEdit *FDescription = nullptr;
    QCheckBox *FIsCustom = nullptr;
    Qt::CheckState FLoadedIsCustom = Qt::Unchecked;
};

// Edits AList's [Types] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditTypes(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
