#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace Kestrin {

// A legacy 8-bit or double-byte code page, with decoding that never loses a byte: a byte that
// the code page cannot decode (or that would not encode back to itself) becomes one of the lone
// low surrogates U+DC80..U+DCFF, and encoding writes such a character back as its byte. A file
// opened and saved without an edit is therefore written back byte for byte.
class TCodePage
{
public:
    // ACodec is a name that QStringDecoder accepts ("windows-1252", "GBK", ...).
    explicit TCodePage(const QString &ACodec);

    // The code page that stands for "the system ANSI code page": KESTRIN_CODEPAGE when set
    // (a codec name or a Windows code page number), else chosen by the locale.
    static const TCodePage &System();
    // One lasting instance per codec name (a name or Windows number NormalizeCodecName
    // accepts, or "UTF-8"); null when the name is unknown.
    static const TCodePage *Named(const QString &AName);
    // The code pages a user may choose a script's encoding from, by codec name.
    static QStringList Choices();
    // The codec name for a locale name such as "zh_CN" or "ru_RU.UTF-8".
    static QString CodecForLocale(const QString &ALocaleName);
    // Accepts "936", "cp936", "GBK", "windows-1252", ...; empty when unknown.
    static QString NormalizeCodecName(const QString &AName);

    const QString &Name() const { return FName; }
    // The Windows code page number (1252, 936, ...).
    int WindowsCodePage() const { return FWindowsCodePage; }

    QString Decode(QByteArrayView ABytes) const;
    // Empty when some character has no form in this code page.
    std::optional<QByteArray> Encode(QStringView AText) const;

    // A low surrogate that follows a high one is half of a real character, not an escape.
    static bool IsByteEscapeAt(QStringView AText, qsizetype AIndex)
    {
        const char16_t c = AText[AIndex].unicode();
        return c >= 0xDC80 && c <= 0xDCFF && (AIndex == 0 || !AText[AIndex - 1].isHighSurrogate());
    }
    static char16_t ByteEscape(unsigned char b) { return char16_t(0xDC00 + b); }

private:
    QString DecodeEscaped(QByteArrayView ABytes) const;
    void ProbeAsciiControls();

    // ICU's Japanese converters swap the controls 0x1A, 0x1C and 0x7F, which Windows maps to
    // themselves; the pairs (ICU's character, Windows' character) undo that swap both ways.
    QList<std::pair<char16_t, char16_t>> FControlSwaps;

    QString FName;
    int FWindowsCodePage = 1252;
};

} // namespace Kestrin
