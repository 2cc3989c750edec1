#pragma once

#include "editors/FilesDestinations.h"
#include "editors/TfrmBaseCommLangCompTask.h"
#include "model/SectionLists.h"

#include <QKeySequence>

class QComboBox;
class QKeySequenceEdit;

namespace Kestrin {

// The editor of [Icons] entries, with the icons of the shortcut's target to pick an icon
// index from.
class TfrmIconDetails : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    TfrmIconDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmIconDetails() override;

    TInnoScriptIcons &IconRecords() const;
    QLineEdit *NameField() const { return FName; }
    QComboBox *FilenameField() const { return FFilename; }
    QLineEdit *ParametersField() const { return FParameters; }
    TQvLookupCombo *WorkingDirField() const { return FWorkingDir; }
    TQvLookupCombo *IconFilenameField() const { return FIconFilename; }
    QComboBox *IconList() const { return FIcons; }
    QLineEdit *CommentField() const { return FComment; }
    QKeySequenceEdit *HotKeyField() const { return FHotKey; }
    // The box of a flag by its name in the editor (cbRunMinimized, ...).

    // The hot-key text of entries ("Shift+Ctrl+Alt+K") and back; text that names no single
    // key gives an empty sequence.
    static QString HotKeyToText(const QKeySequence &AKey);
    static QKeySequence TextToHotKey(const QString &AText);

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    void FillDestinations();
    void FilenameSelected(int AIndex);
    void ReloadIcons();
    void HotKeyChanged();

    QLineEdit *FName = nullptr;
    QComboBox *FFilename = nullptr;
    QLineEdit *FParameters = nullptr;
    TQvLookupCombo *FWorkingDir = nullptr;
    TQvLookupCombo *FIconFilename = nullptr;
    QComboBox *FIcons = nullptr;
    QLineEdit *FComment = nullptr;
    QKeySequenceEdit *FHotKey = nullptr;
    QList<TFlagBox> FFlags;
    // The destinations behind the Filename list's items, and the item the user chose (-1
    // when the Filename was typed or only loaded). Held as values: no [Files] entry of the
    // document is kept, so re-reading the section can leave nothing dangling.
    QList<TFilesDestination> FDestinations;
    int FFilenameItem = -1;
    // The file the icon list was read from (empty when the list is empty).
    QString FIconSource;
    QKeySequence FLoadedHotKey;
};

// Edits AList's [Icons] entries, or with an empty AList adds one new entry to it (the caller
// owns it). 1 for OK, 2 for Cancel.
int EditIconEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
