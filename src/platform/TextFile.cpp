#include "platform/TextFile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace Kestrin {

namespace {

// Calls AOnLine for each line of ABytes. Splitting before decoding is safe for every code
// page we read: CR and LF never occur inside a multi-byte character of UTF-8, GBK, Big5,
// Shift_JIS or CP949.
template <typename F> void ForEachByteLine(QByteArrayView ABytes, F &&AOnLine)
{
    const char *data = ABytes.data();
    const qsizetype size = ABytes.size();
    qsizetype start = 0;
    qsizetype lf = -1; // the next LF at or after start, or size; kept so CR-only text stays linear
    while (start < size) {
        if (lf < start) {
            const void *found = std::memchr(data + start, '\n', size_t(size - start));
            lf = found ? static_cast<const char *>(found) - data : size;
        }
        const void *cr = std::memchr(data + start, '\r', size_t(lf - start));
        const qsizetype end = cr ? static_cast<const char *>(cr) - data : lf;
        AOnLine(ABytes.sliced(start, end - start));
        if (end >= size)
            return;
        start = end + 1;
        if (data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
    }
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// UTF-8 where every byte that is not part of a well-formed character becomes its escape.
QString DecodeUtf8Escaped(QByteArrayView ABytes)
{
    QString result;
    result.reserve(ABytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(ABytes.data());
    const qsizetype n = ABytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t cp = 0;
        int length = 0;
        if (b < 0x80) {
            cp = b;
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && IsContinuation(p[i + 1])) {
            cp = char32_t((b & 0x1F) << 6 | (p[i + 1] & 0x3F));
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && IsContinuation(p[i + 1]) &&
                   IsContinuation(p[i + 2])) {
            cp = char32_t((b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
            length = (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ? 3 : 0;
        } else if (b >= 0xF0 && b <= 0xF4 && i + 3 < n && IsContinuation(p[i + 1]) &&
                   IsContinuation(p[i + 2]) && IsContinuation(p[i + 3])) {
            cp = char32_t((b & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 |
                          (p[i + 3] & 0x3F));
            length = (cp >= 0x10000 && cp <= 0x10FFFF) ? 4 : 0;
        }
        if (length == 0) {
            result.append(QChar(TCodePage::ByteEscape(b)));
            ++i;
        } else {
            result.append(QChar::fromUcs4(cp));
            i += length;
        }
    }
    return result;
}

bool IsAsciiBytes(QByteArrayView ABytes)
{
    // Eight bytes at a time: the high bits of all of them in one test.
    const char *data = ABytes.data();
    const qsizetype size = ABytes.size();
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        high |= word;
    }
    for (; i < size; ++i)
        high |= uchar(data[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

// Lines of a UTF-8 file, each decoded on its own so that the whole text never exists twice.
// Returns false when the bytes are not valid UTF-8.
// ACrLf (when given) is set when every line, the last one too, ended with CR LF.
bool DecodeUtf8Lines(QByteArrayView ABytes, QList<QString> &ALines, bool &ANonAscii,
                     bool *ACrLf = nullptr)
{
    // Each line is a fresh start for a stateless decoder, which would drop a U+FEFF opening
    // a line as if it were the file's byte-order mark; the file's own mark is gone already.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    bool valid = true;
    ANonAscii = false;
    qsizetype withCrLf = 0;
    ForEachByteLine(ABytes, [&](QByteArrayView ALine) {
        if (!valid)
            return;
        // ASCII, the usual script line, needs no decoder and cannot be in error.
        if (IsAsciiBytes(ALine)) {
            ALines.append(QString::fromLatin1(ALine));
            withCrLf += ALine.size() + 2;
            return;
        }
        QString line = decoder.decode(ALine);
        if (decoder.hasError()) {
            valid = false;
            return;
        }
        // Any multi-byte character decodes to fewer UTF-16 units than it has bytes.
        if (line.size() != ALine.size())
            ANonAscii = true;
        ALines.append(std::move(line));
        // Every ending is one byte or two, and only CR LF is two; a last line without one
        // adds nothing.
        withCrLf += ALine.size() + 2;
    });
    if (ACrLf)
        *ACrLf = valid && withCrLf == ABytes.size();
    return valid;
}

} // namespace

QList<QStringView> SplitLineViews(QStringView AText)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype size = AText.size();
    const char16_t *data = AText.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(AText.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(AText.sliced(start));
    return lines;
}

QList<QString> SplitLines(QStringView AText)
{
    QList<QString> lines;
    const QList<QStringView> views = SplitLineViews(AText);
    lines.reserve(views.size());
    for (const QStringView line : views)
        lines.append(line.toString());
    return lines;
}

TDecodedText DecodeText(QByteArrayView ABytes, const TCodePage &ACodePage)
{
    TDecodedText result;
    const auto startsWith = [&](std::initializer_list<unsigned char> AMark) {
        if (ABytes.size() < qsizetype(AMark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : AMark) {
            if (static_cast<unsigned char>(ABytes[i++]) != b)
                return false;
        }
        return true;
    };

    if (startsWith({0xEF, 0xBB, 0xBF})) {
        result.Encoding = TTextEncoding::Utf8Bom;
        const QByteArrayView body = ABytes.sliced(3);
        bool nonAscii = false;
        if (!DecodeUtf8Lines(body, result.Lines, nonAscii))
            result.Lines = SplitLines(DecodeUtf8Escaped(body));
        return result;
    }
    if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF})) {
        const bool little = static_cast<unsigned char>(ABytes[0]) == 0xFF;
        result.Encoding = little ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
        // The mark is skipped by hand, so a U+FEFF right after it is text and stays.
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder.decode(ABytes.sliced(2));
        // An unpaired surrogate is no character and has no UTF-8 form (and a low one could
        // pass for a byte escape): it becomes U+FFFD, so what is saved reads back the same.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        result.Lines = SplitLines(text);
        return result;
    }

    bool nonAscii = false;
    if (DecodeUtf8Lines(ABytes, result.Lines, nonAscii, &result.IsUtf8CrLf)) {
        // Pure ASCII reads the same in every code page we support; keep it "ANSI" so that it
        // is saved by the code page rule.
        result.Encoding = nonAscii ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
        return result;
    }
    result.Encoding = TTextEncoding::Ansi;
    result.Lines = SplitLines(ACodePage.Decode(ABytes));
    return result;
}

TDecodedText DecodeTextAs(QByteArrayView ABytes, const TCodePage &ACodePage)
{
    const bool marked = ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") ||
                        ABytes.startsWith("\xFE\xFF");
    if (marked)
        return DecodeText(ABytes, ACodePage);
    TDecodedText result;
    if (ACodePage.Name() == QLatin1StringView("UTF-8")) {
        bool nonAscii = false;
        if (!DecodeUtf8Lines(ABytes, result.Lines, nonAscii, &result.IsUtf8CrLf))
            result.Lines = SplitLines(DecodeUtf8Escaped(ABytes));
        result.Encoding = TTextEncoding::Utf8;
        return result;
    }
    result.Encoding = TTextEncoding::Ansi;
    result.Lines = SplitLines(ACodePage.Decode(ABytes));
    return result;
}

TResult ReadTextFile(const QString &AFileName, const TCodePage &ACodePage, TDecodedText &AText,
                     bool ACodePageChosen, QByteArray ARoom)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(file.errorString());
    QByteArray bytes = std::move(ARoom);
    const qint64 size = file.size();
    if (size > 0 && bytes.capacity() >= size) {
        bytes.resize(size);
        const qint64 read = file.read(bytes.data(), size);
        bytes.truncate(std::max<qint64>(read, 0));
        // A file that grew since its size was taken is read to its end.
        if (read == size)
            bytes += file.readAll();
    } else {
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        return TResult::Fail(file.errorString());
    AText = ACodePageChosen ? DecodeTextAs(bytes, ACodePage) : DecodeText(bytes, ACodePage);
    if (AText.IsUtf8CrLf)
        AText.Utf8CrLf = bytes;
    return TResult::Ok();
}

QByteArray EncodeUtf8(QStringView AText)
{
    QByteArray result;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (!TCodePage::IsByteEscapeAt(AText, i))
            continue;
        result.append(AText.sliced(runStart, i - runStart).toUtf8());
        result.append(char(AText[i].unicode() - 0xDC00));
        runStart = i + 1;
    }
    if (runStart == 0)
        return AText.toUtf8();
    result.append(AText.sliced(runStart).toUtf8());
    return result;
}

QByteArray EncodeForSaving(const QString &AText, TTextEncoding ALoadedEncoding,
                           const TCodePage &ACodePage)
{
    if (ALoadedEncoding == TTextEncoding::Utf8)
        return EncodeUtf8(AText);
    // The trip back catches encoders that map a character to a look-alike without error. The
    // bytes must also read back in the code page: ones that open like a byte-order mark, or
    // that are valid UTF-8 holding non-ASCII, would be read as UTF-16 or UTF-8.
    if (const std::optional<QByteArray> ansi = ACodePage.Encode(AText)) {
        const bool looksMarked = ansi->startsWith("\xEF\xBB\xBF") || ansi->startsWith("\xFF\xFE") ||
                                 ansi->startsWith("\xFE\xFF");
        QList<QString> asUtf8;
        bool nonAscii = false;
        const bool looksUtf8 = DecodeUtf8Lines(*ansi, asUtf8, nonAscii) && nonAscii;
        if (!looksMarked && !looksUtf8 && ACodePage.Decode(*ansi) == AText)
            return *ansi;
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + EncodeUtf8(AText);
}

TResult WriteFileAtomically(const QString &AFileName, QByteArrayView ABytes)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return TResult::Fail(file.errorString());
    if (file.write(ABytes.data(), ABytes.size()) != ABytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return TResult::Fail(error);
    }
    if (!file.commit())
        return TResult::Fail(file.errorString());
    return TResult::Ok();
}

} // namespace Kestrin
