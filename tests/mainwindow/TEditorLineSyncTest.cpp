/*
 * Checks that TEditorLineSync keeps a TLineList equal to a QsciScintilla editor's text while the
 * text is edited piece by piece. The random test routes every SCN_MODIFIED insert or delete, undos
 * included, through ApplyEdit, and after each step compares the list with one rebuilt from the
 * whole text by AssignAll. ApplyEdit reports false when it finds the list out of step, so the
 * count of false results shows whether a step fell back to rewriting. The other tests give
 * ApplyEdit a list that is already out of step, and check that InStep compares every line but not
 * the kind of line end.
 */
#include "mainwindow/TEditorLineSync.h"

#include "model/TLineList.h"

#include "TRandomEdits.h"

#include <Qsci/qsciscintilla.h>

#include <QRandomGenerator>
#include <QTest>

using namespace Kestrin;
using namespace KestrinTest;

// The line list must hold after every edit exactly what a whole-text assignment of the
// editor's text would give it.
class TEditorLineSyncTest : public QObject
{
    Q_OBJECT

private:
    // The reference result: a list built afresh from the editor's whole text, which the list kept
    // edit by edit must equal.
    static QList<QString> Expected(QsciScintilla &AEditor)
    {
        TLineList lines;
        TEditorLineSync::AssignAll(AEditor, lines);
        return lines.ToStringList();
    }

private Q_SLOTS:
    void randomEditsKeepTheLinesInStep()
    {
        QsciScintilla editor;
        editor.setUtf8(true);
        TLineList lines;
        int failures = 0;
        // Every ApplyEdit that returns false is counted, so a step that only matched because the
        // list was rewritten still fails the test at the end.
        QObject::connect(&editor,
                         QOverload<int, int, const char *, int, int, int, int, int, int, int>::of(
                             &QsciScintillaBase::SCN_MODIFIED),
                         &editor,
                         [&](int APosition, int AType, const char *, int, int ALinesAdded, int, int,
                             int, int, int) {
                             // Only inserts and deletes change the lines; other kinds of
                             // modification notice go by without touching the list.
                             if (AType & (QsciScintillaBase::SC_MOD_INSERTTEXT |
                                          QsciScintillaBase::SC_MOD_DELETETEXT))
                                 failures += !TEditorLineSync::ApplyEdit(editor, lines, APosition,
                                                                         ALinesAdded);
                         });
        // Pieces chosen for the places where line counting goes wrong: every kind of line
        // end, a CR that meets a later LF, text without any, and non-ASCII text.
        const QList<QByteArray> pieces = {"a",      "\r\n",   "\n",       "\r",   "[Files]\r\n",
                                          "x\ny\n", "\r\r\n", "中文\r\n", "tail", ""};
        // A fixed seed replays the same edit sequence on each run, so the step number in a failure
        // message always points to the same edit.
        QRandomGenerator random(20261215);
        for (int step = 0; step < 3000; ++step) {
            const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const long position = RandomCaretPosition(editor, random);
            // About one step in three deletes, but only when there is text; on an empty editor the
            // step inserts instead.
            if (random.bounded(3) == 0 && length > 0)
                DeleteAFewCharacters(editor, random, position);
            else
                InsertAPiece(editor, random, position, pieces);
            // About one step in fifty undoes the last action, and the undo reaches the list
            // through the same notifications as a typed edit.
            if (random.bounded(50) == 0)
                editor.undo();
            // The check runs after every step, so a failure names the first step where the list
            // drifted.
            if (lines.ToStringList() != Expected(editor))
                QFAIL(qPrintable(QStringLiteral("out of step after step %1").arg(step)));
        }
        // The list matching the text is not enough: no edit may have needed ApplyEdit's
        // out-of-step path.
        QCOMPARE(failures, 0);
        QVERIFY(TEditorLineSync::InStep(editor, lines));
    }

    void aListOutOfStepIsRewritten()
    {
        QsciScintilla editor;
        editor.setText(QStringLiteral("a\r\nb\r\n"));
        TLineList lines;
        // The list starts with four unrelated lines, more than the editor's two.
        lines.SetText(u"something else\r\nentirely\r\nlonger\r\nthan it");
        // Inserting "x" at position 0 makes the text "xa\r\nb\r\n" with no lines added, which is
        // what ApplyEdit is told below.
        editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
        // ApplyEdit sees that the list does not match the editor and reports false.
        QVERIFY(!TEditorLineSync::ApplyEdit(editor, lines, 0, 0));
        // It still leaves the list equal to the editor's lines; the final line end adds no empty
        // third line.
        QCOMPARE(lines.ToStringList(), (QList<QString>{QStringLiteral("xa"), QStringLiteral("b")}));
    }

    void inStepComparesEveryLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("inStep");
        QTest::newRow("same") << "a\r\nb\r\n"
                              << "a\r\nb" << true;
        QTest::newRow("no final line end") << "a\r\nb"
                                           << "a\r\nb" << true;
        // LF line ends in the editor still match a list written with CR LF, so InStep does not
        // compare the kind of line end.
        QTest::newRow("LF ends") << "a\nb\n"
                                 << "a\r\nb" << true;
        QTest::newRow("one line differs") << "a\r\nb\r\n"
                                          << "a\r\nc" << false;
        // "a\r\n\r\n" has a blank second line, so it is not the same as the single line "a".
        QTest::newRow("a blank line more") << "a\r\n\r\n"
                                           << "a" << false;
        // An empty editor and an empty list count as in step.
        QTest::newRow("empty") << ""
                               << "" << true;
    }
    void inStepComparesEveryLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QFETCH(bool, inStep);
        QsciScintilla editor;
        editor.setUtf8(true);
        editor.setText(text);
        TLineList list;
        list.SetText(lines);
        QCOMPARE(TEditorLineSync::InStep(editor, list), inStep);
    }
};

QTEST_MAIN(TEditorLineSyncTest)
#include "TEditorLineSyncTest.moc"
