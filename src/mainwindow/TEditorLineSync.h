#pragma once

#include <QString>

class QsciScintilla;

namespace Kestrin {

class TLineList;

// The lines of an editor as a line list holds them: the editor's lines, less a last empty one
// (the list has no line after a final line break).
namespace TEditorLineSync {

QString LineText(QsciScintilla &AEditor, int ALine);
QByteArray EditorBytes(QsciScintilla &AEditor);
QString EditorText(QsciScintilla &AEditor);

// Brings ALines in step with the editor after one insertion or deletion that the editor has
// just reported at byte APosition, adding ALinesAdded lines (negative: removing). Only the
// lines the edit touched are rewritten, so a key costs the same in a long script as in a short
// one. Links are dropped, as a whole-text assignment drops them. Answers false, and rewrites
// every line, when the lines were not in step before the edit.
bool ApplyEdit(QsciScintilla &AEditor, TLineList &ALines, int APosition, int ALinesAdded);

// Rewrites every line from the editor's text.
void AssignAll(QsciScintilla &AEditor, TLineList &ALines);

// The lines as the editor holds them: UTF-8, each line ended by CR LF. AUtf8CrLf, when not
// empty, is that text already: a file's bytes that read as exactly these lines.
QByteArray LinesAsEditorBytes(const TLineList &ALines, const QByteArray &AUtf8CrLf = QByteArray());

// Puts the lines into the editor as its whole text (each line followed by CR LF), outside the
// undo history, AUtf8CrLf as above. Scintilla takes the text up to a NUL.
void LoadEditor(QsciScintilla &AEditor, const TLineList &ALines,
                const QByteArray &AUtf8CrLf = QByteArray());

// Whether ALines hold what the editor holds (compared as the editor stores text).
bool InStep(QsciScintilla &AEditor, const TLineList &ALines);

} // namespace TEditorLineSync

} // namespace Kestrin
