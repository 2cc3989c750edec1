#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"
#include "model/SectionLists.h"

namespace Kestrin {

// The editor of [Registry] entries. Roots show in their long form and are written in their
// short form.
class TfrmRegistryEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    TfrmRegistryEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmRegistryEdit() override;

    TInnoScriptRegistryEntries &RegEntries() const;
    TQvLookupCombo *RootField() const { return FRoot; }
    TQvLookupCombo *SubkeyField() const { return FSubkey; }
    QLineEdit *PermissionsField() const { return FPermissions; }
    TQvLookupCombo *ValueTypeField() const { return FValueType; }
    QLineEdit *ValueNameField() const { return FValueName; }
    QLineEdit *ValueDataField() const { return FValueData; }

    // "HKLM" and "HKEY_LOCAL_MACHINE" in any letter case give the other form; any other root
    // comes back as it is.
    static QString LongRoot(const QString &ARoot);
    static QString ShortRoot(const QString &ARoot);

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    TQvLookupCombo *FRoot = nullptr;
    TQvLookupCombo *FSubkey = nullptr;
    QLineEdit *FPermissions = nullptr;
    TQvLookupCombo *FValueType = nullptr;
    QLineEdit *FValueName = nullptr;
    QLineEdit *FValueData = nullptr;
    QList<TFlagBox> FFlags;
};

// Edits AList's [Registry] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditRegistryEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
