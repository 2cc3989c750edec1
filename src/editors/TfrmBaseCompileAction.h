#pragma once

#include "editors/TfrmBaseEdit.h"

namespace Kestrin {

class TInnoCommonSectionList;

// The editor of the commands run before ([Kestrin_PreCompile]) and after
// ([Kestrin_PostCompile]) the compiler. These entries are the program's own, not Inno Setup's,
// so the editor offers none of the common parameters.
class TfrmBaseCompileAction : public TfrmBaseEdit
{
    Q_OBJECT

public:
    ~TfrmBaseCompileAction() override;

    TInnoCommonSectionList &CompileActions() const;
    QLineEdit *FilenameField() const { return FFilename; }
    QLineEdit *ParametersField() const { return FParameters; }
    // cbRunMinimized, cbAbortOnError or cbCommandPrompt.

protected:
    TfrmBaseCompileAction(std::unique_ptr<TInnoSectionList> ARecords,
                          QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    void SetCaptions(const QString &ATitle, const QString &ASubTitle);

    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    void BrowseFilename();

    QLineEdit *FFilename = nullptr;
    QLineEdit *FParameters = nullptr;
    QList<TFlagBox> FFlags;
};

class TfrmPreCompileAction : public TfrmBaseCompileAction
{
    Q_OBJECT

public:
    TfrmPreCompileAction(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

class TfrmPostCompileAction : public TfrmBaseCompileAction
{
    Q_OBJECT

public:
    TfrmPostCompileAction(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
};

// Edit AList's entries, or with an empty AList add one new entry to it (the caller owns it).
// 1 for OK, 2 for Cancel.
int EditPreCompileActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
int EditPostCompileActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
