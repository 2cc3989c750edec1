#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Kestrin {

class TCodePage;

// How a text file was stored, which decides how it is written back.
enum class TTextEncoding {
    Ansi, // the legacy code page, no byte-order mark
    Utf8, // UTF-8 without a byte-order mark (valid UTF-8 holding non-ASCII)
    Utf8Bom,
    Utf16LE, // with its byte-order mark
    Utf16BE,
};

struct TDecodedText
{
    QList<QString> Lines;
    TTextEncoding Encoding = TTextEncoding::Ansi;
    // The bytes were exactly the lines in UTF-8 without a byte-order mark, each ended by CR LF.
    bool IsUtf8CrLf = false;
    // ReadTextFile keeps the file's bytes when IsUtf8CrLf: an editor that holds its text in
    // that form can take them as they are.
    QByteArray Utf8CrLf;
};

// Lines end at CR LF, CR or LF; a final line break adds no empty line.
QList<QStringView> SplitLineViews(QStringView AText);
QList<QString> SplitLines(QStringView AText);

// Decodes file bytes: a byte-order mark selects UTF-8 or UTF-16; without one, valid UTF-8 that
// holds non-ASCII is UTF-8, anything else is in ACodePage. Never fails and never loses a byte.
TDecodedText DecodeText(QByteArrayView ABytes, const TCodePage &ACodePage);
// With ACodePageChosen the file is decoded by DecodeTextAs, else by DecodeText. ARoom, when
// its capacity holds the file, is where the bytes are read: memory made ahead on a thread that
// has used memory before, whose pages are there already, unlike a new buffer's.
TResult ReadTextFile(const QString &AFileName, const TCodePage &ACodePage, TDecodedText &AText,
                     bool ACodePageChosen = false, QByteArray ARoom = QByteArray());
// As DecodeText, but a file without a byte-order mark is in ACodePage, whatever its bytes
// would suggest: the user has said which it is. UTF-8 reads as UTF-8 without a mark.
TDecodedText DecodeTextAs(QByteArrayView ABytes, const TCodePage &ACodePage);

// The bytes a script is saved as. A file read as UTF-8 without a byte-order mark stays so;
// otherwise the text is written in the code page when every character survives the trip
// there and back, else as UTF-8 with a byte-order mark.
QByteArray EncodeForSaving(const QString &AText, TTextEncoding ALoadedEncoding,
                           const TCodePage &ACodePage);

// UTF-8 in which byte escapes (see TCodePage) are written as their bytes.
QByteArray EncodeUtf8(QStringView AText);

// Writes the whole file or nothing: a temporary file in the same folder, flushed to disk and
// renamed over the target, which keeps its permissions. On failure the target is untouched.
TResult WriteFileAtomically(const QString &AFileName, QByteArrayView ABytes);

} // namespace Kestrin
