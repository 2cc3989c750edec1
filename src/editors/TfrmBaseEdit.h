#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

class QCheckBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace Kestrin {

class TInnoSectionList;
class TInnoSectionListItem;

// The frame of every entry editor: title band, pages, OK and Cancel, and the entries being
// edited. The editor works on the entries themselves: saving writes into them, and entries of
// the document pass each change on to their script line at once.
//
// One editor stands for any number of entries of one section. Each field shows the value all
// entries share (empty when they differ) and each flag box is checked, unchecked or mixed.
// Only what the user changed is written back: a field or box left as it was loaded touches no
// entry, so opening thousands of entries and pressing OK changes nothing.
class TfrmBaseEdit : public QDialog, public TfrmInnoBase
{
    Q_OBJECT

public:
    ~TfrmBaseEdit() override;

    // The entries being edited, in the caller's order. The list owns none of them.
    TInnoSectionList &Records() const { return *FRecords; }
    QTabWidget *PageControl() const { return FPageControl; }
    QWidget *FlagsPage() const { return FTabFlags; }
    QLabel *MainTitle() const { return FMainTitle; }
    QLabel *SubTitle() const { return FSubTitle; }
    QPushButton *OkButton() const { return FOkButton; }
    QPushButton *CancelButton() const { return FCancelButton; }
    // The directory constants (popupDirs) and the permissions (popupPermissions), dropped
    // down by lookup fields.
    QMenu *DirsMenu() const { return FDirsMenu; }
    QMenu *PermissionsMenu() const { return FPermissionsMenu; }
    // A flag box by its object name (cbIgnoreVersion, cbReadOnly, ...).
    QCheckBox *Box(const QString &AName) const;

    // Shows the editor modally: 1 for OK, 2 for Cancel.
    int Execute();

    void accept() override;

protected:
    // ARecords: an empty list of the section's class with no script behind it. AList: the
    // entries to edit; when empty, the editor makes one new entry and appends it, and the
    // caller owns that entry whatever the result.
    TfrmBaseEdit(std::unique_ptr<TInnoSectionList> ARecords, QList<TInnoSectionListItem *> &AList,
                 QWidget *AParent);

    // One message per missing required field; only the first is shown.
    virtual void ValidateEntries(QStringList &AMessages);
    virtual void SaveEntries() = 0;
    virtual void LoadEntries() = 0;
    // Show-time preparation of the levels that build lists from the document; each level does
    // its own and then calls the inherited one.
    virtual void PrepareLists() {}
    virtual void PermissionSelected(const QString &APermission);

    void showEvent(QShowEvent *AEvent) override;

    // A page of the editor's own, in front of the framework's pages.
    QWidget *AddOwnPage(const QString &ACaption);
    // A text field named AName with the edit menu, as a row of AForm.
    QLineEdit *AddTextField(QFormLayout *AForm, const QString &AName, const QString &ACaption);
    // The label listing the checked flags (lblSelectedFlags), as the row "标志：" of AForm.
    static QLabel *AddFlagSummary(QFormLayout *AForm, int AMinimumWidth);
    // A page control with one page per caption, each a grid of flag boxes, in AGrids.
    static QTabWidget *AddFlagPages(QWidget *AParent, const QStringList &ACaptions,
                                    QList<QGridLayout *> &AGrids);
    // A flag box named AName in the next cell of AGrid's two columns.
    static QCheckBox *AddFlagBox(QGridLayout *AGrid, const char *AName, const QString &ACaption);

    // Text fields: loading remembers the text, and saving writes only a field whose text the
    // user changed. AField is a line edit or a widget holding one (a lookup combo).
    void LoadText(QWidget *AField, const QString &AParameter);
    // The same for several fields, reading the entries once.
    void LoadTexts(const QList<std::pair<QWidget *, QString>> &AFields);
    void SaveText(QWidget *AField, const QString &AParameter);
    static QString FieldText(const QWidget *AField);
    static void SetFieldText(QWidget *AField, const QString &AText);
    // Whether AField still holds what LoadText put there.
    bool TextUnchanged(const QWidget *AField) const;
    // Whether saving would leave the entries without the required AParameter: the field is
    // blank and would be written. Left empty because the entries differ and untouched, it keeps
    // each entry's own value, so several entries with different names can still be confirmed.
    bool RequiredFieldMissing(const QWidget *AField, QStringView AParameter) const;
    void RememberText(const QWidget *AField);

    // A flag: a box, the parameter holding the word list and the word written when it is
    // added.
    struct TFlagBox
    {
        QCheckBox *Box;
        QString Parameter;
        QString Flag;
    };
    // Loads the boxes (each parameter's lists read once) and remembers their states. Boxes
    // that load mixed are three-state until the user moves them off mixed; with ACycle they
    // stay three-state, so a further click brings mixed back.
    void LoadFlags(const QList<TFlagBox> &ABoxes, bool ACycle = false);
    // Writes the boxes whose state the user changed, in the order given.
    void SaveFlags(const QList<TFlagBox> &ABoxes);
    bool FlagUnchanged(const QCheckBox *ABox) const;

private:
    void CreatePermissionsMenu();

    std::unique_ptr<TInnoSectionList> FRecords;
    QTabWidget *FPageControl = nullptr;
    QWidget *FTabFlags = nullptr;
    QLabel *FMainTitle = nullptr;
    QLabel *FSubTitle = nullptr;
    QPushButton *FOkButton = nullptr;
    QPushButton *FCancelButton = nullptr;
    QMenu *FDirsMenu = nullptr;
    QMenu *FPermissionsMenu = nullptr;
    int FOwnPages = 0;
    bool FPrepared = false;
    bool FSaved = false;
    QHash<const QWidget *, QString> FLoadedTexts;
    QHash<const QCheckBox *, int> FLoadedStates;
};

} // namespace Kestrin
