/*
 * Exercises the text search and replace functions against a fresh Scintilla editor in each test.
 * FindOrReplace opens a modal search or replace dialog, which a zero-delay timer answers once its
 * event loop runs. DoSearch searches directly with the settings held in the shared SearchState().
 * The user dialogs are swapped for a recorder, so error texts can be compared. Because
 * SearchState() outlives each call, init() resets it and the recorded messages before every test.
 * Positions are UTF-8 byte offsets, and selections are compared as (anchor, caret) pairs, so
 * direction counts.
 */
#include "mainwindow/TTextSearch.h"
#include "mainwindow/TTextSearchDialog.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;

namespace {

// Keeps the text of every information, warning and error message without marking its kind.
class TRecordingDialogs : public TUserDialogs
{
public:
    void Inform(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Warn(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Error(QWidget *, const QString &AText) override { Messages.append(AText); }
    QStringList Messages;
};

using Sci = QsciScintillaBase;

// The modal dialog FindOrReplace is about to show, answered once it is up: AAnswer sets its
// fields and reads what it needs; the dialog is then closed with OK or Cancel. Checks are made
// after FindOrReplace returns, so that a failing one cannot leave the dialog open.
void AnswerDialog(bool AOk, std::function<void(TTextSearchDialog &)> AAnswer)
{
    // A zero-delay timer fires only once an event loop runs, which here is the modal dialog's own
    // loop. The dialog is therefore already active when the lambda runs. If no search dialog is
    // the active modal widget, it returns without acting.
    QTimer::singleShot(0, [AOk, AAnswer] {
        auto *dialog = qobject_cast<TTextSearchDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        AAnswer(*dialog);
        const QString button = AOk ? QStringLiteral("btnOK") : QStringLiteral("btnCancel");
        // Finds the button by object name, so it depends on the dialog's buttons being named btnOK
        // and btnCancel.
        dialog->findChild<QPushButton *>(button)->click();
    });
}

long Send(QsciScintilla &AEditor, unsigned int AMessage, long AWParam = 0, long ALParam = 0)
{
    // The wParam is cast so that the (unsigned long, long) overload of SendScintilla is chosen.
    return AEditor.SendScintilla(AMessage, static_cast<unsigned long>(AWParam), ALParam);
}

void Select(QsciScintilla &AEditor, long AAnchor, long ACaret)
{
    Send(AEditor, Sci::SCI_SETSEL, AAnchor, ACaret);
}

QPair<long, long> Selection(QsciScintilla &AEditor)
{
    // Anchor first, then caret. (9, 6) means a selection running from 9 back to 6, as a backwards
    // match leaves it.
    return {Send(AEditor, Sci::SCI_GETANCHOR), Send(AEditor, Sci::SCI_GETCURRENTPOS)};
}

} // namespace

class TTextSearchTest : public QObject
{
    Q_OBJECT

private:
    TRecordingDialogs FDialogs;
    std::unique_ptr<QsciScintilla> FEditor;

    QsciScintilla &Editor(const QString &AText)
    {
        // Each call replaces the previous editor, so a reference from an earlier call must not be
        // used after the next one.
        FEditor = std::make_unique<QsciScintilla>();
        FEditor->setUtf8(true);
        FEditor->setText(AText);
        // Emptying the undo buffer and setting a save point make the loaded text count as
        // unmodified and not undoable. replaceAllIsOneUndoStep and replaceBySameTextChangesNothing
        // rely on this.
        Send(*FEditor, Sci::SCI_EMPTYUNDOBUFFER);
        Send(*FEditor, Sci::SCI_SETSAVEPOINT);
        return *FEditor;
    }

private slots:
    // The recorder is registered globally for the whole run, and cleanupTestCase clears it again
    // so the global does not outlive this object.
    void initTestCase() { SetUserDialogs(&FDialogs); }
    void cleanupTestCase() { SetUserDialogs(nullptr); }
    void init()
    {
        // SearchState() is shared across calls, so flags such as RegularExpression or
        // SelectionOnly would otherwise carry over into the next test.
        SearchState() = TSearchState{};
        FDialogs.Messages.clear();
    }

    void proposedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("caret inside a word") << "Source: \"a.exe\"" << 2 << 2 << "Source";
        QTest::newRow("caret just after a word") << "Source: \"a.exe\"" << 6 << 6 << "Source";
        // Caret 3 sits between a space and ";", which is no word. The dialog then proposes an
        // empty text rather than the earlier search text.
        QTest::newRow("caret on no word") << "a  ;  b" << 3 << 3 << "";
        QTest::newRow("selection in one line") << "Source: \"a.exe\"" << 2 << 9 << "urce: \"";
        // "first line\n" is 11 bytes, so 3..14 spans "st line\nDes". The caret at 14 is inside
        // "DestDir", and that word is proposed instead of a selection over two lines.
        QTest::newRow("selection over two lines")
            << "first line\nDestDir here" << 3 << 14 << "DestDir";
    }
    void proposedText()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, proposed);
        QsciScintilla &editor = Editor(text);
        Select(editor, anchor, caret);
        SearchState().SearchText = QStringLiteral("earlier");
        // The marker stays if no dialog ever appears, which makes the comparison fail.
        QString shown = QStringLiteral("<no dialog>");
        AnswerDialog(false, [&](TTextSearchDialog &ADialog) { shown = ADialog.SearchText(); });
        bool fromCaret = false;
        FindOrReplace(nullptr, editor, false, fromCaret);
        QCOMPARE(shown, proposed);
        // Cancel changes nothing.
        QCOMPARE(SearchState().SearchText, QStringLiteral("earlier"));
        QCOMPARE(fromCaret, false);
    }

    // Every match goes without a question; the next Replace has nothing left and reports so.
    void replaceAllThenNothingLeft()
    {
        QsciScintilla &editor = Editor(QStringLiteral("a banana\nAnd a cat\n"));
        // "a banana\nAnd a cat\n" holds 7 a's in either case and 1 b, so 8 b's are expected after
        // the replace.
        const int count = editor.text().count(QLatin1Char('a'), Qt::CaseInsensitive);
        const auto answer = [](TTextSearchDialog &ADialog) {
            ADialog.SetSearchText(QStringLiteral("a"));
            ADialog.SetSearchFromCursor(false);
            // With the replace flag set, FindOrReplace shows the replace dialog, so the downcast
            // reaches its replace field.
            static_cast<TTextReplaceDialog &>(ADialog).SetReplaceText(QStringLiteral("b"));
        };
        // The dialog's unchecked "from cursor" box decides the search. The flag is still true
        // afterwards.
        bool fromCaret = true;
        AnswerDialog(true, answer);
        FindOrReplace(nullptr, editor, true, fromCaret);
        QCOMPARE(editor.text(), QStringLiteral("b bbnbnb\nbnd b cbt\n"));
        QCOMPARE(editor.text().count(QLatin1Char('b')), count + 1);
        QVERIFY(fromCaret);
        // Each history holds just the text used this time, since it started empty.
        QCOMPARE(SearchState().SearchHistory, QStringLiteral("a"));
        QCOMPARE(SearchState().ReplaceHistory, QStringLiteral("b"));

        AnswerDialog(true, answer);
        FindOrReplace(nullptr, editor, true, fromCaret);
        QCOMPARE(editor.text(), QStringLiteral("b bbnbnb\nbnd b cbt\n"));
        // A second replace finds nothing, and a failed search leaves no selection.
        QVERIFY(!DoSearch(editor, true, false, false));
        QCOMPARE(editor.selectedText(), QString());
    }

    // From the caret, Replace takes in the match that Find has just selected, and counts what
    // it replaced.
    void replaceFromTheCaretTakesTheSelectedMatch()
    {
        QsciScintilla &editor = Editor(QStringLiteral("x foo foo foo"));
        // In "x foo foo foo" the first "foo" is bytes 2..5. Taking it in gives 3 replacements
        // rather than the 2 after the caret.
        Select(editor, 2, 5); // the first "foo", as Find leaves it
        AnswerDialog(true, [](TTextSearchDialog &ADialog) {
            ADialog.SetSearchText(QStringLiteral("foo"));
            ADialog.SetSearchFromCursor(true);
            ADialog.SetSearchBackwards(false);
            static_cast<TTextReplaceDialog &>(ADialog).SetReplaceText(QStringLiteral("bar"));
        });
        bool fromCaret = false;
        QVERIFY(FindOrReplace(nullptr, editor, true, fromCaret));
        QCOMPARE(editor.text(), QStringLiteral("x bar bar bar"));
        QCOMPARE(SearchState().Replaced, 3);

        AnswerDialog(false, [](TTextSearchDialog &) {});
        // A cancelled dialog runs no search, and FindOrReplace returns false.
        QVERIFY2(!FindOrReplace(nullptr, editor, true, fromCaret), "cancelled: nothing ran");
    }

    void backwardsThenFindNextGoesForward()
    {
        QsciScintilla &editor = Editor(QStringLiteral("foo 1 foo 2 foo 3 foo"));
        // Byte 12 is the start of the third "foo". Searching backwards selects the one at 6..9,
        // with the caret at its start.
        Select(editor, 12, 12);
        AnswerDialog(true, [](TTextSearchDialog &ADialog) {
            ADialog.SetSearchText(QStringLiteral("foo"));
            ADialog.SetSearchBackwards(true);
        });
        bool fromCaret = false;
        FindOrReplace(nullptr, editor, false, fromCaret);
        QCOMPARE(Selection(editor), qMakePair(9L, 6L));
        QVERIFY(fromCaret);
        // The dialog's direction is kept in SearchState, but DoSearch takes its direction from its
        // own argument, so the next calls go forward from the selection's end at 9.
        QVERIFY(SearchState().Backwards);

        QVERIFY(DoSearch(editor, false, false, fromCaret));
        QCOMPARE(Selection(editor), qMakePair(12L, 15L));
        QVERIFY(DoSearch(editor, false, false, fromCaret));
        QCOMPARE(Selection(editor), qMakePair(18L, 21L));
        // Nothing after the last: the selection collapses to its end.
        QVERIFY(!DoSearch(editor, false, false, fromCaret));
        QCOMPARE(Selection(editor), qMakePair(21L, 21L));
    }

    // An empty match at the caret would otherwise be found again on every Find next.
    void findNextPassesEmptyMatchAtCaret()
    {
        // Lines start at 0, 3 and 6. The caret starts at 0, where "^" matches empty and is passed
        // over. The search then finds 3 and 6, and does not wrap back to 0.
        QsciScintilla &editor = Editor(QStringLiteral("ab\ncd\nef"));
        SearchState().RegularExpression = true;
        SearchState().SearchText = QStringLiteral("^");
        for (long lineStart : {3L, 6L}) {
            QVERIFY(DoSearch(editor, false, false, true));
            QCOMPARE(Selection(editor), qMakePair(lineStart, lineStart));
        }
        QVERIFY(!DoSearch(editor, false, false, true));
    }

    void notFoundCollapsesSelection_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<long>("caret");
        QTest::newRow("forward: to the end") << false << 5L;
        // Selection 2..5 collapses to 5 when a forward search fails and to 2 when a backwards one
        // fails.
        QTest::newRow("backwards: to the start") << true << 2L;
    }
    void notFoundCollapsesSelection()
    {
        QFETCH(bool, backwards);
        QFETCH(long, caret);
        QsciScintilla &editor = Editor(QStringLiteral("abcdefgh"));
        Select(editor, 2, 5);
        SearchState().SearchText = QStringLiteral("zzz");
        QVERIFY(!DoSearch(editor, false, backwards, false));
        QCOMPARE(Selection(editor), qMakePair(caret, caret));
    }

    void history_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Twelve entries t0..t11 are built, then cut to the first ten for the expected lists.
        QStringList ten;
        for (int i = 0; i < 12; ++i)
            ten.append(QStringLiteral("t%1").arg(i));
        const QString twelve = ten.join(QStringLiteral("\r\n"));
        ten = ten.mid(0, 10);
        QTest::newRow("first entry") << ""
                                     << "x"
                                     << "x";
        QTest::newRow("new text on top") << "a\r\nb"
                                         << "c"
                                         << "c\r\na\r\nb";
        QTest::newRow("known text moves up, letter case ignored") << "a\r\nb\r\nc"
                                                                  << "B"
                                                                  << "B\r\na\r\nc";
        QTest::newRow("already on top") << "a\r\nb"
                                        << "a"
                                        << "a\r\nb";
        QTest::newRow("empty text leaves the list") << "a\r\nb"
                                                    << ""
                                                    << "a\r\nb";
        // With nothing typed, only the first ten of the twelve stored entries come back.
        QTest::newRow("at most ten handed back")
            << twelve << "" << ten.join(QStringLiteral("\r\n"));
        QTest::newRow("the tenth drops out")
            << twelve << "new"
            << (QStringList{QStringLiteral("new")} + ten.mid(0, 9)).join(QStringLiteral("\r\n"));
        // "T11" matches the stored t11 without regard to case, although t11 lies past the first
        // ten. It goes on top in its typed case, followed by t0..t8.
        QTest::newRow("an eleventh moves up")
            << twelve << "T11"
            << (QStringList{QStringLiteral("T11")} + ten.mid(0, 9)).join(QStringLiteral("\r\n"));
        // Entries split on bare line feeds, the empty one after the last line feed is dropped, and
        // the rest is rejoined with CRLF.
        QTest::newRow("line feeds alone") << "a\nb\n"
                                          << ""
                                          << "a\r\nb";
    }
    void history()
    {
        QFETCH(QString, history);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Both drop-downs of the replace dialog follow the same rule.
        TTextReplaceDialog dialog;
        dialog.SetSearchText(typed);
        dialog.SetSearchTextHistory(history);
        dialog.SetReplaceText(typed);
        dialog.SetReplaceTextHistory(history);
        QCOMPARE(dialog.SearchText(), typed);
        // Accepting is what folds the typed text into both histories. historyUnchangedOnCancel
        // shows reject leaves them as set.
        dialog.accept();
        QCOMPARE(dialog.SearchTextHistory(), expected);
        QCOMPARE(dialog.ReplaceTextHistory(), expected);
        QCOMPARE(dialog.SearchText(), typed);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    void historyUnchangedOnCancel()
    {
        TTextSearchDialog dialog;
        dialog.SetSearchTextHistory(QStringLiteral("a\r\nb"));
        dialog.SetSearchText(QStringLiteral("c"));
        dialog.reject();
        QCOMPARE(dialog.SearchTextHistory(), QStringLiteral("a\r\nb"));
    }

    void regularExpressionBoxOpensUnchecked()
    {
        // In "x fooo y fo z", "fooo" is bytes 2..6 and "fo" is 9..11.
        QsciScintilla &editor = Editor(QStringLiteral("x fooo y fo z"));
        AnswerDialog(true, [](TTextSearchDialog &ADialog) {
            ADialog.SetSearchText(QStringLiteral("fo+"));
            ADialog.SetSearchRegularExpression(true);
            ADialog.SetSearchFromCursor(false);
        });
        bool fromCaret = true;
        FindOrReplace(nullptr, editor, false, fromCaret);
        QCOMPARE(Selection(editor), qMakePair(2L, 6L));

        bool boxChecked = true;
        bool wasAsked = false;
        AnswerDialog(false, [&](TTextSearchDialog &ADialog) {
            wasAsked = true;
            boxChecked =
                ADialog.findChild<QCheckBox *>(QStringLiteral("cbRegularExpression"))->isChecked();
        });
        FindOrReplace(nullptr, editor, false, fromCaret);
        QVERIFY(wasAsked);
        // The box opens unchecked, but the cancelled dialog does not clear RegularExpression in
        // SearchState. The later DoSearch calls still use "fo+" as a pattern.
        QVERIFY(!boxChecked);

        // Moves the caret back to the start, so the search begins again from the first match.
        Select(editor, 0, 0);
        QVERIFY(DoSearch(editor, false, false, fromCaret));
        QCOMPARE(Selection(editor), qMakePair(2L, 6L));
        QVERIFY(DoSearch(editor, false, false, fromCaret));
        QCOMPARE(Selection(editor), qMakePair(9L, 11L));
    }

    void invalidRegularExpression_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("find") << false;
        QTest::newRow("replace") << true;
    }
    void invalidRegularExpression()
    {
        QFETCH(bool, replace);
        QsciScintilla &editor = Editor(QStringLiteral("fo(o) bar"));
        SearchState().RegularExpression = true;
        SearchState().SearchText = QStringLiteral("fo(");
        SearchState().ReplaceText = QStringLiteral("x");
        QVERIFY(!DoSearch(editor, replace, false, false));
        // The message text is the library's own, followed by the pattern.
        QCOMPARE(FDialogs.Messages, QStringList{QStringLiteral("正则表达式无效：fo(")});
        QCOMPARE(editor.text(), QStringLiteral("fo(o) bar"));
        // The editor's search works again afterwards.
        SearchState().SearchText = QStringLiteral("ba.");
        // A valid pattern works after the invalid one. For the replace row, "bar" becomes "x".
        QVERIFY(DoSearch(editor, replace, false, false));
    }

    // Replacements of regular expressions, patterns matching the empty string among them: each
    // replace ends, and an empty match is replaced once.
    void regularExpressionReplace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        // "x*" matches empty at 0, then "x" at 1, then empty again at 2 before "b", then empty at
        // the end. That gives four dashes around "a" and "b".
        QTest::newRow("empty and non-empty matches") << "axb"
                                                     << "x*"
                                                     << "-"
                                                     << "-a--b-";
        // The empty line after the final line feed starts a line too, so it also gets ">".
        QTest::newRow("line starts") << "ab\ncd\n"
                                     << "^"
                                     << ">"
                                     << ">ab\n>cd\n>";
        QTest::newRow("line ends") << "ab\ncd"
                                   << "$"
                                   << ";"
                                   << "ab;\ncd;";
        QTest::newRow("empty text") << ""
                                    << "q*"
                                    << "!"
                                    << "!";
        QTest::newRow("groups") << "a=1 b=2"
                                << "(\\w)=(\\w)"
                                << "\\2:\\1"
                                << "1:a 2:b";
        QTest::newRow("whole match and escapes") << "abc"
                                                 << "b"
                                                 << "[\\0]\\t\\\\"
                                                 << "a[b]\t\\c";
        // Matches of a multi-byte character are bracketed whole, and text after them is left
        // alone.
        QTest::newRow("non-ASCII") << "中文 中 文"
                                   << "中+"
                                   << "<\\0>"
                                   << "<中>文 <中> 文";
    }
    void regularExpressionReplace()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QsciScintilla &editor = Editor(text);
        SearchState().RegularExpression = true;
        SearchState().SearchText = pattern;
        SearchState().ReplaceText = replacement;
        QVERIFY(DoSearch(editor, true, false, false));
        QCOMPARE(editor.text(), expected);
    }

    void replaceAllIsOneUndoStep()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Source: \"file%1\"; Flags: ignoreversion\n").arg(i);
        QsciScintilla &editor = Editor(text);
        SearchState().SearchText = QStringLiteral("ignoreversion");
        SearchState().ReplaceText = QStringLiteral("x");
        QVERIFY(DoSearch(editor, true, false, false));
        QCOMPARE(editor.text().count(QStringLiteral("ignoreversion")), 0);
        QCOMPARE(editor.text().count(QStringLiteral("Flags: x\n")), 200);
        // The last replacement is selected.
        const long end = Send(editor, Sci::SCI_GETLENGTH) - 1;
        // The text ends "x\n", so end is the byte of the final line feed and (end - 1, end) spans
        // the last "x".
        QCOMPARE(Selection(editor), qMakePair(end - 1, end));
        editor.undo();
        QCOMPARE(editor.text(), text);
        // All 200 replacements undo in one step, and nothing is left to undo, since Editor()
        // emptied the buffer.
        QVERIFY(!editor.isUndoAvailable());
    }

    void replaceBySameTextChangesNothing()
    {
        QsciScintilla &editor = Editor(QStringLiteral("abc abc"));
        SearchState().RegularExpression = true;
        // Every match, empty or not, is replaced by itself, so no change is recorded: no
        // modification and no undo step.
        SearchState().SearchText = QStringLiteral("b|x*");
        SearchState().ReplaceText = QStringLiteral("\\0");
        QVERIFY(DoSearch(editor, true, false, false));
        QCOMPARE(editor.text(), QStringLiteral("abc abc"));
        QVERIFY(!editor.isModified());
        QVERIFY(!editor.isUndoAvailable());
    }

    // The scope of a replace: whole text, from the caret in either direction, or the selection.
    void replaceScope_data()
    {
        QTest::addColumn<bool>("selectionOnly");
        QTest::addColumn<bool>("fromCaret");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("anchorAfter");
        QTest::addColumn<int>("caretAfter");
        // "a a\na a\na a": the lines start at 0, 4 and 8.
        QTest::newRow("whole text")
            << false << false << false << 5 << 5 << "b b\nb b\nb b" << 10 << 11;
        QTest::newRow("from the caret on")
            << false << true << false << 4 << 4 << "a a\nb b\nb b" << 10 << 11;
        // Caret 7 takes in the a's at 0, 2, 4 and 6. Going backwards, the last one replaced is at
        // 0, selected from 1 back to 0.
        QTest::newRow("back from the caret")
            << false << true << true << 7 << 7 << "b b\nb b\na a" << 1 << 0;
        QTest::newRow("selection") << true << true << false << 4 << 7 << "a a\nb b\na a" << 4 << 7;
        // Only the selected "a a" on the middle line changes, and the selection keeps its
        // backwards direction (7, 4).
        QTest::newRow("selection backwards")
            << true << false << true << 7 << 4 << "a a\nb b\na a" << 7 << 4;
        // With an empty selection, SelectionOnly falls back to the whole text.
        QTest::newRow("selection only without a selection")
            << true << false << false << 4 << 4 << "b b\nb b\nb b" << 10 << 11;
    }
    void replaceScope()
    {
        QFETCH(bool, selectionOnly);
        QFETCH(bool, fromCaret);
        QFETCH(bool, backwards);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QFETCH(int, anchorAfter);
        QFETCH(int, caretAfter);
        QsciScintilla &editor = Editor(QStringLiteral("a a\na a\na a"));
        Select(editor, anchor, caret);
        SearchState().SelectionOnly = selectionOnly;
        SearchState().SearchText = QStringLiteral("a");
        SearchState().ReplaceText = QStringLiteral("b");
        QVERIFY(DoSearch(editor, true, backwards, fromCaret));
        QCOMPARE(editor.text(), expected);
        QCOMPARE(Selection(editor), qMakePair(long(anchorAfter), long(caretAfter)));
    }

    void findInSelection_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<long>("anchor");
        QTest::addColumn<long>("caret");
        QTest::newRow("forward: the first in the selection") << false << 4L << 5L;
        // Inside selection 4..7, a forward search selects the "a" at 4..5. A backwards one selects
        // the "a" at 6..7, with the caret at its start.
        QTest::newRow("backwards: the last in the selection") << true << 7L << 6L;
    }
    void findInSelection()
    {
        QFETCH(bool, backwards);
        QFETCH(long, anchor);
        QFETCH(long, caret);
        QsciScintilla &editor = Editor(QStringLiteral("a a\na a\na a"));
        Select(editor, 4, 7);
        SearchState().SelectionOnly = true;
        SearchState().SearchText = QStringLiteral("a");
        QVERIFY(DoSearch(editor, false, backwards, true));
        QCOMPARE(Selection(editor), qMakePair(anchor, caret));
    }

    void wholeWordsAndCase_data()
    {
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << false << false << false << "X Xs X";
        // Whole words leaves "dirs" alone. Matching ignores case unless caseSensitive is set,
        // which spares "Dir".
        QTest::newRow("plain, whole words") << false << true << false << "X dirs X";
        QTest::newRow("plain, case") << false << false << true << "Dir Xs X";
        QTest::newRow("regex, whole words") << true << true << false << "X dirs X";
        QTest::newRow("regex, whole words and case") << true << true << true << "Dir dirs X";
    }
    void wholeWordsAndCase()
    {
        QFETCH(bool, regularExpression);
        QFETCH(bool, wholeWords);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        QsciScintilla &editor = Editor(QStringLiteral("Dir dirs dir"));
        SearchState().RegularExpression = regularExpression;
        SearchState().WholeWords = wholeWords;
        SearchState().CaseSensitive = caseSensitive;
        SearchState().SearchText = QStringLiteral("dir");
        SearchState().ReplaceText = QStringLiteral("X");
        QVERIFY(DoSearch(editor, true, false, false));
        QCOMPARE(editor.text(), expected);
    }
};

QTEST_MAIN(TTextSearchTest)
#include "TTextSearchTest.moc"
