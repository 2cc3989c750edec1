#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QRect;
class QToolButton;

namespace Kestrin {

class TLookupMenuGrid;

// A one-line edit box with a button that drops down a menu of choices. Unlike a combo box the
// choices wrap into columns of DropDownCount entries, may be drawn red ("RED|" prefix) or
// disabled, may carry a record identifier ("text<recid>7</recid>"), and another menu (the
// directory constants, the permissions) can stand in for them. With AllowInput false the
// field only takes chosen values.
class TQvLookupCombo : public QWidget
{
    Q_OBJECT

public:
    // The object of an item that is shown but cannot be chosen; a value of its own type, so
    // no object an owner attaches (a number -1, say) is taken for it.
    static QVariant DisabledMarker();

    explicit TQvLookupCombo(QWidget *AParent = nullptr);
    ~TQvLookupCombo() override;

    // The item lines and the object attached to each (an invalid QVariant when none).
    QStringList Items() const;
    void SetItems(const QStringList &AItems);
    void AddItem(const QString &AItem, const QVariant &AObject = {});
    void ClearItems();
    QVariant ItemObject(int AIndex) const;
    // Marks the last item as disabled.
    void DisableLastAdded();
    // The line of an item cut before "<recid>", without a leading "RED|".
    static QString DisplayText(const QString &AItem);

    QString Text() const;
    void SetText(const QString &AText);
    // The first item whose display text equals the text exactly; -1 when none. -1 empties.
    int ItemIndex() const;
    void SetItemIndex(int AIndex);
    QString SelectedRecID() const;
    void SetSelectedRecID(const QString &AId);
    QVariant SelectedObject() const;
    void SetSelectedObject(const QVariant &AObject);
    // The text becomes AItem when it is among the items' texts (letter case ignored), else it
    // is emptied.
    void SelectItem(const QString &AItem);
    void SelectFirstIfBlank();

    bool AllowInput() const { return FAllowInput; }
    void SetAllowInput(bool AAllow);
    bool AutoPopulate() const { return FAutoPopulate; }
    void SetAutoPopulate(bool AAuto) { FAutoPopulate = AAuto; }
    bool AddConfigure() const { return FAddConfigure; }
    void SetAddConfigure(bool AAdd) { FAddConfigure = AAdd; }
    bool AddLookup() const { return FAddLookup; }
    void SetAddLookup(bool AAdd) { FAddLookup = AAdd; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int ACount) { FDropDownCount = ACount; }
    int MaxItems() const { return FMaxItems; }
    void SetMaxItems(int ACount) { FMaxItems = ACount; }
    bool ShowButton() const;
    void SetShowButton(bool AShow);

    // A menu shown by the button instead of the choices; null restores them. Once a field has
    // opened it, PopupComponent(menu) names that field, also in the handler of the chosen
    // entry (which runs after the menu has closed), until the menu is next shown.
    QMenu *CustomMenu() const;
    void SetCustomMenu(QMenu *AMenu);
    static TQvLookupCombo *PopupComponent(const QMenu *AMenu);

    // The own menu, rebuilt on every drop-down, and its configure entry (null without one).
    QMenu *Menu() const { return FMenu; }
    QAction *ConfigItem() const { return FConfigure; }
    // The choice entries of the last built own menu, one per item offered, and where an entry
    // sits in the menu (its column shows in the x position). Triggering an entry chooses it.
    QList<QAction *> MenuEntries() const;
    QRect MenuEntryGeometry(const QAction *AEntry) const;
    QLineEdit *Edit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }

    // Lets the owner rewrite a choice's text before it is used.
    void SetOnGetText(std::function<void(QString &)> AHandler) { FOnGetText = std::move(AHandler); }

    // Opens the drop-down as a click on the button does.
    void DropDown();

Q_SIGNALS:
    void Changed(const QString &AText);
    void DropDownRequested();
    void ItemSelected();
    void ConfigureClicked();
    void LookupClicked();

protected:
    void changeEvent(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildMenu();
    void ItemChosen(const QString &ACaption);
    QString GotText(const QString &AText) const;
    void UpdateColors();

    QLineEdit *FEdit = nullptr;
    QToolButton *FButton = nullptr;
    QMenu *FMenu = nullptr;
    QPointer<QMenu> FCustomMenu;
    QAction *FConfigure = nullptr;
    QPointer<TLookupMenuGrid> FGrid;
    QStringList FItems;
    QList<QVariant> FObjects;
    std::function<void(QString &)> FOnGetText;
    bool FAllowInput = false;
    bool FAutoPopulate = true;
    bool FAddConfigure = false;
    bool FAddLookup = false;
    int FDropDownCount = 10;
    int FMaxItems = 10;
};

} // namespace Kestrin
