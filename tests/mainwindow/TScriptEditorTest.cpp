/*
 * Drives the script page's editor on a real main window through keys, actions and direct calls,
 * then checks the editor text, the caret, the side lists and the script document behind them. init
 * writes Script to a temporary file and opens a new window on it before each test, and cleanup
 * destroys that window, so no test sees another's edits. initTestCase points the config directory
 * into the same temporary directory and installs TAnsweringDialogs, so text prompts are answered
 * from its Answer field and recorded in Asked. Line and Caret take the 1-based numbers written
 * beside Script and convert them to the editor's 0-based ones.
 */
#include "mainwindow/TfrmMain.h"

#include "mainwindow/TEditorLineSync.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Kestrin;

namespace {

// Answers text prompts without a person, so commands that ask for input can be driven and their
// prompt checked.
class TAnsweringDialogs : public TUserDialogs
{
public:
    bool InputText(QWidget *, const QString &ATitle, const QString &APrompt,
                   QString &AValue) override
    {
        Asked = ATitle + QLatin1Char('|') + APrompt + QLatin1Char('|') + AValue;
        AValue = Answer;
        return true;
    }
    QString Answer;
    QString Asked;
};

const char *const Script = "[Setup]\r\n"           // 1
                           "AppName=x\r\n"         // 2
                           "[Files]\r\n"           // 3
                           "Source: \"a.txt\"\r\n" // 4
                           "Source: \"b.txt\"\r\n" // 5
                           "\r\n"                  // 6
                           "Source: \"c.txt\"\r\n" // 7
                           "[Code]\r\n"            // 8
                           "function Foo: Boolean; forward;\r\n"
                           "  function Bar: Integer;\r\n"
                           "procedure Go;\r\n" // 11
                           "begin\r\n"
                           "  x := 1;\r\n" // 13
                           "end;\r\n"
                           "function Foo: Boolean;\r\n" // 15
                           "begin\r\n"
                           "end;\r\n";

} // namespace

// The script page's editor on a real main window: keys, comment toggling, side lists, go to
// line, GUIDs.
class TScriptEditorTest : public QObject
{
    Q_OBJECT

private:
    // Holds both the script file and the config directory for the whole run, shared by every test.
    QTemporaryDir FDir;
    TAnsweringDialogs FDialogs;
    std::unique_ptr<TfrmMain> FWindow;

    // Valid only between init and cleanup, while FWindow holds a window.
    QsciScintilla &Editor() { return *FWindow->ScriptEditor(); }
    QString Line(int ALine)
    {
        return Editor().text(ALine - 1).remove(QRegularExpression(QStringLiteral("[\r\n]+$")));
    }
    // Both numbers are 1-based: Caret(4, 3) sets line index 3 and column index 2.
    void Caret(int ALine, int AColumn) { Editor().setCursorPosition(ALine - 1, AColumn - 1); }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        // Set before any window is created so that settings the window reads or writes under the
        // XDG config location land in the temporary directory.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
        SetUserDialogs(&FDialogs);
    }
    // Unregisters FDialogs so no pointer to it remains registered after the test object goes away.
    void cleanupTestCase() { SetUserDialogs(nullptr); }

    void init()
    {
        const QString path = FDir.filePath(QStringLiteral("edit.iss"));
        QFile file(path);
        // Truncate drops whatever a previous test may have saved to the file, so each window opens
        // on Script exactly.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Script);
        file.close();
        FWindow = std::make_unique<TfrmMain>(QStringList{path});
        FWindow->show();
        // Polls the event loop until the window reports that startup has finished, so the tests
        // never act on a half-built page.
        QTRY_VERIFY(FWindow->StartupDone());
        Editor().setFocus();
    }
    void cleanup() { FWindow.reset(); }

    void commentTogglesLineByLineInFiles()
    {
        Caret(4, 3);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(4), QStringLiteral(";Source: \"a.txt\""));
        int line = 0;
        int column = 0;
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line + 1, 5);
        QTest::keyClick(&Editor(), Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(Line(5), QStringLiteral(";Source: \"b.txt\""));
        // The document followed every step.
        QCOMPARE(FWindow->SelectedScript().Script()[4], QStringLiteral(";Source: \"b.txt\""));
    }

    void commentTogglesASelectionInCode()
    {
        // Lines 11 to 13 selected up to column 1 of line 14: line 14 stays.
        Editor().setSelection(10, 0, 13, 0);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(11), QStringLiteral("//procedure Go;"));
        QCOMPARE(Line(13), QStringLiteral("//  x := 1;"));
        QCOMPARE(Line(14), QStringLiteral("end;"));
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(11), QStringLiteral("procedure Go;"));
        QCOMPARE(Line(13), QStringLiteral("  x := 1;"));
        // One toggle, one undo step.
        FWindow->CommentUncomment(Editor());
        Editor().undo();
        QCOMPARE(Line(11), QStringLiteral("procedure Go;"));
        QCOMPARE(Line(12), QStringLiteral("begin"));
    }

    void commentMarkersFollowTheSection()
    {
        // [Files] lines 7, the [Code] header 8 and Pascal 9: each its own marker.
        Editor().setSelection(6, 0, 9, 0);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(7), QStringLiteral(";Source: \"c.txt\""));
        QCOMPARE(Line(8), QStringLiteral(";[Code]"));
        QCOMPARE(Line(9), QStringLiteral("//function Foo: Boolean; forward;"));
    }

    void aBlockCountsAsCommentedByEachLinesOwnMarker()
    {
        Caret(7, 1);
        FWindow->CommentUncomment(Editor());
        Caret(9, 1);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(9), QStringLiteral("//function Foo: Boolean; forward;"));
        // Lines 5 to 7, the blank line 6 counting neither way: line 5 lacks its marker.
        Editor().setSelection(4, 0, 7, 0);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(5), QStringLiteral(";Source: \"b.txt\""));
        QCOMPARE(Line(6), QString());
        QCOMPARE(Line(7), QStringLiteral(";;Source: \"c.txt\""));
        // Now all carry it: toggled back.
        Editor().setSelection(4, 0, 7, 0);
        FWindow->CommentUncomment(Editor());
        QCOMPARE(Line(5), QStringLiteral("Source: \"b.txt\""));
        QCOMPARE(Line(7), QStringLiteral(";Source: \"c.txt\""));
    }

    void enterIndentsInsideCodeOnly()
    {
        Caret(13, int(Line(13).size()) + 1);
        QTest::keyClick(&Editor(), Qt::Key_Return);
        QTest::keyClicks(&Editor(), QStringLiteral("y"));
        QCOMPARE(Line(14), QStringLiteral("  y"));
        QVERIFY(FWindow->SelectedScript().Changed());

        // In [Files] an indented line gets no indentation after it.
        Editor().setCursorPosition(3, 0);
        Editor().insert(QStringLiteral("  "));
        Caret(4, int(Line(4).size()) + 1);
        QTest::keyClick(&Editor(), Qt::Key_Return);
        QCOMPARE(Line(5), QString());
    }

    void sideListsFollowTheText()
    {
        FWindow->RebuildSectionList();
        QListWidget *sections = FWindow->SectionList();
        QCOMPARE(sections->count(), 3);
        QCOMPARE(sections->item(1)->text(), QStringLiteral("Files"));
        QCOMPARE(sections->item(1)->data(Qt::UserRole).toInt(), 3);
        Caret(5, 1);
        FWindow->RebuildSectionList();
        QCOMPARE(sections->currentRow(), 1);

        FWindow->RebuildFunctionList(Editor(), *FWindow->FunctionList());
        QListWidget *functions = FWindow->FunctionList();
        QCOMPARE(functions->count(), 2); // Bar is indented, Foo is listed once
        QCOMPARE(functions->item(0)->text(), QStringLiteral("Foo"));
        QCOMPARE(functions->item(0)->data(Qt::UserRole).toInt(), 15);
        QCOMPARE(functions->item(1)->text(), QStringLiteral("Go"));

        Q_EMIT functions->itemClicked(functions->item(1));
        int line = 0;
        int column = 0;
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line + 1, 11);
        QCOMPARE(sections->currentRow(), 2);

        // Typed text reaches the lists by the timer, not at once.
        Caret(1, 1);
        QTest::keyClicks(&Editor(), QStringLiteral("[Icons]"));
        QTest::keyClick(&Editor(), Qt::Key_Return);
        // Waits up to 3000 ms for the delayed rebuild to add the new [Icons] section.
        QTRY_COMPARE_WITH_TIMEOUT(sections->count(), 4, 3000);
    }

    // The command's mark shows the script's own line, as it is typed and taken back.
    void relativePathsMarkFollowsTyping()
    {
        // The test expects the check mark to follow the setting line as typed, and to clear again
        // after two undo steps.
        QAction *relative = FWindow->Action(QStringLiteral("actUseRelativePaths"));
        QVERIFY(!relative->isChecked());
        Caret(2, 1);
        QTest::keyClicks(&Editor(), QStringLiteral("UseRelativePaths=true"));
        QTest::keyClick(&Editor(), Qt::Key_Return);
        QVERIFY(relative->isChecked());
        Editor().undo();
        Editor().undo();
        QVERIFY(!relative->isChecked());
    }

    void reloadingTheTextTrimsItAsAnEdit()
    {
        TInnoScript &script = FWindow->SelectedScript();
        script.Script().Insert(0, QStringLiteral("   "));
        script.Script().Append(QString());
        script.SetChanged(false);
        FWindow->ReloadScriptText();
        QCOMPARE(script.Script()[0], QStringLiteral("[Setup]"));
        QCOMPARE(script.Script()[script.Script().Count() - 1], QStringLiteral("end;"));
        QVERIFY(script.Changed());
        QVERIFY(TEditorLineSync::InStep(Editor(), script.Script()));
    }

    void gotoLineTakesNumbersOnly()
    {
        Caret(3, 1);
        FDialogs.Answer = QStringLiteral("abc");
        FWindow->GotoLine();
        QCOMPARE(FDialogs.Asked, QStringLiteral("跳转到行|行号：|3"));
        int line = 0;
        int column = 0;
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line, 2);
        FDialogs.Answer = QStringLiteral("11");
        FWindow->GotoLine();
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line, 10);
        // A number past the end puts the caret on the last line rather than failing.
        FDialogs.Answer = QStringLiteral("9999");
        FWindow->GotoLine();
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line, Editor().lines() - 1);
    }

    void insertGuidReplacesTheSelection()
    {
        // Selecting one character lets the regex check that the braced GUID replaced exactly that
        // character.
        Editor().setSelection(1, 8, 1, 9); // the "x" of AppName=x
        FWindow->InsertGuid();
        QVERIFY(QRegularExpression(
                    QStringLiteral("^AppName=\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                   "[0-9A-F]{12}\\}$"))
                    .match(Line(2))
                    .hasMatch());
    }

    void badTextStaysInStep()
    {
        // Binary text pasted: NULs, controls and a lone surrogate.
        QString binary = QStringLiteral("a");
        binary += QChar(0);
        binary += QStringLiteral("\x01\x7f");
        binary += QChar(0xD800);
        binary += QStringLiteral("\r\nb");
        QApplication::clipboard()->setText(binary);
        Caret(2, 1);
        FWindow->Action(QStringLiteral("actPaste"))->trigger();
        QVERIFY(TEditorLineSync::InStep(Editor(), FWindow->SelectedScript().Script()));
        QVERIFY(FWindow->SelectedScript().Script()[1].startsWith(u'a'));
        QVERIFY(FWindow->SelectedScript().Script()[1].endsWith(QStringLiteral("AppName=x")));

        // A 10 MB line, then a key typed at its end.
        Caret(2, 1);
        Editor().insert(QString(10'000'000, u'x'));
        Editor().SendScintilla(QsciScintillaBase::SCI_LINEEND);
        QTest::keyClicks(&Editor(), QStringLiteral("y"));
        QVERIFY(FWindow->SelectedScript().Script()[1].size() > 10'000'000);
        QVERIFY(FWindow->SelectedScript().Script()[1].endsWith(QStringLiteral("y")));
        QVERIFY(TEditorLineSync::InStep(Editor(), FWindow->SelectedScript().Script()));
    }

    void findFromTheWindowThenFindNext()
    {
        Caret(4, 2); // on the word Source
        QVERIFY(FWindow->Action(QStringLiteral("actScriptFind"))->isEnabled());
        // trigger blocks while the modal find dialog runs, so the check is queued to run inside
        // the dialog's event loop; it expects the word under the caret prefilled and confirms with
        // OK.
        QTimer::singleShot(0, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *text = dialog->findChild<QComboBox *>(QStringLiteral("cbSearchText"));
            QVERIFY(text);
            QCOMPARE(text->currentText(), QStringLiteral("Source"));
            dialog->findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
        });
        FWindow->Action(QStringLiteral("actScriptFind"))->trigger();
        QCOMPARE(Editor().selectedText(), QStringLiteral("Source"));
        int line = 0;
        int column = 0;
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line + 1, 5); // from the caret onward: the next one
        FWindow->Action(QStringLiteral("actScriptFindNext"))->trigger();
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(line + 1, 7);

        // Not on a list page.
        FWindow->SelectPage(TPageTag::Icons);
        // QTRY is used because the action may be disabled only after the page switch has been
        // processed.
        QTRY_VERIFY(!FWindow->Action(QStringLiteral("actScriptFind"))->isEnabled());
    }

    void endGoesToTheTextThenTheLineEnd()
    {
        Caret(2, int(Line(2).size()) + 1);
        Editor().insert(QStringLiteral("  "));
        Caret(2, 1);
        QTest::keyClick(&Editor(), Qt::Key_End);
        int line = 0;
        int column = 0;
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(column, int(QStringLiteral("AppName=x").size()));
        QTest::keyClick(&Editor(), Qt::Key_End);
        Editor().getCursorPosition(&line, &column);
        QCOMPARE(column, int(QStringLiteral("AppName=x  ").size()));
    }
};

// Supplies main, which creates the application and runs each private slot with init and cleanup
// around it; the moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TScriptEditorTest)
#include "TScriptEditorTest.moc"
