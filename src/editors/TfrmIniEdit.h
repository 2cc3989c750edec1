#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"

namespace Kestrin {

class TInnoScriptIniEntries;

// The editor of [INI] entries; its file and section fields offer the values the script already
// uses.
class TfrmIniEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    TfrmIniEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmIniEdit() override;

    TInnoScriptIniEntries &IniRecords() const;
    TQvLookupCombo *IniFileField() const { return FIniFile; }
    TQvLookupCombo *SectionField() const { return FSection; }
    QLineEdit *KeyField() const { return FKey; }
    QLineEdit *ValueField() const { return FValue; }

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    void FillIniFiles();
    void FillSections();

    TQvLookupCombo *FIniFile = nullptr;
    TQvLookupCombo *FSection = nullptr;
    QLineEdit *FKey = nullptr;
    QLineEdit *FValue = nullptr;
    QList<TFlagBox> FFlags;
};

// Edits AList's [INI] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditIniEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
