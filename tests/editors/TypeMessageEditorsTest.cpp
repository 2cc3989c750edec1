/*
 * Drives the type, component, task, language, standard-message and custom-message editors against
 * a fixed script. The tests check what each editor loads and the exact script lines left after OK,
 * Cancel or a refused check. Before every test, init reloads the script from Fixture and writes
 * MessagesFixture as Default.isl into a temporary compiler folder. Section editors are built on
 * entries that Entries picks by index, shown, changed by a per-row TChange step and confirmed.
 * Modal launchers are driven by a zero-delay QTimer whose callback runs inside the launcher's
 * modal loop and clicks a button. Main requests and user dialogs are routed to FMain and FDialogs
 * for the whole run, so raised messages can be read back from FDialogs.
 */
#include "editors/EditorTestSupport.h"
#include "editors/TfrmComponentDetails.h"
#include "editors/TfrmCustomMessageDetails.h"
#include "editors/TfrmLanguageEdit.h"
#include "editors/TfrmMessageDetails.h"
#include "editors/TfrmTaskDetails.h"
#include "editors/TfrmTypeDetails.h"

#include "environment/TInnoPreferences.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"
#include "platform/WinePaths.h"
#include "widgets/TMainRequests.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// The messages fixture is also written without a byte-order mark in this code page; it must be
// chosen before anything asks for the system code page.
const bool GCodePageChosen = [] { return qputenv("KESTRIN_CODEPAGE", "1252"); }();

// The script every test starts from; rows refer to its entries by index within a section. In
// [Types], 0 is full, 1 is compact with "IsCustom", 2 is custom with lower-case "iscustom" and a
// BeforeInstall, and 3 is odd, whose Flags carry a second word. The nameless task at [Tasks] index
// 2 and the unknown "NotAnId" and "fr" message exist to exercise edge cases.
const QString Fixture = uR"([Setup]
AppName=Test

[Languages]
Name: en; MessagesFile: compiler:Default.isl
Name: de; MessagesFile: compiler:Languages\German.isl; LicenseFile: lizenz.txt

[Types]
Name: full; Description: Full installation
Name: compact; Description: Compact installation; Flags: IsCustom
Name: custom; Description: Custom installation; Flags: iscustom; BeforeInstall: BeforeIt
Name: odd; Description: Odd; Flags: iscustom other

[Components]
Name: main; Description: Main files; Types: full compact; Flags: fixed
Name: help; Description: Help files; Types: full; Flags: fixed exclusive
Name: extra; Description: Extras; Types: full ghost extra; ExtraDiskSpaceRequired: 1024

[Tasks]
Name: desktop; Description: Desktop icon; GroupDescription: Icons; Flags: unchecked
Name: quick; Description: Quick launch; GroupDescription: Icons; Components: main quick; Flags: unchecked restart
Name: ; Description: Nameless

[Messages]
WizardReady=Ready%nGo
de.SetupAppTitle=Installation
NotAnId=x
fr.WizardReady=  Prêt%n 

[CustomMessages]
en.Greeting=Hello%nWorld
Farewell=Bye
)"_s;

// A compiler's messages file: a key given twice, keys of other sections, "%n" twice in one
// message and a character outside ASCII.
const QString MessagesFixture = uR"(; the messages of a compiler
[LangOptions]
LanguageName=Deutsch
[Messages]
WizardReady=Bereit zur Installation%nJetzt geht's los
SetupAppTitle=Setup
beta=B
Alpha=A
alpha=A again
ExitSetupMessage=Für später%n%nBeenden?
[CustomMessages]
NameAndVersion=%1 version %2
)"_s;

// The message IDs the editor is expected to list from MessagesFixture: only [Messages] keys,
// sorted without regard to case. "Alpha" and "alpha" appear once, in the first file spelling. The
// [LangOptions] and [CustomMessages] keys are left out.
const QStringList FixtureIDs = {u"Alpha"_s, u"beta"_s, u"ExitSetupMessage"_s, u"SetupAppTitle"_s,
                                u"WizardReady"_s};

// The fixture's lines with the given entries of ASection (by their index in the section)
// replaced.
QStringList Expected(const QString &ASection, const QList<std::pair<int, QString>> &AEntries = {})
{
    // Fixture ends with a newline, so the split yields a trailing empty element that the next line
    // drops; the result then matches the script lines compared against it.
    QStringList lines = Fixture.split(u'\n');
    lines.removeLast();
    const qsizetype first = lines.indexOf(ASection) + 1;
    for (const auto &[index, text] : AEntries)
        lines[first + index] = text;
    // With no entries, this is the whole fixture, unchanged, which is what every untouched or
    // cancelled edit must leave.
    return lines;
}

// A per-row step run on a shown editor between its checked load state and the click on OK; rows
// that only check loading use an empty step.
template <typename TEditor> using TChange = std::function<void(TEditor &)>;

// Gathers the check states of the boxes in order, so one QCOMPARE checks a whole row of tristate
// type, component or flag boxes.
QList<Qt::CheckState> States(const QList<QCheckBox *> &ABoxes)
{
    QList<Qt::CheckState> states;
    for (const QCheckBox *box : ABoxes)
        states.append(box->checkState());
    return states;
}

} // namespace

using TEditorFactory =
    std::function<std::unique_ptr<TfrmBaseEdit>(QList<TInnoSectionListItem *> &)>;
using TEntryLauncher = int (*)(QList<TInnoSectionListItem *> &, QWidget *);
using TFieldValues = QList<std::pair<QString, QString>>;

// Each test gets a fresh script and messages file from init; the shared FMain and FDialogs stay
// installed from initTestCase to cleanupTestCase.
class TypeMessageEditorsTest : public QObject
{
    Q_OBJECT

private:
    // Holds the script and preferences the editors reach through the main requests; its Procedures
    // list holds the name that the custom type's BeforeInstall uses.
    TTestMain FMain;
    // Collects the messages and informs the editors raise; init replaces it with a fresh recorder
    // so each test starts with empty lists.
    TRecordingDialogs FDialogs;
    // A temporary folder that stands in as the compiler folder; init writes Default.isl into it
    // and points CompilerDir at it.
    QTemporaryDir FCompilerDir;

    TInnoScript &Script() { return FMain.Script(); }

    // Refresh first, so ItemAt indexes reflect the script text that init just set. An empty index
    // list yields an empty list, which the editors treat as a request for one new entry that they
    // append to the list.
    QList<TInnoSectionListItem *> Entries(TInnoSectionList &AList, const QList<int> &AIndexes)
    {
        AList.Refresh();
        QList<TInnoSectionListItem *> entries;
        for (int index : AIndexes)
            entries.append(AList.ItemAt(index));
        return entries;
    }

    // Any section name not matched here falls through to [CustomMessages].
    TInnoSectionList &SectionList(const QString &ASection)
    {
        if (ASection == u"[Types]")
            return Script().Types();
        if (ASection == u"[Components]")
            return Script().Components();
        if (ASection == u"[Tasks]")
            return Script().Tasks();
        if (ASection == u"[Languages]")
            return Script().Languages();
        if (ASection == u"[Messages]")
            return Script().Messages();
        return Script().CustomMessages();
    }

    // Assumes both message sections hold TInnoScriptMessage items; the returned item stays owned
    // by its section list.
    TInnoScriptMessage *Message(const QString &ASection, int AIndex)
    {
        return static_cast<TInnoScriptMessage *>(Entries(SectionList(ASection), {AIndex})[0]);
    }

    // Truncate makes a shorter file replace a longer one fully, since the encoding rows rewrite
    // the same path with byte forms of different lengths.
    void WriteMessagesFile(const QByteArray &ABytes)
    {
        QFile file(FCompilerDir.filePath(u"Default.isl"_s));
        // On a failed open, QVERIFY records the failure and returns from this helper only; the
        // caller goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
    }

private Q_SLOTS:
    // Runs once before all tests; the code page check must pass here because the "code page"
    // encoding row relies on 1252 being the system code page.
    void initTestCase()
    {
        FMain.Procedures = {u"BeforeIt"_s};
        // Reading the flag confirms that qputenv succeeded before anything queried the code page.
        QVERIFY(GCodePageChosen);
        QCOMPARE(TCodePage::System().WindowsCodePage(), 1252);
        QVERIFY(FCompilerDir.isValid());
        // From here on, editors reach FMain and FDialogs; cleanupTestCase clears both hooks so no
        // dangling pointers outlive the test object.
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }

    void cleanupTestCase()
    {
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    // Runs before every test function and every data row.
    void init()
    {
        Script().New();
        Script().Script().SetText(Fixture);
        // A freshly loaded script counts as unchanged, so cancelChangesNothing can check that the
        // flag keeps whatever value it had before.
        Script().SetChanged(false);
        FDialogs = TRecordingDialogs();
        // A compiler folder without the trailing separator that the preferences may lack.
        FMain.Preferences().CompilerDir = FCompilerDir.path();
        // Written fresh each time because messagesFileEncodings overwrites Default.isl with other
        // byte forms.
        WriteMessagesFile(EncodeUtf8(MessagesFixture));
    }

    // Rows give entry indexes, the IsCustom box state expected on load, a change step and the
    // expected lines. A box over entries that disagree loads PartiallyChecked and tristate.
    // Clicking cycles it from PartiallyChecked to Checked, then Unchecked, then back to
    // PartiallyChecked, where each entry keeps its own flag.
    void typeEditor_data()
    {
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<Qt::CheckState>("loaded");
        QTest::addColumn<TChange<TfrmTypeDetails>>("change");
        QTest::addColumn<QStringList>("expected");
        const TChange<TfrmTypeDetails> none = [](TfrmTypeDetails &) {};
        const TChange<TfrmTypeDetails> click = [](TfrmTypeDetails &AEditor) {
            AEditor.IsCustomBox()->click();
        };
        // An entry the editor did not change keeps its original text, so the whole fixture comes
        // back.
        QTest::newRow("one entry untouched")
            << QList<int>{0} << Qt::Unchecked << none << Expected(u"[Types]"_s);
        // A changed entry is recomposed from its parameters, each ending with "; ", and keeps the
        // Description it had.
        QTest::newRow("name changed")
            << QList<int>{0} << Qt::Unchecked
            << TChange<TfrmTypeDetails>(
                   [](TfrmTypeDetails &AEditor) { AEditor.NameField()->setText(u"basic"_s); })
            << Expected(u"[Types]"_s, {{0, u"Name: basic; Description: Full installation; "_s}});
        // "Flags: iscustom" in lower case still loads as checked, and an untouched line keeps its
        // spelling.
        QTest::newRow("iscustom in any case")
            << QList<int>{2} << Qt::Checked << none << Expected(u"[Types]"_s);
        // Only a Flags value of iscustom alone counts as custom; "iscustom other" loads unchecked.
        QTest::newRow("iscustom and another word is not custom")
            << QList<int>{3} << Qt::Unchecked << none << Expected(u"[Types]"_s);
        // Unchecking removes iscustom, and with it the now empty Flags parameter, while
        // BeforeInstall stays.
        QTest::newRow("unchecked removes Flags")
            << QList<int>{2} << Qt::Checked << click
            << Expected(
                   u"[Types]"_s,
                   {{2,
                     u"Name: custom; Description: Custom installation; BeforeInstall: BeforeIt; "_s}});
        QTest::newRow("custom and not: mixed, untouched")
            << QList<int>{0, 1} << Qt::PartiallyChecked << none << Expected(u"[Types]"_s);
        // One click takes mixed to Checked. Only "full" gains the flag, written "IsCustom";
        // "compact" already had it and its line stays as written.
        QTest::newRow("custom and not: checked")
            << QList<int>{0, 1} << Qt::PartiallyChecked << click
            << Expected(u"[Types]"_s,
                        {{0, u"Name: full; Description: Full installation; Flags: IsCustom; "_s}});
        // Two clicks reach Unchecked, so only "compact", the one entry that had the flag, is
        // rewritten.
        QTest::newRow("custom and not: unchecked")
            << QList<int>{0, 1} << Qt::PartiallyChecked
            << TChange<TfrmTypeDetails>([](TfrmTypeDetails &AEditor) {
                   AEditor.IsCustomBox()->click();
                   AEditor.IsCustomBox()->click();
               })
            << Expected(u"[Types]"_s,
                        {{1, u"Name: compact; Description: Compact installation; "_s}});
        // Three clicks return to mixed, and each entry keeps its own flag, so nothing is
        // rewritten.
        QTest::newRow("custom and not: back to mixed")
            << QList<int>{0, 1} << Qt::PartiallyChecked
            << TChange<TfrmTypeDetails>([](TfrmTypeDetails &AEditor) {
                   for (int i = 0; i < 3; ++i)
                       AEditor.IsCustomBox()->click();
                   QCOMPARE(AEditor.IsCustomBox()->checkState(), Qt::PartiallyChecked);
               })
            << Expected(u"[Types]"_s);
        // "IsCustom" and "iscustom" both count as custom, so the two entries agree and the box
        // loads plainly Checked.
        QTest::newRow("custom in two spellings")
            << QList<int>{1, 2} << Qt::Checked << none << Expected(u"[Types]"_s);
        // Names that differ leave the name field empty, yet OK keeps each entry's own name. The
        // typed description goes to both, and entry 3 keeps its "iscustom other" flags as written.
        QTest::newRow("differing names, one description")
            << QList<int>{0, 3} << Qt::Unchecked
            << TChange<TfrmTypeDetails>([](TfrmTypeDetails &AEditor) {
                   QCOMPARE(AEditor.NameField()->text(), QString());
                   AEditor.DescriptionField()->setText(u"Same"_s);
               })
            << Expected(u"[Types]"_s,
                        {{0, u"Name: full; Description: Same; "_s},
                         {3, u"Name: odd; Description: Same; Flags: iscustom other; "_s}});
    }

    // Each row loads, checks the IsCustom box, applies its change and clicks OK; no dialog message
    // may appear, and the script lines must match the row exactly.
    void typeEditor()
    {
        QFETCH(QList<int>, entries);
        QFETCH(Qt::CheckState, loaded);
        QFETCH(TChange<TfrmTypeDetails>, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(Script().Types(), entries);
        TfrmTypeDetails editor(list);
        editor.show();
        QCOMPARE(editor.IsCustomBox()->checkState(), loaded);
        // The box allows a third state only while the loaded entries disagree.
        QCOMPARE(editor.IsCustomBox()->isTristate(), loaded == Qt::PartiallyChecked);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // The four type boxes follow the [Types] order: full, compact, custom, odd. A component's
    // Types words check the matching boxes. Words naming no type are kept in the text, and newly
    // checked types are appended after them.
    void componentEditor_data()
    {
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<QList<Qt::CheckState>>("types");
        QTest::addColumn<TChange<TfrmComponentDetails>>("change");
        QTest::addColumn<QStringList>("expected");
        // Builds a step that clicks the type box at AIndex; index 1 is "compact".
        const auto clickType = [](int AIndex) {
            return TChange<TfrmComponentDetails>(
                [AIndex](TfrmComponentDetails &AEditor) { AEditor.TypeBoxes()[AIndex]->click(); });
        };
        const auto C = Qt::Checked, U = Qt::Unchecked, M = Qt::PartiallyChecked;
        // "main" lists full and compact, so the first two boxes load checked.
        QTest::newRow("two of the types, untouched")
            << QList<int>{0} << QList<Qt::CheckState>{C, C, U, U}
            << TChange<TfrmComponentDetails>([](TfrmComponentDetails &) {})
            << Expected(u"[Components]"_s);
        QTest::newRow("type unchecked")
            << QList<int>{0} << QList<Qt::CheckState>{C, C, U, U} << clickType(1)
            << Expected(
                   u"[Components]"_s,
                   {{0, u"Name: main; Description: Main files; Types: full; Flags: fixed; "_s}});
        // "extra" names "ghost" and "extra", which are no types, so only "full" is checked.
        // Checking compact appends it: "full ghost extra compact".
        QTest::newRow("names of missing types kept")
            << QList<int>{2} << QList<Qt::CheckState>{C, U, U, U} << clickType(1)
            << Expected(
                   u"[Components]"_s,
                   {{2,
                     u"Name: extra; Description: Extras; Types: full ghost extra compact; ExtraDiskSpaceRequired: 1024; "_s}});
        QTest::newRow("disk space")
            << QList<int>{2} << QList<Qt::CheckState>{C, U, U, U}
            << TChange<TfrmComponentDetails>([](TfrmComponentDetails &AEditor) {
                   AEditor.DiskSpaceField()->setText(u"2048"_s);
               })
            << Expected(
                   u"[Components]"_s,
                   {{2,
                     u"Name: extra; Description: Extras; Types: full ghost extra; ExtraDiskSpaceRequired: 2048; "_s}});
        // Both components are fixed, but only "help" is exclusive, so that flag loads mixed.
        // "compact" is in main's Types only, so its box is mixed.
        QTest::newRow("several, untouched")
            << QList<int>{0, 1} << QList<Qt::CheckState>{C, M, U, U}
            << TChange<TfrmComponentDetails>([](TfrmComponentDetails &AEditor) {
                   QCOMPARE(AEditor.Box(u"cbFixed"_s)->checkState(), Qt::Checked);
                   QCOMPARE(AEditor.Box(u"cbExclusive"_s)->checkState(), Qt::PartiallyChecked);
               })
            << Expected(u"[Components]"_s);
        // Checking the mixed flag adds "exclusive" to "main" only; "help" already has it and stays
        // untouched.
        QTest::newRow("several, mixed flag checked")
            << QList<int>{0, 1} << QList<Qt::CheckState>{C, M, U, U}
            << TChange<TfrmComponentDetails>(
                   [](TfrmComponentDetails &AEditor) { AEditor.Box(u"cbExclusive"_s)->click(); })
            << Expected(
                   u"[Components]"_s,
                   {{0,
                     u"Name: main; Description: Main files; Types: full compact; Flags: fixed exclusive; "_s}});
        // Three clicks cycle the mixed flag back to mixed, leaving each component as it was.
        QTest::newRow("several, mixed flag back to mixed")
            << QList<int>{0, 1} << QList<Qt::CheckState>{C, M, U, U}
            << TChange<TfrmComponentDetails>([](TfrmComponentDetails &AEditor) {
                   for (int i = 0; i < 3; ++i)
                       AEditor.Box(u"cbExclusive"_s)->click();
               })
            << Expected(u"[Components]"_s);
        // Checking mixed "compact" appends it to "help" only, giving "full compact"; "main"
        // already lists it.
        QTest::newRow("several, mixed type checked")
            << QList<int>{0, 1} << QList<Qt::CheckState>{C, M, U, U} << clickType(1)
            << Expected(
                   u"[Components]"_s,
                   {{1,
                     u"Name: help; Description: Help files; Types: full compact; Flags: fixed exclusive; "_s}});
    }

    // Checks the type box captions and their load states before applying the row's change and
    // confirming with OK.
    void componentEditor()
    {
        QFETCH(QList<int>, entries);
        QFETCH(QList<Qt::CheckState>, types);
        QFETCH(TChange<TfrmComponentDetails>, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(Script().Components(), entries);
        TfrmComponentDetails editor(list);
        editor.show();
        QStringList captions;
        for (const QCheckBox *box : editor.TypeBoxes())
            captions.append(box->text());
        QCOMPARE(captions, (QStringList{u"full"_s, u"compact"_s, u"custom"_s, u"odd"_s}));
        QCOMPARE(States(editor.TypeBoxes()), types);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // Task rows load one or more [Tasks] entries; flag boxes are found by object name and are
    // tristate where the tasks disagree.
    void taskEditor_data()
    {
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<TChange<TfrmTaskDetails>>("change");
        QTest::addColumn<QStringList>("expected");
        // The group description and the "unchecked" flag load from the desktop task's own
        // parameters.
        QTest::newRow("untouched")
            << QList<int>{0} << TChange<TfrmTaskDetails>([](TfrmTaskDetails &AEditor) {
                   QCOMPARE(AEditor.GroupDescriptionField()->text(), u"Icons"_s);
                   QCOMPARE(AEditor.Box(u"cbUnchecked"_s)->checkState(), Qt::Checked);
               })
            << Expected(u"[Tasks]"_s);
        // Clearing the only flag drops the whole Flags parameter from the recomposed line.
        QTest::newRow("flag unchecked")
            << QList<int>{0} << TChange<TfrmTaskDetails>([](TfrmTaskDetails &AEditor) {
                   AEditor.Box(u"cbUnchecked"_s)->click();
               })
            << Expected(
                   u"[Tasks]"_s,
                   {{0, u"Name: desktop; Description: Desktop icon; GroupDescription: Icons; "_s}});
        // Only "quick" has restart, so that box is mixed and each task keeps its own flags. The
        // shared group description is written into both lines.
        QTest::newRow("shared group description")
            << QList<int>{0, 1} << TChange<TfrmTaskDetails>([](TfrmTaskDetails &AEditor) {
                   QCOMPARE(AEditor.Box(u"cbRestart"_s)->checkState(), Qt::PartiallyChecked);
                   AEditor.GroupDescriptionField()->setText(u"Extras"_s);
               })
            << Expected(
                   u"[Tasks]"_s,
                   {{0,
                     u"Name: desktop; Description: Desktop icon; GroupDescription: Extras; Flags: unchecked; "_s},
                    {1,
                     u"Name: quick; Description: Quick launch; GroupDescription: Extras; Components: main quick; Flags: unchecked restart; "_s}});
        // "quick" names the task itself and no component: the text stays as the script has it.
        QTest::newRow("components naming no component kept")
            << QList<int>{1} << TChange<TfrmTaskDetails>([](TfrmTaskDetails &AEditor) {
                   // The text field shows the script's words as written. Of the three component
                   // boxes, only "main" is checked, because "quick" is no component.
                   QCOMPARE(AEditor.ComponentField()->text(), u"main quick"_s);
                   QCOMPARE(States(AEditor.ComponentBoxes()),
                            (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
                   AEditor.DescriptionField()->setText(u"Quick"_s);
               })
            << Expected(
                   u"[Tasks]"_s,
                   {{1,
                     u"Name: quick; Description: Quick; GroupDescription: Icons; Components: main quick; Flags: unchecked restart; "_s}});
        // Nothing is required over differing names; composing the changed line drops the empty
        // Name, as it drops every empty parameter.
        QTest::newRow("nameless among several")
            << QList<int>{0, 2} << TChange<TfrmTaskDetails>([](TfrmTaskDetails &AEditor) {
                   // checkedonce is appended after each task's existing flags; the nameless task
                   // gains a Flags parameter it had none of.
                   AEditor.Box(u"cbCheckedOnce"_s)->click();
               })
            << Expected(
                   u"[Tasks]"_s,
                   {{0,
                     u"Name: desktop; Description: Desktop icon; GroupDescription: Icons; Flags: unchecked checkedonce; "_s},
                    {2, u"Description: Nameless; Flags: checkedonce; "_s}});
    }

    // Checks the four tab captions of the task editor in order before applying the row's change.
    void taskEditor()
    {
        QFETCH(QList<int>, entries);
        QFETCH(TChange<TfrmTaskDetails>, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(Script().Tasks(), entries);
        TfrmTaskDetails editor(list);
        editor.show();
        QStringList pages;
        for (int i = 0; i < editor.PageControl()->count(); ++i)
            pages.append(editor.PageControl()->tabText(i));
        QCOMPARE(pages, (QStringList{u"任务"_s, u"公用"_s, u"语言"_s, u"组件"_s}));
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // The expected text of a new task shows the parameter order the editor composes: Name and
    // Description alone, or Components placed before them when a component is chosen.
    void newTaskPutsTheFrameworkParametersFirst_data()
    {
        QTest::addColumn<bool>("component");
        QTest::addColumn<QString>("line");
        QTest::newRow("name and description") << false << u"Name: start; Description: Shortcut; "_s;
        QTest::newRow("with a component")
            << true << u"Components: help; Name: start; Description: Shortcut; "_s;
    }

    // An empty list makes EditTasks open the editor for one new task. The zero-delay timer fires
    // inside the launcher's modal loop, where the editor is the active modal widget, fills it and
    // clicks OK.
    void newTaskPutsTheFrameworkParametersFirst()
    {
        QFETCH(bool, component);
        QFETCH(QString, line);
        QList<TInnoSectionListItem *> list;
        QTimer::singleShot(0, this, [component] {
            auto *editor = qobject_cast<TfrmTaskDetails *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->NameField()->setText(u"start"_s);
            editor->DescriptionField()->setText(u"Shortcut"_s);
            // Box 1 is the second component in [Components], "help".
            if (component)
                editor->ComponentBoxes()[1]->click();
            editor->OkButton()->click();
        });
        // The launcher returns 1 for OK and appends the new entry to the list.
        QCOMPARE(EditTasks(list), 1);
        QCOMPARE(list.size(), 1);
        // The new entry belongs to the caller, which takes ownership here so it is freed.
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        QCOMPARE(entry->AsText(), line);
        // Creating a task through the launcher does not add it to the script; the lines stay the
        // fixture's.
        QCOMPARE(Lines(Script()), Expected(u"[Tasks]"_s));
    }

    // Language rows edit [Languages] entries by their file fields; index 1 is "de", the only
    // language with a LicenseFile.
    void languageEditor_data()
    {
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<TChange<TfrmLanguageEdit>>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("untouched")
            << QList<int>{1} << TChange<TfrmLanguageEdit>([](TfrmLanguageEdit &AEditor) {
                   QCOMPARE(AEditor.LicenseFileField()->text(), u"lizenz.txt"_s);
               })
            << Expected(u"[Languages]"_s);
        // An emptied field drops its parameter entirely rather than writing an empty value.
        QTest::newRow("license file emptied")
            << QList<int>{1} << TChange<TfrmLanguageEdit>([](TfrmLanguageEdit &AEditor) {
                   AEditor.LicenseFileField()->clear();
               })
            << Expected(u"[Languages]"_s,
                        {{1, u"Name: de; MessagesFile: compiler:Languages\\German.isl; "_s}});
        // Two languages with differing names leave the name field empty; the typed info file is
        // appended to both after their existing parameters.
        QTest::newRow("info file for both")
            << QList<int>{0, 1} << TChange<TfrmLanguageEdit>([](TfrmLanguageEdit &AEditor) {
                   QCOMPARE(AEditor.LanguageNameField()->text(), QString());
                   AEditor.InfoBeforeFileField()->setText(u"before.txt"_s);
               })
            << Expected(
                   u"[Languages]"_s,
                   {{0,
                     u"Name: en; MessagesFile: compiler:Default.isl; InfoBeforeFile: before.txt; "_s},
                    {1,
                     u"Name: de; MessagesFile: compiler:Languages\\German.isl; LicenseFile: lizenz.txt; InfoBeforeFile: before.txt; "_s}});
    }

    // Language entries are edited on a single page, unlike the four tabs of the task editor.
    void languageEditor()
    {
        QFETCH(QList<int>, entries);
        QFETCH(TChange<TfrmLanguageEdit>, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(Script().Languages(), entries);
        TfrmLanguageEdit editor(list);
        editor.show();
        QCOMPARE(editor.PageControl()->count(), 1);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // The chosen path contains a space; the field must hold it converted by HostToDosPath, with no
    // quotes added.
    void languageFileIsBrowsedWithoutQuotes()
    {
        QList<TInnoSectionListItem *> list = Entries(Script().Languages(), {0});
        TfrmLanguageEdit editor(list);
        editor.show();
        FDialogs.OpenFile = u"/tmp/My Messages/x.isl"_s;
        editor.findChild<QAction *>(u"actBrowseMessagesFile"_s)->trigger();
        QCOMPARE(editor.MessagesFileField()->text(), HostToDosPath(FDialogs.OpenFile));
        // An empty OpenFile acts as a cancelled file dialog, which must leave the field empty.
        FDialogs.OpenFile.clear();
        editor.findChild<QAction *>(u"actBrowseInnoAfterFile"_s)->trigger();
        QCOMPARE(editor.InfoAfterFileField()->text(), QString());
    }

    // The greyed fields still load and keep a value that a script has.
    void installProcedureFieldsAreGreyed()
    {
        // Entry 2 is the custom type with BeforeInstall: BeforeIt, which checks that a greyed
        // field still loads its value.
        QList<TInnoSectionListItem *> types = Entries(Script().Types(), {2});
        TfrmTypeDetails typeEditor(types);
        // An empty list makes the editor create a new component, and then a new task; the
        // unique_ptrs free those entries.
        QList<TInnoSectionListItem *> components;
        TfrmComponentDetails componentEditor(components);
        std::unique_ptr<TInnoSectionListItem> component(components[0]);
        QList<TInnoSectionListItem *> tasks;
        TfrmTaskDetails taskEditor(tasks);
        std::unique_ptr<TInnoSectionListItem> task(tasks[0]);
        // Each of the three editors must disable the BeforeInstall and AfterInstall fields and
        // exactly their two labels on the flags page, while Check stays enabled.
        for (TfrmBaseCommLang *editor : std::initializer_list<TfrmBaseCommLang *>{
                 &typeEditor, &componentEditor, &taskEditor}) {
            editor->show();
            QVERIFY(!editor->BeforeInstallField()->isEnabled());
            QVERIFY(!editor->AfterInstallField()->isEnabled());
            QVERIFY(editor->CheckField()->isEnabled());
            QStringList greyed;
            for (const QLabel *label : editor->FlagsPage()->findChildren<QLabel *>()) {
                if (!label->isEnabled())
                    greyed.append(label->text());
            }
            QCOMPARE(greyed, (QStringList{u"安装前："_s, u"安装后："_s}));
        }
        // The greyed field still shows the loaded procedure, and OK writes the type back
        // unchanged.
        QCOMPARE(typeEditor.BeforeInstallField()->Text(), u"BeforeIt"_s);
        typeEditor.OkButton()->click();
        QCOMPARE(Lines(Script()), Expected(u"[Types]"_s));
    }

    // Each row builds one editor through a factory, sets line edits by object name, clicks OK and
    // names the single message expected. An empty message means the dialog must accept, and an
    // empty entry list means a new entry.
    void validation_data()
    {
        QTest::addColumn<TEditorFactory>("factory");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<TFieldValues>("fields");
        QTest::addColumn<QString>("message");
        // The factories return the editors through their base class, so one test body can drive
        // all four kinds.
        const TEditorFactory type = [](QList<TInnoSectionListItem *> &AList) {
            return std::unique_ptr<TfrmBaseEdit>(new TfrmTypeDetails(AList));
        };
        const TEditorFactory component = [](QList<TInnoSectionListItem *> &AList) {
            return std::unique_ptr<TfrmBaseEdit>(new TfrmComponentDetails(AList));
        };
        const TEditorFactory task = [](QList<TInnoSectionListItem *> &AList) {
            return std::unique_ptr<TfrmBaseEdit>(new TfrmTaskDetails(AList));
        };
        const TEditorFactory language = [](QList<TInnoSectionListItem *> &AList) {
            return std::unique_ptr<TfrmBaseEdit>(new TfrmLanguageEdit(AList));
        };
        const QString typeName = u"Please enter a Type \"Name\" value"_s;
        const QString typeDescription = u"Please enter a Type \"Description\" value"_s;
        QTest::newRow("new type") << type << u"[Types]"_s << QList<int>() << TFieldValues()
                                  << typeName;
        QTest::newRow("type without description")
            << type << u"[Types]"_s << QList<int>() << TFieldValues{{u"edtName"_s, u"t"_s}}
            << typeDescription;
        // A name of only spaces counts as missing.
        QTest::newRow("type with a blank name")
            << type << u"[Types]"_s << QList<int>{0} << TFieldValues{{u"edtName"_s, u"  "_s}}
            << typeName;
        // Several types with differing names show an empty name field, yet OK is accepted because
        // each entry keeps its own name.
        QTest::newRow("several types with their own names")
            << type << u"[Types]"_s << QList<int>{0, 1} << TFieldValues() << QString();
        // Typing blanks over the mixed name field asks for one name, so the check applies again.
        QTest::newRow("blanks typed over several names")
            << type << u"[Types]"_s << QList<int>{0, 1} << TFieldValues{{u"edtName"_s, u" "_s}}
            << typeName;
        QTest::newRow("new component")
            << component << u"[Components]"_s << QList<int>() << TFieldValues()
            << u"Please enter a component \"Name\" value"_s;
        QTest::newRow("component description emptied")
            << component << u"[Components]"_s << QList<int>{0}
            << TFieldValues{{u"edtDescription"_s, QString()}}
            << u"Please enter a component \"Description\" value"_s;
        QTest::newRow("new task") << task << u"[Tasks]"_s << QList<int>() << TFieldValues()
                                  << u"Please enter a task \"Name\" value"_s;
        // The nameless task at index 2 fails the name check on its own, even though it can be
        // saved alongside others.
        QTest::newRow("task without a name")
            << task << u"[Tasks]"_s << QList<int>{2} << TFieldValues()
            << u"Please enter a task \"Name\" value"_s;
        QTest::newRow("task without a description")
            << task << u"[Tasks]"_s << QList<int>() << TFieldValues{{u"edtName"_s, u"t"_s}}
            << u"Please enter a task \"Description\" value"_s;
        // Language checks come in order: the name first, then, once a name is typed, the messages
        // file.
        QTest::newRow("new language") << language << u"[Languages]"_s << QList<int>()
                                      << TFieldValues() << u"You must enter a language name"_s;
        QTest::newRow("language with only a name")
            << language << u"[Languages]"_s << QList<int>()
            << TFieldValues{{u"edtLanguageName"_s, u"fr"_s}} << u"You must enter a messages file"_s;
        // As with types, several languages with their own names pass despite the empty name field.
        QTest::newRow("languages with their own names")
            << language << u"[Languages]"_s << QList<int>{0, 1} << TFieldValues() << QString();
    }

    void validation()
    {
        QFETCH(TEditorFactory, factory);
        QFETCH(QString, section);
        QFETCH(QList<int>, entries);
        QFETCH(TFieldValues, fields);
        QFETCH(QString, message);
        QList<TInnoSectionListItem *> list = Entries(SectionList(section), entries);
        std::unique_ptr<TfrmBaseEdit> editor = factory(list);
        // Only a new entry, which the editor appended to list, belongs to the test; existing
        // entries stay owned by the section list.
        std::unique_ptr<TInnoSectionListItem> added(entries.isEmpty() ? list[0] : nullptr);
        // Taken before the editor is shown, so a refused OK can be checked to leave the entry's
        // text as it was.
        const QString before = list[0]->AsText();
        editor->show();
        for (const auto &[name, text] : fields)
            editor->findChild<QLineEdit *>(name)->setText(text);
        editor->OkButton()->click();
        // Accepted rows change nothing. A refused row must show its one message, keep the dialog
        // open and leave the entry untouched; either way the script lines stay the fixture's.
        if (message.isEmpty()) {
            QCOMPARE(FDialogs.Messages, QStringList());
            QCOMPARE(editor->result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(FDialogs.Messages, QStringList{message});
            QVERIFY(editor->isVisible());
            QCOMPARE(list[0]->AsText(), before);
        }
        QCOMPARE(Lines(Script()), Expected(section));
    }

    // Rows pair each launcher with its section and a line edit object name to type into before
    // cancelling.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<TEntryLauncher>("launcher");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("field");
        QTest::newRow("types") << TEntryLauncher(&EditTypes) << u"[Types]"_s << u"edtName"_s;
        QTest::newRow("components")
            << TEntryLauncher(&EditComponents) << u"[Components]"_s << u"edtDiskSpace"_s;
        QTest::newRow("tasks") << TEntryLauncher(&EditTasks) << u"[Tasks]"_s << u"edtDescription"_s;
        QTest::newRow("languages")
            << TEntryLauncher(&EditLanguages) << u"[Languages]"_s << u"edtMessagesFile"_s;
    }

    // Runs twice, with the changed flag false and then true, so a cancel must leave the flag
    // unchanged in both directions and not merely clear or set it.
    void cancelChangesNothing()
    {
        QFETCH(TEntryLauncher, launcher);
        QFETCH(QString, section);
        QFETCH(QString, field);
        for (const bool changedBefore : {false, true}) {
            QList<TInnoSectionListItem *> list = Entries(SectionList(section), {0, 1});
            Script().SetChanged(changedBefore);
            // Inside the launcher's modal loop this types into the field and toggles every check
            // box, then presses Button1, which the test expects to close the dialog without
            // applying any of it.
            QTimer::singleShot(0, this, [field] {
                QWidget *editor = QApplication::activeModalWidget();
                QVERIFY(editor);
                editor->findChild<QLineEdit *>(field)->setText(u"changed"_s);
                for (QCheckBox *box : editor->findChildren<QCheckBox *>())
                    box->click();
                editor->findChild<QPushButton *>(u"Button1"_s)->click();
            });
            // The launcher returns 2 when the dialog is closed without applying the edit.
            QCOMPARE(launcher(list, nullptr), 2);
            QCOMPARE(Lines(Script()), Expected(section));
            QCOMPARE(Script().Changed(), changedBefore);
        }
    }

    // Rows give an index into [Messages], the ID, the default text from Default.isl, the custom
    // text and language shown, a change step and the expected message line. In shown text, "%n"
    // appears as a line break.
    void standardMessage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("customText");
        QTest::addColumn<QString>("language");
        QTest::addColumn<TChange<TfrmMessageDetails>>("change");
        QTest::addColumn<QString>("line");
        const TChange<TfrmMessageDetails> none = [](TfrmMessageDetails &) {};
        // Builds a step that replaces the custom text with AText.
        const auto setText = [](const QString &AText) {
            return TChange<TfrmMessageDetails>([AText](TfrmMessageDetails &ADialog) {
                ADialog.CustomMessageField()->setPlainText(AText);
            });
        };
        // The default for WizardReady from MessagesFixture, with its "%n" turned into a line
        // break.
        const QString ready = u"Bereit zur Installation\nJetzt geht's los"_s;
        QTest::newRow("untouched") << 0 << u"WizardReady"_s << ready << u"Ready\nGo"_s << QString()
                                   << none << u"WizardReady=Ready%nGo"_s;
        QTest::newRow("two lines")
            << 0 << u"WizardReady"_s << ready << u"Ready\nGo"_s << QString()
            << setText(u"Line one\nLine two"_s) << u"WizardReady=Line one%nLine two"_s;
        // Leading and trailing blank lines and spaces are trimmed from typed text, so "\n  Hi\n\n"
        // saves as "Hi".
        QTest::newRow("typed text trimmed")
            << 0 << u"WizardReady"_s << ready << u"Ready\nGo"_s << QString()
            << setText(u"\n  Hi\n\n"_s) << u"WizardReady=Hi"_s;
        // Empty text is accepted and written as an empty value after "=".
        QTest::newRow("empty text") << 0 << u"WizardReady"_s << ready << u"Ready\nGo"_s << QString()
                                    << setText(QString()) << u"WizardReady="_s;
        // Index 0 of the language list is the empty entry, so choosing it removes the "de."
        // prefix.
        QTest::newRow("language dropped")
            << 1 << u"SetupAppTitle"_s << u"Setup"_s << u"Installation"_s << u"de"_s
            << TChange<TfrmMessageDetails>([](TfrmMessageDetails &ADialog) {
                   ADialog.LanguagesField()->setCurrentIndex(0);
               })
            << u"SetupAppTitle=Installation"_s;
        // A language the script lacks, and blanks and a line break that trimming would lose.
        QTest::newRow("untouched text and language kept")
            << 3 << u"WizardReady"_s << ready << u"  Prêt\n "_s << u"fr"_s << none
            << u"fr.WizardReady=  Prêt%n "_s;
        // Picking another ID swaps the default text shown but keeps the custom text, which is
        // saved under the new ID.
        QTest::newRow("another ID")
            << 0 << u"WizardReady"_s << ready << u"Ready\nGo"_s << QString()
            << TChange<TfrmMessageDetails>([](TfrmMessageDetails &ADialog) {
                   QComboBox *ids = ADialog.MessageIDField();
                   ids->setCurrentIndex(ids->findText(u"ExitSetupMessage"_s));
                   // setCurrentIndex does not emit activated, so the signal is sent by hand to act
                   // as a user's pick.
                   emit ids->activated(ids->currentIndex());
                   QCOMPARE(ADialog.DefaultMessageField()->toPlainText(),
                            u"Für später\n\nBeenden?"_s);
                   // After an ID is picked, focus moves to the custom text field.
                   QCOMPARE(ADialog.focusWidget(),
                            static_cast<QWidget *>(ADialog.CustomMessageField()));
               })
            << u"ExitSetupMessage=Ready%nGo"_s;
    }

    // Each row loads a script message into the dialog, checks what it shows, applies the change
    // and expects OK to accept and leave exactly the row's line.
    void standardMessage()
    {
        QFETCH(int, entry);
        QFETCH(QString, id);
        QFETCH(QString, defaultText);
        QFETCH(QString, customText);
        QFETCH(QString, language);
        QFETCH(TChange<TfrmMessageDetails>, change);
        QFETCH(QString, line);
        TInnoScriptMessage *message = Message(u"[Messages]"_s, entry);
        TfrmMessageDetails dialog;
        dialog.SetMessageObj(message);
        dialog.show();
        // The path is built from CompilerDir as init set it, without a trailing separator, so a
        // separator must be inserted between folder and file name.
        QCOMPARE(dialog.MessagesFile(), FCompilerDir.filePath(u"Default.isl"_s));
        QStringList ids;
        for (int i = 0; i < dialog.MessageIDField()->count(); ++i)
            ids.append(dialog.MessageIDField()->itemText(i));
        QCOMPARE(ids, FixtureIDs);
        // The dialog opens with focus on the ID list.
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.MessageIDField()));
        QCOMPARE(dialog.MessageIDField()->currentText(), id);
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(), defaultText);
        QCOMPARE(dialog.CustomMessageField()->toPlainText(), customText);
        QCOMPARE(dialog.LanguagesField()->currentText(), language);
        change(dialog);
        dialog.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(message->AsText(), line);
    }

    // Entry 2 is "NotAnId=x", an ID the messages file lacks.
    void standardMessageNeedsAnIDFromTheFile()
    {
        TInnoScriptMessage *message = Message(u"[Messages]"_s, 2);
        TfrmMessageDetails dialog;
        dialog.SetMessageObj(message);
        dialog.show();
        // An ID not in the file selects nothing and shows no default text, while the custom text
        // still loads.
        QCOMPARE(dialog.MessageIDField()->currentIndex(), -1);
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(), QString());
        QCOMPARE(dialog.CustomMessageField()->toPlainText(), u"x"_s);
        dialog.OkButton()->click();
        // OK with no ID chosen raises this prompt, keeps the dialog open and leaves the message
        // unchanged.
        QCOMPARE(FDialogs.Messages, QStringList{u"请选择 “Message ID”"_s});
        QVERIFY(dialog.isVisible());
        QCOMPARE(message->AsText(), u"NotAnId=x"_s);
        // Index 0 is "Alpha". The default text "A" comes from the file's first "Alpha=A", not the
        // later "alpha=A again", and setCurrentIndex alone updates it.
        dialog.MessageIDField()->setCurrentIndex(0);
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(), u"A"_s);
        dialog.OkButton()->click();
        // The kept custom text is saved under the newly chosen ID.
        QCOMPARE(message->AsText(), u"Alpha=x"_s);
    }

    // The file is read with the program's text decoding, whatever form it was saved in.
    void messagesFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Every form below uses CRLF line ends, unlike the LF file that init writes.
        QString crlf = MessagesFixture;
        crlf.replace(u"\n"_s, u"\r\n"_s);
        // A UTF-16 byte-order mark followed by each code unit, low byte first, written in the
        // order the loop builds it.
        QByteArray utf16("\xFF\xFE", 2);
        for (const QChar c : std::as_const(crlf))
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
        QTest::newRow("UTF-8") << crlf.toUtf8();
        QTest::newRow("UTF-16") << utf16;
        // Latin-1 bytes serve as the code page form because the fixture's one non-ASCII character
        // has the same value in code page 1252.
        QTest::newRow("code page") << crlf.toLatin1();
    }

    // Whatever form the bytes take, the dialog must list the same five IDs and decode the umlaut
    // and both line breaks of the default text.
    void messagesFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        WriteMessagesFile(bytes);
        TInnoScriptStandardMessage message;
        message.SetAsText(u"ExitSetupMessage=Bye"_s);
        TfrmMessageDetails dialog;
        dialog.SetMessageObj(&message);
        dialog.show();
        QCOMPARE(dialog.MessageIDField()->count(), FixtureIDs.size());
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(), u"Für später\n\nBeenden?"_s);
    }

    // Without a readable messages file there is nothing to choose from: a message keeps its own
    // ID, and the empty default text says why it is empty.
    void unreadableMessagesFile_data()
    {
        // "folder" creates a directory named Default.isl, and "other" writes a file with no
        // [Messages] section.
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << u"none"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("no messages") << u"other"_s;
    }

    // Uses its own temporary folder, and this time CompilerDir has a trailing '/'.
    void unreadableMessagesFile()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (file == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"Default.isl"_s));
        if (file == u"other") {
            QFile other(dir.filePath(u"Default.isl"_s));
            QVERIFY(other.open(QIODevice::WriteOnly));
            // The file has a [LangOptions] section followed by stray bytes and no [Messages]
            // section, so it yields no message IDs.
            other.write("[LangOptions]\r\nLanguageName=x\r\n\x01\x02\xFF");
        }
        FMain.Preferences().CompilerDir = dir.path() + u'/';
        TInnoScriptMessage *message = Message(u"[Messages]"_s, 0);
        TfrmMessageDetails dialog;
        dialog.SetMessageObj(message);
        dialog.show();
        // The list then holds only the message's own ID, which stays selected.
        QCOMPARE(dialog.MessageIDField()->count(), 1);
        QCOMPARE(dialog.MessageIDField()->currentText(), u"WizardReady"_s);
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(), QString());
        // The empty default text carries a placeholder naming the file path the dialog looked for.
        QVERIFY(dialog.DefaultMessageField()->placeholderText().contains(dialog.MessagesFile()));
        dialog.CustomMessageField()->setPlainText(u"Go"_s);
        dialog.OkButton()->click();
        QCOMPARE(message->AsText(), u"WizardReady=Go"_s);
        // A new message cannot get an ID.
        TInnoScriptStandardMessage added;
        // A new message with no ID gets an empty list, so OK can only raise the ID prompt and keep
        // the dialog open.
        TfrmMessageDetails second;
        second.SetMessageObj(&added);
        second.show();
        QCOMPARE(second.MessageIDField()->count(), 0);
        second.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList{u"请选择 “Message ID”"_s});
        QVERIFY(second.isVisible());
    }

    // The compiler package the set-up installed: its Default.isl must be there.
    void compilersOwnMessagesFile()
    {
        // The folder comes from the KESTRIN_COMPILER_DIR build definition, not from the temporary
        // folder.
        const QString dir = QStringLiteral(KESTRIN_COMPILER_DIR);
        QVERIFY2(QFileInfo::exists(dir + u"/Default.isl"_s),
                 "the compiler package is missing: run the set-up (tools/setup.sh)");
        FMain.Preferences().CompilerDir = dir;
        TInnoScriptStandardMessage message;
        message.SetAsText(u"ExitSetupMessage=Leave?"_s);
        TfrmMessageDetails dialog;
        dialog.SetMessageObj(&message);
        dialog.show();
        QStringList ids;
        for (int i = 0; i < dialog.MessageIDField()->count(); ++i)
            ids.append(dialog.MessageIDField()->itemText(i));
        // The real file must give over 200 IDs, listed in case-insensitive order.
        QVERIFY(ids.size() > 200);
        QStringList sorted = ids;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(ids, sorted);
        QVERIFY(ids.contains(u"SetupAppTitle"_s) && ids.contains(u"WizardReady"_s));
        // Keys of the other sections are no message IDs.
        QVERIFY(!ids.contains(u"LanguageName"_s) && !ids.contains(u"NameAndVersion"_s));
        QCOMPARE(dialog.MessageIDField()->currentText(), u"ExitSetupMessage"_s);
        QCOMPARE(dialog.DefaultMessageField()->toPlainText(),
                 u"Setup is not complete. If you exit now, the program will not be installed.\n\n"
                 "You may run Setup again at another time to complete the installation.\n\n"
                 "Exit Setup?"_s);
    }

    // Rows give an index into [CustomMessages], or -1 for a new empty message. The other columns
    // are the ID, text and language shown, a change step, the inform expected on OK (empty if
    // accepted) and the final message line.
    void customMessage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<TChange<TfrmCustomMessageDetails>>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        const TChange<TfrmCustomMessageDetails> none = [](TfrmCustomMessageDetails &) {};
        QTest::newRow("untouched") << 0 << u"Greeting"_s << u"Hello\nWorld"_s << u"en"_s << none
                                   << QString() << u"en.Greeting=Hello%nWorld"_s;
        // Text of only blanks and line breaks counts as empty; OK is refused and the message keeps
        // "Farewell=Bye".
        QTest::newRow("empty text")
            << 1 << u"Farewell"_s << u"Bye"_s << QString()
            << TChange<TfrmCustomMessageDetails>([](TfrmCustomMessageDetails &ADialog) {
                   ADialog.CustomMessageField()->setPlainText(u" \n "_s);
               })
            << u"Please enter a \"Mesage\" value"_s << u"Farewell=Bye"_s;
        // A new message with no ID and no text is refused on its ID and stays as "=".
        QTest::newRow("empty ID and text") << -1 << QString() << QString() << QString() << none
                                           << u"Please enter a \"Message ID\""_s << u"="_s;
        // The ID is saved exactly as typed, trailing blank included. The text is trimmed only at
        // its ends, so "  a\nb \n" becomes "a%nb". Language index 2 is "de", after the empty entry
        // and "en".
        QTest::newRow("ID as typed, text trimmed")
            << -1 << QString() << QString() << QString()
            << TChange<TfrmCustomMessageDetails>([](TfrmCustomMessageDetails &ADialog) {
                   ADialog.MessageIDField()->setText(u"Spaced "_s);
                   ADialog.CustomMessageField()->setPlainText(u"  a\nb \n"_s);
                   ADialog.LanguagesField()->setCurrentIndex(2);
               })
            << QString() << u"de.Spaced =a%nb"_s;
    }

    // The custom-message dialog reports its refusals through Informs rather than Messages.
    void customMessage()
    {
        QFETCH(int, entry);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(TChange<TfrmCustomMessageDetails>, change);
        QFETCH(QString, message);
        QFETCH(QString, line);
        TInnoScriptCustomMessage added;
        // A new message lives on the stack here; an existing one comes from the script's section
        // list.
        TInnoScriptMessage *item = entry < 0 ? &added : Message(u"[CustomMessages]"_s, entry);
        TfrmCustomMessageDetails dialog;
        dialog.SetMessageObj(item);
        dialog.show();
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.MessageIDField()));
        QCOMPARE(dialog.MessageIDField()->text(), id);
        QCOMPARE(dialog.CustomMessageField()->toPlainText(), text);
        QCOMPARE(dialog.LanguagesField()->currentText(), language);
        change(dialog);
        dialog.OkButton()->click();
        QCOMPARE(FDialogs.Informs, message.isEmpty() ? QStringList() : QStringList{message});
        // The dialog stays open exactly when OK was refused.
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        QCOMPARE(item->AsText(), line);
    }

    // The launchers change the entry only on OK; the caller then writes it to the document.
    void messageLaunchers()
    {
        // WizardReady, whose script line is "WizardReady=Ready%nGo".
        TInnoScriptMessage *standard = Message(u"[Messages]"_s, 0);
        // Schedules a zero-delay step that fills the custom text and clicks OK or Cancel inside
        // the modal loop, then runs the launcher, whose return value is passed back: 1 for OK, 2
        // for Cancel.
        const auto edit = [this](TInnoScriptMessage *AItem, auto ALauncher, const QString &AText,
                                 bool AOk) {
            QTimer::singleShot(0, this, [AText, AOk] {
                auto *dialog =
                    qobject_cast<TfrmBaseMessageEdit *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->CustomMessageField()->setPlainText(AText);
                (AOk ? dialog->OkButton() : dialog->CancelButton())->click();
            });
            return ALauncher(AItem, nullptr);
        };
        // Cancel leaves the entry as it was.
        QCOMPARE(edit(standard, EditStandardMessage, u"No"_s, false), 2);
        QCOMPARE(standard->AsText(), u"WizardReady=Ready%nGo"_s);
        QCOMPARE(edit(standard, EditStandardMessage, u"One\nTwo"_s, true), 1);
        // OK has changed the entry only; UpdateItem writes it into the script lines, with the line
        // break stored as "%n".
        Script().UpdateItem(standard);
        QVERIFY(Lines(Script()).contains(u"WizardReady=One%nTwo"_s));
        QString reopened;
        // Reopens the same script entry to check that the stored "%n" shows as a line break again.
        QTimer::singleShot(0, this, [&reopened] {
            auto *dialog = qobject_cast<TfrmMessageDetails *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            reopened = dialog->CustomMessageField()->toPlainText();
            dialog->CancelButton()->click();
        });
        QCOMPARE(EditStandardMessage(Message(u"[Messages]"_s, 0)), 2);
        QCOMPARE(reopened, u"One\nTwo"_s);

        // A new custom message, given its ID beforehand, is added to the script only after OK, by
        // AddItem.
        TInnoScriptCustomMessage added;
        added.SetMessageID(u"Welcome"_s);
        QCOMPARE(edit(&added, EditCustomMessage, u"Hi"_s, true), 1);
        // AddItem places the new message after the existing entries of [CustomMessages], as the
        // next check expects.
        Script().AddItem(&added);
        const QStringList lines = Lines(Script());
        QCOMPARE(lines.mid(lines.indexOf(u"[CustomMessages]"_s) + 1, 3),
                 (QStringList{u"en.Greeting=Hello%nWorld"_s, u"Farewell=Bye"_s, u"Welcome=Hi"_s}));
        // Both launchers return 2 for a null entry, with no dialog to answer.
        QCOMPARE(EditStandardMessage(nullptr), 2);
        QCOMPARE(EditCustomMessage(nullptr), 2);
    }
};

// Registers this test class with the editor test runner through TRegisterEditorTest.
static const TRegisterEditorTest<TypeMessageEditorsTest> RegisterTypeMessageEditorsTest;
#include "TypeMessageEditorsTest.moc"
