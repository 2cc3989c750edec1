// The main window's text editors: their settings, keys, side lists and text commands.
#include "mainwindow/TfrmMain.h"

#include "environment/TInnoPreferences.h"
#include "highlight/CollectRoutines.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QUuid>

namespace Kestrin {

namespace {

// Marks an editor whose signals and filters are connected, so that settings applied again do
// not connect them twice.
const char *const AttachedProperty = "kestrinAttached";

int CaretLine(QsciScintilla &AEditor)
{
    int line = 0;
    int column = 0;
    AEditor.getCursorPosition(&line, &column);
    return line;
}

} // namespace

QsciScintilla *TfrmMain::OwnEditor(QObject *AObject)
{
    auto *editor = qobject_cast<QsciScintilla *>(AObject);
    return editor && editor->property(AttachedProperty).toBool() ? editor : nullptr;
}

void TfrmMain::AttachEditor(QsciScintilla &AEditor)
{
    if (AEditor.property(AttachedProperty).toBool())
        return;
    // Its keys reach the window's application-wide event filter.
    AEditor.setProperty(AttachedProperty, true);
    AEditor.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&AEditor, &QWidget::customContextMenuRequested, this,
            [this, editor = &AEditor](const QPoint &APos) {
                // A right click moves the caret first, unless it lands in the selection.
                const long position = editor->SendScintilla(
                    QsciScintillaBase::SCI_POSITIONFROMPOINT, long(APos.x()), long(APos.y()));
                const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
                const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
                if (position < start || position > end || start == end)
                    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
                UpdateActionStates();
                Action(QStringLiteral("actOpenIncludeFile"))
                    ->setEnabled(!FScript->IncludesFileFromLine(CaretLine(*editor) + 1).isEmpty());
                FEntryPopup->exec(editor->mapToGlobal(APos));
            });
    connect(&AEditor, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusBar(); });
    connect(&AEditor, &QsciScintilla::selectionChanged, this, [this, editor = &AEditor] {
        if (editor != ActiveSynEdit())
            return;
        const bool selected = editor->hasSelectedText();
        Action(QStringLiteral("actCut"))->setEnabled(selected);
        Action(QStringLiteral("actCopy"))->setEnabled(selected);
        Action(QStringLiteral("actPaste"))->setEnabled(FClipboardHasText);
    });
}

void TfrmMain::ApplyEditorSettings(QsciScintilla &AEditor, bool ACodeEditor)
{
    AttachEditor(AEditor);
    QFont font(FPreferences->FontName);
    font.setPointSize(std::max(FPreferences->FontSize, 1));
    font.setStyleHint(QFont::Monospace);
    const QColor window = palette().color(QPalette::Base);
    const qint32 paperSetting =
        ACodeEditor ? FPreferences->PascalColorBackground : FPreferences->InnoColorBackground;
    const qint32 activeSetting =
        ACodeEditor ? FPreferences->PascalColorActive : FPreferences->InnoColorActive;
    const QColor paper = BgrColor(quint32(paperSetting), window);
    const QColor active = BgrColor(quint32(activeSetting), window);
    AEditor.setUtf8(true);
    AEditor.setEolMode(QsciScintilla::EolWindows);
    // Alt+drag selects a column block; a selection can be dragged; typing coalesces into one
    // undo step; the caret may go below the last line; Backspace in leading blanks goes back
    // to the previous indentation stop; Tab and Shift+Tab indent a selected block.
    AEditor.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONMODIFIER,
                          QsciScintillaBase::SCMOD_ALT);
    AEditor.SendScintilla(QsciScintillaBase::SCI_SETENDATLASTLINE, false);
    AEditor.setBackspaceUnindents(true);
    AEditor.setTabIndents(true);
    AEditor.setAutoIndent(false);
    AEditor.setTabWidth(std::max(FPreferences->TabIndent, 1));
    AEditor.setIndentationWidth(0); // the tab width
    AEditor.setIndentationsUseTabs(!FPreferences->TabsToSpaces);
    AEditor.setCaretLineVisible(true);
    AEditor.setCaretLineBackgroundColor(active);
    AEditor.setPaper(paper);
    AEditor.setFont(font);
    AEditor.setMarginsFont(font);
    AEditor.setMarginType(0, QsciScintilla::NumberMargin);
    AEditor.setMarginWidth(0, QFontMetrics(font).horizontalAdvance(QStringLiteral("00000")) + 6);
    // The editor's own magnification would go its own way: Ctrl+plus and Ctrl+minus zoom
    // through the window's commands, which change the font size every editor shares.
    for (const QsciCommand::Command zoom : {QsciCommand::ZoomIn, QsciCommand::ZoomOut}) {
        if (QsciCommand *command = AEditor.standardCommands()->find(zoom)) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
    // A lexer styles the one editor it is set on: each script editor has its own, over the one
    // highlighter; the [Code] editor's came with it.
    auto *lexer = qobject_cast<TScriptLexerAdapter *>(AEditor.lexer());
    if (!lexer && !ACodeEditor) {
        lexer = new TScriptLexerAdapter(*FHighlighter, &AEditor);
        AEditor.setLexer(lexer);
    }
    if (lexer)
        lexer->SetBase(paper, font);
}

bool TfrmMain::EditorKeyPress(QsciScintilla &AEditor, QKeyEvent &AEvent)
{
    const Qt::KeyboardModifiers modifiers = AEvent.modifiers() & ~Qt::KeypadModifier;
    const int key = AEvent.key();
    if (modifiers == Qt::ControlModifier && key == Qt::Key_Slash) {
        CommentUncomment(AEditor);
        return true;
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        OpenIncludeFile(FScript->IncludesFileFromLine(CaretLine(AEditor) + 1));
        return true;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_End) {
        // First to the end of the text on the line, then to the line end.
        const int line = CaretLine(AEditor);
        const long start = AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long end = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        const QString text = TEditorLineSync::LineText(AEditor, line);
        const long textEnd = start + long(TrimRight(text).toUtf8().size());
        const long caret = AEditor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        AEditor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret == textEnd ? end : textEnd);
        return true;
    }
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) &&
        !AEvent.text().isEmpty() && AEvent.text()[0].isPrint()) {
        // A Ctrl key that no command of ours took: the editor may have a command for it,
        // but it must not type the key's character (AltGr, Ctrl+Alt, still types).
        QKeyEvent bare(AEvent.type(), key, AEvent.modifiers(), AEvent.nativeScanCode(),
                       AEvent.nativeVirtualKey(), AEvent.nativeModifiers(), QString(),
                       AEvent.isAutoRepeat(), ushort(AEvent.count()));
        FInEditorKey = true;
        QCoreApplication::sendEvent(&AEditor, &bare);
        FInEditorKey = false;
        return true;
    }
    const bool lineBreak = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool character = lineBreak || key == Qt::Key_Tab || key == Qt::Key_Backspace ||
                           (!AEvent.text().isEmpty() && AEvent.text()[0].isPrint() &&
                            !(modifiers & (Qt::ControlModifier | Qt::AltModifier)));
    if (!character)
        return false;

    // A character key: the editor takes it first (passing this filter the second time).
    FInEditorKey = true;
    QCoreApplication::sendEvent(&AEditor, &AEvent);
    FInEditorKey = false;
    // The script is changed by what changes its text (the editor's change handler): a key
    // typed into an include file, or one that changed nothing, leaves it as it is.
    if (lineBreak && modifiers == Qt::NoModifier &&
        (&AEditor == FCodeEditor ||
         FScript->LineInSection(CaretLine(AEditor) + 1, QStringLiteral("code")))) {
        // Inside [Code] a new line starts as indented as the one above.
        const int line = CaretLine(AEditor);
        const QString above = TEditorLineSync::LineText(AEditor, line - 1);
        qsizetype blanks = 0;
        while (blanks < above.size() && (above[blanks] == u' ' || above[blanks] == u'\t'))
            ++blanks;
        if (blanks > 0)
            AEditor.insert(above.left(blanks));
        AEditor.setCursorPosition(line, int(blanks));
    }
    UpdateUndoRedoActions();
    UpdateStatusBar();
    return true;
}

void TfrmMain::CommentUncomment(QsciScintilla &AEditor)
{
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    const bool empty = !AEditor.hasSelectedText();
    if (empty) {
        AEditor.getCursorPosition(&startLine, &startColumn);
        endLine = startLine;
        endColumn = startColumn;
    } else {
        AEditor.getSelection(&startLine, &startColumn, &endLine, &endColumn);
    }
    int lastLine = endLine;
    if (!empty && endColumn == 0 && endLine > startLine)
        --lastLine;
    const bool script = &AEditor != FCodeEditor;
    QList<QString> lines;
    QList<QString> markers;
    bool commented = true;
    for (int line = startLine; line <= lastLine; ++line) {
        const QString text = TEditorLineSync::LineText(AEditor, line);
        const QString marker = script && !FScript->LineInSection(line + 1, QStringLiteral("code"))
                                   ? QStringLiteral(";")
                                   : QStringLiteral("//");
        lines.append(text);
        markers.append(marker);
        if (!TrimView(text).isEmpty() && !text.startsWith(marker))
            commented = false;
    }
    // Rewritten line by line as replaced selections, all one step for undo.
    AEditor.beginUndoAction();
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        if (TrimView(text).isEmpty())
            continue;
        QString result = text;
        if (commented)
            result.remove(result.indexOf(markers[i]), markers[i].size());
        else
            result.prepend(markers[i]);
        const int line = startLine + i;
        const long from = AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long to = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        AEditor.SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
        AEditor.replaceSelectedText(result);
    }
    AEditor.endUndoAction();
    if (empty) {
        AEditor.setCursorPosition(std::min(startLine + 1, AEditor.lines() - 1), startColumn);
    } else {
        AEditor.setSelection(endLine, endColumn, startLine, startColumn);
    }
}

void TfrmMain::ReloadScriptText()
{
    FSynEditInno->setUpdatesEnabled(false);
    const int top = FSynEditInno->firstVisibleLine();
    // Not held off: the editor's change handler takes the text back and marks the change.
    FSynEditInno->setText(FScript->Script().Text().trimmed());
    FRebuildFunctions = true;
    FRebuildSections = true;
    FSynEditInno->setFirstVisibleLine(top);
    FSynEditInno->setUpdatesEnabled(true);
}

void TfrmMain::GotoLine()
{
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor)
        return;
    QString answer = QString::number(CaretLine(*editor) + 1);
    if (!UserDialogs().InputText(this, QStringLiteral("跳转到行"), QStringLiteral("行号："),
                                 answer))
        return;
    bool number = false;
    const int line = answer.trimmed().toInt(&number);
    if (!number || line == -1)
        return;
    const int target = std::clamp(line, 1, std::max(editor->lines(), 1)) - 1;
    editor->setCursorPosition(target, 0);
    editor->ensureLineVisible(target);
}

void TfrmMain::InsertGuid()
{
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor)
        return;
    editor->replaceSelectedText(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

void TfrmMain::RebuildSectionList()
{
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor || FShownPage != TPageTag::Script)
        return;
    const QString text = TEditorLineSync::EditorText(*editor);
    const QList<QStringView> lines = SplitLineViews(text);
    const int caret = CaretLine(*editor);
    const int top = FListInnoSections->verticalScrollBar()->value();
    FListInnoSections->setUpdatesEnabled(false);
    FListInnoSections->clear();
    const QIcon image = AppIcon("nav-script");
    int current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsSectionHeader(lines[i]))
            continue;
        QStringView caption = TrimView(lines[i]);
        if (caption.startsWith(u'['))
            caption = caption.sliced(1);
        if (caption.endsWith(u']'))
            caption.chop(1);
        auto *item = new QListWidgetItem(image, caption.toString(), FListInnoSections);
        item->setData(Qt::UserRole, int(i + 1));
        if (i <= caret)
            ++current;
    }
    FListInnoSections->setCurrentRow(current);
    FListInnoSections->verticalScrollBar()->setValue(top);
    FListInnoSections->setUpdatesEnabled(true);
    FRebuildSections = false;
}

void TfrmMain::RebuildFunctionList(QsciScintilla &AEditor, QListWidget &AList)
{
    const QString text = TEditorLineSync::EditorText(AEditor);
    TNumberedLines routines;
    CollectRoutines(SplitLineViews(text), routines, true, true);
    std::sort(routines.begin(), routines.end(), [](const TNumberedLine &A, const TNumberedLine &B) {
        return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
    });
    FRebuildFunctions = false;
    const int current = AList.currentRow();
    const int top = AList.verticalScrollBar()->value();
    AList.setUpdatesEnabled(false);
    // The rows are reused: most edits leave the routines as they were, or only move them, and
    // a list widget takes thousands of rows far faster in one go than one by one.
    const int count = int(routines.size());
    while (AList.count() > count)
        delete AList.takeItem(AList.count() - 1);
    if (AList.count() < count) {
        const int first = AList.count();
        QStringList names;
        names.reserve(count - first);
        for (int i = first; i < count; ++i)
            names.append(routines[i].Text);
        AList.addItems(names);
        const QIcon image = AppIcon("nav-code");
        for (int i = first; i < count; ++i)
            AList.item(i)->setIcon(image);
    }
    for (int i = 0; i < count; ++i) {
        QListWidgetItem *item = AList.item(i);
        if (item->text() != routines[i].Text)
            item->setText(routines[i].Text);
        if (item->data(Qt::UserRole).toInt() != routines[i].Number)
            item->setData(Qt::UserRole, routines[i].Number);
    }
    AList.setCurrentRow(std::min(current, AList.count() - 1));
    AList.verticalScrollBar()->setValue(top);
    AList.setUpdatesEnabled(true);
}

void TfrmMain::TimerTick()
{
    FTimer->stop();
    if (FRebuildSections && FShownPage == TPageTag::Script)
        RebuildSectionList();
    if (FRebuildFunctions) {
        if (FShownPage == TPageTag::Code)
            RebuildFunctionList(*FCodeEditor, *FCodeRoutines);
        else if (QsciScintilla *editor = ActiveSynEdit())
            RebuildFunctionList(*editor, *FListInnoCodeFunctions);
    }
    FTimer->start(1000);
}

void TfrmMain::SectionListClicked(QListWidgetItem *AItem)
{
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor || !AItem)
        return;
    const int line = AItem->data(Qt::UserRole).toInt() - 1;
    editor->setCursorPosition(line, 0);
    editor->setFirstVisibleLine(std::max(line - 5, 0));
}

void TfrmMain::FunctionListClicked(QListWidgetItem *AItem)
{
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor || !AItem)
        return;
    const int line = AItem->data(Qt::UserRole).toInt();
    editor->setFirstVisibleLine(std::max(line - 1 - 5, 0));
    FListInnoSections->setCurrentRow(FScript->SectionIndexOfLine(line));
    editor->setCursorPosition(line - 1, 0);
    editor->setFocus();
}

} // namespace Kestrin
