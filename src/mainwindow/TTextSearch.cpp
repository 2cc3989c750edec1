/*
 * Runs Find and Replace on a QScintilla editor. FindOrReplace shows the find or replace dialog,
 * copies the answers into the program-wide search state and calls DoSearch, which Find next also
 * calls directly. DoSearch derives the scope from the selection and the state, turns the options
 * into Scintilla search flags and a UTF-8 pattern, and hands a TTargetSearch to FindOne or
 * ReplaceAll. Both of these drive Scintilla's target search. ReplaceAll gathers every match first,
 * builds the replaced span in memory and writes it as one edit. Outcomes come back as TFound, so
 * only DoSearch beeps or reports a bad pattern.
 */
#include "mainwindow/TTextSearch.h"

#include "mainwindow/TTextSearchDialog.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace Kestrin {

namespace {

using Sci = QsciScintillaBase;

long Send(const QsciScintilla &AEditor, unsigned int AMessage, long AWParam = 0, long ALParam = 0)
{
    // wParam is passed as unsigned long, the type SendScintilla takes for it.
    return AEditor.SendScintilla(AMessage, static_cast<unsigned long>(AWParam), ALParam);
}

struct TMatch
{
    long Start;
    long End;
};

enum class TFound { Match, None, BadPattern };

// Scintilla's own search over one target range; AFrom > ATo searches backwards and finds the
// last match in the range.
class TTargetSearch
{
public:
    TTargetSearch(QsciScintilla &AEditor, const QByteArray &APattern)
        : FEditor(AEditor),
          FPattern(APattern)
    {
    }

    TFound Find(long AFrom, long ATo, TMatch &AMatch)
    {
        // On a match Scintilla moves the target to the matched text, and the match bounds are read
        // from there.
        Send(FEditor, Sci::SCI_SETTARGETRANGE, AFrom, ATo);
        const long found = FEditor.SendScintilla(Sci::SCI_SEARCHINTARGET,
                                                 static_cast<unsigned long>(FPattern.size()),
                                                 FPattern.constData());
        if (found < 0) {
            // A pattern std::regex rejects is not found either; only the status tells them apart.
            if (Send(FEditor, Sci::SCI_GETSTATUS) == Sci::SC_STATUS_WARNREGEX) {
                // Resets the status, so a later search does not see this warning.
                Send(FEditor, Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
                return TFound::BadPattern;
            }
            return TFound::None;
        }
        AMatch = {Send(FEditor, Sci::SCI_GETTARGETSTART), Send(FEditor, Sci::SCI_GETTARGETEND)};
        return TFound::Match;
    }

private:
    QsciScintilla &FEditor;
    QByteArray FPattern;
};

// A regular expression's replacement, taken apart once: literal bytes and group references, as
// Scintilla's SCI_REPLACETARGETRE reads it.
struct TReplacementPiece
{
    QByteArray Literal;
    // The number of a referenced group, 0 for the whole match; -1 for a piece of literal bytes
    // only.
    int Group = -1;
};

std::vector<TReplacementPiece> ParseReplacement(const QByteArray &AText)
{
    // Starts with one empty literal piece; each reference adds its own piece and a fresh literal
    // one, so "a\1b" becomes {"a", -1}, {"", 1}, {"b", -1}.
    std::vector<TReplacementPiece> pieces(1);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        const char next = i + 1 < AText.size() ? AText[i + 1] : '\0';
        // An ordinary byte, or a backslash as the last byte, is kept as it is.
        if (c != '\\' || next == '\0') {
            pieces.back().Literal += c;
            continue;
        }
        if (next >= '0' && next <= '9') {
            pieces.push_back({{}, next - '0'});
            pieces.push_back({});
            ++i;
            continue;
        }
        // Pairs of an escape letter and the byte it stands for, read two at a time up to the
        // terminating NUL.
        static const char Escapes[] = "a\ab\bf\fn\nr\rt\tv\v\\\\";
        const char *escape = nullptr;
        for (const char *e = Escapes; *e; e += 2) {
            if (*e == next)
                escape = e + 1;
        }
        if (escape) {
            pieces.back().Literal += *escape;
            ++i;
        } else {
            // An unknown escape keeps its backslash, and the byte after it is added on the next
            // pass, so "\q" stays "\q".
            pieces.back().Literal += c;
        }
    }
    return pieces;
}

bool UsesGroups(const std::vector<TReplacementPiece> &APieces)
{
    for (const TReplacementPiece &piece : APieces) {
        // Only references to groups 1 to 9 count; \0, the whole match, is copied from the document
        // text by ReplaceAll.
        if (piece.Group > 0)
            return true;
    }
    return false;
}

// The groups of the last match are only known to the editor until its next search.
QByteArray Substitute(const QsciScintilla &AEditor, const std::vector<TReplacementPiece> &APieces)
{
    QByteArray out;
    for (const TReplacementPiece &piece : APieces) {
        out += piece.Literal;
        if (piece.Group < 0)
            continue;
        // The first call, without a buffer, answers the group's length; the second fills a buffer
        // one byte longer for the terminating NUL.
        const long length = AEditor.SendScintilla(
            Sci::SCI_GETTAG, static_cast<unsigned long>(piece.Group), static_cast<long>(0));
        if (length <= 0)
            continue;
        QByteArray group(length + 1, '\0');
        AEditor.SendScintilla(Sci::SCI_GETTAG, static_cast<unsigned long>(piece.Group),
                              group.data());
        out.append(group.constData(), length);
    }
    return out;
}

long PositionAfter(const QsciScintilla &AEditor, long APosition)
{
    return Send(AEditor, Sci::SCI_POSITIONAFTER, APosition);
}

void SelectMatch(QsciScintilla &AEditor, long AAnchor, long ACaret)
{
    Send(AEditor, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY,
         Send(AEditor, Sci::SCI_LINEFROMPOSITION, ACaret));
    Send(AEditor, Sci::SCI_SETSEL, AAnchor, ACaret);
}

void ReportBadPattern(QsciScintilla &AEditor, const QString &APattern)
{
    UserDialogs().Error(&AEditor, QStringLiteral("正则表达式无效：%1").arg(APattern));
}

struct TScope
{
    long Start;
    long End;
    bool Selection;
};

// Every match in the scope, replaced at once: each single edit of a long text costs the editor
// a conversion of all the text before it, so the replaced span is built here and put in one go.
TFound ReplaceAll(QsciScintilla &AEditor, TTargetSearch &ASearch, const TScope &AScope,
                  bool ARegularExpression, bool ABackwards)
{
    // A plain (non-regex) replace text is one literal piece, with no escapes or references.
    const QByteArray replaceText = SearchState().ReplaceText.toUtf8();
    const std::vector<TReplacementPiece> pieces =
        ARegularExpression ? ParseReplacement(replaceText)
                           : std::vector<TReplacementPiece>{{replaceText, -1}};
    // With group references, each replacement has to be built right after its own Find, while the
    // editor still holds that match's groups.
    const bool perMatch = UsesGroups(pieces);

    std::vector<TMatch> matches;
    std::vector<QByteArray> substituted;
    long from = AScope.Start;
    TMatch match{};
    while (from <= AScope.End) {
        const TFound found = ASearch.Find(from, AScope.End, match);
        if (found == TFound::BadPattern) {
            return found;
        }
        if (found == TFound::None)
            break;
        matches.push_back(match);
        if (perMatch)
            substituted.push_back(Substitute(AEditor, pieces));
        // After a non-empty match the next search starts at its end, so matches never overlap.
        if (match.End > match.Start) {
            from = match.End;
            continue;
        }
        // An empty match moves on by one character; at the document end there is no next position
        // and the loop ends.
        const long after = PositionAfter(AEditor, match.End);
        if (after <= match.End)
            break;
        from = after;
    }
    // Set even when nothing matched, so a Replace without a match reports 0.
    SearchState().Replaced = int(matches.size());
    if (matches.empty())
        return TFound::None;

    const long spanStart = matches.front().Start;
    const long spanEnd = matches.back().End;
    // The document as one contiguous buffer; it is read only before the replacement below changes
    // the text.
    const char *text =
        static_cast<const char *>(AEditor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    QByteArray span;
    // The reserve estimate is the old span plus one replace text per match.
    span.reserve(spanEnd - spanStart + qsizetype(matches.size()) * replaceText.size());
    long copied = spanStart;
    qsizetype firstLength = 0;
    qsizetype lastOffset = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const TMatch &m = matches[i];
        // Copies the unmatched text between the previous match and this one; for the first match
        // this is empty, since copied starts at its start.
        span.append(text + copied, m.Start - copied);
        // Where the latest replacement starts in the span, for the final selection.
        lastOffset = span.size();
        if (perMatch) {
            span += substituted[i];
        } else {
            for (const TReplacementPiece &piece : pieces) {
                span += piece.Literal;
                // Group 0, the whole match, is copied from the document; other groups occur only
                // when perMatch is set.
                if (piece.Group == 0)
                    span.append(text + m.Start, m.End - m.Start);
            }
        }
        // No text comes before the first match in the span, so this is the first replacement's
        // length.
        if (i == 0)
            firstLength = span.size();
        copied = m.End;
    }
    const qsizetype lastLength = span.size() - lastOffset;

    // Replacing every match by itself leaves the document unmodified and the undo list as it was.
    if (span != QByteArrayView(text + spanStart, spanEnd - spanStart)) {
        Send(AEditor, Sci::SCI_BEGINUNDOACTION);
        Send(AEditor, Sci::SCI_SETTARGETRANGE, spanStart, spanEnd);
        AEditor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(span.size()),
                              span.constData());
        Send(AEditor, Sci::SCI_ENDUNDOACTION);
    }

    // Example: three 3-byte matches each replaced by 5 bytes give delta 6, so a selection scope of
    // 0 to 100 is reselected as 0 to 106.
    const long delta = long(span.size()) - (spanEnd - spanStart);
    if (AScope.Selection) {
        // Kept as the scope of a following replace, now with its changed end.
        if (ABackwards)
            SelectMatch(AEditor, AScope.End + delta, AScope.Start);
        else
            SelectMatch(AEditor, AScope.Start, AScope.End + delta);
    } else if (ABackwards) {
        // Backwards selects the first replacement, with the caret at its start.
        SelectMatch(AEditor, spanStart + long(firstLength), spanStart);
    } else {
        const long lastStart = spanStart + long(lastOffset);
        SelectMatch(AEditor, lastStart, lastStart + long(lastLength));
    }
    return TFound::Match;
}

// The first match in the search direction, selected with the caret at its far end.
TFound FindOne(QsciScintilla &AEditor, TTargetSearch &ASearch, const TScope &AScope,
               bool ABackwards, bool AFromCaret)
{
    // Backwards runs from the scope end down to its start; with the target start after its end,
    // Scintilla finds the last match.
    const long from = ABackwards ? AScope.End : AScope.Start;
    const long to = ABackwards ? AScope.Start : AScope.End;
    TMatch match{};
    TFound result = ASearch.Find(from, to, match);
    // An empty match where the last search left the caret would be found again and again.
    if (result == TFound::Match && match.Start == match.End && match.Start == from && AFromCaret &&
        !AScope.Selection) {
        // Steps one character past the empty match; where no step is possible, the search has no
        // match.
        const long next = ABackwards ? Send(AEditor, Sci::SCI_POSITIONBEFORE, from)
                                     : PositionAfter(AEditor, from);
        result = next == from ? TFound::None : ASearch.Find(next, to, match);
    }
    if (result != TFound::Match)
        return result;
    if (ABackwards)
        SelectMatch(AEditor, match.End, match.Start);
    else
        SelectMatch(AEditor, match.Start, match.End);
    return result;
}

QString ProposedText(QsciScintilla &AEditor)
{
    const long start = Send(AEditor, Sci::SCI_GETSELECTIONSTART);
    const long end = Send(AEditor, Sci::SCI_GETSELECTIONEND);
    // A selection within one line is proposed as it is; a selection over several lines, or none,
    // gives the word at the caret instead.
    if (start != end && Send(AEditor, Sci::SCI_LINEFROMPOSITION, start) ==
                            Send(AEditor, Sci::SCI_LINEFROMPOSITION, end))
        return AEditor.selectedText();
    const long caret = Send(AEditor, Sci::SCI_GETCURRENTPOS);
    // Only word characters count; with the caret outside any word, start and end meet and the
    // proposal is empty.
    const long wordStart = Send(AEditor, Sci::SCI_WORDSTARTPOSITION, caret, 1);
    const long wordEnd = Send(AEditor, Sci::SCI_WORDENDPOSITION, caret, 1);
    return AEditor.text(int(wordStart), int(wordEnd));
}

} // namespace

TSearchState &SearchState()
{
    // Created on the first call and kept for the rest of the run.
    static TSearchState state;
    return state;
}

bool DoSearch(QsciScintilla &AEditor, bool AReplace, bool ABackwards, bool AFromCaret)
{
    const TSearchState &state = SearchState();
    const long selectionStart = Send(AEditor, Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = Send(AEditor, Sci::SCI_GETSELECTIONEND);

    TScope scope{0, Send(AEditor, Sci::SCI_GETLENGTH), false};
    // Selection-only is ignored when nothing is selected; the scope then follows AFromCaret.
    if (state.SelectionOnly && selectionStart != selectionEnd) {
        // The caret is at one end of the selection: searching from it would leave nothing.
        scope = {selectionStart, selectionEnd, true};
    } else if (AFromCaret) {
        // Find goes on from the far side of the selection, so that a match just found
        // (selected) is passed; Replace takes that match in, as the user sees it selected.
        if (ABackwards)
            scope.End = AReplace ? selectionEnd : selectionStart;
        else
            scope.Start = AReplace ? selectionStart : selectionEnd;
    }

    int flags = state.CaseSensitive ? Sci::SCFIND_MATCHCASE : 0;
    QByteArray pattern = state.SearchText.toUtf8();
    // Example: with whole words, "foo|bar" becomes "\b(?:foo|bar)\b", so the word rule applies to
    // each alternative.
    if (state.RegularExpression) {
        flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
        // Scintilla applies its whole-word rule to plain searches only.
        if (state.WholeWords && !pattern.isEmpty())
            pattern = "\\b(?:" + pattern + ")\\b";
    } else if (state.WholeWords) {
        flags |= Sci::SCFIND_WHOLEWORD;
    }

    TFound result = TFound::None;
    // Reset before searching, so an empty pattern or a Find leaves it at 0.
    SearchState().Replaced = 0;
    // An empty pattern searches nothing and ends as no match, with the beep.
    if (!pattern.isEmpty()) {
        Send(AEditor, Sci::SCI_SETSEARCHFLAGS, flags);
        TTargetSearch search(AEditor, pattern);
        result = AReplace ? ReplaceAll(AEditor, search, scope, state.RegularExpression, ABackwards)
                          : FindOne(AEditor, search, scope, ABackwards, AFromCaret);
    }
    if (result == TFound::BadPattern) {
        ReportBadPattern(AEditor, state.SearchText);
        return false;
    }
    if (result == TFound::None) {
        QApplication::beep();
        // Collapses the selection to the end that the search moved away from.
        Send(AEditor, Sci::SCI_GOTOPOS, ABackwards ? selectionStart : selectionEnd);
        return false;
    }
    return true;
}

bool FindOrReplace(QWidget *AParent, QsciScintilla &AEditor, bool AReplace, bool &AFromCaret)
{
    TSearchState &state = SearchState();
    // The dialog is owned through its base type; replaceDialog is a non-owning alias for the
    // replace-only setters and getters.
    std::unique_ptr<TTextSearchDialog> dialog;
    TTextReplaceDialog *replaceDialog = nullptr;
    if (AReplace) {
        auto replace = std::make_unique<TTextReplaceDialog>(AParent);
        replaceDialog = replace.get();
        dialog = std::move(replace);
    } else {
        dialog = std::make_unique<TTextSearchDialog>(AParent);
    }

    dialog->SetSearchBackwards(state.Backwards);
    dialog->SetSearchCaseSensitive(state.CaseSensitive);
    dialog->SetSearchFromCursor(state.FromCaret);
    dialog->SetSearchInSelectionOnly(state.SelectionOnly);
    dialog->SetSearchText(state.TextAtCaret ? ProposedText(AEditor) : state.SearchText);
    dialog->SetSearchTextHistory(state.SearchHistory);
    if (replaceDialog) {
        replaceDialog->SetReplaceText(state.ReplaceText);
        replaceDialog->SetReplaceTextHistory(state.ReplaceHistory);
    }
    dialog->SetSearchWholeWords(state.WholeWords);
    // The regular-expression box always opens unchecked; the state keeps the last choice.

    if (dialog->exec() != QDialog::Accepted)
        return false;

    state.Backwards = dialog->SearchBackwards();
    state.CaseSensitive = dialog->SearchCaseSensitive();
    state.FromCaret = dialog->SearchFromCursor();
    state.SelectionOnly = dialog->SearchInSelectionOnly();
    state.WholeWords = dialog->SearchWholeWords();
    state.RegularExpression = dialog->SearchRegularExpression();
    state.SearchText = dialog->SearchText();
    state.SearchHistory = dialog->SearchTextHistory();
    if (replaceDialog) {
        state.ReplaceText = replaceDialog->ReplaceText();
        state.ReplaceHistory = replaceDialog->ReplaceTextHistory();
    }
    // Destroys the dialog before searching, so it is gone when the search selects text or reports
    // an error.
    dialog.reset();

    AFromCaret = state.FromCaret;
    // The dialog was answered with an empty text; AFromCaret still takes the dialog's choice.
    if (state.SearchText.isEmpty())
        return false;
    DoSearch(AEditor, AReplace, state.Backwards, AFromCaret);
    // Set whatever DoSearch found, so a following Find next continues from the caret.
    AFromCaret = true;
    return true;
}

} // namespace Kestrin
