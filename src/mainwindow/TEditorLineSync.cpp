/*
 * Mirrors a QScintilla editor's text into a TLineList and back through Scintilla messages, reading
 * the editor's UTF-8 buffer by line ranges or whole. ApplyEdit patches only the lines one edit
 * touched when the list matched the editor before it, and otherwise falls back to AssignAll;
 * InStep checks that match byte for byte. LinesAsEditorBytes and LoadEditor write the list into
 * the editor as UTF-8 with CR LF.
 */
#include "mainwindow/TEditorLineSync.h"

#include "model/TLineList.h"

#include <Qsci/qsciscintilla.h>

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace Kestrin::TEditorLineSync {

namespace {

int LineCount(QsciScintilla &AEditor)
{
    return int(AEditor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

} // namespace

QString LineText(QsciScintilla &AEditor, int ALine)
{
    const long start = AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, ALine);
    const long end = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, ALine);
    // The line end position stands before any CR or LF, so no line break is returned; an empty
    // line needs no buffer pointer.
    if (end <= start)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(
        AEditor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

QByteArray EditorBytes(QsciScintilla &AEditor)
{
    const long length = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *bytes = reinterpret_cast<const char *>(
        AEditor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray(bytes, length);
}

QString EditorText(QsciScintilla &AEditor)
{
    return QString::fromUtf8(EditorBytes(AEditor));
}

bool ApplyEdit(QsciScintilla &AEditor, TLineList &ALines, int APosition, int ALinesAdded)
{
    // With 5 editor lines after an edit adding 1, the list must hold 4 lines, or 3 when it lacked
    // the empty last line.
    const int after = LineCount(AEditor);
    const int before = after - ALinesAdded;
    // A list without a line for the editor's last, empty line gets it back for the replay.
    const bool emptyTail = ALines.Count() == before - 1;
    if (ALines.Count() != before && !emptyTail) {
        AssignAll(AEditor, ALines);
        return false;
    }
    ALines.DropLinks();
    if (emptyTail)
        ALines.Append(QString());
    const int first =
        int(AEditor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(APosition)));
    if (ALinesAdded > 0)
        ALines.InsertLines(first + 1, QList<QString>(ALinesAdded));
    else if (ALinesAdded < 0)
        ALines.DeleteLines(first + 1, -ALinesAdded);
    const int last = first + std::max(ALinesAdded, 0);
    for (int line = first; line <= last; ++line)
        ALines.Replace(line, LineText(AEditor, line));
    if (!ALines.IsEmpty() && ALines.Line(ALines.Count() - 1).isEmpty())
        ALines.Delete(ALines.Count() - 1);
    return true;
}

void AssignAll(QsciScintilla &AEditor, TLineList &ALines)
{
    ALines.SetText(EditorText(AEditor));
}

QByteArray LinesAsEditorBytes(const TLineList &ALines, const QByteArray &AUtf8CrLf)
{
    if (!AUtf8CrLf.isEmpty())
        return AUtf8CrLf;
    // Two characters per line for CR LF, e.g. 6 for lines "ab" and ""; requiredSpace bounds the
    // bytes, and the truncate below trims to those written.
    qsizetype characters = 0;
    for (qsizetype i = 0; i < ALines.Count(); ++i)
        characters += ALines[i].size() + 2;
    // Encoded straight into one buffer: no line gets a byte array of its own.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes(encoder.requiredSpace(characters), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < ALines.Count(); ++i) {
        out = encoder.appendToBuffer(out, ALines[i]);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

bool InStep(QsciScintilla &AEditor, const TLineList &ALines)
{
    const int count = LineCount(AEditor);
    // Scintilla counts an empty line after a final line break, which the list does not hold.
    const bool emptyTail = count > 0 && LineText(AEditor, count - 1).isEmpty();
    if (ALines.Count() != count - (emptyTail ? 1 : 0))
        return false;
    // Line by line, as the editor stores text, so characters it cannot hold do not count and
    // line ends of either kind compare equal.
    QByteArray line;
    for (qsizetype i = 0; i < ALines.Count(); ++i) {
        const long start = AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(i));
        const long end = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(i));
        line = ALines[i].toUtf8();
        if (line.size() != end - start)
            return false;
        const auto *bytes = reinterpret_cast<const char *>(
            AEditor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
        if (std::memcmp(bytes, line.constData(), size_t(line.size())) != 0)
            return false;
    }
    return true;
}

void LoadEditor(QsciScintilla &AEditor, const TLineList &ALines, const QByteArray &AUtf8CrLf)
{
    // The load goes in with undo collection off, so it is no undoable step, and the history of the
    // text it replaces is emptied after.
    AEditor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, false);
    const QByteArray bytes = LinesAsEditorBytes(ALines, AUtf8CrLf);
    AEditor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    AEditor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, true);
    AEditor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

} // namespace Kestrin::TEditorLineSync
