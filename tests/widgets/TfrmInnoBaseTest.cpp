/*
 * Tests TfrmInnoBase, the shared part of the program's dialogs, through TfrmProbe, a QDialog that
 * also derives from it and records calls to the two version hooks. init installs a fresh
 * TStandInMain through SetMainRequests and cleanup removes it, so each test's form reads its
 * script and preferences from there; LoadScript writes text to a new temporary file and loads it
 * into that script. The edit menu is attached to a field and opened by emitting the field's
 * context-menu signal, and its commands, constant submenus, setup-directory submenu and Windows
 * version menus are checked by their captions and status tips.
 */
#include "widgets/TfrmInnoBase.h"

#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"
#include "widgets/TStandInMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Kestrin;
using namespace Qt::Literals::StringLiterals;

namespace {

using TTestMain = KestrinTest::TStandInMain;

// One call to a version hook: which menu it came from, the entry chosen and the button the menu
// was opened from.
struct THookCall
{
    bool NT;
    QAction *Entry;
    QToolButton *Button;
};

// The dialog passes itself to TfrmInnoBase as its window; the two overrides only append to Calls,
// in call order.
class TfrmProbe : public QDialog, public TfrmInnoBase
{
public:
    TfrmProbe()
        : TfrmInnoBase(this)
    {
    }

    QList<THookCall> Calls;

protected:
    void WindowsVersionSelected(QAction *AEntry, QToolButton *AButton) override
    {
        Calls.append({false, AEntry, AButton});
    }
    void WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton) override
    {
        Calls.append({true, AEntry, AButton});
    }
};

// Returns the first submenu whose title matches exactly, or nullptr when there is none.
QMenu *Submenu(QMenu *AMenu, const QString &ATitle)
{
    for (QAction *action : AMenu->actions()) {
        if (action->menu() && action->menu()->title() == ATitle)
            return action->menu();
    }
    return nullptr;
}

// The entry as the user reads it, "&&" resolved the way Qt shows it (and trimmed).
QAction *Entry(QMenu *AMenu, const QString &AShown)
{
    if (!AMenu)
        return nullptr;
    for (QAction *action : AMenu->actions()) {
        if (action->iconText() == AShown)
            return action;
    }
    return nullptr;
}

// Compares the stored text, so any "&" and trailing blanks must match exactly, unlike Entry, which
// compares the text as shown.
QAction *ExactEntry(QMenu *AMenu, const QString &AText)
{
    if (!AMenu)
        return nullptr;
    for (QAction *action : AMenu->actions()) {
        if (action->text() == AText)
            return action;
    }
    return nullptr;
}

QStringList Texts(const QMenu *AMenu)
{
    QStringList texts;
    for (const QAction *action : AMenu->actions())
        texts.append(action->isSeparator() ? u"-"_s : action->text());
    return texts;
}

// Lists status tips in menu order, empty for separators; version entries and setup directories
// carry their value in the status tip.
QStringList Hints(const QMenu *AMenu)
{
    QStringList hints;
    for (const QAction *action : AMenu->actions())
        hints.append(action->statusTip());
    return hints;
}

// Opens the edit menu as a right click on AWidget would, and closes it again.
void OpenEditMenu(TfrmInnoBase &AForm, QWidget *AWidget)
{
    // Emitting the signal calls whatever the form connected to it, as a right click would; the
    // menu is hidden again at once so later steps work on a closed menu that has still been
    // prepared for AWidget.
    emit AWidget->customContextMenuRequested(QPoint(2, 2));
    AForm.EditMenu()->hide();
}

} // namespace

class TfrmInnoBaseTest : public QObject
{
    Q_OBJECT

private:
    // Holds the script files for the whole run; the static counter in LoadScript gives each load a
    // new file name.
    QTemporaryDir FDir;
    std::unique_ptr<TTestMain> FMain;

    bool LoadScript(const QByteArray &AText)
    {
        static int count = 0;
        const QString name = FDir.filePath(u"script%1.iss"_s.arg(++count));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(AText);
        file.close();
        // Returns the loader's result as a bool; false also when the file cannot be written.
        return bool(FMain->Script().LoadFromFile(name));
    }

    // Edit commands are looked up by their exact caption, "&" mnemonic included.
    static QAction *EditCommand(TfrmInnoBase &AForm, const QString &ACaption)
    {
        return ExactEntry(AForm.EditMenu(), ACaption);
    }

private Q_SLOTS:
    void init()
    {
        FMain = std::make_unique<TTestMain>();
        // The form finds main-window requests through this global setting, so it must be set
        // before any form is built; cleanup clears it before the object is destroyed so no pointer
        // to it is left behind.
        SetMainRequests(FMain.get());
    }

    void cleanup()
    {
        SetMainRequests(nullptr);
        FMain.reset();
    }

    // Expects, in order, undo, cut, copy, paste, delete and select all, grouped by separators,
    // then the four constant submenus and the setup-directory submenu. Only the first entries'
    // status tips are checked, the separator's being empty, and only undo's tooltip and Ctrl+Z
    // shortcut.
    void editMenuLayout()
    {
        TfrmProbe form;
        QCOMPARE(Texts(form.EditMenu()),
                 QStringList({u"撤销(&U)"_s, u"-"_s, u"剪切(&T)"_s, u"复制(&C)"_s, u"粘贴(&P)"_s,
                              u"-"_s, u"删除(&D)"_s, u"-"_s, u"全选(&A)"_s, u"-"_s, u"目录常量"_s,
                              u"外壳文件夹常量"_s, u".NET 文件夹常量"_s, u"其它常量"_s,
                              u"安装程序目录"_s}));
        QCOMPARE(Hints(form.EditMenu()).mid(0, 3),
                 QStringList({u"恢复上一次的操作"_s, QString(), u"剪切所选内容将其放入剪贴板"_s}));
        QCOMPARE(form.EditMenu()->actions().constFirst()->toolTip(), u"撤销"_s);
        QCOMPARE(form.EditMenu()->actions().constFirst()->shortcut(), QKeySequence(u"Ctrl+Z"_s));
    }

    // Each row names a constant submenu, its entry count and one entry's expected caption: the
    // constant, a blank, then its description. The two rows for the last submenu keep a trailing
    // blank as part of the caption.
    void constantCaptions_data()
    {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first folder") << u"目录常量"_s << 15 << 0 << u"{app} 应用程序目录"_s;
        QTest::newRow("shell quotes")
            << u"外壳文件夹常量"_s << 19 << 2 << u"{sendto} 当前用户“发送到”文件夹路径"_s;
        QTest::newRow(".NET last")
            << u".NET 文件夹常量"_s << 7 << 6 << u"{dotnet4064} 64位 .NET Framework 4.0 版根目录"_s;
        QTest::newRow("trailing blank")
            << u"其它常量"_s << 24 << 7
            << u"{reg:HKxx\\SubkeyName,ValueName|Default} 嵌入注册表值 "_s;
        QTest::newRow("trailing blank, late")
            << u"其它常量"_s << 24 << 22 << u"{username} 运行安装或卸载程序的用户名 "_s;
    }

    void constantCaptions()
    {
        QFETCH(QString, submenu);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, caption);
        TfrmProbe form;
        QMenu *menu = Submenu(form.EditMenu(), submenu);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), count);
        QCOMPARE(menu->actions().at(index)->text(), caption);
    }

    // Triggering a constant replaces the whole field with only the constant, dropping the
    // description and any trailing blank, and leaves it selected. The combo row runs the same
    // check through the combo box's own line edit.
    void constantReplacesTheWholeField_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line edit")
            << false << u"目录常量"_s << u"{pf} Program Files"_s << u"{pf}"_s;
        QTest::newRow("backslash") << false << u"其它常量"_s << u"{\\} 反斜杠字符"_s << u"{\\}"_s;
        QTest::newRow("description with trailing blank")
            << false << u"其它常量"_s
            << u"{cm:MessageName,Arguments} 嵌入基于当前语言的自定义消息值 "_s
            << u"{cm:MessageName,Arguments}"_s;
        QTest::newRow("editable combo box")
            << true << u"外壳文件夹常量"_s << u"{userdocs} “我的文档”文件夹路径"_s
            << u"{userdocs}"_s;
    }

    void constantReplacesTheWholeField()
    {
        QFETCH(bool, combo);
        QFETCH(QString, submenu);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        TfrmProbe form;
        QWidget *field;
        QLineEdit *edit;
        if (combo) {
            auto *box = new QComboBox(&form);
            box->setEditable(true);
            field = box;
            edit = box->lineEdit();
        } else {
            field = edit = new QLineEdit(&form);
        }
        form.AttachEditMenu(field);
        edit->setText(u"C:\\Old\\Path"_s);
        // Putting the cursor inside the old path shows the constant is not inserted at the cursor.
        edit->setCursorPosition(3);
        // A right click lands on the line edit, inside a combo box too.
        OpenEditMenu(form, edit);

        QAction *constant = ExactEntry(Submenu(form.EditMenu(), submenu), caption);
        QVERIFY(constant);
        constant->trigger();
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->selectedText(), expected);

        // The field's own undo brings the old text back.
        EditCommand(form, u"撤销(&U)"_s)->trigger();
        QCOMPARE(edit->text(), u"C:\\Old\\Path"_s);
    }

    // Columns are cut, copy, paste and delete: cut and delete need a selection and a writable
    // field, copy needs only a selection, and paste needs a writable field and text on the
    // clipboard. For example, read-only with 3 characters selected leaves only copy enabled.
    void commandsEnabledByState_data()
    {
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QList<bool>>("enabled"); // cut, copy, paste, delete
        QTest::newRow("no selection") << 0 << false << u"x"_s << QList{false, false, true, false};
        QTest::newRow("selection, empty clipboard")
            << 3 << false << QString() << QList{true, true, false, true};
        QTest::newRow("read-only") << 3 << true << u"x"_s << QList{false, true, false, false};
    }

    void commandsEnabledByState()
    {
        QFETCH(int, selectionLength);
        QFETCH(bool, readOnly);
        QFETCH(QString, clipboard);
        QFETCH(QList<bool>, enabled);
        TfrmProbe form;
        auto *edit = new QLineEdit(u"{app}\\bin"_s, &form);
        edit->setReadOnly(readOnly);
        form.AttachEditMenu(edit);
        edit->setSelection(0, selectionLength);
        QApplication::clipboard()->setText(clipboard);

        // States are read only after the menu has opened on this field, so they must be brought up
        // to date at that point.
        OpenEditMenu(form, edit);
        const QList<bool> state = {EditCommand(form, u"剪切(&T)"_s)->isEnabled(),
                                   EditCommand(form, u"复制(&C)"_s)->isEnabled(),
                                   EditCommand(form, u"粘贴(&P)"_s)->isEnabled(),
                                   EditCommand(form, u"删除(&D)"_s)->isEnabled()};
        QCOMPARE(state, enabled);
    }

    void commandsActOnTheField_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        // "abcdef" with the selection starting after "a"
        QTest::newRow("cut") << u"剪切(&T)"_s << 2 << u"adef"_s << u"bc"_s;
        QTest::newRow("copy") << u"复制(&C)"_s << 2 << u"abcdef"_s << u"bc"_s;
        // Paste replaces the selected "bc" with "XY", giving "aXYdef"; the delete rows leave the
        // clipboard at "XY".
        QTest::newRow("paste over selection") << u"粘贴(&P)"_s << 2 << u"aXYdef"_s << u"XY"_s;
        QTest::newRow("delete selection") << u"删除(&D)"_s << 2 << u"adef"_s << u"XY"_s;
        QTest::newRow("delete without selection") << u"删除(&D)"_s << 0 << u"abcdef"_s << u"XY"_s;
        QTest::newRow("select all") << u"全选(&A)"_s << 0 << u"abcdef"_s << u"XY"_s;
    }

    void commandsActOnTheField()
    {
        QFETCH(QString, command);
        QFETCH(int, selectionLength);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        TfrmProbe form;
        auto *edit = new QLineEdit(u"abcdef"_s, &form);
        form.AttachEditMenu(edit);
        edit->setSelection(1, selectionLength);
        QApplication::clipboard()->setText(u"XY"_s);

        OpenEditMenu(form, edit);
        EditCommand(form, command)->trigger();
        QCOMPARE(edit->text(), text);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        if (command == u"全选(&A)"_s)
            QCOMPARE(edit->selectedText(), u"abcdef"_s);
    }

    // Each row is a script, with the entries' shown text and their status tips expected in order.
    // The rows show that comment lines and other sections are skipped, quotes around a name are
    // removed, and entries from two [Dirs] sections are joined in order with duplicates kept.
    void setupDirsFollowTheScriptOnShow_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("two entries")
            << QByteArray("[Setup]\nAppName=x\n[Dirs]\nName: \"{app}\\data\"\n"
                          "; a comment\nName: {app}\\logs; Flags: uninsneveruninstall\n")
            << QStringList{u"{app}\\data"_s, u"{app}\\logs"_s}
            << QStringList{u"{app}\\data"_s, u"{app}\\logs"_s};
        QTest::newRow("none") << QByteArray("[Setup]\nAppName=x\n[Files]\nSource: a.exe\n")
                              << QStringList() << QStringList();
        QTest::newRow("duplicates and an ampersand, over two sections")
            << QByteArray("[Dirs]\nName: \"{app}\\R & D\"\n[Setup]\nAppName=x\n"
                          "[Dirs]\nName: \"{app}\\R & D\"\n")
            << QStringList{u"{app}\\R & D"_s, u"{app}\\R & D"_s}
            << QStringList{u"{app}\\R & D"_s, u"{app}\\R & D"_s};
    }

    void setupDirsFollowTheScriptOnShow()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, values);
        TfrmProbe form;
        auto *edit = new QLineEdit(u"old"_s, &form);
        form.AttachEditMenu(edit);
        QMenu *dirs = Submenu(form.EditMenu(), u"安装程序目录"_s);
        QVERIFY(dirs);
        QVERIFY(LoadScript("[Dirs]\nName: \"{app}\\before\"\n"));
        form.show();
        // The first show builds the submenu from the script loaded before it.
        QCOMPARE(Hints(dirs), QStringList{u"{app}\\before"_s});

        // The submenu is rebuilt on the next show, not when the script changes.
        QVERIFY(LoadScript(script));
        QCOMPARE(Hints(dirs), QStringList{u"{app}\\before"_s});
        form.hide();
        // The hide and show pair is what rebuilds the submenu after the second load.
        form.show();
        QStringList texts;
        for (const QAction *action : dirs->actions())
            texts.append(action->iconText());
        QCOMPARE(texts, shown);
        QCOMPARE(Hints(dirs), values);

        if (!values.isEmpty()) {
            OpenEditMenu(form, edit);
            // Choosing the last directory acts like a constant: it replaces the field's text and
            // selects the result.
            dirs->actions().constLast()->trigger();
            QCOMPARE(edit->text(), values.constLast());
            QCOMPARE(edit->selectedText(), values.constLast());
        }
    }

    void setupDirsWithoutAMainWindowAreEmpty()
    {
        QVERIFY(LoadScript("[Dirs]\nName: \"{app}\\data\"\n"));
        TfrmProbe form;
        QCOMPARE(&form.Script(), &FMain->Script());
        QCOMPARE(&form.Preferences(), &FMain->Preferences());
        form.show();
        QMenu *dirs = Submenu(form.EditMenu(), u"安装程序目录"_s);
        QCOMPARE(dirs->actions().size(), 1);
        SetMainRequests(nullptr);
        form.hide();
        form.show();
        QVERIFY(dirs->isEmpty());
    }

    // Both version menus hold only submenus, one per release, with the given number of entries in
    // each.
    void versionMenuLayout_data()
    {
        QTest::addColumn<bool>("nt");
        QTest::addColumn<QStringList>("submenus");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("Windows") << false
                                 << QStringList{u"Windows 95"_s, u"Windows 98"_s, u"Windows ME"_s}
                                 << QList<int>{3, 2, 1};
        QTest::newRow("Windows NT")
            << true
            << QStringList{u"Windows NT 4.0"_s,     u"Windows 2000"_s, u"Windows XP"_s,
                           u"Windows Vista"_s,      u"Windows 7"_s,    u"Windows Server 2003"_s,
                           u"Windows Server 2008"_s}
            << QList<int>{7, 4, 5, 3, 1, 3, 2};
    }

    void versionMenuLayout()
    {
        QFETCH(bool, nt);
        QFETCH(QStringList, submenus);
        QFETCH(QList<int>, counts);
        TfrmProbe form;
        QMenu *menu = nt ? form.WindowsNTVersionMenu() : form.WindowsVersionMenu();
        QStringList titles;
        QList<int> sizes;
        for (const QAction *action : menu->actions()) {
            QVERIFY(action->menu());
            titles.append(action->menu()->title());
            sizes.append(int(action->menu()->actions().size()));
        }
        QCOMPARE(titles, submenus);
        QCOMPARE(sizes, counts);
    }

    void versionEntryCallsItsHookWithTheButton_data()
    {
        QTest::addColumn<bool>("nt");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("version");
        QTest::newRow("ampersand kept")
            << false << 0 << u"Windows 95"_s << u"Windows 95 OSR 2 & OSR 2.1"_s << u"4.0.1111"_s;
        QTest::newRow("second button of the same menu")
            << false << 1 << u"Windows ME"_s << u"Windows Me"_s << u"4.90.3000"_s;
        QTest::newRow("NT 4.0 service pack")
            << true << 2 << u"Windows NT 4.0"_s << u"Windows NT 4.0 SP6"_s << u"4.0.1381sp6"_s;
        QTest::newRow("Vista SP 2")
            << true << 2 << u"Windows Vista"_s << u"Windows Vista SP 2"_s << u"6.0.6001sp2"_s;
        QTest::newRow("Itanium") << true << 2 << u"Windows XP"_s
                                 << u"Windows XP 64-Bit Edition Version 2002 (Itanium)"_s
                                 << u"5.1.2600"_s;
    }

    // Three buttons share the two menus. Clicking a button shows its menu; triggering an entry
    // then makes exactly one hook call, the one matching that menu, with the entry and the clicked
    // button. Each entry's status tip holds its version string.
    void versionEntryCallsItsHookWithTheButton()
    {
        QFETCH(bool, nt);
        QFETCH(int, button);
        QFETCH(QString, submenu);
        QFETCH(QString, entry);
        QFETCH(QString, version);
        TfrmProbe form;
        QList<QToolButton *> buttons;
        // The order sets which index opens which menu: buttons 0 and 1 the plain Windows menu,
        // button 2 the NT menu.
        for (bool ntMenu : {false, false, true}) {
            buttons.append(new QToolButton(&form));
            form.AttachVersionMenu(buttons.constLast(), ntMenu);
        }
        form.show();
        buttons[button]->click();
        QMenu *menu = nt ? form.WindowsNTVersionMenu() : form.WindowsVersionMenu();
        QVERIFY(menu->isVisible());

        QAction *action = Entry(Submenu(menu, submenu), entry);
        QVERIFY(action);
        QCOMPARE(action->statusTip(), version);
        action->trigger();
        menu->hide();
        QCOMPARE(form.Calls.size(), 1);
        QCOMPARE(form.Calls[0].NT, nt);
        QCOMPARE(form.Calls[0].Entry, action);
        QCOMPARE(form.Calls[0].Button, buttons[button]);
    }

    // Matching ignores case, so "BETA" picks "Beta"; text with no match gives index -1.
    void selectComboText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("other case") << u"BETA"_s << 1;
        QTest::newRow("exact") << u"alpha"_s << 0;
        QTest::newRow("none") << u"gamma"_s << -1;
    }

    void selectComboText()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QComboBox combo;
        combo.addItems({u"alpha"_s, u"Beta"_s});
        // Starts on the other item so a pass cannot come from the starting index: index 1 starts
        // at 0, while 0 and -1 both start at 1.
        combo.setCurrentIndex(1 - qMax(index, 0));
        TfrmInnoBase::SelectComboText(&combo, text);
        QCOMPARE(combo.currentIndex(), index);
    }
};

QTEST_MAIN(TfrmInnoBaseTest)
#include "TfrmInnoBaseTest.moc"
