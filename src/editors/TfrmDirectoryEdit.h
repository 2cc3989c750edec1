#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"
#include "model/SectionLists.h"

class QLabel;

namespace Kestrin {

class TInnoScriptDir;

// The editor of [Dirs] entries.
class TfrmDirectoryEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    TfrmDirectoryEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmDirectoryEdit() override;

    TInnoScriptDirs &DirRecords() const;
    QLineEdit *NameField() const { return FName; }
    TQvLookupCombo *PermissionsField() const { return FPermissions; }
    QLabel *SelectedFlags() const { return FSelectedFlags; }
    QString FlagSummary() const;

protected:
    void LoadEntries() override;
    void SaveEntries() override;
    void PermissionSelected(const QString &APermission) override;

private:
    void BoxClicked(QCheckBox *ABox);
    void BrowseName();

    QLineEdit *FName = nullptr;
    TQvLookupCombo *FPermissions = nullptr;
    QLabel *FSelectedFlags = nullptr;
    // Flags and attributes in the order they are written; the summary words of the flags.
    QList<TFlagBox> FBoxes;
    QStringList FSummaryWords;
};

int EditDirEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
