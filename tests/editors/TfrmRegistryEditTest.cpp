/*
 * Tests the registry-entry editor dialog against a fixture with a [Tasks] section and four
 * [Registry] entries. init() reloads the fixture before each test function, and Entries() picks
 * entries for the editor and clears the changed flag. Results are compared with Expected() for the
 * whole script, or with the single line linked to one entry. The tests cover how root names are
 * shown and written back, and how shared values, differing values and tristate flags behave across
 * several entries. They also cover validation order, the parameter order of a new entry and that
 * Cancel leaves the script alone.
 */
#include "editors/TfrmRegistryEdit.h"

#include "editors/EditorTestSupport.h"
#include "widgets/TQvLookupCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Entry 2 uses a root, a value type and a parameter that the editor's lists do not contain.
// Entries 0 and 3 share ValueType, ValueName and the flag UninsDeleteKey, the flag in different
// letter case.
const QString Fixture = uR"([Tasks]
Name: desktop; Description: Icon

[Registry]
Root: HKLM; Subkey: Software\My; ValueType: string; ValueName: Path; ValueData: {app}; Flags: uninsdeletekey
Root: HKEY_CURRENT_USER; Subkey: Software\My; ValueType: dword; ValueName: N; ValueData: 1
Root: HKLM64; Subkey: Software\My; ValueType: frob; ValueData: x; Frobnicate: yes
Root: hkcu; Subkey: Software\Other; ValueType: string; ValueName: Path; ValueData: other; Flags: UninsDeleteKey noerror
)"_s;

using TChange = std::function<void(TfrmRegistryEdit &)>;

} // namespace

// QTest runs each private slot as a test function; each _data slot provides rows for its namesake.
class TfrmRegistryEditTest : public QObject
{
    Q_OBJECT

private:
    // Provides the script and is installed as the main-request handler in initTestCase.
    TTestMain FMain;
    // Collects each message the editor would show, so tests can check that none appeared or which
    // one did.
    TRecordingDialogs FDialogs;

    TInnoScript &Script() { return FMain.Script(); }

    // Refreshes the [Registry] entries so the returned pointers match the current text, and leaves
    // Changed() false so each test starts unmodified.
    QList<TInnoSectionListItem *> Entries(std::initializer_list<int> AIndexes)
    {
        Script().RegistryEntries().Refresh();
        QList<TInnoSectionListItem *> list;
        for (int index : AIndexes)
            list.append(Script().RegistryEntries().ItemAt(index));
        // Linking the lines to the refreshed entries is no edit of the document.
        Script().SetChanged(false);
        return list;
    }

    // Builds the expected lines from the fixture, with each (entry index, line) pair replacing
    // that [Registry] entry; an empty list means unchanged.
    static QStringList Expected(const QList<std::pair<int, QString>> &AChanges)
    {
        return ExpectedLines(Fixture, u"[Registry]"_s, AChanges);
    }

private Q_SLOTS:
    // The hooks live for the whole run and are removed in reverse order.
    void initTestCase()
    {
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }

    void cleanupTestCase()
    {
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    // Called before each test function, so every test edits a fresh copy of the fixture.
    void init()
    {
        Script().New();
        Script().Script().SetText(Fixture);
        Script().SetChanged(false);
        FDialogs.Messages.clear();
    }

    // Short roots show long; any other root shows as written; an untouched root is kept in
    // its form, a typed long root is written short and anything else as typed.
    void roots_data()
    {
        // Each row gives an entry index, the root the editor must show, the text typed into the
        // root field (empty means none) and the line expected after OK. Untouched rows keep the
        // line exactly, without a trailing "; ". For example, HKLM64 is no known short name and
        // shows as written. Typing hkey_current_user over it is written as HKCU, while Frobnicate
        // and frob stay.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("short shows long, kept")
            << 0 << u"HKEY_LOCAL_MACHINE"_s << QString()
            << u"Root: HKLM; Subkey: Software\\My; ValueType: string; ValueName: Path; ValueData: {app}; Flags: uninsdeletekey"_s;
        QTest::newRow("long stays long when untouched")
            << 1 << u"HKEY_CURRENT_USER"_s << QString()
            << u"Root: HKEY_CURRENT_USER; Subkey: Software\\My; ValueType: dword; ValueName: N; ValueData: 1"_s;
        QTest::newRow("lower-case short shows long")
            << 3 << u"HKEY_CURRENT_USER"_s << QString()
            << u"Root: hkcu; Subkey: Software\\Other; ValueType: string; ValueName: Path; ValueData: other; Flags: UninsDeleteKey noerror"_s;
        QTest::newRow("unknown root and value type kept")
            << 2 << u"HKLM64"_s << QString()
            << u"Root: HKLM64; Subkey: Software\\My; ValueType: frob; ValueData: x; Frobnicate: yes"_s;
        QTest::newRow("typed lower-case long written short")
            << 2 << u"HKLM64"_s << u"hkey_current_user"_s
            << u"Root: HKCU; Subkey: Software\\My; ValueType: frob; ValueData: x; Frobnicate: yes; "_s;
        QTest::newRow("typed users")
            << 0 << u"HKEY_LOCAL_MACHINE"_s << u"HKEY_USERS"_s
            << u"Root: HKU; Subkey: Software\\My; ValueType: string; ValueName: Path; ValueData: {app}; Flags: uninsdeletekey; "_s;
        QTest::newRow("typed unknown written as typed")
            << 1 << u"HKEY_CURRENT_USER"_s << u"HKA"_s
            << u"Root: HKA; Subkey: Software\\My; ValueType: dword; ValueName: N; ValueData: 1; "_s;
    }

    void roots()
    {
        QFETCH(int, entry);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QList<TInnoSectionListItem *> list = Entries({entry});
        TfrmRegistryEdit editor(list);
        editor.show();
        QCOMPARE(editor.RootField()->Text(), shown);
        // An empty typed value leaves the root field untouched, which is what keeps the row's line
        // exact.
        if (!typed.isEmpty())
            editor.RootField()->SetText(typed);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        // Only the script line linked to the edited entry is compared, found through IndexOfLink.
        QCOMPARE(Script().Script().Line(Script().Script().IndexOfLink(list[0])), line);
    }

    void oneEntryShowsEveryField()
    {
        // Entry 2 has no ValueName and an unknown value type, which must appear as written even
        // though the type combo offers only the standard names.
        QList<TInnoSectionListItem *> list = Entries({2});
        TfrmRegistryEdit editor(list);
        editor.show();
        QCOMPARE(editor.PageControl()->tabText(0), u"详情"_s);
        QCOMPARE(editor.windowTitle(), u"注册表"_s);
        QCOMPARE(editor.SubkeyField()->Text(), u"Software\\My"_s);
        QCOMPARE(editor.ValueTypeField()->Text(), u"frob"_s);
        QCOMPARE(editor.ValueNameField()->text(), QString());
        QCOMPARE(editor.ValueDataField()->text(), u"x"_s);
        // The root combo offers the five long names in this fixed order.
        QCOMPARE(editor.RootField()->Items(),
                 (QStringList{u"HKEY_CLASSES_ROOT"_s, u"HKEY_CURRENT_USER"_s,
                              u"HKEY_LOCAL_MACHINE"_s, u"HKEY_USERS"_s, u"HKEY_CURRENT_CONFIG"_s}));
        QCOMPARE(editor.ValueTypeField()->Items(),
                 (QStringList{u"none"_s, u"string"_s, u"expandsz"_s, u"multisz"_s, u"dword"_s,
                              u"binary"_s, u"qword"_s}));
        // For this entry the subkey combo offers {app} and {src} as its items.
        QCOMPARE(editor.SubkeyField()->Items(), (QStringList{u"{app}"_s, u"{src}"_s}));
    }

    // Entries 0 and 3: Root, SubKey, ValueData and a flag differ; ValueType and ValueName are
    // shared. Only what the user changes reaches the lines.
    void severalEntries_data()
    {
        // Each row is an edit applied to entries 0 and 3, paired with the full expected lines
        // after OK.
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing changed") << TChange([](TfrmRegistryEdit &) {}) << Expected({});
        QTest::newRow("shared value name")
            << TChange(
                   [](TfrmRegistryEdit &AEditor) { AEditor.ValueNameField()->setText(u"Dir"_s); })
            << Expected(
                   {{0,
                     u"Root: HKLM; Subkey: Software\\My; ValueType: string; ValueName: Dir; ValueData: {app}; Flags: uninsdeletekey; "_s},
                    {3,
                     u"Root: hkcu; Subkey: Software\\Other; ValueType: string; ValueName: Dir; ValueData: other; Flags: UninsDeleteKey noerror; "_s}});
        // Typing into a differing field and clearing it again leaves it empty, which still means
        // "keep each entry's value", so no line changes.
        QTest::newRow("differing data left empty keeps each")
            << TChange([](TfrmRegistryEdit &AEditor) {
                   AEditor.ValueDataField()->setText(u"x"_s);
                   AEditor.ValueDataField()->clear();
               })
            << Expected({});
        // The box starts partly checked because only entry 3 has noerror. Clicking checks it,
        // which appends NoError to entry 0 alone.
        QTest::newRow("mixed flag checked")
            << TChange([](TfrmRegistryEdit &AEditor) { AEditor.Box(u"cbNoError"_s)->click(); })
            << Expected(
                   {{0,
                     u"Root: HKLM; Subkey: Software\\My; ValueType: string; ValueName: Path; ValueData: {app}; Flags: uninsdeletekey NoError; "_s}});
        // UninsDeleteKey matches in either letter case, so the box starts checked, and one click
        // unchecks it. That removes Flags from entry 0 altogether and leaves only noerror on entry
        // 3.
        QTest::newRow("shared flag unchecked")
            << TChange([](TfrmRegistryEdit &AEditor) {
                   AEditor.Box(u"cbDeleteKeyOnUninstall"_s)->click();
               })
            << Expected(
                   {{0,
                     u"Root: HKLM; Subkey: Software\\My; ValueType: string; ValueName: Path; ValueData: {app}; "_s},
                    {3,
                     u"Root: hkcu; Subkey: Software\\Other; ValueType: string; ValueName: Path; ValueData: other; Flags: noerror; "_s}});
        // A long root chosen for all entries is written short as HKCR on both lines, replacing
        // HKLM and hkcu.
        QTest::newRow("root for all")
            << TChange([](TfrmRegistryEdit &AEditor) {
                   AEditor.RootField()->SetText(u"HKEY_CLASSES_ROOT"_s);
               })
            << Expected(
                   {{0,
                     u"Root: HKCR; Subkey: Software\\My; ValueType: string; ValueName: Path; ValueData: {app}; Flags: uninsdeletekey; "_s},
                    {3,
                     u"Root: HKCR; Subkey: Software\\Other; ValueType: string; ValueName: Path; ValueData: other; Flags: UninsDeleteKey noerror; "_s}});
    }

    void severalEntries()
    {
        QFETCH(TChange, change);
        QFETCH(QStringList, expected);
        // Root, Subkey and ValueData start empty because they differ; the shared ValueType shows
        // string. The flag states follow from the entries' Flags as the rows describe.
        QList<TInnoSectionListItem *> list = Entries({0, 3});
        TfrmRegistryEdit editor(list);
        editor.show();
        QCOMPARE(editor.RootField()->Text(), QString());
        QCOMPARE(editor.SubkeyField()->Text(), QString());
        QCOMPARE(editor.ValueDataField()->text(), QString());
        QCOMPARE(editor.ValueTypeField()->Text(), u"string"_s);
        QCOMPARE(editor.Box(u"cbDeleteKeyOnUninstall"_s)->checkState(), Qt::Checked);
        QCOMPARE(editor.Box(u"cbNoError"_s)->checkState(), Qt::PartiallyChecked);
        change(editor);
        editor.OkButton()->click();
        // Root and Subkey are empty only because the entries differ: nothing is missing.
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("subkey");
        QTest::addColumn<QString>("message");
        // Root is checked before Subkey, and text made only of spaces counts as missing for either
        // field.
        QTest::newRow("both empty: root first")
            << QString() << QString() << u"Please select a registry \"Root\" value"_s;
        QTest::newRow("blank root")
            << u"  "_s << u"Software"_s << u"Please select a registry \"Root\" value"_s;
        QTest::newRow("empty subkey")
            << u"HKEY_CURRENT_USER"_s << u" "_s << u"Please enter a \"Subkey\" value"_s;
    }

    void validation()
    {
        QFETCH(QString, root);
        QFETCH(QString, subkey);
        QFETCH(QString, message);
        QList<TInnoSectionListItem *> list;
        // With an empty list the editor appends one new entry, which the test owns and deletes
        // through unique_ptr.
        TfrmRegistryEdit editor(list);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        editor.show();
        editor.RootField()->SetText(root);
        editor.SubkeyField()->SetText(subkey);
        // A failed check records one message, keeps the dialog shown and leaves the new entry
        // without text.
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList{message});
        QVERIFY(editor.isVisible());
        QVERIFY(entry->AsText().isEmpty());
        // A shared subkey that the user empties is missing too.
        QList<TInnoSectionListItem *> several = Entries({0, 1});
        // Entries 0 and 1 share Software\My, so the field shows it. Emptying a shown shared value
        // counts as missing, unlike a field that is empty only because the values differ.
        TfrmRegistryEdit many(several);
        many.show();
        QCOMPARE(many.SubkeyField()->Text(), u"Software\\My"_s);
        many.SubkeyField()->SetText(QString());
        many.OkButton()->click();
        // Messages already holds the first part's message, so the latest one is compared; the
        // script must still equal the fixture.
        QCOMPARE(FDialogs.Messages.constLast(), u"Please enter a \"Subkey\" value"_s);
        QCOMPARE(Lines(Script()), Expected({}));
    }

    void addingWritesTheFrameworkFirstThenTheTableOrder()
    {
        QList<TInnoSectionListItem *> list;
        // EditRegistryEntries does not return until its modal dialog closes. A zero-delay timer
        // therefore fires inside that loop and drives the dialog found as the active modal widget.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmRegistryEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            // Flags and fields are set out of their written order, so the parameter order in the
            // result is the editor's alone.
            editor->Box(u"cbDontCreateKey"_s)->click();
            editor->Box(u"cbCreateValueOnlyIfDoesntExist"_s)->click();
            editor->ValueDataField()->setText(u"a b"_s);
            editor->RootField()->SetText(u"HKEY_CURRENT_CONFIG"_s);
            editor->SubkeyField()->SetText(u"{app}"_s);
            editor->PermissionsField()->setText(u"users-modify"_s);
            editor->ValueTypeField()->SetText(u"expandsz"_s);
            editor->TaskBoxes()[0]->click();
            editor->OkButton()->click();
        });
        // Accepting returns 1 and leaves exactly one new entry in the list.
        QCOMPARE(EditRegistryEntries(list), 1);
        QCOMPARE(list.size(), 1);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        // The order is Tasks, Root written short as HKCC, SubKey, Permissions, ValueType, then
        // ValueData quoted since it contains a space. Flags come last, with
        // CreateValueIfDoesntExist before DontCreateKey. ValueName is left out because it is
        // empty.
        QCOMPARE(
            entry->AsText(),
            u"Tasks: desktop; Root: HKCC; SubKey: {app}; Permissions: users-modify; ValueType: expandsz; ValueData: \"a b\"; Flags: CreateValueIfDoesntExist DontCreateKey; "_s);
        // The new entry is not inserted into the script, and the changed flag stays clear.
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }

    void cancelChangesNothing()
    {
        // All four entries are edited and then cancelled. The run must return 2 and leave both the
        // lines and the changed flag as they were.
        QList<TInnoSectionListItem *> list = Entries({0, 1, 2, 3});
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmRegistryEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->RootField()->SetText(u"HKEY_USERS"_s);
            editor->ValueDataField()->setText(u"changed"_s);
            editor->Box(u"cbNoError"_s)->click();
            editor->CancelButton()->click();
        });
        QCOMPARE(EditRegistryEntries(list), 2);
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }
};

// A static instance with this test class as its template argument, constructed before main runs.
static const TRegisterEditorTest<TfrmRegistryEditTest> RegisterRegistryEditTest;

#include "TfrmRegistryEditTest.moc"
