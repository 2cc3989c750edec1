#pragma once

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class QWidget;

namespace Kestrin {

class TInnoPreferences;
class TInnoScript;

// The common base of the program's windows. Qt windows already derive from QMainWindow or
// QDialog, so this is mixed in beside that class and handed the window itself:
//
//   class TfrmX : public QDialog, public TfrmInnoBase
//   {
//       explicit TfrmX(QWidget *AParent) : QDialog(AParent), TfrmInnoBase(this) {}
//   };
//
// It gives every window the environment, the main window's script and preferences, one context
// menu for its edit fields (clipboard commands and Inno Setup constants) and the Windows version
// menus. Main thread only.
//
// The value an entry of the version menus or of the "安装程序目录" submenu stands for is its
// QAction::statusTip(); its text is only the caption shown.
class TfrmInnoBase
{
public:
    // AForm is the window deriving from this base; the menus are its children.
    explicit TfrmInnoBase(QWidget *AForm);
    virtual ~TfrmInnoBase();
    TfrmInnoBase(const TfrmInnoBase &) = delete;
    TfrmInnoBase &operator=(const TfrmInnoBase &) = delete;

    // Computed on every call; see environment/EnvironmentFolders.h.
    QString InnoSetupDirFromRegistry() const;
    QString CommonAppData() const;
    QString UserAppData() const;
    QString TempDir() const;
    QString HighlightInnoFile() const;
    QString HighlightPasFile() const;
    int AppBuild() const;

    // The main window's current objects, asked for on every call. Without a registered main
    // window this asserts; a release build then answers an empty object of its own.
    TInnoScript &Script() const;
    TInnoPreferences &Preferences() const;

    // The context menu of the edit fields. Clipboard commands act on the focused field (the
    // field the menu was opened on when the focus is on no edit field); select all, the
    // constants and the [Dirs] names act on the field the menu was opened on.
    QMenu *EditMenu() const;
    // Makes the edit menu AField's context menu. AField is a QLineEdit, an editable QComboBox
    // (attach it once it is editable) or any widget with a QLineEdit inside.
    void AttachEditMenu(QWidget *AField);

    QMenu *WindowsVersionMenu() const;
    QMenu *WindowsNTVersionMenu() const;
    // Drops the Windows (ANT false) or Windows NT version menu down from AButton when it is
    // clicked; choosing an entry then calls the matching hook with that button.
    void AttachVersionMenu(QToolButton *AButton, bool ANT);

    // A menu of the directory constants in the edit menu's groups and the "安装程序目录"
    // submenu (filled on every show of the window). Choosing an entry replaces the whole text
    // of the field AField names at that moment by the constant. The menu is a child of the
    // window.
    QMenu *CreateConstantsMenu(std::function<QWidget *()> AField);
    // Fills AMenu with the "Name" of every [Dirs] entry of the current script as it stands, in
    // script order, duplicates kept; empty without a main window. Run for the "安装程序目录"
    // submenu of the edit menu on every show of the window.
    void PopulateSetupDirs(QMenu *AMenu);

    // Selects the item whose text equals AText, letter case ignored; no item (-1) when none.
    static void SelectComboText(QComboBox *ACombo, const QString &AText);

protected:
    // An entry of a version menu was chosen from AButton (null when the menu was shown some
    // other way). The window puts AEntry->statusTip() into the field beside the button.
    virtual void WindowsVersionSelected(QAction *AEntry, QToolButton *AButton);
    virtual void WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton);

private:
    // Adds the constant groups and an empty "安装程序目录" submenu to AMenu; returns the latter.
    QMenu *AddConstantGroups(QMenu *AMenu, std::function<void(const QString &)> APut);

    struct TPrivate;
    std::unique_ptr<TPrivate> FPrivate;
};

} // namespace Kestrin
