/*
 * Drives the editors of the six action sections through Qt Test: each row loads Fixture into the
 * script, picks entries, changes an editor, presses OK or Cancel and compares every line of the
 * document with Expected. TKind selects the family through Header, MakeEditor, Launcher and
 * ListOf, and the data rows carry their edits as std::function columns. FMain and FDialogs are
 * installed once as the handlers the editors call, and init resets the script and the recorded
 * dialogs before every row. Launchers open modal dialogs, so those tests act on the dialog from a
 * zero-delay timer that fires inside the dialog's event loop.
 */
#include "editors/EditorTestSupport.h"
#include "editors/TfrmBaseCompileAction.h"
#include "editors/TfrmBaseDeleteActionEdit.h"
#include "editors/TfrmBaseRunActionEdit.h"

#include "compile/TCompileThread.h"
#include "environment/TInnoPreferences.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "widgets/TMainRequests.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each section gives the editors entries that share some values and differ in others, plus a few
// odd spellings: lowercase and mixed-case flags, an uppercase FILES type and a {#DelType} define
// the Type list cannot show. A section's entries must follow its header directly, with no blank
// line between them, because Expected counts lines from the header.
const QString Fixture = uR"([Setup]
AppName=Test

[Languages]
Name: en; MessagesFile: compiler:Default.isl

[Tasks]
Name: desktop; Description: Icon

[Files]
Source: app.exe; DestDir: {app}
Source: readme.txt; DestDir: {app}\doc; DestName: LIESMICH.txt

[Run]
Filename: {app}\app.exe; Parameters: /setup; Description: Launch; Flags: postinstall nowait skipifsilent
Filename: {app}\app.exe; Parameters: /quiet; WorkingDir: {app}; StatusMsg: Configuring...; RunOnceId: Cfg; Flags: runhidden
Filename: {sys}\regsvr32.exe; Parameters: "/s x.dll"; Flags: runhidden 32bit; Tasks: desktop

[UninstallRun]
Filename: {app}\app.exe; Parameters: /uninstall; RunOnceId: Uninst; Flags: runhidden postinstall
Filename: {app}\clean.exe; RunOnceId: Clean; Flags: RunHidden

[InstallDelete]
Type: files; Name: {app}\old.dll
Type: dirifempty; Name: {app}\old
Type: {#DelType}; Name: {app}\x

[UninstallDelete]
Type: filesandordirs; Name: {app}\cache
Type: FILES; Name: {app}\log.txt

[Kestrin_PreCompile]
Name: C:\tools\sign.exe; Parameters: setup.exe; Flags: RunMinimized CmdPrompt
Name: C:\tools\pack.exe; Flags: AbortOnError CmdPrompt

[Kestrin_PostCompile]
Name: C:\tools\upload.exe; Parameters: out
)"_s;

// The editor families by the section they edit.
enum class TKind { Run, UninstallRun, InstallDelete, UninstallDelete, PreCompile, PostCompile };

// Returns the header text, brackets included, as it appears in Fixture. Expected searches for it,
// and addingThroughTheLaunchers compares it with a new entry's section.
QString Header(TKind AKind)
{
    switch (AKind) {
    case TKind::Run:
        return u"[Run]"_s;
    case TKind::UninstallRun:
        return u"[UninstallRun]"_s;
    case TKind::InstallDelete:
        return u"[InstallDelete]"_s;
    case TKind::UninstallDelete:
        return u"[UninstallDelete]"_s;
    case TKind::PreCompile:
        return u"[Kestrin_PreCompile]"_s;
    case TKind::PostCompile:
        return u"[Kestrin_PostCompile]"_s;
    }
    return {};
}

// With an empty list the editor adds a new entry to it; validation then takes that entry and
// deletes it.
std::unique_ptr<TfrmBaseEdit> MakeEditor(TKind AKind, QList<TInnoSectionListItem *> &AList)
{
    switch (AKind) {
    case TKind::Run:
        return std::make_unique<TfrmInstallRunActionEdit>(AList);
    case TKind::UninstallRun:
        return std::make_unique<TfrmUninstallRunActionEdit>(AList);
    case TKind::InstallDelete:
        return std::make_unique<TfrmInstallDeleteActionEdit>(AList);
    case TKind::UninstallDelete:
        return std::make_unique<TfrmUninstallDeleteActionEdit>(AList);
    case TKind::PreCompile:
        return std::make_unique<TfrmPreCompileAction>(AList);
    case TKind::PostCompile:
        return std::make_unique<TfrmPostCompileAction>(AList);
    }
    return {};
}

using TLauncher = int (*)(QList<TInnoSectionListItem *> &, QWidget *);

// Each launcher shows its editor modally; the tests expect 1 after OK and 2 after Cancel. With an
// empty list, the new entry is left in the list for the caller to delete.
TLauncher Launcher(TKind AKind)
{
    switch (AKind) {
    case TKind::Run:
        return EditInstallRunActions;
    case TKind::UninstallRun:
        return EditUninstallRunActions;
    case TKind::InstallDelete:
        return EditInstallDeleteActions;
    case TKind::UninstallDelete:
        return EditUninstallDeleteActions;
    case TKind::PreCompile:
        return EditPreCompileActions;
    case TKind::PostCompile:
        return EditPostCompileActions;
    }
    return nullptr;
}

// The fixture's lines with the given entries of AKind's section replaced.
QStringList Expected(TKind AKind, const QList<std::pair<int, QString>> &AEntries = {})
{
    QStringList lines = Fixture.split(u'\n');
    // The fixture ends in a newline, so splitting leaves an empty last element, which is dropped
    // to match Lines.
    lines.removeLast();
    const qsizetype first = lines.indexOf(Header(AKind)) + 1;
    // Replacement text must match the editor's output exactly, including the trailing "; " that a
    // rewritten line gets; lines not listed keep their fixture text.
    for (const auto &[index, text] : AEntries)
        lines[first + index] = text;
    return lines;
}

// Every editor's file name field, whether a lookup combo or a line edit.
void SetFilename(TfrmBaseEdit &AEditor, const QString &AText)
{
    // qobject_cast yields null for a widget of another type, so a run or delete editor's lookup
    // combo is tried first, and a compile editor's line edit is the fallback.
    auto *field = AEditor.findChild<QWidget *>(u"edtFilename"_s);
    if (auto *combo = qobject_cast<TQvLookupCombo *>(field))
        combo->SetText(AText);
    else
        qobject_cast<QLineEdit *>(field)->setText(AText);
}

template <typename T> T &As(TfrmBaseEdit &AEditor)
{
    // Reaches the family accessors of an editor that MakeEditor or a launcher hands over as
    // TfrmBaseEdit; the caller picks T to match the kind.
    return *qobject_cast<T *>(&AEditor);
}

using TRunChange = std::function<void(TfrmBaseRunActionEdit &)>;
using TDeleteChange = std::function<void(TfrmBaseDeleteActionEdit &)>;
using TCompileChange = std::function<void(TfrmBaseCompileAction &)>;
using TEditorChange = std::function<void(TfrmBaseEdit &)>;

} // namespace

// Registers TKind with the meta-type system so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(TKind)

class ActionEditorsTest : public QObject
{
    Q_OBJECT

private:
    // Owns the script every test edits and, once installed in initTestCase, answers the requests
    // the editors make of the main window.
    TTestMain FMain;
    // Records every message an editor shows in Messages, and supplies OpenFile as the answer to a
    // file dialog, which compileActionRunsInACompileRun relies on.
    TRecordingDialogs FDialogs;

    TInnoScript &Script() { return FMain.Script(); }

    // Maps a kind to the script's list for that section; the switch covers every TKind, so its end
    // is never reached.
    TInnoSectionList &ListOf(TKind AKind)
    {
        switch (AKind) {
        case TKind::Run:
            return Script().InstallRunActions();
        case TKind::UninstallRun:
            return Script().UninstallRunActions();
        case TKind::InstallDelete:
            return Script().InstallDeleteActions();
        case TKind::UninstallDelete:
            return Script().UninstallDeleteActions();
        case TKind::PreCompile:
            return Script().PreCompileActions();
        case TKind::PostCompile:
            return Script().PostCompileActions();
        }
        Q_UNREACHABLE();
    }

    // The section's entries with the given indexes, linked to their lines.
    QList<TInnoSectionListItem *> Entries(TKind AKind, const QList<int> &AIndexes)
    {
        TInnoSectionList &list = ListOf(AKind);
        list.Refresh();
        // Re-reading the section re-links its lines; the tests start from an unmodified document.
        Script().SetChanged(false);
        QList<TInnoSectionListItem *> entries;
        // ItemAt returns items that the list keeps; unlike the entries a launcher adds, the tests
        // never delete these.
        for (int index : AIndexes)
            entries.append(list.ItemAt(index));
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        FMain.CheckFunctions.clear();
        // The editors reach FMain's script and FDialogs through these two handlers.
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }

    void cleanupTestCase()
    {
        // Uninstalled in reverse order, so nothing left registered points at members of this
        // object after it is gone.
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    void init()
    {
        // Runs before each test function and each data row: the script is rebuilt from Fixture and
        // marked unchanged, and the recorded messages and file answer are emptied so each row sees
        // only its own.
        Script().New();
        Script().Script().SetText(Fixture);
        Script().SetChanged(false);
        FDialogs.Messages.clear();
        FDialogs.OpenFile.clear();
    }

    // A single entry shows its own values. Several entries show blank fields where they differ,
    // checked boxes for flags they all share, and partially checked boxes for flags only some
    // have.
    void runEditorLoadsWhatTheEntriesShare()
    {
        QList<TInnoSectionListItem *> one = Entries(TKind::Run, {0});
        TfrmInstallRunActionEdit single(one);
        single.show();
        QCOMPARE(single.FilenameField()->Text(), u"{app}\\app.exe"_s);
        QCOMPARE(single.ParametersField()->text(), u"/setup"_s);
        QCOMPARE(single.DescriptionField()->text(), u"Launch"_s);
        // The fixture spells the flags in lower case; the summary uses each flag's own spelling,
        // in a fixed order.
        QCOMPARE(single.SelectedFlags()->text(), u"PostInstall, NoWait, SkipIfSilent"_s);
        QCOMPARE(single.Box(u"cbSkipIfSilent"_s)->checkState(), Qt::Checked);
        QCOMPARE(single.Box(u"cbRunHidden"_s)->checkState(), Qt::Unchecked);

        QList<TInnoSectionListItem *> two = Entries(TKind::Run, {1, 2});
        TfrmInstallRunActionEdit several(two);
        several.show();
        QCOMPARE(several.FilenameField()->Text(), QString());
        QCOMPARE(several.ParametersField()->text(), QString());
        QCOMPARE(several.WorkingDirField()->Text(), QString());
        QCOMPARE(several.RunOnceIDField()->text(), QString());
        QCOMPARE(several.Box(u"cbRunHidden"_s)->checkState(), Qt::Checked);
        // Entry 2 has 32bit and the desktop task and entry 1 has neither, so both boxes are
        // partial; runhidden is in both entries and is fully checked.
        QCOMPARE(several.Box(u"cb32bit"_s)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(several.TaskBoxes()[0]->checkState(), Qt::PartiallyChecked);
        QCOMPARE(several.SelectedFlags()->text(), u"RunHidden"_s);
        // One click turns a partially checked box into a checked one, so 32bit joins the flags
        // common to both entries.
        several.Box(u"cb32bit"_s)->click();
        several.Box(u"cbPostInstall"_s)->click();
        // The summary keeps its fixed order, not the order of the clicks.
        QCOMPARE(several.SelectedFlags()->text(), u"PostInstall, RunHidden, 32bit"_s);

        QList<TInnoSectionListItem *> uninstall = Entries(TKind::UninstallRun, {0});
        TfrmUninstallRunActionEdit undo(uninstall);
        undo.show();
        QCOMPARE(undo.RunOnceIDField()->text(), u"Uninst"_s);
        QCOMPARE(undo.SelectedFlags()->text(), u"PostInstall, RunHidden"_s);
        QCOMPARE(undo.Box(u"cbPostInstall"_s)->checkState(), Qt::Checked);
        // The uninstall editor loads postinstall as checked but does not let it be changed.
        QVERIFY(!undo.Box(u"cbPostInstall"_s)->isEnabled());
    }

    // Only the parameter the user changed is rewritten, in every edited line.
    void runEditorWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<TRunChange>("change");
        QTest::addColumn<QStringList>("expected");
        // Entry 0 of [Run] as in the fixture, the base for rows that only extend that line.
        const QString first =
            u"Filename: {app}\\app.exe; Parameters: /setup; Description: Launch; Flags: postinstall nowait skipifsilent"_s;
        // With no change every line keeps its fixture text, without the trailing "; " that a
        // rewritten line would get.
        QTest::newRow("nothing") << TKind::Run << QList<int>{0, 1, 2}
                                 << TRunChange([](TfrmBaseRunActionEdit &) {})
                                 << Expected(TKind::Run);
        // Both lines are rewritten with the new value in its old place; entry 2 is not being
        // edited and stays as it was.
        QTest::newRow("parameters of two")
            << TKind::Run << QList<int>{0, 1} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.ParametersField()->setText(u"/x"_s);
               })
            << Expected(
                   TKind::Run,
                   {{0,
                     u"Filename: {app}\\app.exe; Parameters: /x; Description: Launch; Flags: postinstall nowait skipifsilent; "_s},
                    {1,
                     u"Filename: {app}\\app.exe; Parameters: /x; WorkingDir: {app}; StatusMsg: Configuring...; RunOnceId: Cfg; Flags: runhidden; "_s}});
        // Only entry 1 has runhidden, so the box starts partial; checking it appends RunHidden to
        // entry 0's flags and leaves entry 1's line untouched.
        QTest::newRow("mixed flag checked")
            << TKind::Run << QList<int>{0, 1} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.Box(u"cbRunHidden"_s)->click();
               })
            << Expected(TKind::Run, {{0, first + u" RunHidden; "_s}});
        // Entry 0 alone has nowait: the first click checks the box and the second unchecks it. So
        // nowait leaves entry 0, and entry 1, which lacked it, is not rewritten.
        QTest::newRow("mixed flag unchecked")
            << TKind::Run << QList<int>{0, 1} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.Box(u"cbNoWait"_s)->click();
                   AEditor.Box(u"cbNoWait"_s)->click();
               })
            << Expected(
                   TKind::Run,
                   {{0,
                     u"Filename: {app}\\app.exe; Parameters: /setup; Description: Launch; Flags: postinstall skipifsilent; "_s}});
        // The file names differ and the blank field is left alone, so each line keeps its own
        // name; a parameter new to a line is appended at its end.
        QTest::newRow("differing file names kept")
            << TKind::Run << QList<int>{1, 2} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.VerbField()->setText(u"open"_s);
               })
            << Expected(
                   TKind::Run,
                   {{1,
                     u"Filename: {app}\\app.exe; Parameters: /quiet; WorkingDir: {app}; StatusMsg: Configuring...; RunOnceId: Cfg; Flags: runhidden; Verb: open; "_s},
                    {2,
                     u"Filename: {sys}\\regsvr32.exe; Parameters: \"/s x.dll\"; Flags: runhidden 32bit; Tasks: desktop; Verb: open; "_s}});
        // Clearing a field drops the whole parameter rather than writing it empty.
        QTest::newRow("emptied field removes it")
            << TKind::Run << QList<int>{0} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.DescriptionField()->clear();
               })
            << Expected(
                   TKind::Run,
                   {{0,
                     u"Filename: {app}\\app.exe; Parameters: /setup; Flags: postinstall nowait skipifsilent; "_s}});
        // The install editor hides RunOnceId, yet the value already on the line is written back
        // unchanged.
        QTest::newRow("hidden RunOnceId survives")
            << TKind::Run << QList<int>{1} << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   QVERIFY(!AEditor.RunOnceIDField()->isVisibleTo(&AEditor));
                   AEditor.StatusMessageField()->setText(u"Wait"_s);
               })
            << Expected(
                   TKind::Run,
                   {{1,
                     u"Filename: {app}\\app.exe; Parameters: /quiet; WorkingDir: {app}; StatusMsg: Wait; RunOnceId: Cfg; Flags: runhidden; "_s}});
        // postinstall is disabled in the uninstall editor, but it stays in the flags when another
        // field changes.
        QTest::newRow("disabled postinstall kept")
            << TKind::UninstallRun << QList<int>{0}
            << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   AEditor.WorkingDirField()->SetText(u"{tmp}"_s);
               })
            << Expected(
                   TKind::UninstallRun,
                   {{0,
                     u"Filename: {app}\\app.exe; Parameters: /uninstall; RunOnceId: Uninst; Flags: runhidden postinstall; WorkingDir: {tmp}; "_s}});
        // Uninst and Clean differ, so the field loads blank; the typed value goes to both lines,
        // and entry 1 keeps its RunHidden spelling.
        QTest::newRow("RunOnceId of two")
            << TKind::UninstallRun << QList<int>{0, 1}
            << TRunChange([](TfrmBaseRunActionEdit &AEditor) {
                   QCOMPARE(AEditor.RunOnceIDField()->text(), QString());
                   AEditor.RunOnceIDField()->setText(u"Once"_s);
               })
            << Expected(
                   TKind::UninstallRun,
                   {{0,
                     u"Filename: {app}\\app.exe; Parameters: /uninstall; RunOnceId: Once; Flags: runhidden postinstall; "_s},
                    {1, u"Filename: {app}\\clean.exe; RunOnceId: Once; Flags: RunHidden; "_s}});
    }

    void runEditorWritesOnlyWhatChanged()
    {
        QFETCH(TKind, kind);
        QFETCH(QList<int>, entries);
        QFETCH(TRunChange, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(kind, entries);
        std::unique_ptr<TfrmBaseEdit> editor = MakeEditor(kind, list);
        editor->show();
        change(As<TfrmBaseRunActionEdit>(*editor));
        // OK checks the file name and writes the changed parameters to each edited line.
        editor->OkButton()->click();
        // No message means the file name check passed; the dialog then closes with Accepted.
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        // The whole document is compared, so a change to any other line or section also fails the
        // row.
        QCOMPARE(Lines(Script()), expected);
    }

    // The install and uninstall run editors differ in RunOnceId, in their working directory
    // choices and in which flag boxes are enabled.
    void runVariantsDifferInTheirControls()
    {
        QList<TInnoSectionListItem *> list = Entries(TKind::Run, {0});
        TfrmInstallRunActionEdit install(list);
        install.show();
        QVERIFY(!install.RunOnceLabel()->isVisible());
        QVERIFY(!install.RunOnceIDField()->isVisible());
        QVERIFY(!install.RunOnceIDField()->isEnabled());
        QCOMPARE(install.WorkingDirField()->Items(), (QStringList{u"{app}"_s, u"{src}"_s}));
        QVERIFY(!install.WorkingDirField()->CustomMenu());
        // A QTabWidget holds its pages in an internal stacked widget, so the tab widget is the
        // box's third ancestor: page, stack, tabs.
        auto *flagPages = install.Box(u"cbPostInstall"_s)->parentWidget()->parentWidget();
        auto *tabs = qobject_cast<QTabWidget *>(flagPages->parentWidget());
        QVERIFY(tabs);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions.append(tabs->tabText(i));
        QCOMPARE(captions, (QStringList{u"常规"_s, u"可见性"_s, u"系统"_s, u"条件"_s}));
        QStringList pages;
        for (int i = 0; i < install.PageControl()->count(); ++i)
            pages.append(install.PageControl()->tabText(i));
        QCOMPARE(pages, (QStringList{u"详情"_s, u"公用"_s, u"语言"_s, u"组件"_s, u"任务"_s}));
        // Every checkbox of the install editor is enabled; the object name identifies any box that
        // is not.
        for (QCheckBox *box : install.findChildren<QCheckBox *>())
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));

        QList<TInnoSectionListItem *> second = Entries(TKind::UninstallRun, {0});
        TfrmUninstallRunActionEdit uninstall(second);
        uninstall.show();
        QVERIFY(uninstall.RunOnceIDField()->isVisible());
        QCOMPARE(uninstall.WorkingDirField()->CustomMenu(), uninstall.DirsMenu());
        QStringList disabled;
        // Each flag box of the uninstall editor is examined: the seven listed below must be
        // disabled and all the others enabled.
        for (const char *name :
             {"cbPostInstall", "cbCheckBoxIsUnchecked", "cbRunAsCurrentlUser",
              "cbRunAsOriginalUser", "cbNoWait", "cbShellExecute", "cbWaitUntilIdle",
              "cbRunMaximized", "cbRunMinimized", "cbHideWizard", "cbRunHidden", "cb32bit",
              "cb64bit", "cbSkipIfSilent", "cbSkipIfNotSilent", "cbSkipIfFilenameDoesntExist"}) {
            if (!uninstall.Box(QLatin1StringView(name))->isEnabled())
                disabled.append(QLatin1StringView(name));
        }
        QCOMPARE(disabled,
                 (QStringList{u"cbPostInstall"_s, u"cbCheckBoxIsUnchecked"_s,
                              u"cbRunAsCurrentlUser"_s, u"cbRunAsOriginalUser"_s, u"cbHideWizard"_s,
                              u"cbSkipIfSilent"_s, u"cbSkipIfNotSilent"_s}));
    }

    // The file name lists the [Files] destinations, read without touching the document.
    void filenameDropsDownTheFilesDestinations_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::newRow("run") << TKind::Run;
        QTest::newRow("delete") << TKind::UninstallDelete;
    }

    void filenameDropsDownTheFilesDestinations()
    {
        QFETCH(TKind, kind);
        QList<TInnoSectionListItem *> list = Entries(kind, {0});
        std::unique_ptr<TfrmBaseEdit> editor = MakeEditor(kind, list);
        editor->show();
        auto *field = editor->findChild<TQvLookupCombo *>(u"edtFilename"_s);
        // Dropping down fills the items from the [Files] entries: DestDir joined with DestName
        // where one is given, otherwise with the source file name. So {app} and app.exe give
        // {app}\app.exe, and {app}\doc with LIESMICH.txt gives {app}\doc\LIESMICH.txt.
        field->DropDown();
        QCOMPARE(field->Items(), (QStringList{u"{app}\\app.exe"_s, u"{app}\\doc\\LIESMICH.txt"_s}));
        QVERIFY(!Script().Changed());
        // There is one menu action for each item.
        QList<QAction *> entries = field->MenuEntries();
        QCOMPARE(entries.size(), 2);
        // The menu is closed before the action is triggered; the field still takes the second
        // item's text.
        field->Menu()->hide();
        entries[1]->trigger();
        QCOMPARE(field->Text(), u"{app}\\doc\\LIESMICH.txt"_s);
    }

    // The shown column is the Type index the editor loads, or -1 when the entries' types differ.
    // The rows bear out files, filesandordirs and dirifempty at indexes 0, 1 and 2.
    void deleteEditorLoadsAndWritesTheType_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<int>("shown");
        QTest::addColumn<TDeleteChange>("change");
        QTest::addColumn<QStringList>("expected");
        const TDeleteChange nothing = [](TfrmBaseDeleteActionEdit &) {};
        QTest::newRow("one, nothing changed") << TKind::InstallDelete << QList<int>{1} << 2
                                              << nothing << Expected(TKind::InstallDelete);
        // The types files and dirifempty differ, so nothing is selected and nothing is written.
        QTest::newRow("differing types kept") << TKind::InstallDelete << QList<int>{0, 1} << -1
                                              << nothing << Expected(TKind::InstallDelete);
        // The second entry already had the chosen Type: its line stays as it was.
        QTest::newRow("type chosen for two")
            << TKind::InstallDelete << QList<int>{0, 1} << -1
            << TDeleteChange([](TfrmBaseDeleteActionEdit &AEditor) {
                   AEditor.TypeField()->setCurrentIndex(2);
               })
            << Expected(TKind::InstallDelete, {{0, u"Type: dirifempty; Name: {app}\\old.dll; "_s},
                                               {1, u"Type: dirifempty; Name: {app}\\old"_s}});
        QTest::newRow("name of one")
            << TKind::InstallDelete << QList<int>{0} << 0
            << TDeleteChange([](TfrmBaseDeleteActionEdit &AEditor) {
                   AEditor.FilenameField()->SetText(u"{app}\\new.dll"_s);
               })
            << Expected(TKind::InstallDelete, {{0, u"Type: files; Name: {app}\\new.dll; "_s}});
        // A define or other value the list does not know is not replaced by the first item.
        QTest::newRow("unknown type kept")
            << TKind::InstallDelete << QList<int>{2} << 0
            << TDeleteChange([](TfrmBaseDeleteActionEdit &AEditor) {
                   // The define loads with index 0 shown, but since nothing was picked, the line
                   // keeps it.
                   AEditor.FilenameField()->SetText(u"{app}\\y"_s);
               })
            << Expected(TKind::InstallDelete, {{2, u"Type: {#DelType}; Name: {app}\\y; "_s}});
        QTest::newRow("unknown type replaced when chosen")
            << TKind::InstallDelete << QList<int>{2} << 0
            << TDeleteChange([](TfrmBaseDeleteActionEdit &AEditor) {
                   // Picked from the keyboard: down and up again lands on the first item.
                   AEditor.TypeField()->setFocus();
                   // The field already shows index 0, so setting it again would be no change;
                   // moving down and back up makes a real choice of the first item.
                   QTest::keyClick(AEditor.TypeField(), Qt::Key_Down);
                   QTest::keyClick(AEditor.TypeField(), Qt::Key_Up);
               })
            << Expected(TKind::InstallDelete, {{2, u"Type: files; Name: {app}\\x; "_s}});
        // FILES loads as index 0 and, left alone, keeps its upper case.
        QTest::newRow("letter case of a known type kept")
            << TKind::UninstallDelete << QList<int>{1} << 0 << nothing
            << Expected(TKind::UninstallDelete);
        // Task boxes act across entries whose names differ; the blank name field leaves each Name
        // as it was.
        QTest::newRow("tasks of two with differing names")
            << TKind::UninstallDelete << QList<int>{0, 1} << -1
            << TDeleteChange(
                   [](TfrmBaseDeleteActionEdit &AEditor) { AEditor.TaskBoxes()[0]->click(); })
            << Expected(TKind::UninstallDelete,
                        {{0, u"Type: filesandordirs; Name: {app}\\cache; Tasks: desktop; "_s},
                         {1, u"Type: FILES; Name: {app}\\log.txt; Tasks: desktop; "_s}});
    }

    void deleteEditorLoadsAndWritesTheType()
    {
        QFETCH(TKind, kind);
        QFETCH(QList<int>, entries);
        QFETCH(int, shown);
        QFETCH(TDeleteChange, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(kind, entries);
        std::unique_ptr<TfrmBaseEdit> editor = MakeEditor(kind, list);
        editor->show();
        auto &deletes = As<TfrmBaseDeleteActionEdit>(*editor);
        QCOMPARE(deletes.TypeField()->currentIndex(), shown);
        // One entry shows its own Name; several entries show a blank field, whatever their names.
        QCOMPARE(deletes.FilenameField()->Text(),
                 entries.size() == 1 ? list[0]->GetValue(u"Name") : QString());
        change(deletes);
        editor->OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    void compileEditorWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<TCompileChange>("change");
        QTest::addColumn<QStringList>("expected");
        // Builds a change that clicks the named box; AName points at a string literal, which lives
        // for the whole run, so capturing the pointer is enough.
        const auto click = [](const char *AName) {
            return TCompileChange([AName](TfrmBaseCompileAction &AEditor) {
                AEditor.Box(QLatin1StringView(AName))->click();
            });
        };
        QTest::newRow("nothing") << TKind::PreCompile << QList<int>{0, 1}
                                 << TCompileChange([](TfrmBaseCompileAction &) {})
                                 << Expected(TKind::PreCompile);
        // Unchecking CmdPrompt removes only that flag; RunMinimized stays on the line.
        QTest::newRow("prompt off keeps minimized")
            << TKind::PreCompile << QList<int>{0} << click("cbCommandPrompt")
            << Expected(
                   TKind::PreCompile,
                   {{0,
                     u"Name: C:\\tools\\sign.exe; Parameters: setup.exe; Flags: RunMinimized; "_s}});
        QTest::newRow("prompt off keeps abort")
            << TKind::PreCompile << QList<int>{1} << click("cbCommandPrompt")
            << Expected(TKind::PreCompile,
                        {{1, u"Name: C:\\tools\\pack.exe; Flags: AbortOnError; "_s}});
        // Only entry 1 has AbortOnError, so checking the partial box appends it to entry 0 and
        // leaves entry 1's line alone.
        QTest::newRow("mixed flag checked")
            << TKind::PreCompile << QList<int>{0, 1} << click("cbAbortOnError")
            << Expected(
                   TKind::PreCompile,
                   {{0,
                     u"Name: C:\\tools\\sign.exe; Parameters: setup.exe; Flags: RunMinimized CmdPrompt AbortOnError; "_s}});
        // setup.exe and a missing Parameters differ, so the field loads blank. A value with a
        // space is written quoted, and it is appended to entry 1, which had none.
        QTest::newRow("parameters of two")
            << TKind::PreCompile << QList<int>{0, 1}
            << TCompileChange([](TfrmBaseCompileAction &AEditor) {
                   QCOMPARE(AEditor.ParametersField()->text(), QString());
                   AEditor.ParametersField()->setText(u"a b"_s);
               })
            << Expected(
                   TKind::PreCompile,
                   {{0,
                     u"Name: C:\\tools\\sign.exe; Parameters: \"a b\"; Flags: RunMinimized CmdPrompt; "_s},
                    {1,
                     u"Name: C:\\tools\\pack.exe; Flags: AbortOnError CmdPrompt; Parameters: \"a b\"; "_s}});
        // A post-compile entry with no Flags gains that parameter at the end.
        QTest::newRow("post prompt on")
            << TKind::PostCompile << QList<int>{0} << click("cbCommandPrompt")
            << Expected(
                   TKind::PostCompile,
                   {{0, u"Name: C:\\tools\\upload.exe; Parameters: out; Flags: CmdPrompt; "_s}});
    }

    void compileEditorWritesOnlyWhatChanged()
    {
        QFETCH(TKind, kind);
        QFETCH(QList<int>, entries);
        QFETCH(TCompileChange, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries(kind, entries);
        std::unique_ptr<TfrmBaseEdit> editor = MakeEditor(kind, list);
        editor->show();
        auto &compile = As<TfrmBaseCompileAction>(*editor);
        // The file name field is checked only for a single entry, where it shows that entry's
        // Name.
        if (entries.size() == 1)
            QCOMPARE(compile.FilenameField()->text(), list[0]->GetValue(u"Name"));
        change(compile);
        editor->OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // A new entry through each launcher: the captions, and a line holding what was filled in
    // the order the editor writes (the common parameters first where there are any).
    void addingThroughTheLaunchers_data()
    {
        QTest::addColumn<TKind>("kind");
        // Holds the window title, main title and subtitle, as the timer in
        // addingThroughTheLaunchers reads them.
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<TEditorChange>("fill");
        QTest::addColumn<QString>("line");
        QTest::newRow("run")
            << TKind::Run << QStringList{u"安装运行"_s, u"安装运行"_s, u"添加/编辑 安装运行详情"_s}
            << TEditorChange([](TfrmBaseEdit &AEditor) {
                   SetFilename(AEditor, u"{app}\\app.exe"_s);
                   As<TfrmBaseRunActionEdit>(AEditor).Box(u"cbPostInstall"_s)->click();
               })
            << u"Filename: {app}\\app.exe; Flags: PostInstall; "_s;
        // The fill order does not matter: the line follows the editor's own order, with RunOnceId
        // after Filename and Flags last.
        QTest::newRow("uninstall run")
            << TKind::UninstallRun
            << QStringList{u"卸载运行"_s, u"卸载运行"_s, u"添加/编辑 卸载运行详情"_s}
            << TEditorChange([](TfrmBaseEdit &AEditor) {
                   auto &run = As<TfrmBaseRunActionEdit>(AEditor);
                   run.RunOnceIDField()->setText(u"Undo"_s);
                   run.LanguageBoxes()[0]->click();
                   run.Box(u"cbRunHidden"_s)->click();
                   SetFilename(AEditor, u"{app}\\undo.exe"_s);
               })
            << u"Languages: en; Filename: {app}\\undo.exe; RunOnceId: Undo; Flags: RunHidden; "_s;
        // No Type is chosen, so a new install delete entry gets files, written after Name.
        QTest::newRow("install delete")
            << TKind::InstallDelete
            << QStringList{u"安装删除"_s, u"安装删除"_s, u"添加/编辑 安装删除详情"_s}
            << TEditorChange(
                   [](TfrmBaseEdit &AEditor) { SetFilename(AEditor, u"{app}\\old.ini"_s); })
            << u"Name: {app}\\old.ini; Type: files; "_s;
        // Index 1 of the Type list writes filesandordirs.
        QTest::newRow("uninstall delete")
            << TKind::UninstallDelete
            << QStringList{u"卸载删除"_s, u"卸载删除"_s, u"添加/编辑 卸载删除详情"_s}
            << TEditorChange([](TfrmBaseEdit &AEditor) {
                   As<TfrmBaseDeleteActionEdit>(AEditor).TypeField()->setCurrentIndex(1);
                   SetFilename(AEditor, u"{app}\\cache"_s);
               })
            << u"Name: {app}\\cache; Type: filesandordirs; "_s;
        QTest::newRow("pre-compile")
            << TKind::PreCompile
            << QStringList{u"编译操作"_s, u"预编译操作"_s, u"编辑预编译操作详情..."_s}
            << TEditorChange([](TfrmBaseEdit &AEditor) {
                   As<TfrmBaseCompileAction>(AEditor).Box(u"cbCommandPrompt"_s)->click();
                   SetFilename(AEditor, u"C:\\tools\\sign.exe"_s);
               })
            << u"Name: C:\\tools\\sign.exe; Flags: CmdPrompt; "_s;
        // A file name with a space is written quoted; no flag is clicked, so no Flags parameter
        // appears.
        QTest::newRow("post-compile")
            << TKind::PostCompile
            << QStringList{u"编译操作"_s, u"编译后操作"_s, u"编辑编译后操作详情"_s}
            << TEditorChange([](TfrmBaseEdit &AEditor) {
                   SetFilename(AEditor, u"C:\\My Tools\\up.exe"_s);
                   As<TfrmBaseCompileAction>(AEditor).ParametersField()->setText(u"-q"_s);
               })
            << u"Name: \"C:\\My Tools\\up.exe\"; Parameters: -q; "_s;
    }

    void addingThroughTheLaunchers()
    {
        QFETCH(TKind, kind);
        QFETCH(QStringList, captions);
        QFETCH(TEditorChange, fill);
        QFETCH(QString, line);
        QList<TInnoSectionListItem *> list;
        QStringList shown;
        // The launcher blocks in its modal dialog; this zero-delay timer fires inside that
        // dialog's event loop, captures the captions, fills the editor and accepts it.
        QTimer::singleShot(0, this, [&] {
            auto *editor = qobject_cast<TfrmBaseEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            shown = {editor->windowTitle(), editor->MainTitle()->text(),
                     editor->SubTitle()->text()};
            fill(*editor);
            editor->OkButton()->click();
        });
        // The list starts empty, so the launcher adds the new entry to it.
        QCOMPARE(Launcher(kind)(list, nullptr), 1);
        QCOMPARE(list.size(), 1);
        // The new entry belongs to the test, which deletes it when the test ends.
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        QCOMPARE(shown, captions);
        // GetSection returns the bracketed header, as Header gives it.
        QCOMPARE(entry->GetSection(), Header(kind));
        QCOMPARE(entry->AsText(), line);
        // A launcher only fills the entry and does not add it to the script, so the document and
        // its changed flag stay as loaded.
        QCOMPARE(Lines(Script()), Expected(kind));
        QVERIFY(!Script().Changed());
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::newRow("run") << TKind::Run;
        QTest::newRow("uninstall run") << TKind::UninstallRun;
        QTest::newRow("install delete") << TKind::InstallDelete;
        QTest::newRow("uninstall delete") << TKind::UninstallDelete;
        QTest::newRow("pre-compile") << TKind::PreCompile;
        QTest::newRow("post-compile") << TKind::PostCompile;
    }

    // Each family is changed through its file name, its last checkbox and, for delete editors, its
    // Type, and is then cancelled.
    void cancelChangesNothing()
    {
        QFETCH(TKind, kind);
        QList<TInnoSectionListItem *> list = Entries(kind, {0});
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmBaseEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            SetFilename(*editor, u"changed.exe"_s);
            editor->findChildren<QCheckBox *>().constLast()->click();
            if (auto *type = editor->findChild<QComboBox *>(u"edtType"_s))
                type->setCurrentIndex(2);
            editor->CancelButton()->click();
        });
        // Cancel returns 2 and writes nothing, neither to the linked lines nor to the changed
        // flag.
        QCOMPARE(Launcher(kind)(list, nullptr), 2);
        QCOMPARE(Lines(Script()), Expected(kind));
        QVERIFY(!Script().Changed());
    }

    // An empty file name is refused and the dialog stays open with nothing written; an empty
    // field that stands for several differing names, left alone, is no missing name.
    void validation_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Run and compile editors report the first text; delete editors report the second.
        const QString missing = u"请输入“文件名”值"_s;
        const QString missingName = u"Please enter a \"Filename\" value"_s;
        QTest::newRow("new run") << TKind::Run << QList<int>{} << QString() << missing;
        // A name of spaces only counts as empty, as does the tab in the blank compile row.
        QTest::newRow("blank run") << TKind::Run << QList<int>{0} << u"  "_s << missing;
        // Entries 0 and 1 share their file name, so it loads shown, and clearing it is refused.
        QTest::newRow("shared run name emptied")
            << TKind::Run << QList<int>{0, 1} << QString() << missing;
        // Entries 1 and 2 differ, so the blank field stands for their own names and OK is
        // accepted.
        QTest::newRow("differing run names")
            << TKind::Run << QList<int>{1, 2} << u"-"_s << QString();
        QTest::newRow("new uninstall run")
            << TKind::UninstallRun << QList<int>{} << QString() << missing;
        QTest::newRow("new delete")
            << TKind::InstallDelete << QList<int>{} << QString() << missingName;
        QTest::newRow("blank delete")
            << TKind::UninstallDelete << QList<int>{0} << u" "_s << missingName;
        QTest::newRow("differing delete names")
            << TKind::InstallDelete << QList<int>{0, 1} << u"-"_s << QString();
        QTest::newRow("new compile") << TKind::PostCompile << QList<int>{} << QString() << missing;
        QTest::newRow("blank compile") << TKind::PreCompile << QList<int>{0} << u"\t"_s << missing;
        QTest::newRow("differing compile names")
            << TKind::PreCompile << QList<int>{0, 1} << u"-"_s << QString();
    }

    void validation()
    {
        QFETCH(TKind, kind);
        QFETCH(QList<int>, entries);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QList<TInnoSectionListItem *> list = Entries(kind, entries);
        std::unique_ptr<TInnoSectionListItem> added;
        std::unique_ptr<TfrmBaseEdit> editor = MakeEditor(kind, list);
        // An empty entry list makes the editor add a new entry, which the test owns and deletes.
        if (entries.isEmpty())
            added.reset(list[0]);
        editor->show();
        // "-" marks a field left as it was loaded.
        if (typed != u"-")
            SetFilename(*editor, typed);
        editor->OkButton()->click();
        if (message.isEmpty()) {
            QCOMPARE(FDialogs.Messages, QStringList());
            QCOMPARE(editor->result(), int(QDialog::Accepted));
        } else {
            // A refusal shows exactly one message and leaves the dialog open with the new entry
            // still empty.
            QCOMPARE(FDialogs.Messages, QStringList{message});
            QVERIFY(editor->isVisible());
            if (added)
                QCOMPARE(added->AsText(), QString());
        }
        // Refused or accepted, no line changes, because the accepted rows change nothing either.
        QCOMPARE(Lines(Script()), Expected(kind));
    }

    // The post-compile editor has only its details page and three checkboxes; OK writes straight
    // to the entry's text.
    void compileEditorHasOnlyItsOwnPage()
    {
        QList<TInnoSectionListItem *> list = Entries(TKind::PostCompile, {0});
        TfrmPostCompileAction editor(list);
        editor.show();
        QCOMPARE(editor.PageControl()->count(), 1);
        QCOMPARE(editor.PageControl()->tabText(0), u"详情"_s);
        QCOMPARE(editor.findChildren<QCheckBox *>().size(), 3);
        editor.ParametersField()->setText(u"more"_s);
        editor.OkButton()->click();
        QCOMPARE(list[0]->AsText(), u"Name: C:\\tools\\upload.exe; Parameters: more; "_s);
    }

    // A command chosen with the file dialog and made in the editor runs before the compiler,
    // and its AbortOnError ends the run.
    void compileActionRunsInACompileRun()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The previous WINEPREFIX is kept, telling unset apart from empty, and the guard puts it
        // back however the test ends.
        const QByteArray prefix = qgetenv("WINEPREFIX");
        const bool hadPrefix = qEnvironmentVariableIsSet("WINEPREFIX");
        const auto restore = qScopeGuard([&] {
            if (hadPrefix)
                qputenv("WINEPREFIX", prefix);
            else
                qunsetenv("WINEPREFIX");
        });
        // For the test, WINEPREFIX points at a folder inside the temporary directory.
        qputenv("WINEPREFIX", QFile::encodeName(dir.filePath(u"prefix"_s)));
        const auto write = [&](const QString &AName, const QByteArray &AText) {
            QFile file(dir.filePath(AName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(AText);
        };
        // The transcript is the argument given to the bridge program below.
        write(u"transcript.txt"_s,
              "VERSION\tInno Setup\t6.4.1\nCOMPILE\nLINES\nSUCCESS\t/out/setup.exe\nRESULT\t0\n");
        // The tool prints "tool" followed by its first argument and exits with its second, or 0
        // when that is absent: "hello" exits 0, and "bye 3" exits 3.
        write(u"tool.sh"_s, "#!/bin/sh\necho \"tool $1\"\nexit ${2:-0}\n");
        QFile::setPermissions(dir.filePath(u"tool.sh"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The file dialog that actBrowseFilename opens answers with the tool's path.
        FDialogs.OpenFile = dir.filePath(u"tool.sh"_s);

        const auto run = [&](const QString &AParameters, bool AAbort) {
            // Each run starts from a fresh script that holds only a [Setup] section.
            Script().New();
            Script().Script().SetText(u"[Setup]\nAppName=x\n"_s);
            QList<TInnoSectionListItem *> list;
            QTimer::singleShot(0, this, [&] {
                auto *editor =
                    qobject_cast<TfrmBaseCompileAction *>(QApplication::activeModalWidget());
                QVERIFY(editor);
                editor->findChild<QAction *>(u"actBrowseFilename"_s)->trigger();
                editor->ParametersField()->setText(AParameters);
                if (AAbort)
                    editor->Box(u"cbAbortOnError"_s)->click();
                editor->OkButton()->click();
            });
            // QCOMPARE returns from the enclosing function on failure, which only compiles in a
            // function returning void, hence the inner lambda.
            [&] { QCOMPARE(EditPreCompileActions(list), 1); }();
            // value(0) gives nullptr when the editor added nothing.
            std::unique_ptr<TInnoSectionListItem> entry(list.value(0));
            Script().AddItem(entry.get());
            QList<QString> reports;
            // Only text reports, marked by a negative progress, are collected.
            Script().SetOnCompileProgress([&](QObject *, const QString &AMsg, int AProgress, int) {
                if (AProgress < 0)
                    reports.append(AMsg);
            });
            std::unique_ptr<TCompileThread> thread = Script().Compile();
            TBridgeCommand bridge;
            bridge.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
            bridge.Arguments = {dir.filePath(u"transcript.txt"_s)};
            thread->SetBridgeCommand(bridge);
            // The compile thread runs the bridge program on the transcript; wait blocks until the
            // run, pre-compile actions included, is over.
            thread->start();
            thread->wait();
            // The handler captures the local list, so it is removed before that list goes out of
            // scope.
            Script().SetOnCompileProgress({});
            return reports;
        };

        const QList<QString> finished = run(u"hello"_s, false);
        QCOMPARE(finished.value(0), u"正在运行预编译操作..."_s);
        // The second report holds the command line, ending with the tool path and its parameter.
        QVERIFY2(finished.value(1).endsWith(u"tool.sh hello"), qPrintable(finished.value(1)));
        // The tool's output line appears twice, followed by its exit code.
        QCOMPARE(finished.mid(2, 3),
                 (QList<QString>{u"tool hello\n"_s, u"tool hello\n"_s, u"进程退出代码：0"_s}));
        QCOMPARE(finished.constLast(), u"FINISHED"_s);

        // With AbortOnError checked, exit code 3 ends the run at the action: the exit code is the
        // last report, and FINISHED never comes.
        const QList<QString> aborted = run(u"bye 3"_s, true);
        QCOMPARE(aborted.constLast(), u"进程退出代码：3"_s);
        QVERIFY(!aborted.contains(u"FINISHED"_s));
    }
};

// A static object is constructed before main runs, so the class is registered without any other
// call.
static const TRegisterEditorTest<ActionEditorsTest> RegisterActionEditorsTest;
#include "ActionEditorsTest.moc"
