#pragma once

// Random edits of an editor's text, for the tests that check what follows every kind of edit.

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

namespace KestrinTest {

// Where a caret can stand: between characters, never inside one or inside a CR LF.
inline long RandomCaretPosition(QsciScintilla &AEditor, QRandomGenerator &ARandom)
{
    const long length = AEditor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length == 0)
        return 0;
    const long position = long(ARandom.bounded(int(length + 1)));
    return long(AEditor.SendScintilla(
        QsciScintillaBase::SCI_POSITIONBEFORE,
        AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position)));
}

// Deletes one to six characters from APosition on, as far as the text goes.
inline void DeleteAFewCharacters(QsciScintilla &AEditor, QRandomGenerator &ARandom, long APosition)
{
    long end = APosition;
    for (int i = ARandom.bounded(6); i >= 0; --i)
        end = AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, end);
    if (end > APosition)
        AEditor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, APosition, end - APosition);
}

// Inserts one of APieces at APosition.
inline void InsertAPiece(QsciScintilla &AEditor, QRandomGenerator &ARandom, long APosition,
                         const QList<QByteArray> &APieces)
{
    const QByteArray &piece = APieces[ARandom.bounded(int(APieces.size()))];
    AEditor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)APosition,
                          piece.constData());
}

} // namespace KestrinTest
