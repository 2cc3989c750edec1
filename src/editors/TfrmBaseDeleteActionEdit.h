#pragma once

#include "editors/TfrmBaseCommLangCompTask.h"

class QComboBox;

namespace Kestrin {

// The editor of [InstallDelete] and [UninstallDelete] entries: a name and what kind of thing
// it names. The variants differ only in their captions.
class TfrmBaseDeleteActionEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT

public:
    ~TfrmBaseDeleteActionEdit() override;

    TInnoCommonSectionComponentTaskList &DeleteActions() const;
    TQvLookupCombo *FilenameField() const { return FFilename; }
    // "文件", "文件和/或目录", "如果目录为空"; no item when the entries' Types differ.
    QComboBox *TypeField() const { return FType; }

protected:
    TfrmBaseDeleteActionEdit(std::unique_ptr<TInnoSectionList> ARecords,
                             QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    // Window caption and title are the same text.
    void SetCaptions(const QString &ATitle, const QString &ASubTitle);

    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    void FillFilenames();

    TQvLookupCombo *FFilename = nullptr;
    QComboBox *FType = nullptr;
    int FLoadedType = -1;
    // The entries had no Type: the shown item is what they get, as the compiler needs one.
    bool FTypeMissing = false;
    bool FTypeChosen = false;
};

class TfrmInstallDeleteActionEdit : public TfrmBaseDeleteActionEdit
{
    Q_OBJECT

public:
    TfrmInstallDeleteActionEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

class TfrmUninstallDeleteActionEdit : public TfrmBaseDeleteActionEdit
{
    Q_OBJECT

public:
    TfrmUninstallDeleteActionEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

// Edit AList's entries, or with an empty AList add one new entry to it (the caller owns it).
// 1 for OK, 2 for Cancel.
int EditInstallDeleteActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
int EditUninstallDeleteActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
