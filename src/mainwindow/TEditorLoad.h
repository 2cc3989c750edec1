#pragma once

#include <QByteArray>
#include <QtGlobal>

class ILoader;
class QsciScintillaBase;

namespace Kestrin {

class TLineList;

// A document for a script editor, filled on another thread and then put under the editor.
// Scintilla makes loader documents for this: no editor watches one while it fills, so nothing
// of the widget runs on the filling thread.
class TEditorLoad
{
public:
    // On the editor's thread, while the editor is still empty: Scintilla starts the editor's
    // folding state afresh when it makes a loader. The room for AReserve bytes is made here,
    // from this thread's memory, which a window opened before has already touched: fresh
    // pages for a big script cost more than the fill itself.
    TEditorLoad(QsciScintillaBase &AEditor, qsizetype AReserve, qsizetype APieceBytes = 512 * 1024);
    ~TEditorLoad();
    TEditorLoad(const TEditorLoad &) = delete;
    TEditorLoad &operator=(const TEditorLoad &) = delete;

    // On any thread, once: takes the text LoadEditor would give the editor.
    void Prepare(const TLineList &ALines, const QByteArray &AUtf8CrLf);
    // On any thread, one call at a time, after Prepare: adds the next piece of the text, cut
    // after a line feed, so that threads can take turns; false once all of it is in (or
    // Scintilla failed).
    bool FillPiece();
    // On the editor's thread, after the last piece: the editor shows the filled document, which
    // takes over the settings of the one it replaces, with an empty undo history. False, with the
    // editor untouched, when the fill failed.
    bool Attach(QsciScintillaBase &AEditor);

private:
    ILoader *FLoader = nullptr;
    qsizetype FPieceBytes;
    QByteArray FText;
    qsizetype FLength = 0;
    qsizetype FDone = 0;
    bool FPrepared = false;
    bool FFailed = false;
};

} // namespace Kestrin
