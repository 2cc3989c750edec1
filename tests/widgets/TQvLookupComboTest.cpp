/*
 * Exercises TQvLookupCombo, a field whose items drop down as a menu of fixed-height columns.
 * TField shows a combo in a real window so the menu pops up at a real screen position, and the
 * helpers read entry texts, route simulated keys to whichever widget inside the menu has the
 * focus, and count strongly red pixels in a grabbed image. Items are strings that may carry a
 * "RED|" prefix and a "<recid>…</recid>" suffix, which the tests expect to be stripped from the
 * shown text; each item may also carry an object. cleanup closes any popup left open so one test's
 * menu cannot take the next test's input.
 */
#include "widgets/TQvLookupCombo.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Kestrin;
using namespace Qt::Literals::StringLiterals;

namespace {

// A field in a shown window, so that its menu opens where a user would see it.
struct TField
{
    // Window is the combo's parent and deletes it; Combo is a pointer that owns nothing.
    QWidget Window;
    TQvLookupCombo *Combo;

    TField()
        : Combo(new TQvLookupCombo(&Window))
    {
        Window.resize(320, 80);
        // Uses the combo's preferred height, so the menu that opens just below the field starts
        // where a real layout would put it.
        Combo->setGeometry(10, 10, 220, Combo->sizeHint().height());
        // The window must be shown for mapToGlobal and the menu's placement to use real screen
        // coordinates.
        Window.show();
    }

    // DropDown comes before Menu because the entries are built as the list drops down;
    // ownMenuEntries shows the items can still change in DropDownRequested.
    QMenu *Open()
    {
        Combo->DropDown();
        return Combo->Menu();
    }

    // Returns the first menu entry whose text matches exactly, or nullptr; callers that
    // dereference the result rely on the entry being there.
    QAction *Entry(const QString &AText) const
    {
        for (QAction *entry : Combo->MenuEntries()) {
            if (entry->text() == AText)
                return entry;
        }
        return nullptr;
    }
};

// Produces "Item 1" up to "Item N"; a count of zero or less gives an empty list.
QStringList Numbered(int ACount)
{
    QStringList items;
    for (int i = 1; i <= ACount; ++i)
        items.append(u"Item %1"_s.arg(i));
    return items;
}

// Separators become "-" so a menu's layout, separators included, compares as one string list.
QStringList Texts(const QList<QAction *> &AActions)
{
    QStringList texts;
    for (const QAction *action : AActions)
        texts.append(action->isSeparator() ? u"-"_s : action->text());
    return texts;
}

// Where keys typed into an open menu go: the entry widget holding the focus, else the menu.
QWidget *KeyTarget(QMenu *AMenu)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && AMenu->isAncestorOf(focus) ? focus : AMenu;
}

// Splits AKeys on single spaces and clicks each named key in turn; an unknown name records a
// failure with the name as message and returns from the helper, so the remaining keys are not
// sent.
void TypeKeys(QMenu *AMenu, const QString &AKeys)
{
    // Static, so the table is built once for the whole run.
    static const QHash<QString, Qt::Key> names = {
        {u"Down"_s, Qt::Key_Down},   {u"Up"_s, Qt::Key_Up},   {u"Left"_s, Qt::Key_Left},
        {u"Right"_s, Qt::Key_Right}, {u"End"_s, Qt::Key_End}, {u"Return"_s, Qt::Key_Return}};
    for (const QString &name : AKeys.split(u' ')) {
        QVERIFY2(names.contains(name), qPrintable(name));
        // The target is chosen again for every key because a key can move the focus to another
        // entry widget.
        QTest::keyClick(KeyTarget(AMenu), names.value(name));
    }
}

// Counts pixels that are clearly red (red above 160, green and blue both below 90), including the
// rectangle's right and bottom edges as QRect defines them; pure red 255,0,0 counts, grey
// 128,128,128 does not.
int RedPixels(const QImage &AImage, const QRect &ARect)
{
    int count = 0;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y) {
        for (int x = ARect.left(); x <= ARect.right(); ++x) {
            const QColor color = AImage.pixelColor(x, y);
            if (color.red() > 160 && color.green() < 90 && color.blue() < 90)
                ++count;
        }
    }
    return count;
}

} // namespace

class TQvLookupComboTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Closes popups one at a time until none is active, since a menu left open by a failing test
    // would otherwise grab input in the next one.
    void cleanup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Each row starts from the same three items and a prior text, applies one kind of write with
    // value, then expects text, item index, record id and object. Items are A (index 0, record id
    // 7, object x), B (index 1, record id 9, object y) and the red C (index 2, object x, no record
    // id).
    void selection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("recId");
        QTest::addColumn<QString>("object");

        QTest::newRow("record id selects") << ""
                                           << "recid"
                                           << "9"
                                           << "B" << 1 << "9"
                                           << "y";
        // Record id 5 matches no item, so A, selected by the prior text, stays with its record id
        // 7 and object x.
        QTest::newRow("unknown record id changes nothing") << "A"
                                                           << "recid"
                                                           << "5"
                                                           << "A" << 0 << "7"
                                                           << "x";
        QTest::newRow("free text") << ""
                                   << "text"
                                   << "b"
                                   << "b" << -1 << ""
                                   << "";
        // The text "C" equals the red item's shown text, selecting index 2 with its object x but
        // no record id, as that item has none.
        QTest::newRow("red item by its text") << ""
                                              << "text"
                                              << "C"
                                              << "C" << 2 << ""
                                              << "x";
        // The raw string "RED|C" is the shown text of no item, so it stays as free text with
        // nothing selected.
        QTest::newRow("marker is no part of the text") << ""
                                                       << "text"
                                                       << "RED|C"
                                                       << "RED|C" << -1 << ""
                                                       << "";
        QTest::newRow("index -1 empties") << "A"
                                          << "index"
                                          << "-1"
                                          << "" << -1 << ""
                                          << "";
        QTest::newRow("index writes the display text") << ""
                                                       << "index"
                                                       << "2"
                                                       << "C" << 2 << ""
                                                       << "x";
        // Both A and C carry object x; the expected index 2 means the later item wins.
        QTest::newRow("object selects its last item") << ""
                                                      << "object"
                                                      << "x"
                                                      << "C" << 2 << ""
                                                      << "x";
        QTest::newRow("unknown object empties") << "A"
                                                << "object"
                                                << "z"
                                                << "" << -1 << ""
                                                << "";
        // "b" matches B only when case is ignored; the field then keeps "b" as written, with index
        // -1 and no record id, unlike the next row where no item matches and the field empties.
        QTest::newRow("select ignores case") << ""
                                             << "select"
                                             << "b"
                                             << "b" << -1 << ""
                                             << "";
        QTest::newRow("select of no item empties") << "A"
                                                   << "select"
                                                   << "Q"
                                                   << "" << -1 << ""
                                                   << "";
        // A prior text of "-" counts as blank, so SelectFirstIfBlank picks A with its record id
        // and object.
        QTest::newRow("dash counts as blank") << "-"
                                              << "first"
                                              << ""
                                              << "A" << 0 << "7"
                                              << "x";
        // A text that is not blank is left alone even when it names no item.
        QTest::newRow("text is kept") << "Q"
                                      << "first"
                                      << ""
                                      << "Q" << -1 << ""
                                      << "";
    }

    // Items are added before the starting text is set, so a "before" that names an item already
    // selects it, and the row's write starts from that selection.
    void selection()
    {
        QFETCH(QString, before);
        QFETCH(QString, write);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, recId);
        QFETCH(QString, object);

        TQvLookupCombo combo;
        combo.AddItem(u"A<recid>7</recid>"_s, u"x"_s);
        combo.AddItem(u"B<recid>9</recid>"_s, u"y"_s);
        combo.AddItem(u"RED|C"_s, u"x"_s);
        combo.SetText(before);

        if (write == u"recid")
            combo.SetSelectedRecID(value);
        else if (write == u"text")
            combo.SetText(value);
        else if (write == u"index")
            combo.SetItemIndex(value.toInt());
        else if (write == u"object")
            combo.SetSelectedObject(value);
        else if (write == u"select")
            combo.SelectItem(value);
        else if (write == u"first")
            combo.SelectFirstIfBlank();

        QCOMPARE(combo.Text(), text);
        QCOMPARE(combo.ItemIndex(), index);
        QCOMPARE(combo.SelectedRecID(), recId);
        QCOMPARE(combo.SelectedObject().toString(), object);
        // An empty expected object means no object at all, not an object holding an empty string.
        QCOMPARE(combo.SelectedObject().isValid(), !object.isEmpty());
    }

    // SetOnGetText rewrites every chosen text before it reaches the field, here by appending "()".
    void textHandlerRewritesChoices()
    {
        TField field;
        field.Combo->SetItems({u"RED|Check<recid>1</recid>"_s, u"Other"_s});
        field.Combo->SetOnGetText([](QString &AText) { AText += u"()"_s; });

        // SelectItem compares against the rewritten texts, so "CHECK()" matches "Check" plus "()"
        // ignoring case, and the field keeps the spelling passed in.
        field.Combo->SelectItem(u"CHECK()"_s);
        QCOMPARE(field.Combo->Text(), u"CHECK()"_s);
        field.Combo->SetText({});
        // The handler receives the shown text without the RED| marker and record id, so the first
        // item becomes "Check()".
        field.Combo->SelectFirstIfBlank();
        QCOMPARE(field.Combo->Text(), u"Check()"_s);

        field.Open();
        field.Entry(u"Other"_s)->trigger();
        QCOMPARE(field.Combo->Text(), u"Other()"_s);
    }

    // Each row gives the item count, the SetMaxItems and SetDropDownCount values (-1 leaves the
    // default) and the expected number of entries in each column. For example, 25 items with at
    // most 30, 10 to a column, give columns of 10, 10 and 5; the defaults offer only the first 10
    // of 25 in one column; 0 per column puts all four items in one column.
    void columns_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<int>("perColumn");
        QTest::addColumn<QList<int>>("columns");

        QTest::newRow("25 of at most 30, 10 a column") << 25 << 30 << 10 << QList<int>{10, 10, 5};
        QTest::newRow("the defaults offer 10") << 25 << -1 << -1 << QList<int>{10};
        QTest::newRow("a full last column") << 20 << 30 << 10 << QList<int>{10, 10};
        QTest::newRow("fewer than a column") << 3 << -1 << -1 << QList<int>{3};
        QTest::newRow("no columns asked") << 4 << 10 << 0 << QList<int>{4};
    }

    void columns()
    {
        QFETCH(int, count);
        QFETCH(int, maxItems);
        QFETCH(int, perColumn);
        QFETCH(QList<int>, columns);

        TField field;
        field.Combo->SetItems(Numbered(count));
        if (maxItems >= 0)
            field.Combo->SetMaxItems(maxItems);
        if (perColumn >= 0)
            field.Combo->SetDropDownCount(perColumn);
        QMenu *menu = field.Open();
        QVERIFY(menu->isVisible());
        // The menu opens with its top-left corner at the field's bottom-left corner in global
        // coordinates.
        QCOMPARE(menu->pos(), field.Combo->mapToGlobal(QPoint(0, field.Combo->height())));

        // The column sizes add up to the number of entries offered, which must be the first items
        // in order; {10, 10, 5} means "Item 1" to "Item 25".
        int offered = 0;
        for (const int size : std::as_const(columns))
            offered += size;
        const QList<QAction *> entries = field.Combo->MenuEntries();
        QCOMPARE(Texts(entries), Numbered(offered));

        QList<int> sizes;
        int lastX = -1;
        int lastBottom = 0;
        // Walks the entries in order: a new x starts a new column, which must lie to the right of
        // the previous one, and each entry must fit inside the menu. For {10, 10, 5} the three
        // distinct x values build sizes [10, 10, 5].
        for (const QAction *entry : entries) {
            const QRect rect = field.Combo->MenuEntryGeometry(entry);
            QVERIFY(menu->rect().contains(rect));
            if (rect.x() != lastX) {
                QVERIFY(rect.x() > lastX);
                sizes.append(0);
                lastX = rect.x();
            } else {
                // QRect::bottom is top + height - 1, so a following entry that touches with no gap
                // starts at bottom + 1.
                QCOMPARE(rect.top(), lastBottom + 1);
            }
            lastBottom = rect.bottom();
            ++sizes.last();
        }
        QCOMPARE(sizes, columns);
    }

    // The item under test is the second one. DisplayText strips RED| and the record id, leaving
    // "Beta". With auto populate off, choosing leaves "old" in the field and emits no Changed,
    // while ItemSelected still fires.
    void choosing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("autoPopulate");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << "Alpha" << true << "Alpha";
        QTest::newRow("red, record id") << "RED|Beta<recid>3</recid>" << true << "Beta";
        // An "&" belongs to the value (a folder R&D); the menu shows it and the field gets it.
        QTest::newRow("ampersand") << "R&D" << true << "R&D";
        QTest::newRow("no auto populate") << "Alpha" << false << "old";
    }

    void choosing()
    {
        QFETCH(QString, item);
        QFETCH(bool, autoPopulate);
        QFETCH(QString, text);

        TField field;
        field.Combo->SetText(u"old"_s);
        field.Combo->SetItems({u"first"_s, item});
        field.Combo->SetAutoPopulate(autoPopulate);
        QSignalSpy changed(field.Combo, &TQvLookupCombo::Changed);
        QSignalSpy selected(field.Combo, &TQvLookupCombo::ItemSelected);
        QMenu *menu = field.Open();

        QAction *entry = field.Combo->MenuEntries().at(1);
        // The menu doubles each "&" so Qt shows it literally instead of as a mnemonic: "R&D" is
        // stored as "R&&D" in the action, and the field still receives a single "&".
        QCOMPARE(entry->text(), TQvLookupCombo::DisplayText(item).replace(u'&', u"&&"_s));
        entry->trigger();
        QCOMPARE(field.Combo->Text(), text);
        QCOMPARE(changed.count(), autoPopulate ? 1 : 0);
        if (autoPopulate)
            QCOMPARE(changed.first().first().toString(), text);
        QCOMPARE(selected.count(), 1);
        menu->close();

        // The same through the mouse, which also closes the menu.
        field.Combo->SetText(u"old"_s);
        // The field is reset to "old" and the same entry is chosen with the mouse; the
        // ItemSelected spy keeps counting, so 2 means one more selection.
        menu = field.Open();
        entry = field.Combo->MenuEntries().at(1);
        const QPoint centre = field.Combo->MenuEntryGeometry(entry).center();
        // childAt finds the widget drawn at the entry's centre, and the click is sent to it in its
        // own coordinates; QVERIFY(target) requires each entry to be backed by a child widget of
        // the menu.
        QWidget *target = menu->childAt(centre);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(menu, centre));
        QCOMPARE(field.Combo->Text(), text);
        QCOMPARE(selected.count(), 2);
        QVERIFY(!menu->isVisible());
    }

    // DisableLastAdded replaces the last item's object with DisabledMarker, so "off" loses its
    // "object"; an object of -1 on another item is kept as given and leaves that entry enabled. A
    // disabled entry ignores both trigger and a mouse click: no ItemSelected, the text stays empty
    // and the menu stays open.
    void disabledEntry()
    {
        TField field;
        field.Combo->AddItem(u"on"_s);
        field.Combo->AddItem(u"off"_s, u"object"_s);
        field.Combo->DisableLastAdded();
        // A number as object is just an object, -1 too.
        field.Combo->AddItem(u"minus one"_s, -1);
        QCOMPARE(field.Combo->ItemObject(1), TQvLookupCombo::DisabledMarker());
        QVERIFY(field.Combo->ItemObject(2) != TQvLookupCombo::DisabledMarker());
        QSignalSpy selected(field.Combo, &TQvLookupCombo::ItemSelected);
        QMenu *menu = field.Open();

        QAction *off = field.Entry(u"off"_s);
        QVERIFY(!off->isEnabled());
        QVERIFY(field.Entry(u"minus one"_s)->isEnabled());
        off->trigger();
        const QPoint centre = field.Combo->MenuEntryGeometry(off).center();
        QWidget *target = menu->childAt(centre);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(menu, centre));
        QCOMPARE(selected.count(), 0);
        QCOMPARE(field.Combo->Text(), QString());
        QVERIFY(menu->isVisible());
    }

    // Six items, two to a column, with B disabled, and a configure entry after the columns. Each
    // row types keys into the open menu and expects the field text and how often ConfigureClicked
    // fired; every row ends with the menu closed.
    void keyboard_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("configure");

        // Two a column: [A, B (disabled)] [C, D] [E, F], then the configure entry.
        QTest::newRow("first entry") << "Down Return"
                                     << "A" << 0;
        // The first Down enters at A; the second skips B and, past the column's end, lands at the
        // top of the next column, C.
        QTest::newRow("down skips the disabled entry") << "Down Down Return"
                                                       << "C" << 0;
        // From A, each Right keeps the row: A, then C, then E.
        QTest::newRow("right keeps the row") << "Down Right Right Return"
                                             << "E" << 0;
        // Down three times goes A, C, D; Left from D meets disabled B in that row and lands on A.
        QTest::newRow("left to the enabled neighbour") << "Down Down Down Left Return"
                                                       << "A" << 0;
        // End jumps to F, one more Down reaches the configure entry, and Return fires
        // ConfigureClicked while the text stays empty.
        QTest::newRow("down past the last entry") << "Down End Down Return"
                                                  << "" << 1;
        // Up from the configure entry goes back to the last item, F.
        QTest::newRow("up from below enters at the end") << "Down End Down Up Return"
                                                         << "F" << 0;
    }

    void keyboard()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, configure);

        TField field;
        for (const QString &item : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}) {
            field.Combo->AddItem(item);
            if (item == u"B")
                field.Combo->DisableLastAdded();
        }
        field.Combo->SetDropDownCount(2);
        field.Combo->SetAddConfigure(true);
        QSignalSpy configureClicked(field.Combo, &TQvLookupCombo::ConfigureClicked);
        // Alt+Down on the edit opens the menu as a user would; the keys after that go into the
        // menu through TypeKeys.
        QTest::keyClick(field.Combo->Edit(), Qt::Key_Down, Qt::AltModifier);
        QMenu *menu = field.Combo->Menu();
        QVERIFY(menu->isVisible());

        TypeKeys(menu, keys);
        QCOMPARE(field.Combo->Text(), text);
        QCOMPARE(configureClicked.count(), configure);
        QVERIFY(!menu->isVisible());
    }

    // Grabs the menu as an image: the red entry's rectangle must hold more than 10 clearly red
    // pixels and the plain one none. Once Down highlights the red entry, it must show no red
    // pixels at all.
    void redEntryDrawnRedUnlessHighlighted()
    {
        TField field;
        field.Combo->SetItems({u"RED|Red entry"_s, u"Plain entry"_s});
        QMenu *menu = field.Open();
        const QRect red = field.Combo->MenuEntryGeometry(field.Combo->MenuEntries().at(0));
        const QRect plain = field.Combo->MenuEntryGeometry(field.Combo->MenuEntries().at(1));
        QImage picture = menu->grab().toImage();
        QVERIFY(RedPixels(picture, red) > 10);
        QCOMPARE(RedPixels(picture, plain), 0);

        TypeKeys(menu, u"Down"_s);
        picture = menu->grab().toImage();
        QCOMPARE(RedPixels(picture, red), 0);
    }

    // With neither extra option set, the menu holds the refilled item alone and ConfigItem is
    // nullptr. Turning on configure and lookup appends separators and two entries after the items;
    // ConfigItem returns the configure action, and triggering either entry emits its own signal
    // without touching the text.
    void ownMenuEntries()
    {
        TField field;
        field.Combo->SetItems({u"stale"_s});
        QSignalSpy configureClicked(field.Combo, &TQvLookupCombo::ConfigureClicked);
        QSignalSpy lookupClicked(field.Combo, &TQvLookupCombo::LookupClicked);
        // Owners fill the list as it drops down.
        QObject::connect(field.Combo, &TQvLookupCombo::DropDownRequested, field.Combo,
                         [&field] { field.Combo->SetItems({u"fresh"_s}); });

        QMenu *menu = field.Open();
        QCOMPARE(Texts(field.Combo->MenuEntries()), QStringList{u"fresh"_s});
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(field.Combo->ConfigItem(), nullptr);
        menu->close();

        field.Combo->SetAddConfigure(true);
        field.Combo->SetAddLookup(true);
        menu = field.Open();
        const QList<QAction *> actions = menu->actions();
        // After the one item come separator, configure, separator and lookup, so actions 2 and 4
        // are the two extra entries.
        QCOMPARE(Texts(actions.mid(1)), QStringList({u"-"_s, u"配置..."_s, u"-"_s, u"查找..."_s}));
        QCOMPARE(field.Combo->ConfigItem(), actions.at(2));
        actions.at(2)->trigger();
        actions.at(4)->trigger();
        QCOMPARE(configureClicked.count(), 1);
        QCOMPARE(lookupClicked.count(), 1);
        QCOMPARE(field.Combo->Text(), QString());
    }

    // With a custom menu, DropDown pops up that menu instead of the combo's own and emits no
    // DropDownRequested. PopupComponent reports which combo opened the current showing of a shared
    // menu, so two fields sharing one menu can tell whose choice it is; the same menu popped up
    // directly reports nullptr. Passing nullptr brings back the combo's own menu and the signal.
    void customMenu()
    {
        TField field;
        auto *second = new TQvLookupCombo(&field.Window);
        QMenu shared;
        shared.addAction(u"{app}"_s);
        field.Combo->SetItems({u"own"_s});
        field.Combo->SetCustomMenu(&shared);
        second->SetCustomMenu(&shared);
        QSignalSpy requested(field.Combo, &TQvLookupCombo::DropDownRequested);

        field.Combo->DropDown();
        QVERIFY(shared.isVisible());
        QVERIFY(!field.Combo->Menu()->isVisible());
        QCOMPARE(TQvLookupCombo::PopupComponent(&shared), field.Combo);
        shared.close();
        second->DropDown();
        QCOMPARE(TQvLookupCombo::PopupComponent(&shared), second);
        shared.close();
        // Shown some other way it belongs to no field.
        shared.popup(QPoint(0, 0));
        QCOMPARE(TQvLookupCombo::PopupComponent(&shared), nullptr);
        shared.close();
        QCOMPARE(requested.count(), 0);

        field.Combo->SetCustomMenu(nullptr);
        field.Combo->DropDown();
        QCOMPARE(requested.count(), 1);
        QVERIFY(field.Combo->Menu()->isVisible());
        QCOMPARE(Texts(field.Combo->MenuEntries()), QStringList{u"own"_s});
    }

    // A press outside the open menu closes it. For each target the test checks that
    // WA_NoMouseReplay is set only when the press lands on the combo's own drop-down button, so a
    // press on another field is still passed on to it. mouseRelease finishes the click so the next
    // round starts with no button held.
    void pressOnButtonOnlyCloses()
    {
        TField field;
        field.Combo->SetItems({u"A"_s});
        QLineEdit outside(&field.Window);
        outside.setGeometry(10, 50, 100, 20);
        outside.show();
        for (QWidget *target :
             {static_cast<QWidget *>(field.Combo->Button()), static_cast<QWidget *>(&outside)}) {
            QMenu *menu = field.Open();
            const QPoint global = target->mapToGlobal(target->rect().center());
            QTest::mousePress(menu, Qt::LeftButton, {}, menu->mapFromGlobal(global));
            QVERIFY(!menu->isVisible());
            // Handing the press on would have the button open the menu again at once.
            QCOMPARE(menu->testAttribute(Qt::WA_NoMouseReplay), target == field.Combo->Button());
            QTest::mouseRelease(target, Qt::LeftButton);
        }
    }

    // The field starts read-only: typed keys are dropped, F4 still opens the menu, and a chosen
    // item fills the field. After SetAllowInput(true), typing appends to the chosen text. Changed
    // fires once for the chosen item and once for the typed "!", 2 in all.
    void typing()
    {
        TField field;
        field.Combo->SetItems({u"Chosen"_s});
        QSignalSpy changed(field.Combo, &TQvLookupCombo::Changed);
        QLineEdit *edit = field.Combo->Edit();

        QVERIFY(!field.Combo->AllowInput());
        QVERIFY(edit->isReadOnly());
        QTest::keyClicks(edit, u"typed"_s);
        QCOMPARE(field.Combo->Text(), QString());
        QTest::keyClick(edit, Qt::Key_F4);
        QVERIFY(field.Combo->Menu()->isVisible());
        field.Combo->MenuEntries().at(0)->trigger();
        QCOMPARE(field.Combo->Text(), u"Chosen"_s);

        field.Combo->SetAllowInput(true);
        QVERIFY(!edit->isReadOnly());
        QTest::keyClicks(edit, u"!"_s);
        QCOMPARE(field.Combo->Text(), u"Chosen!"_s);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().toString(), u"Chosen!"_s);
    }

    // Disabling the field gives the edit a disabled base colour equal to the combo's disabled
    // button colour, and DropDown then shows nothing; enabling it again restores the original
    // active base colour.
    void disabledField()
    {
        TField field;
        field.Combo->SetItems({u"A"_s});
        QLineEdit *edit = field.Combo->Edit();
        const QColor base = edit->palette().color(QPalette::Active, QPalette::Base);

        field.Combo->setEnabled(false);
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base),
                 field.Combo->palette().color(QPalette::Disabled, QPalette::Button));
        field.Combo->DropDown();
        QVERIFY(!field.Combo->Menu()->isVisible());

        field.Combo->setEnabled(true);
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), base);
    }
};

QTEST_MAIN(TQvLookupComboTest)
#include "TQvLookupComboTest.moc"
