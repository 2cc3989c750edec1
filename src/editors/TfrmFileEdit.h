#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"

class QLabel;

namespace Kestrin {

class TInnoScriptFiles;

// The editor of [Files] entries.
class TfrmFileEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    TfrmFileEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmFileEdit() override;

    TInnoScriptFiles &FileRecords() const;
    QLineEdit *SourceField() const { return FSource; }
    TQvLookupCombo *DestDirField() const { return FDestDir; }
    QLineEdit *DestNameField() const { return FDestName; }
    QLineEdit *FontInstallField() const { return FFontInstall; }
    TQvLookupCombo *PermissionsField() const { return FPermissions; }
    QLineEdit *ExcludesField() const { return FExcludes; }
    QLabel *SelectedFlags() const { return FSelectedFlags; }
    // The box of a flag by its name in the editor (cbIgnoreVersion, cbReadOnly, ...).
    // The summary words of the checked flag boxes, in table order.
    QString FlagSummary() const;

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;
    void PermissionSelected(const QString &APermission) override;

private:
    void UpdateFlagSummary();
    void FontInstallChanged();
    void BrowseSource();

    struct TFileFlag;
    QLineEdit *FSource = nullptr;
    TQvLookupCombo *FDestDir = nullptr;
    QLineEdit *FDestName = nullptr;
    QLineEdit *FFontInstall = nullptr;
    TQvLookupCombo *FPermissions = nullptr;
    QLineEdit *FExcludes = nullptr;
    QLabel *FSelectedFlags = nullptr;
    QList<TFlagBox> FAttribs;
    QList<TFlagBox> FFlags;
    QStringList FSummaryWords;
};

// Edits AList's [Files] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditFileEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
