/*
 * Tests the INI-entry editor dialog against a fixed script with a [Tasks] section and five [INI]
 * entries. init() reloads the fixture before each test function. Entries() hands chosen [INI]
 * entries to the editor, and each result is compared line by line with Expected(). Some tests
 * construct the editor directly, read its fields and press OK. The EditIniEntries tests instead
 * drive the modal dialog from a zero-delay timer that fires inside its event loop, while FDialogs
 * captures every message the editor would show.
 */
#include "editors/TfrmIniEdit.h"

#include "editors/EditorTestSupport.h"
#include "widgets/TQvLookupCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// [INI] entries are numbered 0 to 4 in order. Entry 3 repeats entry 1's file and section in lower
// case. Entries 2 and 4 differ in file, section and value but share key k. CreateKeyIfDoesntExist
// is spelled two ways.
const QString Fixture = uR"([Tasks]
Name: desktop; Description: Icon

[INI]
Filename: {win}\MyProg.ini; Section: InstallSettings; Flags: uninsdeletesection
Filename: {win}\MyProg.ini; Section: InstallSettings; Key: InstallPath; String: {app}
Filename: "{app}\b.ini"; Section: "Other Section"; Key: k; String: v; Flags: createkeyifdoesntexist
Filename: {win}\myprog.ini; Section: installsettings; Key: x; String: y
Filename: {app}\a.ini; Section: Zeta; Key: k; String: w; Flags: CreateKeyIfDoesntExist uninsdeleteentry
)"_s;

using TChange = std::function<void(TfrmIniEdit &)>;

} // namespace

// QTest runs each private slot as a test function, and each _data slot supplies the rows for the
// test function of the same name.
class TfrmIniEditTest : public QObject
{
    Q_OBJECT

private:
    // Supplies the script under test and is installed as the main-request handler for the whole
    // run.
    TTestMain FMain;
    // Collects, in Messages, each message the editor would show, so a test can assert that OK
    // passed without any message or which check failed.
    TRecordingDialogs FDialogs;

    TInnoScript &Script() { return FMain.Script(); }

    // Refreshes the [INI] list first so the returned pointers match the current script text, and
    // leaves Changed() false for the test that follows.
    QList<TInnoSectionListItem *> Entries(std::initializer_list<int> AIndexes)
    {
        Script().IniEntries().Refresh();
        QList<TInnoSectionListItem *> list;
        for (int index : AIndexes)
            list.append(Script().IniEntries().ItemAt(index));
        // Linking the lines to the refreshed entries is no edit of the document.
        Script().SetChanged(false);
        return list;
    }

    // Builds the full expected script lines from the fixture, with each (entry index, line) pair
    // replacing that [INI] entry; an empty list means the script must be unchanged.
    static QStringList Expected(const QList<std::pair<int, QString>> &AChanges)
    {
        return ExpectedLines(Fixture, u"[INI]"_s, AChanges);
    }

private Q_SLOTS:
    // The hooks stay installed for all test functions, and cleanupTestCase removes them in reverse
    // order.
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

    // Called before each test function, so edits made by one test never reach the next.
    void init()
    {
        Script().New();
        Script().Script().SetText(Fixture);
        Script().SetChanged(false);
        FDialogs.Messages.clear();
    }

    // One entry: a changed value is written under its lower-case name, in its place.
    void oneEntry_data()
    {
        // Each row pairs an edit to the open editor with the line entry 1 must have afterwards.
        // Only a changed parameter is renamed to lower case, and a rewritten line gains a trailing
        // "; ". An emptied value drops its parameter, and an untouched editor keeps the line
        // exactly.
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("line");
        const QString unchanged =
            u"Filename: {win}\\MyProg.ini; Section: InstallSettings; Key: InstallPath; String: {app}"_s;
        QTest::newRow("nothing") << TChange([](TfrmIniEdit &) {}) << unchanged;
        QTest::newRow("key") << TChange([](TfrmIniEdit &AEditor) {
            AEditor.KeyField()->setText(u"Dir"_s);
        }) << u"Filename: {win}\\MyProg.ini; Section: InstallSettings; key: Dir; String: {app}; "_s;
        QTest::newRow("file") << TChange([](TfrmIniEdit &AEditor) {
            AEditor.IniFileField()->SetText(u"{app}\\c d.ini"_s);
        }) << u"filename: \"{app}\\c d.ini\"; Section: InstallSettings; Key: InstallPath; String: {app}; "_s;
        QTest::newRow("value emptied")
            << TChange([](TfrmIniEdit &AEditor) { AEditor.ValueField()->clear(); })
            << u"Filename: {win}\\MyProg.ini; Section: InstallSettings; Key: InstallPath; "_s;
        QTest::newRow("flag") << TChange([](TfrmIniEdit &AEditor) {
            // Clicking the unchecked box appends UninsDeleteSectionIfEmpty as a new Flags
            // parameter in that capitalisation.
            AEditor.Box(u"cbDeleteSectionIfEmpty"_s)->click();
        }) << u"Filename: {win}\\MyProg.ini; Section: InstallSettings; Key: InstallPath; String: {app}; Flags: UninsDeleteSectionIfEmpty; "_s;
    }

    void oneEntry()
    {
        QFETCH(TChange, change);
        QFETCH(QString, line);
        // The title and fields must show entry 1's own values before the row's change is applied.
        QList<TInnoSectionListItem *> list = Entries({1});
        TfrmIniEdit editor(list);
        editor.show();
        QCOMPARE(editor.windowTitle(), u"Ini 文件"_s);
        QCOMPARE(editor.IniFileField()->Text(), u"{win}\\MyProg.ini"_s);
        QCOMPARE(editor.SectionField()->Text(), u"InstallSettings"_s);
        QCOMPARE(editor.KeyField()->text(), u"InstallPath"_s);
        QCOMPARE(editor.ValueField()->text(), u"{app}"_s);
        change(editor);
        // OK must close without any message, and afterwards only entry 1 of the section may differ
        // from the fixture.
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), Expected({{1, line}}));
    }

    // Entries 2 and 4: file, section and value differ, the key is shared, flags partly.
    void severalEntries_data()
    {
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << TChange([](TfrmIniEdit &) {}) << Expected({});
        QTest::newRow("shared key")
            << TChange([](TfrmIniEdit &AEditor) { AEditor.KeyField()->setText(u"n"_s); })
            << Expected(
                   {{2,
                     u"Filename: \"{app}\\b.ini\"; Section: \"Other Section\"; key: n; String: v; Flags: createkeyifdoesntexist; "_s},
                    {4,
                     u"Filename: {app}\\a.ini; Section: Zeta; key: n; String: w; Flags: CreateKeyIfDoesntExist uninsdeleteentry; "_s}});
        QTest::newRow("section for all")
            << TChange([](TfrmIniEdit &AEditor) { AEditor.SectionField()->SetText(u"S"_s); })
            << Expected(
                   {{2,
                     u"Filename: \"{app}\\b.ini\"; section: S; Key: k; String: v; Flags: createkeyifdoesntexist; "_s},
                    {4,
                     u"Filename: {app}\\a.ini; section: S; Key: k; String: w; Flags: CreateKeyIfDoesntExist uninsdeleteentry; "_s}});
        // The box starts partly checked, and one click checks it. UninsDeleteEntry is therefore
        // appended to entry 2 only, while entry 4 already carries it and keeps its line.
        QTest::newRow("mixed flag checked")
            << TChange([](TfrmIniEdit &AEditor) {
                   AEditor.Box(u"cbDeleteEntryOnUninstall"_s)->click();
               })
            << Expected(
                   {{2,
                     u"Filename: \"{app}\\b.ini\"; Section: \"Other Section\"; Key: k; String: v; Flags: createkeyifdoesntexist UninsDeleteEntry; "_s}});
    }

    void severalEntries()
    {
        QFETCH(TChange, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries({2, 4});
        TfrmIniEdit editor(list);
        editor.show();
        // File, section and value start empty because the two entries differ; leaving them empty
        // keeps each entry's own value, as the "nothing" row checks.
        QCOMPARE(editor.IniFileField()->Text(), QString());
        QCOMPARE(editor.SectionField()->Text(), QString());
        QCOMPARE(editor.KeyField()->text(), u"k"_s);
        QCOMPARE(editor.ValueField()->text(), QString());
        // Both entries carry CreateKeyIfDoesntExist, in different letter case, so the box is
        // checked. Only entry 4 has uninsdeleteentry, so that box is partly checked.
        QCOMPARE(editor.Box(u"cbCreateKeyIfDoesntExist"_s)->checkState(), Qt::Checked);
        QCOMPARE(editor.Box(u"cbDeleteEntryOnUninstall"_s)->checkState(), Qt::PartiallyChecked);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // Each file once (letter case ignored) and sorted; each section once in script order.
    void fileAndSectionListsOfferTheScriptsValues()
    {
        // Entry 0 has no key, and only the combo item lists are checked here. The file
        // {win}\myprog.ini collapses into its first spelling before sorting, and the section
        // installsettings is dropped as a repeat of InstallSettings.
        QList<TInnoSectionListItem *> list = Entries({0});
        TfrmIniEdit editor(list);
        editor.show();
        const QStringList files{u"{app}\\a.ini"_s, u"{app}\\b.ini"_s, u"{win}\\MyProg.ini"_s};
        const QStringList sections{u"InstallSettings"_s, u"Other Section"_s, u"Zeta"_s};
        QCOMPARE(editor.IniFileField()->Items(), files);
        QCOMPARE(editor.SectionField()->Items(), sections);
        // Opening a list reads the script as it stands now, leaving it unmodified.
        Script().Script().Append(u"Filename: {app}\\0.ini; Section: Alpha"_s);
        Script().SetChanged(false);
        // DropDown rebuilds the items from the current script; hiding the menu closes the popup
        // again.
        editor.IniFileField()->DropDown();
        editor.IniFileField()->Menu()->hide();
        editor.SectionField()->DropDown();
        editor.SectionField()->Menu()->hide();
        // The new file {app}\0.ini sorts before the others, while the new section Alpha is
        // appended after the existing sections in script order.
        QCOMPARE(editor.IniFileField()->Items(), QStringList{u"{app}\\0.ini"_s} + files);
        QCOMPARE(editor.SectionField()->Items(), sections + QStringList{u"Alpha"_s});
        QVERIFY(!Script().Changed());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        // The file is checked before the section, so with both empty only the Filename message
        // appears; a section made of spaces counts as empty.
        QTest::newRow("both empty: file first")
            << QString() << QString() << u"Please enter a \"Filename\" value"_s;
        QTest::newRow("blank section")
            << u"a.ini"_s << u"   "_s << u"Please enter a \"Section\" value"_s;
    }

    void validation()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, message);
        // With an empty list the editor appends one new entry, and the test takes ownership of it
        // through unique_ptr.
        QList<TInnoSectionListItem *> list;
        TfrmIniEdit editor(list);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        editor.show();
        editor.IniFileField()->SetText(file);
        editor.SectionField()->SetText(section);
        // A failed check records exactly one message, keeps the dialog shown and writes nothing
        // into the new entry.
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList{message});
        QVERIFY(editor.isVisible());
        QVERIFY(entry->AsText().isEmpty());
    }

    void addingWritesTheFrameworksParametersFirst()
    {
        QList<TInnoSectionListItem *> list;
        // EditIniEntries runs the dialog modally and does not return until it closes. A zero-delay
        // timer therefore fires inside that loop and drives the dialog found as the active modal
        // widget.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmIniEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            // Flags and fields are set out of their written order, so the order in the result
            // comes from the editor and not from the clicks.
            editor->Box(u"cbDeleteSectionIfEmpty"_s)->click();
            editor->Box(u"cbCreateKeyIfDoesntExist"_s)->click();
            editor->ValueField()->setText(u"1"_s);
            editor->KeyField()->setText(u"k"_s);
            editor->SectionField()->SetText(u"S"_s);
            editor->IniFileField()->SetText(u"{app}\\x.ini"_s);
            editor->TaskBoxes()[0]->click();
            editor->OkButton()->click();
        });
        // The new entry starts with Tasks, then lower-case filename, section, key and string, then
        // Flags with CreateKeyIfDoesntExist before UninsDeleteSectionIfEmpty. The script itself
        // must stay as the fixture.
        QCOMPARE(EditIniEntries(list), 1);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        QCOMPARE(
            entry->AsText(),
            u"Tasks: desktop; filename: {app}\\x.ini; section: S; key: k; string: 1; Flags: CreateKeyIfDoesntExist UninsDeleteSectionIfEmpty; "_s);
        QCOMPARE(Lines(Script()), Expected({}));
    }

    void cancelChangesNothing()
    {
        // The changed flag is set beforehand, so the test can show that cancelling leaves it as it
        // was rather than clearing it.
        QList<TInnoSectionListItem *> list = Entries({0, 1, 2});
        Script().SetChanged(true);
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmIniEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->KeyField()->setText(u"changed"_s);
            editor->Box(u"cbDeleteSectionOnUninstall"_s)->click();
            editor->CancelButton()->click();
        });
        // The cancelled run returns 2, where the accepted run in the previous test returned 1, and
        // no line may change.
        QCOMPARE(EditIniEntries(list), 2);
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(Script().Changed());
    }
};

// A static instance with this test class as its template argument, constructed before main runs.
static const TRegisterEditorTest<TfrmIniEditTest> RegisterIniEditTest;

#include "TfrmIniEditTest.moc"
