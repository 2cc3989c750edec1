#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"

class QLabel;

namespace Kestrin {

// The editor of [Run] and [UninstallRun] entries. Both sections take the same parameters; the
// variants only change captions and which controls the user may reach. Hidden or disabled
// controls still load and save, so their parameters keep the values the entries had.
class TfrmBaseRunActionEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    ~TfrmBaseRunActionEdit() override;

    TInnoCommonSectionComponentTaskList &RunActions() const;
    TQvLookupCombo *FilenameField() const { return FFilename; }
    QLineEdit *ParametersField() const { return FParameters; }
    TQvLookupCombo *WorkingDirField() const { return FWorkingDir; }
    QLabel *RunOnceLabel() const { return FRunOnceLabel; }
    QLineEdit *RunOnceIDField() const { return FRunOnceID; }
    QLineEdit *DescriptionField() const { return FDescription; }
    QLineEdit *StatusMessageField() const { return FStatusMessage; }
    QLineEdit *VerbField() const { return FVerb; }
    QLabel *SelectedFlags() const { return FSelectedFlags; }
    // The box of a flag by its name in the editor (cbPostInstall, cbRunHidden, ...).
    // The words of the checked flag boxes, in the order they are written.
    QString FlagSummary() const;

protected:
    TfrmBaseRunActionEdit(std::unique_ptr<TInnoSectionList> ARecords,
                          QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    // Window caption and title are the same text.
    void SetCaptions(const QString &ATitle, const QString &ASubTitle);
    void SetRunOnceShown(bool AShown);

    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    void UpdateFlagSummary();
    void FillFilenames();

    TQvLookupCombo *FFilename = nullptr;
    QLineEdit *FParameters = nullptr;
    TQvLookupCombo *FWorkingDir = nullptr;
    QLabel *FRunOnceLabel = nullptr;
    QLineEdit *FRunOnceID = nullptr;
    QLineEdit *FDescription = nullptr;
    QLineEdit *FStatusMessage = nullptr;
    QLineEdit *FVerb = nullptr;
    QLabel *FSelectedFlags = nullptr;
    QList<TFlagBox> FFlags;
};

// [Run]: no RunOnceId; WorkingDir offers {app} and {src}.
class TfrmInstallRunActionEdit : public TfrmBaseRunActionEdit
{
    Q_OBJECT

public:
    TfrmInstallRunActionEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

// [UninstallRun]: RunOnceId shown; WorkingDir drops down the directory constants; the flags
// that only mean something while installing are disabled.
class TfrmUninstallRunActionEdit : public TfrmBaseRunActionEdit
{
    Q_OBJECT

public:
    TfrmUninstallRunActionEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

// Edit AList's entries, or with an empty AList add one new entry to it (the caller owns it).
// 1 for OK, 2 for Cancel.
int EditInstallRunActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
int EditUninstallRunActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
