// The [Code] page: the Pascal of the script's [Code] sections in an editor of its own.

#include "mainwindow/TfrmMain.h"

#include "editors/TfrmExpertMsgBox.h"
#include "highlight/CollectRoutines.h"
#include "highlight/TPascalTokenizer.h"
#include "highlight/TScriptHighlighter.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"
#include "widgets/Icons.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

// The Scintilla indicator that underlines a routine name under Ctrl.
constexpr int LinkIndicator = 8;

// Returns the zero-based line of the caret; the column is read and dropped.
int CaretLineOf(const QsciScintilla &AEditor)
{
    int line = 0;
    int column = 0;
    AEditor.getCursorPosition(&line, &column);
    return line;
}

// Returns the run of spaces and tabs that opens the line, so "\t  x" gives "\t  ", a line of only
// blanks gives the whole line, and an empty line gives an empty string.
QString LeadingBlanks(const QString &ALine)
{
    qsizetype blanks = 0;
    while (blanks < ALine.size() && (ALine[blanks] == u' ' || ALine[blanks] == u'\t'))
        ++blanks;
    return ALine.left(blanks);
}

} // namespace

// Builds the page as a toolbar above a horizontal splitter, with the routine list on the left and
// the Pascal editor on the right; clicking a routine jumps to it through CodeRoutineClicked.
QWidget *TfrmMain::CreateCodePage()
{
    auto *page = new QWidget(this);
    auto *toolbar = new QToolBar(page);
    toolbar->setIconSize(QSize(18, 18));
    AddActions(*toolbar, {"actScriptUndo", "actScriptRedo", "", "actCut", "actCopy", "actPaste", "",
                          "actScriptFind", "", "actBlockUnindent", "actBlockIndent", "",
                          "actExpertMessageBox"});

    FCodeRoutines = new QListWidget(page);
    FCodeRoutines->setObjectName(QStringLiteral("JvImageListBox1"));
    FCodeRoutines->setIconSize(QSize(16, 16));
    FCodeRoutines->setUniformItemSizes(true);
    connect(FCodeRoutines, &QListWidget::itemClicked, this, &TfrmMain::CodeRoutineClicked);

    FCodeEditor = new QsciScintilla(page);
    FCodeEditor->setObjectName(QStringLiteral("SynEditPascal"));
    FCodeLexer = new TScriptLexerAdapter(*FPascalHighlighter, this, true);
    FCodeEditor->setUtf8(true);
    FCodeEditor->setEolMode(QsciScintilla::EolWindows);
    FCodeEditor->setLexer(FCodeLexer);
    // The link indicator is a plain blue underline, drawn and cleared by SetCodeLink.
    FCodeEditor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, LinkIndicator,
                               QsciScintillaBase::INDIC_PLAIN);
    FCodeEditor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, LinkIndicator,
                               QColor(Qt::blue));
    // Mouse tracking makes the viewport report moves with no button held, which the Ctrl-hover
    // underline in CodeViewportEvent needs.
    FCodeEditor->viewport()->setMouseTracking(true);
    connect(FCodeEditor,
            QOverload<int, int, const char *, int, int, int, int, int, int, int>::of(
                &QsciScintillaBase::SCN_MODIFIED),
            this, [this](int, int AModification, const char *, int, int, int, int, int, int, int) {
                // Only insertions and deletions count as edits; other modification flags, such as
                // style changes, never mark the code changed.
                if (AModification &
                    (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                    CodeEditorModified();
            });

    FCodeSplitter = new QSplitter(Qt::Horizontal, page);
    FCodeSplitter->addWidget(FCodeRoutines);
    FCodeSplitter->addWidget(FCodeEditor);
    // Extra width goes to the editor; the list starts at 146 pixels against 700 for the editor.
    FCodeSplitter->setStretchFactor(1, 1);
    FCodeSplitter->setSizes({146, 700});

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(FCodeSplitter, 1);
    return page;
}

// While FUpdating is positive the change is not treated as the user's and nothing is flagged;
// otherwise the code is marked for writing back by FlushCodeEditor and the routine list for
// rebuilding.
void TfrmMain::CodeEditorModified()
{
    if (FUpdating > 0)
        return;
    FCodeDirty = true;
    FRebuildFunctions = true;
    FScript->SetChanged(true);
    UpdateActionStates();
}

// Loads the [code] section into the editor, joining its lines with CRLF to match the editor's
// Windows line ends and trimming the tail; the editor is only replaced when the texts differ
// beyond surrounding whitespace, so caret and undo history survive a reload of the same code.
void TfrmMain::ReloadCodeEditor()
{
    TNumberedLines body;
    FScript->SectionStrings(u"[code]", body);
    QList<QString> lines;
    lines.reserve(body.size());
    for (const TNumberedLine &line : std::as_const(body))
        lines.append(line.Text);
    RemoveBlankLines(lines, true);
    const QString text = TrimRight(lines.join(QStringLiteral("\r\n")));
    if (text.trimmed() != TEditorLineSync::EditorText(*FCodeEditor).trimmed()) {
        // The replace runs between BeginUpdating and EndUpdating and is not counted as a user
        // edit, yet FRebuildFunctions is still set, since the routines may have changed.
        BeginUpdating();
        // One step the user can undo, as a paste would be.
        FCodeEditor->selectAll();
        FCodeEditor->replaceSelectedText(text);
        FCodeEditor->setCursorPosition(0, 0);
        EndUpdating();
        FRebuildFunctions = true;
    }
    // The editor now matches the document, whether or not it was replaced.
    FCodeDirty = false;
    UpdateUndoRedoActions();
}

// Writes the editor text back as the [code] section, one list entry per line.
void TfrmMain::FlushCodeEditor()
{
    // Untouched, the editor holds what the document holds: writing it back would only add a
    // [code] header to a script that has none.
    if (FShownPage != TPageTag::Code || !FCodeDirty)
        return;
    // The Changed flag is saved and restored around ReplaceSection, so writing back never changes
    // it; a real edit has already set it in CodeEditorModified.
    const bool changed = FScript->Changed();
    const QString text = TEditorLineSync::EditorText(*FCodeEditor);
    QList<QString> lines;
    // An empty editor gives an empty list rather than one empty line.
    if (!text.isEmpty()) {
        for (const QStringView line : SplitLineViews(text))
            lines.append(line.toString());
    }
    FScript->ReplaceSection(QStringLiteral("[code]"), lines);
    FScript->SetChanged(changed);
    FCodeDirty = false;
}

// Collects each function that takes no parameters and returns Boolean, as its name with its
// 1-based line. When the code page is not shown, the editor is reloaded first, so the result
// follows the document. On the reserved word "function" the whole line is normalised: "function
// IsAdmin(): Boolean;" becomes "functionisadmin:boolean;" and qualifies, while "function F(A:
// Integer): Boolean;" keeps a "(" and does not. The next identifier token is then taken as the
// name, so the signature must sit on one line.
void TfrmMain::CollectCheckFunctions(TNumberedLines &AResult)
{
    AResult.clear();
    if (FShownPage != TPageTag::Code)
        ReloadCodeEditor();
    const QString text = TEditorLineSync::EditorText(*FCodeEditor);
    const QList<QStringView> lines = SplitLineViews(text);
    TPascalTokenizer tokenizer;
    // Carries the match from the "function" token to the next identifier, even across lines.
    bool boolean = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (tokenizer.SetLine(lines[i], int(i + 1)); !tokenizer.GetEol(); tokenizer.Next()) {
            const TPascalTokenizer::TPascalTokenKind kind = tokenizer.GetTokenId();
            if (kind == TPascalTokenizer::ptReservedWord &&
                tokenizer.GetToken().compare(u"function", Qt::CaseInsensitive) == 0) {
                // A Check function takes nothing and answers a Boolean.
                QString line = lines[i].toString();
                line.remove(u' ');
                line = line.toLower();
                line.remove(QStringLiteral("()"));
                if (line.contains(QStringLiteral(":boolean;")) && !line.contains(u'('))
                    boolean = true;
            } else if (boolean && kind == TPascalTokenizer::ptIdentifier) {
                AResult.append({tokenizer.GetToken().toString(), int(i + 1)});
                boolean = false;
            }
        }
    }
}

// Check function names only; their line numbers are dropped.
void TfrmMain::FillCheckFunctions(QStringList &AList)
{
    TNumberedLines functions;
    CollectCheckFunctions(functions);
    AList.clear();
    for (const TNumberedLine &function : std::as_const(functions))
        AList.append(function.Text);
}

// Routine names from CollectRoutines over the current code, reloading the editor first when the
// code page is not shown; line numbers are dropped.
void TfrmMain::FillProcedures(QStringList &AList)
{
    if (FShownPage != TPageTag::Code)
        ReloadCodeEditor();
    const QString text = TEditorLineSync::EditorText(*FCodeEditor);
    TNumberedLines procedures;
    CollectRoutines(SplitLineViews(text), procedures, false, true);
    AList.clear();
    for (const TNumberedLine &procedure : std::as_const(procedures))
        AList.append(procedure.Text);
}

// Indents or unindents every line the selection touches, or only the caret line, as one undo step.
// Indenting inserts one step of tab-width spaces at the line start. Unindenting removes a whole
// step when the line starts with one, otherwise all its leading blanks: with tab width 4, "
// x" loses 4 spaces, "  x" loses 2 and "\tx" loses the tab.
void TfrmMain::BlockIndent(bool AIndent)
{
    QsciScintilla &editor = *FCodeEditor;
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    if (editor.hasSelectedText()) {
        editor.getSelection(&startLine, &startColumn, &endLine, &endColumn);
    } else {
        editor.getCursorPosition(&startLine, &startColumn);
        endLine = startLine;
        endColumn = startColumn;
    }
    // A tab width of zero still moves lines by one space.
    const QString step(std::max(editor.tabWidth(), 1), u' ');
    editor.beginUndoAction();
    // The end line is included even when the selection ends at its column 0.
    for (int line = startLine; line <= endLine; ++line) {
        const QString text = TEditorLineSync::LineText(editor, line);
        const long from = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        if (AIndent) {
            editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, from,
                                 step.toUtf8().constData());
            continue;
        }
        const qsizetype remove = text.startsWith(step) ? step.size() : LeadingBlanks(text).size();
        if (remove == 0)
            continue;
        editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from, long(remove));
    }
    editor.endUndoAction();
    // The selection keeps its line and column numbers, not the text it held.
    if (startLine == endLine && startColumn == endColumn)
        editor.setCursorPosition(startLine, startColumn);
    else
        editor.setSelection(startLine, startColumn, endLine, endColumn);
}

// Types the text one character at a time as a user would. Each '\n' is dropped, and each '\r'
// becomes a new line indented like the line above; a backspace (char 8) is never typed, but right
// after '\r' it makes that copied indent one character shorter. Every other character replaces the
// selection. With FTypingDelay above zero, each character is followed by a wait that keeps
// handling events, so the typing shows as it goes.
void TfrmMain::TypeIntoEditor(QsciScintilla &AEditor, const QString &AText)
{
    const auto position = [&AEditor] {
        return AEditor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    };
    QString text = AText;
    text.remove(u'\n');
    long markStart = -1;
    long markEnd = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The selection start before this character, used for the start of the <...> mark.
        const long before = position();
        if (c == u'\r') {
            // A line break as the editor types it: the document's own line end.
            AEditor.SendScintilla(QsciScintillaBase::SCI_NEWLINE);
            // The new line starts as the one above, a step less when a backspace follows.
            const int line = CaretLineOf(AEditor);
            // line - 1 is the line the new line break was made from.
            QString blanks = LeadingBlanks(TEditorLineSync::LineText(AEditor, line - 1));
            if (i + 1 < text.size() && text[i + 1] == QChar(8) && !blanks.isEmpty())
                blanks.chop(1);
            if (!blanks.isEmpty()) {
                const long from =
                    AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
                AEditor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, from,
                                      blanks.toUtf8().constData());
                AEditor.setCursorPosition(line, int(blanks.size()));
            }
        } else if (c != QChar(8)) {
            AEditor.replaceSelectedText(QString(c));
        }
        // The first "<" to ">" is selected at the end, for the user to type over it.
        if (c == u'<' && markStart < 0)
            markStart = before;
        if (c == u'>' && markEnd < 0 && markStart >= 0)
            markEnd = position();
        if (FTypingDelay > 0) {
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < FTypingDelay) {
                QApplication::processEvents(QEventLoop::AllEvents, FTypingDelay);
                QThread::msleep(1);
            }
        }
    }
    // With a '<' but no '>', the caret is placed just before the '<'.
    if (markStart >= 0)
        AEditor.SendScintilla(QsciScintillaBase::SCI_SETSEL, markStart,
                              markEnd >= 0 ? markEnd : markStart);
}

void TfrmMain::ExpertMessageBox()
{
    QsciScintilla &editor = *FCodeEditor;
    int line = 0;
    int column = 0;
    editor.getCursorPosition(&line, &column);
    const std::optional<TMessageBoxCode> code = ShowMessageBoxExpert(column, this);
    // Pending events are handled before the caret is read again and typing starts.
    QApplication::processEvents();
    if (!code)
        return;
    editor.setFocus();
    editor.getCursorPosition(&line, &column);
    TypeIntoEditor(editor, code->Code);
    // With both components zero, the caret and any <...> selection stay as TypeIntoEditor left
    // them.
    if (code->Offset.x() != 0 || code->Offset.y() != 0) {
        const int targetLine =
            code->Offset.y() != 0 ? line + code->Offset.y() : CaretLineOf(editor);
        int currentLine = 0;
        int currentColumn = 0;
        editor.getCursorPosition(&currentLine, &currentColumn);
        const int targetColumn = code->Offset.x() != 0 ? column + code->Offset.x() : currentColumn;
        editor.setCursorPosition(targetLine, targetColumn);
    }
}

// The item data holds a 1-based line number; the caret goes to the start of that line, with up to
// five lines shown above it.
void TfrmMain::CodeRoutineClicked(QListWidgetItem *AItem)
{
    if (!AItem)
        return;
    const int line = AItem->data(Qt::UserRole).toInt() - 1;
    FCodeEditor->setCursorPosition(line, 0);
    FCodeEditor->setFirstVisibleLine(std::max(line - 5, 0));
    FCodeEditor->setFocus();
}

// Clears the link underline from the whole document, stores the link, underlines [AStart, AEnd)
// when the link is not empty, and switches the cursor between a pointing hand and an I-beam to
// match.
void TfrmMain::SetCodeLink(const QString &ALink, long AStart, long AEnd)
{
    QsciScintilla &editor = *FCodeEditor;
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, LinkIndicator);
    editor.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L, length);
    FCodeLink = ALink;
    if (!ALink.isEmpty())
        editor.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, AStart, AEnd - AStart);
    editor.viewport()->setCursor(ALink.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

// Handles Ctrl-hover and Ctrl-click on routine names; returning true consumes the event.
bool TfrmMain::CodeViewportEvent(QEvent *AEvent)
{
    QsciScintilla &editor = *FCodeEditor;
    if (AEvent->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // Without Ctrl, any link is dropped and the editor handles the move itself.
        if (!(mouse->modifiers() & Qt::ControlModifier)) {
            if (!FCodeLink.isEmpty())
                SetCodeLink({}, 0, 0);
            return false;
        }
        const QPoint point = mouse->position().toPoint();
        // The returned position is negative when the point is not close to text, which leaves the
        // word empty and so no link.
        const long position = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                   long(point.x()), long(point.y()));
        QString word;
        long start = 0;
        long end = 0;
        if (position >= 0) {
            start = editor.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, true);
            end = editor.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, position, true);
            if (end > start) {
                // One extra byte holds the terminating NUL that the range copy writes.
                QByteArray bytes(end - start + 1, '\0');
                editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
                word = QString::fromUtf8(bytes.constData()).trimmed();
            }
        }
        QString link;
        // A word becomes a link only when it matches an entry in the routine list, ignoring case.
        for (int i = 0; i < FCodeRoutines->count() && !word.isEmpty(); ++i) {
            if (FCodeRoutines->item(i)->text().compare(word, Qt::CaseInsensitive) == 0)
                link = word;
        }
        // The underline is reapplied for any non-empty link, since the same name can sit at a
        // different range.
        if (link != FCodeLink || !link.isEmpty())
            SetCodeLink(link, start, end);
        // The editor would put its own cursor back over a link.
        return !link.isEmpty();
    }
    // A left release over a link jumps to the first routine of that name in the current text,
    // ignoring case, and consumes the release.
    if (AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && !FCodeLink.isEmpty()) {
        const QString name = FCodeLink;
        SetCodeLink({}, 0, 0);
        const QString text = TEditorLineSync::EditorText(editor);
        TNumberedLines routines;
        CollectRoutines(SplitLineViews(text), routines, true, true);
        for (const TNumberedLine &routine : std::as_const(routines)) {
            if (routine.Text.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Routine numbers are 1-based. When the caret is already on that line, the view is
            // left as it is.
            const int line = routine.Number - 1;
            if (line != CaretLineOf(editor)) {
                editor.setFirstVisibleLine(line);
                editor.setCursorPosition(line, 0);
            }
            return true;
        }
    }
    // Every other event passes through to the editor.
    return false;
}

} // namespace Kestrin
