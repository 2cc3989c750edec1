/*
 * Drives the main window's entry-list pages end to end on a script written into a temporary
 * directory. A typical test starts a TfrmMain on that script and shows a page. It then selects
 * rows and triggers actions by name, and compares the list model with a model read afresh from the
 * window's script text. Entry dialogs are replaced by PlannedDialog, which follows the global
 * GPlan that init resets. Questions and messages go through TScriptedDialogs, so answers are
 * scripted and what was asked is recorded. Some tests drive the real file editor or settings form
 * from a zero-delay timer that fires once the modal dialog runs, and others test the list models
 * with no window.
 */
#include "editors/TfrmFileEdit.h"
#include "environment/TInnoPreferences.h"
#include "mainwindow/TEntryListModel.h"
#include "mainwindow/TEntryListView.h"
#include "mainwindow/TFilesListModel.h"
#include "mainwindow/TScriptedDialogs.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "platform/PeTestImage.h"
#include "platform/WinePaths.h"
#include "settings/TfrmSettings.h"
#include "widgets/Icons.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using KestrinTest::TScriptedDialogs;

namespace {

// What the stand-in dialog does: the entries it makes when adding, what it does to the entries
// it edits, and its answer. It stands in for every entry dialog a test registers it for.
struct TPlan
{
    // One factory per entry that an adding call creates, used in this order.
    QList<std::function<TInnoSectionListItem *()>> Make;
    // Applied to the entries an editing call is given; left empty, an edit changes nothing.
    std::function<void(QList<TInnoSectionListItem *> &)> Edit;
    // The dialog's answer; tests use 2 for a cancelled dialog and 1 otherwise.
    int Result = 1;
    QList<int> Calls; // the size of the list each call was given
};
// PlannedDialog is handed to the window as a plain function, so its plan lives in this global, and
// init resets it before each test.
TPlan GPlan;

// An empty list means the window asks for new entries, and it is filled from Make; a non-empty
// list is edited. The list size is recorded first, so Calls equal to {0} means one add and {1} one
// edit of one entry.
int PlannedDialog(QList<TInnoSectionListItem *> &AList, QWidget *)
{
    GPlan.Calls.append(int(AList.size()));
    if (AList.isEmpty()) {
        for (const auto &make : std::as_const(GPlan.Make))
            AList.append(make());
    } else if (GPlan.Edit) {
        GPlan.Edit(AList);
    }
    return GPlan.Result;
}

// Each call of the returned factory makes a new entry from the same line; the line is captured by
// value, so it outlives the caller's string.
template <typename TEntry> std::function<TInnoSectionListItem *()> Entry(const QString &ALine)
{
    return [ALine] {
        auto *entry = new TEntry();
        entry->SetAsText(ALine);
        return entry;
    };
}

// Written with LF ends, which StartedOnFixture turns into CR LF before writing. Two [Dirs] entries
// come before three [Files] entries, and [InstallDelete] comes before [Run]. The page tests rely
// on that order.
const QByteArray Fixture = R"([Setup]
AppName=Fixture

[Dirs]
Name: "{app}\data"; Flags: uninsneveruninstall
Name: "{app}\logs"

[Files]
Source: "bin\app.exe"; DestDir: "{app}"; Flags: ignoreversion
Source: "readme.txt"; DestDir: "{app}\doc"; DestName: "readme-en.txt"
Source: "C:\lib\x.dll"; DestDir: "{sys}"; Flags: regserver

[Icons]
Name: "{group}\App"; Filename: "{app}\app.exe"; WorkingDir: "{app}"; Flags: runminimized
Name: "{group}\Help"; Filename: "{app}\help.chm"

[INI]
Filename: "{app}\a.ini"; Section: "Main"; Key: "Path"; String: "{app}"; Flags: uninsdeleteentry

[Registry]
Root: HKCU; Subkey: "Software\Fx"; ValueType: string; ValueName: "Path"; ValueData: "{app}"; Flags: uninsdeletekey
Root: HKCU; Subkey: "Software\Fx"; ValueType: dword; ValueName: "Count"; ValueData: "1"

[InstallDelete]
Type: files; Name: "{app}\old.txt"

[Run]
Filename: "{app}\app.exe"; Parameters: "/init"; WorkingDir: "{app}"; Flags: nowait
Filename: "{app}\setup2.exe"

[UninstallDelete]
Type: filesandordirs; Name: "{app}\cache"

[UninstallRun]
Filename: "{app}\app.exe"; Parameters: "/remove"

[Messages]
WelcomeLabel1=Hello

[CustomMessages]
en.Greeting=Hi there

[Types]
Name: "full"; Description: "Full installation"

[Components]
Name: "main"; Description: "Main files"; ExtraDiskSpaceRequired: 1024; Types: full; Flags: fixed

[Tasks]
Name: "desktop"; Description: "Desktop icon"; GroupDescription: "Icons:"; Flags: unchecked; Components: main

[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"; LicenseFile: "license.txt"; InfoBeforeFile: "before.txt"; InfoAfterFile: "after.txt"

[Kestrin_PreCompile]
Name: "make.bat"; Parameters: "all"; Flags: AbortOnError

[Kestrin_PostCompile]
Name: "sign.bat"; Parameters: "setup.exe"; Flags: RunMinimized
)";

// DeleteNo and DeleteYes differ only in the answer scripted for the delete question.
enum class TOperation { DeleteNo, DeleteYes, CutPaste, CopyPaste, MoveUp, MoveDown };

using TRows = QList<int>;

} // namespace

class TEntryListsTest : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole class: the script, the XDG config and data trees, and
    // the icon files all live here.
    QTemporaryDir FDir;
    // Installed as the application's user dialogs in initTestCase; init replaces it with a fresh
    // one, clearing its answers and recorded questions.
    TScriptedDialogs FDialogs;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    // Parent directories are made first, and an existing file is truncated, so a test can write
    // the same name again.
    void Write(const QString &AName, const QByteArray &AText)
    {
        QDir().mkpath(QFileInfo(Path(AName)).path());
        QFile file(Path(AName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }
    // Waits up to five seconds for startup and returns null on timeout, so each caller's
    // QVERIFY(window) fails at once instead of the test using a half-started window.
    std::unique_ptr<TfrmMain> Started(const QStringList &AArguments)
    {
        auto window = std::make_unique<TfrmMain>(AArguments);
        window->show();
        if (!QTest::qWaitFor([&] { return window->StartupDone(); }, 5000))
            return nullptr;
        // Runs work posted during startup before the window is handed to the test.
        QCoreApplication::processEvents();
        return window;
    }
    std::unique_ptr<TfrmMain> StartedOnFixture()
    {
        // The window reads a CR LF file, as a Windows script would be.
        Write(QStringLiteral("fixture.iss"), QByteArray(Fixture).replace("\n", "\r\n"));
        return Started({Path(QStringLiteral("fixture.iss"))});
    }
    // The page shown, with its list, after its posted requests ran.
    static TEntryListView *Show(TfrmMain &AWindow, TPageTag APage)
    {
        AWindow.SelectPage(APage);
        // Lets the requests that SelectPage posted run, so the list holds the page's entries
        // before it is read.
        QCoreApplication::processEvents();
        return AWindow.ListView(APage);
    }
    // Starts at column 1, so index 0 of the result is the model's column 1 and column 0 is left
    // out.
    static QStringList Row(const TEntryListView &AList, int ARow)
    {
        QStringList texts;
        for (int column = 1; column < AList.model()->columnCount(); ++column)
            texts.append(AList.model()->index(ARow, column).data().toString());
        return texts;
    }
    static QStringList Column(const QAbstractItemModel &AModel, int AColumn)
    {
        QStringList texts;
        for (int row = 0; row < AModel.rowCount(); ++row)
            texts.append(AModel.index(row, AColumn).data().toString());
        return texts;
    }
    // The same page read afresh from the window's script text: what the document holds.
    static QStringList DocumentColumn(TfrmMain &AWindow, TPageTag APage, int AColumn)
    {
        // A new script and model built from the current text, so the result shows what was written
        // to the document, not what the shown list holds.
        TInnoScript script;
        script.Script().SetText(AWindow.SelectedScript().Script().Text());
        const std::unique_ptr<TEntryListModel> model = TEntryListModel::Create(APage, script);
        model->Refill();
        return Column(*model, AColumn);
    }
    static void Trigger(TfrmMain &AWindow, const char *AAction)
    {
        // A disabled action fails the test with its name instead of being triggered with no
        // effect.
        QAction *action = AWindow.Action(QLatin1StringView(AAction));
        QVERIFY2(action->isEnabled(), AAction);
        action->trigger();
        // Runs what the action posted, so the test sees its full effect.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        // Set before any window is made, so preferences and data go under the temporary directory
        // and not the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        // From here on, questions and messages reach FDialogs instead of real message boxes.
        SetUserDialogs(&FDialogs);
    }
    void init()
    {
        // The config tree is removed so preferences saved by an earlier test do not carry over;
        // the data tree is kept.
        QDir(Path(QStringLiteral("config"))).removeRecursively();
        FDialogs = TScriptedDialogs();
        GPlan = TPlan();
    }
    // Unhooks FDialogs before the test object that owns it is destroyed.
    void cleanupTestCase() { SetUserDialogs(nullptr); }

    void everyPageShowsItsEntries_data()
    {
        QTest::addColumn<TPageTag>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts"); // "*": any text

        const auto row = [](const char *AName, TPageTag APage, int ARows, int ARow,
                            const QStringList &ATexts) {
            QTest::newRow(AName) << APage << ARows << ARow << ATexts;
        };
        // The Files page lists the two directories first and then the three files, five rows in
        // all. A directory shows its last path part as its name, and a file's Source is split into
        // its name and its folder, which keeps the trailing backslash.
        row("dirs first", TPageTag::Files, 5, 0,
            {"data", "{app}", "[Folder]", "", "", "uninsneveruninstall"});
        row("second dir", TPageTag::Files, 5, 1, {"logs", "{app}", "[Folder]", "", "", ""});
        row("then files", TPageTag::Files, 5, 2,
            {"app.exe", "", "*", "bin\\", "{app}", "ignoreversion"});
        row("file with DestName", TPageTag::Files, 5, 3,
            {"readme.txt", "readme-en.txt", "*", "", "{app}\\doc", ""});
        row("file by full path", TPageTag::Files, 5, 4,
            {"x.dll", "", "*", "C:\\lib\\", "{sys}", "regserver"});
        row("icons", TPageTag::Icons, 2, 0,
            {"{group}\\App", "{app}\\app.exe", "{app}", "runminimized"});
        row("ini", TPageTag::Ini, 1, 0,
            {"{app}\\a.ini", "Main", "Path", "{app}", "uninsdeleteentry"});
        row("registry", TPageTag::Registry, 2, 1,
            {"HKCU", "Software\\Fx", "dword", "Count", "1", ""});
        // The install actions page has three rows, the one delete and then the two runs. A delete
        // shows its Type where a run shows its parameters.
        row("install delete: type in the parameters column", TPageTag::InstallActions, 3, 0,
            {"{app}\\old.txt", "Delete", "files", "", ""});
        row("install run after the deletes", TPageTag::InstallActions, 3, 1,
            {"{app}\\app.exe", "Run", "/init", "{app}", "nowait"});
        row("uninstall delete", TPageTag::UninstallActions, 2, 0,
            {"{app}\\cache", "Delete", "filesandordirs", "", ""});
        row("uninstall run", TPageTag::UninstallActions, 2, 1,
            {"{app}\\app.exe", "Run", "/remove", "", ""});
        row("messages", TPageTag::Messages, 1, 0, {"WelcomeLabel1", "", "Hello"});
        row("custom messages", TPageTag::CustomMessages, 1, 0, {"Greeting", "en", "Hi there"});
        row("types", TPageTag::Types, 1, 0, {"full", "Full installation", ""});
        row("components", TPageTag::Components, 1, 0,
            {"main", "Main files", "1024", "full", "fixed"});
        row("tasks", TPageTag::Tasks, 1, 0,
            {"desktop", "Desktop icon", "Icons:", "unchecked", "main"});
        row("languages", TPageTag::Languages, 1, 0,
            {"en", "compiler:Default.isl", "license.txt", "before.txt", "after.txt"});
        row("pre-compile", TPageTag::PreCompile, 1, 0, {"make.bat", "all", "AbortOnError"});
        row("post-compile", TPageTag::PostCompile, 1, 0, {"sign.bat", "setup.exe", "RunMinimized"});
    }
    void everyPageShowsItsEntries()
    {
        QFETCH(TPageTag, page);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        auto window = StartedOnFixture();
        QVERIFY(window);
        TEntryListView *list = Show(*window, page);
        QVERIFY(list);
        QCOMPARE(list->RowCount(), rows);
        QStringList shown = Row(*list, row);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A "*" cell is copied over the shown text, so it always matches.
            if (texts[i] == QStringLiteral("*"))
                shown[i] = texts[i];
        }
        QCOMPARE(shown, texts);
        // Only showing a page must not mark the script changed.
        QVERIFY(!window->SelectedScript().Changed());
        QCOMPARE(list->font().pointSize(), window->Preferences().ListViewFontSize);
        QVERIFY(list->showGrid());
        // Only the Files and Icons pages have clickable headers.
        QCOMPARE(list->horizontalHeader()->sectionsClickable(),
                 page == TPageTag::Files || page == TPageTag::Icons);
    }

    void commandsKeepDocumentAndListInStep_data()
    {
        QTest::addColumn<TPageTag>("page");
        QTest::addColumn<int>("column");
        QTest::addColumn<TRows>("selected");
        QTest::addColumn<TOperation>("operation");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<TRows>("selectedAfter");

        const QStringList registry{"Path", "Count"};
        QTest::newRow("delete answered No keeps all")
            << TPageTag::Registry << 4 << TRows{0} << TOperation::DeleteNo << registry << TRows{0};
        QTest::newRow("delete answered Yes")
            << TPageTag::Registry << 4 << TRows{0} << TOperation::DeleteYes << QStringList{"Count"}
            << TRows{0};
        // Cut takes out row 0, and paste appends it at the end, giving Count then Path.
        QTest::newRow("cut, then paste at the end")
            << TPageTag::Registry << 4 << TRows{0} << TOperation::CutPaste
            << QStringList{"Count", "Path"} << TRows{0};
        // Both copied rows are appended after the originals, and the selection stays on row 0.
        QTest::newRow("copy two, paste two more")
            << TPageTag::Registry << 4 << TRows{0, 1} << TOperation::CopyPaste
            << QStringList{"Path", "Count", "Path", "Count"} << TRows{0};
        // Row 1 is the first run; it stays below the delete at row 0, so nothing moves and the
        // selection stays on row 1.
        QTest::newRow("first run does not pass the delete above")
            << TPageTag::InstallActions << 1 << TRows{1} << TOperation::MoveUp
            << QStringList{"{app}\\old.txt", "{app}\\app.exe", "{app}\\setup2.exe"} << TRows{1};
        // The two runs swap, and the selection follows the moved run to row 2.
        QTest::newRow("run moves down")
            << TPageTag::InstallActions << 1 << TRows{1} << TOperation::MoveDown
            << QStringList{"{app}\\old.txt", "{app}\\setup2.exe", "{app}\\app.exe"} << TRows{2};
        // Rows 3 and 4 move up past app.exe together and stay selected at rows 2 and 3.
        QTest::newRow("a block of files moves up as a whole")
            << TPageTag::Files << 1 << TRows{3, 4} << TOperation::MoveUp
            << QStringList{"data", "logs", "readme.txt", "x.dll", "app.exe"} << TRows{2, 3};
        // Row 2 is the first file, directly below the directories, so it stays where it is.
        QTest::newRow("the first file does not pass the directories")
            << TPageTag::Files << 1 << TRows{2} << TOperation::MoveUp
            << QStringList{"data", "logs", "app.exe", "readme.txt", "x.dll"} << TRows{2};
        QTest::newRow("the last directory does not pass the files")
            << TPageTag::Files << 1 << TRows{1} << TOperation::MoveDown
            << QStringList{"data", "logs", "app.exe", "readme.txt", "x.dll"} << TRows{1};
        QTest::newRow("other pages keep only the first selected row")
            << TPageTag::InstallActions << 1 << TRows{0, 1} << TOperation::MoveDown
            << QStringList{"{app}\\old.txt", "{app}\\setup2.exe", "{app}\\app.exe"} << TRows{0};
    }
    void commandsKeepDocumentAndListInStep()
    {
        QFETCH(TPageTag, page);
        QFETCH(int, column);
        QFETCH(TRows, selected);
        QFETCH(TOperation, operation);
        QFETCH(QStringList, after);
        QFETCH(TRows, selectedAfter);
        auto window = StartedOnFixture();
        QVERIFY(window);
        TEntryListView *list = Show(*window, page);
        list->SelectRows(selected);
        // Read before the operation, to decide whether the script should count as changed.
        const QStringList before = Column(*list->model(), column);
        switch (operation) {
        case TOperation::DeleteNo:
        case TOperation::DeleteYes:
            FDialogs.Answers = {operation == TOperation::DeleteYes ? TUserDialogs::TAnswer::Yes
                                                                   : TUserDialogs::TAnswer::No};
            Trigger(*window, "actDeleteItem");
            // Exactly one question is asked, recognised by its opening and closing text.
            QCOMPARE(FDialogs.Questions.size(), 1);
            QVERIFY(FDialogs.Questions[0].startsWith(QStringLiteral("即将删除选定的列表项...")));
            QVERIFY(FDialogs.Questions[0].endsWith(QStringLiteral("您确定吗？")));
            break;
        case TOperation::CutPaste:
            Trigger(*window, "actCut");
            // The cut rows are gone from the list before the paste.
            QCOMPARE(list->RowCount(), before.size() - selected.size());
            Trigger(*window, "actPaste");
            break;
        case TOperation::CopyPaste:
            Trigger(*window, "actCopy");
            Trigger(*window, "actPaste");
            break;
        case TOperation::MoveUp:
            Trigger(*window, "actMoveUp");
            break;
        case TOperation::MoveDown:
            Trigger(*window, "actMoveDown");
            break;
        }
        QCOMPARE(Column(*list->model(), column), after);
        // The list and the re-read document must agree, not only the list with the expected order.
        QCOMPARE(DocumentColumn(*window, page, column), after);
        QCOMPARE(list->SelectedRows(), selectedAfter);
        // Changed is set exactly when the column differs, so a No answer or a move blocked at a
        // boundary leaves the script unchanged.
        QCOMPARE(window->SelectedScript().Changed(), after != before);
        // The pasted rows start right after the original rows and follow the selection order.
        if (operation == TOperation::CopyPaste) {
            // The pasted entries have every parameter of the copied ones.
            for (int row = 0; row < selected.size(); ++row)
                QCOMPARE(Row(*list, row + int(before.size())), Row(*list, selected[row]));
        }
        // Only the delete commands ask a question.
        if (operation != TOperation::DeleteNo && operation != TOperation::DeleteYes)
            QVERIFY(FDialogs.Questions.isEmpty());
    }

    // A row pressed with the mouse and then left with the keys is not deleted with the row the
    // keys went to.
    void deleteActsOnTheSelectionTheKeysLeft()
    {
        auto window = StartedOnFixture();
        QVERIFY(window);
        TEntryListView *list = Show(*window, TPageTag::Registry);
        const QPoint first = list->visualRect(list->model()->index(0, 1)).center();
        // Pressing row 0 with the mouse selects it; the Down key then moves the selection to row
        // 1.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(list->SelectedRows(), TRows{0});
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->SelectedRows(), TRows{1});
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        Trigger(*window, "actDeleteItem");
        // Count, the row the keys went to, is deleted, and Path, the row pressed, remains.
        QCOMPARE(DocumentColumn(*window, TPageTag::Registry, 4), QStringList{"Path"});
    }

    void locateInScriptShowsTheEntrysLine_data()
    {
        QTest::addColumn<TPageTag>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("second registry entry")
            << TPageTag::Registry << 1
            << QStringLiteral("Root: HKCU; Subkey: \"Software\\Fx\"; ValueType: dword; "
                              "ValueName: \"Count\"; ValueData: \"1\"");
        QTest::newRow("a file after the directories")
            << TPageTag::Files << 3
            << QStringLiteral(
                   "Source: \"readme.txt\"; DestDir: \"{app}\\doc\"; DestName: \"readme-en.txt\"");
        QTest::newRow("a run entry") << TPageTag::UninstallActions << 1
                                     << QStringLiteral("Filename: \"{app}\\app.exe\"; "
                                                       "Parameters: \"/remove\"");
    }
    void locateInScriptShowsTheEntrysLine()
    {
        QFETCH(TPageTag, page);
        QFETCH(int, row);
        QFETCH(QString, line);
        auto window = StartedOnFixture();
        QVERIFY(window);
        // One row is selected before locating, so the command has a single entry to find.
        Show(*window, page)->SelectOnly(row);
        Trigger(*window, "actFindInScript");
        // Locating switches to the script page.
        QCOMPARE(window->ShownPage(), TPageTag::Script);
        int caretLine = 0;
        int column = 0;
        window->ScriptEditor()->getCursorPosition(&caretLine, &column);
        // The caret is on the entry's own line, compared after trimming, and at column 0.
        QCOMPARE(window->ScriptEditor()->text(caretLine).trimmed(), line);
        QCOMPARE(column, 0);
    }

    void doubleClickEditsTheRowOrAddsOnEmptySpace_data()
    {
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<int>("given");
        QTest::addColumn<QStringList>("after");
        // An edit of the one row: the planned Edit sets its WorkingDir, shown in model column 3.
        QTest::newRow("on a row beside the columns: that row")
            << true << 1 << QStringList{"{tmp}", ""};
        // An add: the new entry has no WorkingDir, so the third row's cell is empty.
        QTest::newRow("below the rows: a new entry") << false << 0 << QStringList{"{app}", "", ""};
    }
    void doubleClickEditsTheRowOrAddsOnEmptySpace()
    {
        QFETCH(bool, onRow);
        QFETCH(int, given);
        QFETCH(QStringList, after);
        auto window = StartedOnFixture();
        QVERIFY(window);
        // A wide window leaves room to the right of the last column, so the click can land on a
        // row but on no cell.
        window->resize(1600, 700);
        // Only the Icons dialog is replaced; the plan decides what it adds or edits.
        window->SetEntryLauncher(TEntryDialog::Icons, PlannedDialog);
        GPlan.Make = {Entry<TInnoScriptIcon>(QStringLiteral("Name: x; Filename: y"))};
        GPlan.Edit = [](QList<TInnoSectionListItem *> &AList) {
            for (TInnoSectionListItem *entry : AList)
                entry->SetValue(u"WorkingDir", QStringLiteral("{tmp}"));
        };
        TEntryListView *list = Show(*window, TPageTag::Icons);
        const QRect first = list->visualRect(list->model()->index(0, 1));
        // Beside the last column, or under the last row.
        const QPoint point = onRow ? QPoint(list->viewport()->width() - 3, first.center().y())
                                   : QPoint(40, list->viewport()->height() - 3);
        // Checks that the point really lies beyond the columns when it is meant to be beside a
        // row.
        QVERIFY(list->horizontalHeader()->length() < point.x() || !onRow);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        // {1} means one entry was edited and {0} means an entry was added.
        QCOMPARE(GPlan.Calls, QList<int>{given});
        QCOMPARE(Column(*list->model(), 3), after);
        QCOMPARE(DocumentColumn(*window, TPageTag::Icons, 3), after);
    }

    // End to end with the real file editor: two of three [Files] entries selected, DestDir
    // changed for both; exactly those two lines change, and the list shows it.
    void theFileEditorChangesOnlyTheSelectedLines()
    {
        auto window = StartedOnFixture();
        QVERIFY(window);
        const QStringList before = window->SelectedScript().Script().ToStringList();
        TEntryListView *list = Show(*window, TPageTag::Files);
        QCOMPARE(list->model()->rowCount(), 5);
        // Rows 0 and 1 are directories, so rows 2 and 4 are app.exe and x.dll, two of the three
        // files.
        for (const int row : {2, 4})
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The file editor runs modally inside Trigger, so the zero-delay timer fires from its
        // event loop; it finds the editor, checks that it got both records, sets the DestDir and
        // accepts.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmFileEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->Records().Count(), 2);
            editor->DestDirField()->SetText(QStringLiteral("{app}\\new"));
            editor->OkButton()->click();
        });
        Trigger(*window, "actEditFiles");
        QStringList expected = before;
        // The line after [Files] is app.exe, and x.dll is two lines further; readme.txt between
        // them must stay as it was.
        const qsizetype first = before.indexOf(QStringLiteral("[Files]")) + 1;
        // Changed lines are written out again in full: the new DestDir without quotes, and a
        // trailing separator.
        expected[first] =
            QStringLiteral("Source: \"bin\\app.exe\"; DestDir: {app}\\new; Flags: ignoreversion; ");
        expected[first + 2] =
            QStringLiteral("Source: \"C:\\lib\\x.dll\"; DestDir: {app}\\new; Flags: regserver; ");
        QCOMPARE(window->SelectedScript().Script().ToStringList(), expected);
        // Column 5 is DestDir: empty for the two directories and the new value for the two edited
        // files.
        QCOMPARE(Column(*list->model(), 5),
                 (QStringList{"", "", "{app}\\new", "{app}\\doc", "{app}\\new"}));
        QVERIFY(window->SelectedScript().Changed());
    }

    void newAndEditGoThroughTheDialogs_data()
    {
        QTest::addColumn<TEntryDialog>("dialog");
        QTest::addColumn<QString>("command");
        QTest::addColumn<TRows>("selected");
        // The prefix of a message names its kind, with "w:" used for the row shown as a warning.
        QTest::addColumn<QString>("setting"); // UseRelativePaths, when set
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("sections"); // expected, as "[Section]|line"

        // The planned entry holds an absolute path under the temporary directory, and with
        // UseRelativePaths set it is written as bin\new.exe, relative to the script.
        QTest::newRow("new file made relative to the script")
            << TEntryDialog::Files << "actAddFiles" << TRows{} << "true"
            << "" << QStringList{"[Files]|Source: bin\\new.exe"};
        // Without the setting, the relative sub\new.exe is written as the full DOS form of the
        // path beside the script.
        QTest::newRow("new file made absolute")
            << TEntryDialog::Files << "actAddFiles" << TRows{} << ""
            << "" << QStringList{"[Files]|Source: " + HostToDosPath(Path("sub/new.exe"))};
        QTest::newRow("new install delete goes to [InstallDelete]")
            << TEntryDialog::InstallDelete << "actInstallDeleteAction" << TRows{} << ""
            << "" << QStringList{"[InstallDelete]|Type: files; Name: gone.txt"};
        // The plan makes two types, but only the first is added, as checked later.
        QTest::newRow("types add only the first entry")
            << TEntryDialog::Types << "actNewType" << TRows{} << ""
            << "" << QStringList{"[Types]|Name: first"};
        QTest::newRow("an edited message is written back")
            << TEntryDialog::Messages << "actMessageEdit" << TRows{0} << ""
            << "" << QStringList{"[Messages]|WelcomeLabel1=Changed"};
        // On the Files page rows 1 and 2 are a directory and a file, so the edit is refused before
        // any dialog opens.
        QTest::newRow("files and directories together are refused")
            << TEntryDialog::Files << "actEditFiles" << TRows{1, 2} << ""
            << "i:您只能编辑" << QStringList{};
        QTest::newRow("runs and deletes together are refused")
            << TEntryDialog::InstallRun << "actEditInstallAction" << TRows{0, 1} << ""
            << "i:您只能编辑一个或多个删除操作" << QStringList{};
        QTest::newRow("on the uninstall page as a warning")
            << TEntryDialog::UninstallRun << "actEditUninstallDelete" << TRows{0, 1} << ""
            << "w:您只能编辑一个或多个删除操作" << QStringList{};
        // The same plan as the types row, but the answer is 2, so nothing is added.
        QTest::newRow("a cancelled new entry adds nothing")
            << TEntryDialog::Types << "actNewType" << TRows{} << ""
            << "" << QStringList{};
    }
    void newAndEditGoThroughTheDialogs()
    {
        QFETCH(TEntryDialog, dialog);
        QFETCH(QString, command);
        QFETCH(TRows, selected);
        QFETCH(QString, setting);
        QFETCH(QString, message);
        QFETCH(QStringList, sections);
        auto window = StartedOnFixture();
        QVERIFY(window);
        TInnoScript &script = window->SelectedScript();
        // Every dialog is replaced, so whichever one the command opens follows the plan.
        for (int i = 0; i < EntryDialogCount; ++i)
            window->SetEntryLauncher(TEntryDialog(i), PlannedDialog);
        // The default plan makes one file entry. Its path is absolute when the relative-path
        // setting is under test, and otherwise relative.
        GPlan.Make = {
            Entry<TInnoScriptFile>(dialog == TEntryDialog::Files && !setting.isEmpty()
                                       ? QStringLiteral("Source: ") + Path("bin/new.exe")
                                       : QStringLiteral("Source: sub\\new.exe")),
        };
        if (dialog == TEntryDialog::InstallDelete)
            GPlan.Make = {Entry<TInnoScriptUninstallDeleteAction>(
                QStringLiteral("Type: files; Name: gone.txt"))};
        if (dialog == TEntryDialog::Types)
            GPlan.Make = {Entry<TInnoScriptType>(QStringLiteral("Name: first")),
                          Entry<TInnoScriptType>(QStringLiteral("Name: second"))};
        // Only the cancelled row, with no message and no expected lines, answers 2.
        GPlan.Result = message.isEmpty() && sections.isEmpty() ? 2 : 1;
        // Only the message row edits; the add rows get an empty list and the refused rows never
        // reach the dialog.
        GPlan.Edit = [](QList<TInnoSectionListItem *> &AList) {
            static_cast<TInnoScriptMessage *>(AList[0])->SetMessageText(QStringLiteral("Changed"));
        };
        // Finds the page whose New commands use this dialog, so that page is shown before the
        // command runs.
        const TPageCommands *page = nullptr;
        for (const TPageCommands &commands : EntryPageCommands()) {
            for (const TNewCommand &item : commands.New) {
                if (item.Dialog == dialog)
                    page = &commands;
            }
        }
        QVERIFY(page);
        TEntryListView *list = Show(*window, page->Page);
        // Off the script page the document, not the editor, holds the text.
        if (!setting.isEmpty())
            script.SetSetupValue(QStringLiteral("[Kestrin_Settings]"),
                                 QStringLiteral("UseRelativePaths"), setting);
        list->SelectRows(selected);
        Trigger(*window, command.toLatin1().constData());
        // A refused row shows exactly one message and never calls the dialog; every other row
        // calls it once.
        QCOMPARE(FDialogs.Messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(FDialogs.Messages[0].startsWith(message), qPrintable(FDialogs.Messages[0]));
        QCOMPARE(GPlan.Calls.size(), message.isEmpty() ? 1 : 0);
        // Each expected entry is "[Section]|line"; the section's lines are compared after their
        // trailing separators are removed.
        for (const QString &expected : sections) {
            const QString section = expected.section(u'|', 0, 0);
            TNumberedLines body;
            script.SectionStrings(section, body);
            QStringList lines;
            // Composed lines end in the codec's separator.
            for (const TNumberedLine &line : body)
                lines.append(
                    QString(line.Text).remove(QRegularExpression(QStringLiteral("[; ]+$"))));
            QVERIFY2(lines.contains(expected.section(u'|', 1)), qPrintable(lines.join(u'\n')));
            QVERIFY(!lines.contains(QStringLiteral("Name: second")));
        }
        // The script counts as changed only when something was expected to be written.
        QCOMPARE(script.Changed(), !sections.isEmpty());
    }

    void commandsFollowTheSelectionAndTheDialogs_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("selection");
        QTest::newRow("no dialog, no selection") << false << false;
        QTest::newRow("no dialog, a selection") << false << true;
        QTest::newRow("a dialog, no selection") << true << false;
        QTest::newRow("a dialog and a selection") << true << true;
    }
    void commandsFollowTheSelectionAndTheDialogs()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, selection);
        auto window = StartedOnFixture();
        QVERIFY(window);
        // A null launcher leaves the Icons page with no dialog.
        window->SetEntryLauncher(TEntryDialog::Icons, dialog ? PlannedDialog : nullptr);
        TEntryListView *list = Show(*window, TPageTag::Icons);
        // -1 clears the selection.
        list->SelectOnly(selection ? 0 : -1);
        QCoreApplication::processEvents();
        const auto enabled = [&](const char *AName) {
            return window->Action(QLatin1StringView(AName))->isEnabled();
        };
        // New needs only a dialog, Edit needs a dialog and a selection, and the other commands
        // follow the selection alone.
        QCOMPARE(enabled("actNewIcon"), dialog);
        QCOMPARE(enabled("actEditIcons"), dialog && selection);
        for (const char *name :
             {"actDeleteItem", "actCut", "actCopy", "actMoveUp", "actMoveDown", "actFindInScript"})
            QVERIFY2(enabled(name) == selection, name);
        // The script page leaves Del, Ctrl+L and Ctrl+Up to the editor.
        window->SelectPage(TPageTag::Script);
        QCoreApplication::processEvents();
        for (const char *name : {"actDeleteItem", "actMoveUp", "actFindInScript"})
            QVERIFY2(!enabled(name), name);
    }

    void setupSettingsReplaceBothSections_data()
    {
        // A command with a slash names a menu title and an item; an empty title before the slash
        // is matched the same way.
        QTest::addColumn<QString>("command"); // an action, or a menu's title and item
        // The page the launcher is asked to show; empty for the plain settings button.
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("result");
        QTest::newRow("the settings button") << "actSettings"
                                             << "" << 1;
        QTest::newRow("the button's disk making page") << "/磁盘生成"
                                                       << "磁盘延伸" << 1;
        QTest::newRow("a page of the Project menu") << "安装选项.../外观"
                                                    << "外观" << 1;
        QTest::newRow("log file, cancelled") << "方案/日志文件"
                                             << "日志文件" << 2;
    }
    void setupSettingsReplaceBothSections()
    {
        QFETCH(QString, command);
        QFETCH(QString, page);
        QFETCH(int, result);
        // Static so that the launcher, a lambda with no captures, can record the page and return
        // the answer; both are reset for each row.
        static QString shownPage;
        static int answer = 0;
        shownPage = QStringLiteral("none");
        answer = result;
        auto window = StartedOnFixture();
        QVERIFY(window);
        window->SetSettingsLauncher(
            [](QList<QString> &ASetup, QList<QString> &AKestrin, const QString &ATab, QWidget *) {
                shownPage = ATab;
                ASetup = {QStringLiteral("AppName=Changed"), QStringLiteral("  "),
                          QStringLiteral("AppVersion=2")};
                AKestrin = {QString(), QStringLiteral("LogFile=build.log")};
                return answer;
            });
        // The Registry page is shown so its list can be checked after both sections are replaced.
        Show(*window, TPageTag::Registry);
        const QString before = window->SelectedScript().Script().Text();
        // A name that is not an action is looked up among the menus as "title/item".
        QAction *action = window->Action(command);
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            for (QAction *item : menu->actions()) {
                if (!action && menu->title() + u'/' + item->text() == command)
                    action = item;
            }
        }
        QVERIFY(action);
        action->trigger();
        QCOMPARE(shownPage, page);
        const TInnoScript &script = window->SelectedScript();
        // Any answer other than 1 leaves the script text exactly as it was.
        if (result != 1) {
            QCOMPARE(script.Script().Text(), before);
            return;
        }
        QCOMPARE(script.ScriptValue(u"AppVersion"), QStringLiteral("2"));
        QCOMPARE(script.SettingValue(u"LogFile"), QStringLiteral("build.log"));
        TNumberedLines setup;
        script.SectionStrings(u"[Setup]", setup);
        for (const TNumberedLine &line : setup)
            QVERIFY(line.Text.isEmpty() || !line.Text.trimmed().isEmpty()); // blanks removed
        // The shown Registry list still holds its two entries after the replacement.
        QCOMPARE(window->ListView(TPageTag::Registry)->RowCount(), 2);
    }

    // The real form on the script: only the typed change reaches the document, the blank lines
    // of [Setup] go, and the page shown is refreshed.
    void settingsFormChangesTheScript()
    {
        auto window = StartedOnFixture();
        QVERIFY(window);
        QVERIFY(window->Action(QStringLiteral("actSettings"))->isEnabled());
        // The settings form runs modally inside trigger; the timer drives it, typing the version
        // into its field and accepting.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->CurrentPage(), 0);
            // The form starts on its first page with the script's [Setup] lines.
            QCOMPARE(dialog->CurrentSettings(), QList<QString>({"AppName=Fixture", ""}));
            auto *version = qobject_cast<QLineEdit *>(dialog->Control("edtUninsVersion"));
            QTest::keyClicks(version, QStringLiteral("3.1"));
            dialog->OkButton()->click();
        });
        window->Action(QStringLiteral("actSettings"))->trigger();
        const TInnoScript &script = window->SelectedScript();
        QVERIFY(script.Changed());
        // The new AppVersion line follows AppName directly, and the empty line before [Dirs]
        // remains.
        const QString start =
            QStringLiteral("[Setup]\r\nAppName=Fixture\r\nAppVersion=3.1\r\n\r\n[Dirs]");
        QCOMPARE(script.Script().Text().left(start.size()), start);
        // Accepting the form with no settings of its own adds no settings section.
        QVERIFY(!script.Script().Text().contains(QStringLiteral("[Kestrin_Settings]")));
    }

    void aTypedEntryAppearsOnItsPage()
    {
        // With no file given, the window starts on an empty script.
        auto window = Started({});
        QVERIFY(window);
        QsciScintilla *editor = window->ScriptEditor();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("[Icons]"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("Name: \"{group}\\Typed\"; Filename: \"t.exe\""));
        // What was typed reaches the document, so the Icons page lists the new entry once it is
        // shown.
        TEntryListView *list = Show(*window, TPageTag::Icons);
        QCOMPARE(list->RowCount(), 1);
        QCOMPARE(Row(*list, 0).mid(0, 2), (QStringList{"{group}\\Typed", "t.exe"}));
    }

    void theListModelsPassTheModelTester_data()
    {
        QTest::addColumn<TPageTag>("page");
        QTest::newRow("files") << TPageTag::Files;
        QTest::newRow("install actions") << TPageTag::InstallActions;
    }
    void theListModelsPassTheModelTester()
    {
        QFETCH(TPageTag, page);
        TInnoScript script;
        // The script is given the LF fixture as it stands.
        script.Script().SetText(QString::fromUtf8(Fixture));
        const std::unique_ptr<TEntryListModel> model = TEntryListModel::Create(page, script);
        // The tester checks the model's signals and indexes while it refills and while its data is
        // read.
        QAbstractItemModelTester tester(model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->Refill();
        QVERIFY(model->rowCount() > 0);
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // Every cell is read in both roles, so the tester checks each one.
                model->index(row, column).data(Qt::DisplayRole);
                model->index(row, column).data(Qt::DecorationRole);
            }
        }
        // The document's lists read again behind the model's back: rows it can no longer
        // name show nothing instead of freed entries.
        script.Script().SetText(QStringLiteral("[Files]\r\nSource: only.txt"));
        // The document's lists are read again without refilling the model, which is the case
        // described above.
        script.RefreshAll();
        script.RefreshFilesAndDirs();
        for (int row = 0; row < model->rowCount(); ++row)
            model->index(row, 1).data();
        model->Refill();
        // After refilling, the Files page has only.txt, and the install actions page has nothing.
        QCOMPARE(model->rowCount(), page == TPageTag::Files ? 1 : 0);
    }

    void programsShowTheirOwnIconOrTheGenericOne_data()
    {
        QTest::addColumn<QString>("source");
        // An empty value means the file is not written at all.
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<bool>("own");
        QTest::newRow("a program with an icon")
            << "bin\\app.exe" << KestrinTest::PeWithIcon(KestrinTest::IconDib16(0xFF1020E0))
            << true;
        QTest::newRow("a program without one")
            << "bin\\plain.exe" << KestrinTest::PeWithIcon({}) << false;
        // Four bytes with a PE-style start but nothing after it.
        QTest::newRow("a damaged program")
            << "bin\\broken.exe" << QByteArray("MZ\x01\x02", 4) << false;
        QTest::newRow("a missing program") << "bin\\missing.exe" << QByteArray() << false;
    }
    void programsShowTheirOwnIconOrTheGenericOne()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, own);
        QString relative = source;
        relative.replace(u'\\', u'/');
        // Any file left by an earlier row or run is removed first, so the missing-program row
        // really has no file.
        QFile::remove(Path(QStringLiteral("icons/") + relative));
        if (!bytes.isEmpty())
            Write(QStringLiteral("icons/") + relative, bytes);
        // The script sits in the same folder, so the Source path resolves beside it.
        Write(QStringLiteral("icons/script.iss"),
              "[Files]\r\nSource: \"" + source.toUtf8() + "\"; DestDir: \"{app}\"\r\n");
        TInnoScript script;
        QVERIFY(script.LoadFromFile(Path(QStringLiteral("icons/script.iss"))).IsOk());
        TFilesListModel model(script);
        model.Refill();
        const QIcon icon = model.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        // An icon of the program's own differs from the shared generic icon by its cache key.
        QCOMPARE(icon.cacheKey() != TFilesListModel::GenericIcon().cacheKey(), own);
        if (own) {
            const QImage image = icon.pixmap(16, 16).toImage();
            // The centre pixel must have the colour given to IconDib16, leaving out its top byte.
            QCOMPARE(image.pixelColor(8, 8), QColor(0x10, 0x20, 0xE0));
        }
    }
};

QTEST_MAIN(TEntryListsTest)
#include "TEntryListsTest.moc"
