#pragma once

#include "editors/TfrmBaseEdit.h"

#include <functional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace Kestrin {

class TInnoCommonSectionList;
class TQvLookupCombo;

// Adds the page "公用" (Windows versions, Check, BeforeInstall, AfterInstall) and the page
// "语言" with one box per language of the script.
class TfrmBaseCommLang : public TfrmBaseEdit
{
    Q_OBJECT

public:
    TInnoCommonSectionList &CommLangRecords() const;

    // "Windows,NT" composed from the two fields; empty for "0,0".
    QString MinVersionText() const;
    void SetMinVersionText(const QString &AValue);
    QString OnlyBelowText() const;
    void SetOnlyBelowText(const QString &AValue);

    QLineEdit *MinWindows() const { return FMinWindows; }
    QLineEdit *MinWindowsNT() const { return FMinWindowsNT; }
    QLineEdit *OnlyBelowWindows() const { return FOnlyBelowWindows; }
    QLineEdit *OnlyBelowWindowsNT() const { return FOnlyBelowWindowsNT; }
    TQvLookupCombo *CheckField() const { return FCheck; }
    TQvLookupCombo *BeforeInstallField() const { return FBeforeInstall; }
    TQvLookupCombo *AfterInstallField() const { return FAfterInstall; }
    const QList<QCheckBox *> &LanguageBoxes() const { return FLanguages; }

protected:
    TfrmBaseCommLang(std::unique_ptr<TInnoSectionList> ARecords,
                     QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    void PrepareLists() override;
    void LoadEntries() override;
    void SaveEntries() override;
    void WindowsVersionSelected(QAction *AEntry, QToolButton *AButton) override;
    void WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton) override;

    // A page of the framework with a group holding a white scroll box; the box's layout is
    // returned in ABoxLayout and the group's layout in AGroupLayout.
    QWidget *AddListPage(const QString &ACaption, const QString &AGroup, QVBoxLayout *&ABoxLayout,
                         QVBoxLayout *&AGroupLayout);
    // One box per "Name" of the entries of ANames's section as the script stands, in script
    // order, duplicates kept. ANames is a scratch list of that section's class.
    void BuildCheckBoxList(TInnoSectionList &ANames, QVBoxLayout *ALayout,
                           QList<QCheckBox *> &ABoxes, const std::function<void()> &AOnClick);
    // Generated boxes as flags of the word list AParameter; they load and save as flag boxes
    // that may come back to mixed.
    static QList<TFlagBox> ListFlags(const QList<QCheckBox *> &ABoxes, const QString &AParameter);
    // The captions of the checked boxes joined by blanks.
    static QString CheckedCaptions(const QList<QCheckBox *> &ABoxes);

private:
    QLineEdit *FMinWindows = nullptr;
    QLineEdit *FMinWindowsNT = nullptr;
    QLineEdit *FOnlyBelowWindows = nullptr;
    QLineEdit *FOnlyBelowWindowsNT = nullptr;
    QHash<QToolButton *, QLineEdit *> FVersionButtons;
    TQvLookupCombo *FCheck = nullptr;
    TQvLookupCombo *FBeforeInstall = nullptr;
    TQvLookupCombo *FAfterInstall = nullptr;
    QVBoxLayout *FLanguageLayout = nullptr;
    QList<QCheckBox *> FLanguages;
};

} // namespace Kestrin
