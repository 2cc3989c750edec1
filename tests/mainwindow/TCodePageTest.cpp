// The [Code] page of the main window: the Pascal of the script's [Code] sections in its own
// editor, written back to the document on every way of leaving it.

#include "compile/TCompilerBridge.h"
#include "editors/TfrmExpertMsgBox.h"
#include "editors/TfrmFileEdit.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TfrmCompiling.h"
#include "mainwindow/TfrmMain.h"
#include "model/SectionEntries.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;

namespace {

// Answers every question with No and collects every message, so no dialog ever blocks a test.
class TQuietDialogs : public TUserDialogs
{
public:
    TAnswer Ask(QWidget *, const QString &, bool) override { return TAnswer::No; }
    void Inform(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Warn(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Error(QWidget *, const QString &AText) override { Messages.append(AText); }
    QStringList Messages;
};

// The editor's lines are joined by CRLF, as the comparisons below expect.
QString Text(QsciScintilla &AEditor)
{
    return TEditorLineSync::EditorText(AEditor);
}

} // namespace

class TCodePageTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Installed in initTestCase and removed in cleanupTestCase, so it outlives every window a test
    // opens.
    TQuietDialogs FDialogs;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    // Writes the script with LF turned into CRLF, opens a main window on it, and waits for startup
    // and activation. Any failure returns nullptr, which each caller checks with QVERIFY.
    std::unique_ptr<TfrmMain> Opened(const QByteArray &AScript)
    {
        QFile file(Path(QStringLiteral("code.iss")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        file.write(QByteArray(AScript).replace("\n", "\r\n"));
        file.close();
        auto window = std::make_unique<TfrmMain>(QStringList{file.fileName()});
        window->show();
        if (!QTest::qWaitFor([&] { return window->StartupDone(); }, 5000) ||
            !QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        // With no typing delay, typed text reaches the window's handlers without waiting for a
        // timer; processEvents then flushes what startup left pending.
        window->SetTypingDelay(0);
        QCoreApplication::processEvents();
        return window;
    }
    // Events are processed after the switch, so the page has filled its editor before the editor
    // is handed back.
    static QsciScintilla &ShowCode(TfrmMain &AWindow)
    {
        AWindow.SelectPage(TPageTag::Code);
        QCoreApplication::processEvents();
        return *AWindow.CodeEditor();
    }
    // A trailing CRLF leaves one final empty string, as at the end of the expected list below.
    static QStringList Lines(const TInnoScript &AScript)
    {
        return AScript.Script().Text().split(QStringLiteral("\r\n"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        // Config and data both go to the temporary folder, keeping the user's own files untouched.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        // Routes every message box through FDialogs for the whole run.
        SetUserDialogs(&FDialogs);
    }
    void cleanupTestCase() { SetUserDialogs(nullptr); }

    // Both bodies in one editor; written back under the first header, the second left empty.
    void severalSectionsBecomeOneBody()
    {
        // The first body starts with two blank lines, and the second header is lower case.
        auto window = Opened("[Setup]\nAppName=x\n[Code]\n\n\nprocedure A;\nbegin\nend;\n"
                             "[Files]\nSource: a.txt; DestDir: {app}\n[code]\nprocedure B;\n"
                             "begin\nend;\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        // The leading blank lines are dropped and both bodies are joined in order, with no
        // trailing line break.
        QCOMPARE(Text(editor), QStringLiteral("procedure A;\r\nbegin\r\nend;\r\nprocedure B;\r\n"
                                              "begin\r\nend;"));
        // Filling the page must not mark the document changed.
        QVERIFY(!window->SelectedScript().Changed());
        // Coloured as Pascal in the editors' font.
        QVERIFY(editor.lexer());
        // Style 1 of the Pascal lexer is compared with style 0 of the script editor's lexer by
        // family only.
        QCOMPARE(editor.lexer()->font(1).family(),
                 window->ScriptEditor()->lexer()->font(0).family());
        // Leaving the page without an edit leaves the document as it was.
        const QString before = window->SelectedScript().Script().Text();
        // Leaving the page with no edit must keep the document byte for byte.
        window->SelectPage(TPageTag::Files);
        QCOMPARE(window->SelectedScript().Script().Text(), before);

        ShowCode(*window);
        editor.setCursorPosition(0, 0);
        editor.setFocus();
        // "\r" presses Return, so "// top" becomes a new first line of the body.
        QTest::keyClicks(&editor, QStringLiteral("// top\r"));
        QVERIFY(window->SelectedScript().Changed());
        window->SelectPage(TPageTag::Files);
        // The whole body is written under the first header and followed by a blank line. The
        // [code] header stays with an empty body, and the two leading blank lines are gone.
        QCOMPARE(Lines(window->SelectedScript()),
                 (QStringList{"[Setup]", "AppName=x", "[Code]", "// top", "procedure A;", "begin",
                              "end;", "procedure B;", "begin", "end;", "", "[Files]",
                              "Source: a.txt; DestDir: {app}", "[code]", ""}));
        QVERIFY(window->SelectedScript().Changed());
    }

    // The document hears of the editor's text when the focus leaves it and before a compile;
    // its changed mark is what the edit made it.
    void focusAndCompileWriteTheBodyBack()
    {
        // A script with no [Code] section at all.
        auto window = Opened("[Setup]\nAppName=x\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        QCOMPARE(Text(editor), QString());
        // Looked at only, the page adds no section.
        window->SelectPage(TPageTag::Files);
        // Only looking at the empty page must not add a header.
        QCOMPARE(window->SelectedScript().Script().Text(),
                 QStringLiteral("[Setup]\r\nAppName=x\r\n"));
        ShowCode(*window);
        // The text commands act on this editor.
        for (const char *name : {"actScriptFind", "actScriptReplace", "actGotoLine",
                                 "actCommentUnComment", "actExpertMessageBox"})
            QVERIFY2(window->Action(QLatin1StringView(name))->isEnabled(), name);
        QCOMPARE(window->ActiveSynEdit(), &editor);
        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("procedure C;"));
        // Typing alone does not touch the document yet.
        QVERIFY(!window->SelectedScript().Script().Text().contains(QStringLiteral("[code]")));
        // Moving focus to the routine list writes the body back as a new lower-case [code]
        // section, after a blank line and followed by one.
        window->CodeRoutineList()->setFocus();
        QTRY_COMPARE(window->SelectedScript().Script().Text(),
                     QStringLiteral("[Setup]\r\nAppName=x\r\n\r\n[code]\r\nprocedure C;\r\n\r\n"));

        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_End);
        QTest::keyClicks(&editor, QStringLiteral(" begin end;"));
        // Replaces the real bridge with a program that reads a transcript of bridge replies: a
        // version, one successful compile with its output path and result 0.
        window->SetBridgeCommand([this] {
            QFile transcript(Path(QStringLiteral("transcript.txt")));
            transcript.open(QIODevice::WriteOnly);
            transcript.write(
                "VERSION\tInno Setup\t6.4.1\nCOMPILE\nSUCCESS\t/out/setup.exe\nRESULT\t0\n");
            TBridgeCommand bridge;
            bridge.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
            bridge.Arguments = {transcript.fileName()};
            return bridge;
        }());
        // Runs inside the modal loop started by the trigger below, then waits up to 15 s for the
        // close caption before closing the window.
        QTimer::singleShot(0, this, [] {
            // The compile window, closed once its run has ended.
            auto *progress = qobject_cast<TfrmCompiling *>(QApplication::activeModalWidget());
            QVERIFY(progress);
            QTRY_COMPARE_WITH_TIMEOUT(progress->DefaultButtonText(), QStringLiteral("关闭"), 15000);
            progress->DefaultButtonClicked();
        });
        // Returns only after the compile window has closed.
        window->Action(QStringLiteral("actCompile"))->trigger();
        // The text typed since focus last left the editor was written back before the compile ran.
        QVERIFY(window->SelectedScript().Script().Text().contains(
            QStringLiteral("[code]\r\nprocedure C; begin end;\r\n")));
        // Still the newest text: nothing of the edit is lost when the page refreshes.
        QCOMPARE(Text(editor), QStringLiteral("procedure C; begin end;"));
    }

    void indentation()
    {
        // Body lines: 0 "procedure A;", 1 "begin", 2 "\t\tx;", 3 "    y;", 4 " z;", 5 "end;".
        auto window = Opened("[Code]\nprocedure A;\nbegin\n\t\tx;\n    y;\n z;\nend;\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        // Enter starts the new line as indented as the one above.
        editor.setFocus();
        editor.setCursorPosition(2, 4);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(TEditorLineSync::LineText(editor, 3), QStringLiteral("\t\t"));
        int line = 0;
        int column = 0;
        editor.getCursorPosition(&line, &column);
        QCOMPARE(line, 3);
        QCOMPARE(column, 2);
        editor.undo();
        editor.undo();
        QCOMPARE(TEditorLineSync::LineText(editor, 3), QStringLiteral("    y;"));

        // Unindent with tab width 2: two of four blanks go; a single blank goes.
        editor.setTabWidth(2);
        editor.setSelection(3, 0, 5, 0);
        window->Action(QStringLiteral("actBlockUnindent"))->trigger();
        // With tab width 2, "    y;" loses two blanks, and " z;" loses its only blank.
        QCOMPARE(TEditorLineSync::LineText(editor, 3), QStringLiteral("  y;"));
        QCOMPARE(TEditorLineSync::LineText(editor, 4), QStringLiteral("z;"));
        QCOMPARE(TEditorLineSync::LineText(editor, 5), QStringLiteral("end;"));
        int fromLine = 0;
        int fromColumn = 0;
        int toLine = 0;
        int toColumn = 0;
        editor.getSelection(&fromLine, &fromColumn, &toLine, &toColumn);
        // Unindent keeps the selection exactly where it was.
        QCOMPARE(QList<int>({fromLine, fromColumn, toLine, toColumn}), QList<int>({3, 0, 5, 0}));
        // Indent adds one tab width of blanks, two here.
        window->Action(QStringLiteral("actBlockIndent"))->trigger();
        QCOMPARE(TEditorLineSync::LineText(editor, 4), QStringLiteral("  z;"));
        QCOMPARE(TEditorLineSync::LineText(editor, 5), QStringLiteral("  end;"));
        // The commands belong to this page.
        window->SelectPage(TPageTag::Script);
        QCoreApplication::processEvents();
        // On the script page the block commands are disabled.
        QVERIFY(!window->Action(QStringLiteral("actBlockIndent"))->isEnabled());
    }

    // Routines listed and reached by Ctrl+click: forward declarations, comments and strings
    // that hold the words do not count.
    void routineLinks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("routines");
        QTest::addColumn<QString>("call"); // the name clicked, on the last line
        QTest::addColumn<int>("target");   // its declaration's line (0-based), -1: none
        QTest::newRow("forward declaration")
            << QStringLiteral("procedure Later; forward;\nfunction Now: Boolean;\nbegin\nend;\n"
                              "procedure Later;\nbegin\nend;\nbegin Later; end.")
            << QStringList{"Later", "Now"} << QStringLiteral("Later") << 4;
        QTest::newRow("comments spanning lines")
            << QStringLiteral("{ procedure Hidden;\nprocedure Hidden2; }\nprocedure Shown;\n"
                              "(* function Gone: Integer; *)\nbegin\nend;\nShown;")
            << QStringList{"Shown"} << QStringLiteral("Shown") << 2;
        // "procedure Fake;" lies inside a string literal, so Fake is not listed, and clicking it
        // on the last line gives no link.
        QTest::newRow("string holding a keyword")
            << QStringLiteral("procedure Say;\nbegin\n  MsgBox('procedure Fake;', mbInformation, "
                              "MB_OK);\nend;\nFake; Say;")
            << QStringList{"Say"} << QStringLiteral("Fake") << -1;
    }
    void routineLinks()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, routines);
        QFETCH(QString, call);
        QFETCH(int, target);
        auto window = Opened("[Code]\n" + code.toUtf8() + "\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        // The routine list is filled after the page appears, so its count is polled for up to 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(window->CodeRoutineList()->count(), int(routines.size()), 3000);
        QStringList listed;
        for (int i = 0; i < window->CodeRoutineList()->count(); ++i)
            listed.append(window->CodeRoutineList()->item(i)->text());
        QCOMPARE(listed, routines);

        // The last body line holds the call to click.
        const int last = editor.lines() - 1;
        // One column past the start of the name, so the point lies inside the word. For example,
        // in "begin Later; end." Later starts at 6, giving column 7.
        const int column = int(TEditorLineSync::LineText(editor, last).indexOf(call)) + 1;
        // The caret is placed on the last line first, so a click with no link can be seen to leave
        // it there.
        editor.setCursorPosition(last, 0);
        const long position = editor.positionFromLineIndex(last, column);
        // The pixel of that text position, moved 2 pixels down so the point falls inside the line
        // and not on its top edge.
        const QPoint point(
            int(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position)),
            int(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position)) + 2);
        QWidget *viewport = editor.viewport();
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(viewport, &move);
        // A Ctrl move over a routine with a target sets the link and the pointing-hand cursor;
        // otherwise there is no link and the cursor stays an I-beam.
        QCOMPARE(window->CodeLink(), target >= 0 ? call : QString());
        QCOMPARE(viewport->cursor().shape(),
                 target >= 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
        // A Ctrl+click moves the caret to the declaration, or leaves it on the last line when
        // there is none.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, point);
        int line = 0;
        int caretColumn = 0;
        editor.getCursorPosition(&line, &caretColumn);
        QCOMPARE(line, target >= 0 ? target : last);
        // Following a link clears it.
        QVERIFY(window->CodeLink().isEmpty());
        // Without Ctrl there is no link.
        QMouseEvent plain(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &plain);
        QVERIFY(window->CodeLink().isEmpty());
    }

    // The entry editors' Check list holds functions without parameters that return Boolean;
    // procedures are offered for BeforeInstall and AfterInstall, also from the script page.
    void checkFunctionsAndProcedures()
    {
        // IsAdmin and NoArgs qualify. Count takes a parameter and Name returns String, so neither
        // does. NoArgs checks case-insensitive "boolean", a blank before ";" and empty brackets,
        // and Prepare is declared twice.
        auto window = Opened("[Code]\nfunction IsAdmin: Boolean;\nbegin\nend;\n"
                             "function Count(A: Integer): Boolean;\nbegin\nend;\n"
                             "function NoArgs(): boolean ;\nbegin\nend;\n"
                             "function Name: String;\nbegin\nend;\n"
                             "procedure Prepare;\nbegin\nend;\nprocedure Prepare;\n");
        QVERIFY(window);
        QStringList checks;
        window->FillCheckFunctions(checks);
        // Empty brackets are no parameters.
        QCOMPARE(checks, (QStringList{"IsAdmin", "NoArgs"}));
        // A typed function reaches the list through the document on any page.
        window->SelectPage(TPageTag::Script);
        QsciScintilla *script = window->ScriptEditor();
        script->setFocus();
        script->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClicks(script, QStringLiteral("\rfunction Ready: Boolean;"));
        window->FillCheckFunctions(checks);
        // Ready is added after the existing checks, and refilling the list replaces the earlier
        // contents.
        QCOMPARE(checks, (QStringList{"IsAdmin", "NoArgs", "Ready"}));
        QStringList procedures;
        window->FillProcedures(procedures);
        // The duplicate declaration of Prepare appears only once.
        QCOMPARE(procedures, QStringList{"Prepare"});
    }

    // An entry editor opened over the window offers them in its fields.
    void entryEditorsOfferTheCodeRoutines()
    {
        auto window = Opened("[Code]\nfunction IsAdmin: Boolean;\nbegin\nend;\n"
                             "procedure Prepare;\nbegin\nend;\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        editor.setCursorPosition(0, 0);
        editor.setFocus();
        // A forward-declared Boolean function typed on the first line still counts as a check
        // function.
        QTest::keyClicks(&editor, QStringLiteral("function Typed: Boolean; forward;\r"));
        // An empty file entry is given to the file editor, with the main window as its parent,
        // which is where its fields get their routines from.
        TInnoScriptFile file;
        QList<TInnoSectionListItem *> entries{&file};
        TfrmFileEdit dialog(entries, window.get());
        dialog.show();
        // Typed comes before IsAdmin, following their order in the body; the procedure Prepare is
        // not offered as a check.
        QCOMPARE(dialog.CheckField()->Items(), (QStringList{"Typed", "IsAdmin"}));
    }

    // The expert's code is typed in at the caret, its "<" to ">" selected for overtyping, and
    // the caret put where the expert says.
    void expertCodeIsTypedIn_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("embedding");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QPoint>("caret"); // line, column after insertion when nothing is selected
        // A plain message box: the call, with #13#10 appended, is followed by a new line at the
        // same indentation, and "<name>" is selected for overtyping.
        QTest::newRow("plain with a mark")
            << QStringLiteral("Hello <name>") << 0
            << QStringList{"  MsgBox('Hello <name>'+#13#10, mbError, MB_OK);", "  "}
            << QStringLiteral("<name>") << QPoint();
        // With "if" embedding and the OK result ticked, an if/begin/end block is typed in. The
        // caret lands on the inner line at column 4, two lines below the start.
        QTest::newRow("if, indented")
            << QStringLiteral("Go?") << 1
            << QStringList{"  if MsgBox('Go?'+#13#10, mbError, MB_OK) = IDOK then ", "  begin",
                           "    ", "    end; ", "    "}
            << QString() << QPoint(2, 4);
    }
    void expertCodeIsTypedIn()
    {
        QFETCH(QString, message);
        QFETCH(int, embedding);
        QFETCH(QStringList, lines);
        QFETCH(QString, selected);
        QFETCH(QPoint, caret);
        auto window = Opened("[Code]\nprocedure A;\nbegin\n  \nend;\n");
        QVERIFY(window);
        QsciScintilla &editor = ShowCode(*window);
        editor.setCursorPosition(2, 2);
        // Runs inside the expert's modal loop. It fills the memo, chooses the embedding in lbEmbed
        // whether that is a list or a combo, ticks cbResultOk for the if case, then presses the
        // button with the OK caption.
        QTimer::singleShot(0, this, [message, embedding] {
            QWidget *expert = QApplication::activeModalWidget();
            QVERIFY(expert);
            expert->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(message);
            auto *embed = expert->findChild<QWidget *>(QStringLiteral("lbEmbed"));
            if (auto *list = qobject_cast<QListWidget *>(embed))
                list->setCurrentRow(embedding);
            else if (auto *combo = qobject_cast<QComboBox *>(embed))
                combo->setCurrentIndex(embedding);
            if (embedding == 1)
                expert->findChild<QCheckBox *>(QStringLiteral("cbResultOk"))->setChecked(true);
            for (QPushButton *button : expert->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("确定(&O)"))
                    button->click();
            }
        });
        // Returns once the expert dialog has closed and its code has been typed in.
        window->Action(QStringLiteral("actExpertMessageBox"))->trigger();
        QStringList shown;
        for (int i = 2; i < 2 + lines.size(); ++i)
            shown.append(TEditorLineSync::LineText(editor, i));
        QCOMPARE(shown, lines);
        QCOMPARE(editor.selectedText(), selected);
        if (selected.isEmpty()) {
            int line = 0;
            int column = 0;
            editor.getCursorPosition(&line, &column);
            QCOMPARE(QPoint(line, column), QPoint(2 + caret.x(), caret.y()));
        }
    }

    // A large body neither hangs the page nor loses a byte outside [Code].
    void largeAndOddBodies()
    {
        QByteArray code;
        // 100000 lines, each opening a brace comment that is never closed; the [Files] header
        // after them must still end the body.
        for (int i = 0; i < 100000; ++i)
            code += "  x := " + QByteArray::number(i) + "; { open comment\n";
        // An upper-case header with text after it, and a non-ASCII value in [Setup], both of which
        // must come back unchanged.
        auto window = Opened("[Setup]\nAppName=é\n[CODE] ; trailing text\n" + code +
                             "[Files]\nSource: 'a'; DestDir: {app}\n");
        QVERIFY(window);
        const QString before = window->SelectedScript().Script().Text();
        QsciScintilla &editor = ShowCode(*window);
        // The editor holds exactly the 100000 body lines, with no extra empty line.
        QCOMPARE(editor.lines(), 100000);
        editor.setCursorPosition(0, 0);
        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("//"));
        window->SelectPage(TPageTag::Files);
        // The only changes are the "//" typed on the first body line and the blank line put before
        // [Files].
        QString expected = before;
        expected.replace(QStringLiteral("[CODE] ; trailing text\r\n  x := 0;"),
                         QStringLiteral("[CODE] ; trailing text\r\n//  x := 0;"));
        // The body ends with the blank line every written section gets.
        expected.replace(QStringLiteral("\r\n[Files]"), QStringLiteral("\r\n\r\n[Files]"));
        QCOMPARE(window->SelectedScript().Script().Text(), expected);
    }
};

QTEST_MAIN(TCodePageTest)
#include "TCodePageTest.moc"
