#pragma once

#include "editors/TfrmBaseEdit.h"
#include "model/SectionLists.h"

namespace Kestrin {

// The editor of [Languages] entries; it has no common page.
class TfrmLanguageEdit : public TfrmBaseEdit
{
    Q_OBJECT

public:
    TfrmLanguageEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);
    ~TfrmLanguageEdit() override;

    TInnoScriptLanguages &LanguageList() const;
    QLineEdit *LanguageNameField() const { return FLanguageName; }
    QLineEdit *MessagesFileField() const { return FMessagesFile; }
    QLineEdit *LicenseFileField() const { return FLicenseFile; }
    QLineEdit *InfoBeforeFileField() const { return FInfoBeforeFile; }
    QLineEdit *InfoAfterFileField() const { return FInfoAfterFile; }

protected:
    void ValidateEntries(QStringList &AMessages) override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QLineEdit *AddFileField(const QString &AName, const QString &AFilter);
    void BrowseFile(QLineEdit *AField, const QString &AFilter);

    QLineEdit *FLanguageName = nullptr;
    QLineEdit *FMessagesFile = nullptr;
    QLineEdit *FLicenseFile = nullptr;
    QLineEdit *FInfoBeforeFile = nullptr;
    QLineEdit *FInfoAfterFile = nullptr;
};

// Edits AList's [Languages] entries, or with an empty AList adds one new entry to it (the
// caller owns it and adds it to the document on OK). 1 for OK, 2 for Cancel.
int EditLanguages(QList<TInnoSectionListItem *> &AList, QWidget *AParent = nullptr);

} // namespace Kestrin
