#pragma once

#include <QString>

class QWidget;
class QsciScintilla;

namespace Kestrin {

// The choices and texts of Find and Replace, kept while the program runs and never saved.
// Histories are lines joined with CR LF, most recent first.
struct TSearchState
{
    bool Backwards = false;
    bool CaseSensitive = false;
    bool FromCaret = true;
    bool SelectionOnly = false;
    // The dialog proposes the selected text or the word at the caret.
    bool TextAtCaret = true;
    bool WholeWords = false;
    bool RegularExpression = false;
    QString SearchText;
    QString SearchHistory;
    QString ReplaceText;
    // How many matches the last Replace replaced.
    int Replaced = 0;
    QString ReplaceHistory;
};

// Program-wide; lives for the run. Main thread only.
TSearchState &SearchState();

// Find (AReplace false) or Replace on AEditor: asks for the search with the modal search or
// replace dialog, stores the answer in the search state and runs the search. Returns once the
// dialog is closed and the search is done; after Cancel nothing has changed. AFromCaret is the
// main window's "next search starts at the caret" flag: set from the dialog, and true after a
// search so that Find next continues from there.
// Answers whether a search ran (the dialog was answered with a text to search for).
bool FindOrReplace(QWidget *AParent, QsciScintilla &AEditor, bool AReplace, bool &AFromCaret);

// One search with the search state's texts and options; Find next is (AEditor, false, false,
// FSearchFromCaret).
//
// The scope is the selection when the state asks for the selection only and there is one
// (searched whole: the caret sits at one of its ends); otherwise the whole text, or with
// AFromCaret the text after the selection (before it when ABackwards). Find selects the first
// match in the search direction, the caret at its far end. Replace replaces every match in the
// scope without a question, as one edit and one undo step, and selects the last replacement (the
// first when ABackwards), or the changed selection when it was the scope.
//
// A regular expression is ECMAScript (C++ std::regex) applied line by line; its replacement takes
// \0 (the whole match) and \1 to \9 (the groups), and \\, \n, \r, \t, \a, \b, \f, \v as escapes.
// An empty match is passed over by one character, so every search ends.
//
// Answers whether a match was found. With none, beeps and collapses the selection to its end (its
// start when ABackwards). An invalid regular expression is reported through UserDialogs().Error.
bool DoSearch(QsciScintilla &AEditor, bool AReplace, bool ABackwards, bool AFromCaret);

} // namespace Kestrin
