#include "mainwindow/TEditorLineSync.h"

#include "model/TLineList.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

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

bool ApplyEdit(QsciScintilla &AEditor, TLineList &ALines, int APosition, int ALinesAdded)
{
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
    ALines.SetText(QString::fromUtf8(EditorBytes(AEditor)));
}

bool InStep(QsciScintilla &AEditor, const TLineList &ALines)
{
    const int count = LineCount(AEditor);
    const bool emptyTail = count > 0 && LineText(AEditor, count - 1).isEmpty();
    if (ALines.Count() != count - (emptyTail ? 1 : 0))
        return false;
    for (qsizetype i = 0; i < ALines.Count(); ++i) {
        // Compared as the editor stores text, so characters it cannot hold do not count.
        if (ALines[i].toUtf8() != LineText(AEditor, int(i)).toUtf8())
            return false;
    }
    return true;
}

} // namespace Kestrin::TEditorLineSync
