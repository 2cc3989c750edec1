/*
 * Maps Windows code page numbers to codec names, and converts between bytes and text through Qt's
 * string converters without losing a byte. Names come from NormalizeCodecName, CodecForLocale or
 * the environment. System and Named build instances that last for the whole run, and the
 * constructor fixes the name, the number and the control swaps once. Decode converts the whole
 * buffer and keeps the result only if Encode gives the same bytes back. Otherwise DecodeEscaped
 * works one character at a time and turns each unmappable byte into a lone low surrogate, which
 * Encode later writes back as that byte.
 */
#include "platform/CodePage.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace Kestrin {

namespace {

struct TCodePageName
{
    int Number;
    const char *Codec;
};

constexpr std::array KnownCodePages{
    TCodePageName{874, "windows-874"},   TCodePageName{932, "Shift_JIS"},
    TCodePageName{936, "GBK"},           TCodePageName{949, "windows-949"},
    TCodePageName{950, "Big5"},          TCodePageName{1250, "windows-1250"},
    TCodePageName{1251, "windows-1251"}, TCodePageName{1252, "windows-1252"},
    TCodePageName{1253, "windows-1253"}, TCodePageName{1254, "windows-1254"},
    TCodePageName{1255, "windows-1255"}, TCodePageName{1256, "windows-1256"},
    TCodePageName{1257, "windows-1257"}, TCodePageName{1258, "windows-1258"},
};

// Looks up the table number for a codec name, ignoring case. A result of 0 means the name is not
// in the table, and the constructor treats that as unknown.
int NumberOfCodec(const QString &ACodec)
{
    for (const auto &known : KnownCodePages) {
        if (ACodec.compare(QLatin1StringView(known.Codec), Qt::CaseInsensitive) == 0)
            return known.Number;
    }
    return 0;
}

} // namespace

TCodePage::TCodePage(const QString &ACodec)
    : FName(ACodec)
{
    FWindowsCodePage = NumberOfCodec(ACodec);
    // A name outside the table, or one the converter rejects, falls back to windows-1252, so every
    // instance has a working codec and a nonzero number.
    if (FWindowsCodePage == 0 || !QStringDecoder(ACodec.toLatin1().constData()).isValid()) {
        FName = QStringLiteral("windows-1252");
        FWindowsCodePage = 1252;
    }
    ProbeAsciiControls();
}

void TCodePage::ProbeAsciiControls()
{
    const QByteArray codec = FName.toLatin1();
    QList<std::pair<char16_t, char16_t>> swaps;
    // Decodes each ASCII byte on its own. When the result is a single character that differs from
    // the byte, the pair (decoded character, byte) is recorded.
    for (int byte = 0; byte < 0x80; ++byte) {
        QStringDecoder decoder(codec.constData(), QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArray(1, char(byte)));
        if (decoded.size() == 1 && decoded[0].unicode() != byte)
            swaps.append({decoded[0].unicode(), char16_t(byte)});
    }
    // Only a permutation can be undone without mixing up other characters.
    for (const auto &[icu, windows] : swaps) {
        // The pairs are kept only if every decoded character is itself one of the recorded bytes.
        // If byte X decodes as Y and byte Y decodes as X, both pairs close. A byte that decodes to
        // a character outside that set, such as a non-ASCII one, leaves FControlSwaps empty.
        const bool closed =
            std::any_of(swaps.cbegin(), swaps.cend(),
                        [icu = icu](const auto &APair) { return APair.second == icu; });
        if (!closed)
            return;
    }
    FControlSwaps = swaps;
}

// Trims blanks and strips a leading "cp" in any case, then matches either the number or the codec
// name. "cp936" becomes "936" and yields "GBK", "WINDOWS-1252" yields "windows-1252", and anything
// else yields an empty string.
QString TCodePage::NormalizeCodecName(const QString &AName)
{
    QString name = AName.trimmed();
    if (name.startsWith(QLatin1StringView("cp"), Qt::CaseInsensitive))
        name = name.mid(2);
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    for (const auto &known : KnownCodePages) {
        if ((isNumber && known.Number == number) ||
            name.compare(QLatin1StringView(known.Codec), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(known.Codec);
    }
    return {};
}

QString TCodePage::CodecForLocale(const QString &ALocaleName)
{
    // The language is the text before the first '_' and '.', in lower case; the territory is the
    // two characters after the first '_', in upper case. For example, "zh_TW.UTF-8" gives "zh" and
    // "TW", and so Big5.
    const QString language =
        ALocaleName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0).toLower();
    const QString territory = ALocaleName.section(QLatin1Char('_'), 1).left(2).toUpper();
    const auto is = [&](std::initializer_list<const char *> ALanguages) {
        for (const char *l : ALanguages) {
            if (language == QLatin1StringView(l))
                return true;
        }
        return false;
    };
    // Chinese is the only language whose result depends on the territory: TW and HK use Big5, and
    // any other territory, or none, uses GBK.
    if (language == QLatin1StringView("zh"))
        return (territory == QLatin1StringView("TW") || territory == QLatin1StringView("HK"))
                   ? QStringLiteral("Big5")
                   : QStringLiteral("GBK");
    if (is({"ja"}))
        return QStringLiteral("Shift_JIS");
    if (is({"ko"}))
        return QStringLiteral("windows-949");
    if (is({"ru", "uk", "bg"}))
        return QStringLiteral("windows-1251");
    if (is({"cs", "pl", "hu", "sk", "sl", "hr", "ro"}))
        return QStringLiteral("windows-1250");
    if (is({"el"}))
        return QStringLiteral("windows-1253");
    if (is({"tr"}))
        return QStringLiteral("windows-1254");
    if (is({"he"}))
        return QStringLiteral("windows-1255");
    if (is({"ar"}))
        return QStringLiteral("windows-1256");
    if (is({"lt", "lv", "et"}))
        return QStringLiteral("windows-1257");
    if (is({"vi"}))
        return QStringLiteral("windows-1258");
    if (is({"th"}))
        return QStringLiteral("windows-874");
    return QStringLiteral("windows-1252");
}

const TCodePage &TCodePage::System()
{
    // The function-local static is built once, on the first call, and C++ makes that
    // initialization thread-safe; changing KESTRIN_CODEPAGE later has no effect.
    static const TCodePage system = [] {
        // NormalizeCodecName accepts only table entries, so an unknown value, or an unset
        // variable, falls through to the locale's choice.
        const QString chosen = NormalizeCodecName(qEnvironmentVariable("KESTRIN_CODEPAGE"));
        if (!chosen.isEmpty())
            return TCodePage(chosen);
        return TCodePage(CodecForLocale(QLocale::system().name()));
    }();
    return system;
}

const TCodePage *TCodePage::Named(const QString &AName)
{
    const QString name = AName.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("UTF-8")
                             : NormalizeCodecName(AName);
    if (name.isEmpty())
        return nullptr;
    // Documents keep a pointer to their code page: the instances live as long as the program.
    static std::mutex lock;
    // Entries are never removed, so every returned pointer stays valid for the rest of the run.
    // The mutex covers both the lookup and the first construction, so two threads asking for the
    // same name get the same instance.
    static std::map<QString, std::unique_ptr<TCodePage>> pages;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<TCodePage> &page = pages[name];
    if (!page)
        page = std::make_unique<TCodePage>(name);
    return page.get();
}

QStringList TCodePage::Choices()
{
    QStringList names{QStringLiteral("UTF-8")};
    for (const int number :
         {936, 950, 932, 949, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const QString name = NormalizeCodecName(QString::number(number));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString TCodePage::Decode(QByteArrayView ABytes) const
{
    const QByteArray codec = FName.toLatin1();
    QStringDecoder decoder(codec.constData(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(ABytes);
    // Turns ICU's character back into the Windows control for each recorded swap, so each byte
    // maps to the character Windows gives it.
    if (!FControlSwaps.isEmpty()) {
        for (QChar &c : text) {
            for (const auto &[icu, windows] : FControlSwaps) {
                if (c.unicode() == icu) {
                    c = QChar(windows);
                    break;
                }
            }
        }
    }
    if (!decoder.hasError()) {
        // ICU maps some bytes to characters that encode back differently (GBK's 0x80, for
        // one); only an exact round trip proves that nothing is lost.
        const std::optional<QByteArray> back = Encode(text);
        if (back && QByteArrayView(*back) == ABytes)
            return text;
    }
    // An error, a failed encode or a different byte sequence sends the whole of ABytes down the
    // escaping path.
    return DecodeEscaped(ABytes);
}

// The slow path, taken only for text holding bytes the code page does not map: characters
// are taken one at a time (one to four bytes each), and a byte that starts no character that
// round-trips becomes its escape.
QString TCodePage::DecodeEscaped(QByteArrayView ABytes) const
{
    const QByteArray codec = FName.toLatin1();
    QString result;
    result.reserve(ABytes.size());
    qsizetype i = 0;
    while (i < ABytes.size()) {
        const auto byte = static_cast<unsigned char>(ABytes[i]);
        // ASCII bytes are taken as themselves, with no converter and no control swaps.
        if (byte < 0x80) {
            result.append(QChar(byte));
            ++i;
            continue;
        }
        bool taken = false;
        // Tries the shortest piece first, up to four bytes, without reading past the end of
        // ABytes. The first length that decodes cleanly and encodes back to exactly the same bytes
        // is taken.
        for (qsizetype length = 1; length <= 4 && i + length <= ABytes.size(); ++length) {
            const QByteArrayView piece = ABytes.sliced(i, length);
            // Fresh converters each time: resetState() does not clear an ICU converter's error.
            QStringDecoder decoder(codec.constData(), QStringConverter::Flag::Stateless);
            const QString chars = decoder.decode(piece);
            if (decoder.hasError() || chars.isEmpty() ||
                chars.contains(QChar::ReplacementCharacter))
                continue;
            QStringEncoder encoder(codec.constData(), QStringConverter::Flag::Stateless);
            const QByteArray back = encoder.encode(chars);
            if (encoder.hasError() || QByteArrayView(back) != piece)
                continue;
            result.append(chars);
            i += length;
            taken = true;
            break;
        }
        // For example, a byte 0x81 that starts no round-tripping piece becomes U+DC81. Only that
        // one byte is consumed, and decoding resumes at the next byte.
        if (!taken) {
            result.append(QChar(ByteEscape(byte)));
            ++i;
        }
    }
    return result;
}

std::optional<QByteArray> TCodePage::Encode(QStringView AText) const
{
    const QByteArray codec = FName.toLatin1();
    QStringEncoder encoder(codec.constData(), QStringConverter::Flag::Stateless);
    QByteArray result;
    result.reserve(AText.size());
    qsizetype runStart = 0;
    // Encodes the text from runStart up to AEnd with the shared encoder. When swaps are set, each
    // Windows control is first turned back into ICU's character.
    const auto flush = [&](qsizetype AEnd) {
        if (AEnd <= runStart)
            return;
        const QStringView run = AText.sliced(runStart, AEnd - runStart);
        if (FControlSwaps.isEmpty()) {
            result.append(encoder.encode(run));
            return;
        }
        QString swapped = run.toString();
        for (QChar &c : swapped) {
            for (const auto &[icu, windows] : FControlSwaps) {
                if (c.unicode() == windows) {
                    c = QChar(icu);
                    break;
                }
            }
        }
        result.append(encoder.encode(swapped));
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        // A lone low surrogate in U+DC80..U+DCFF stands for a byte, so U+DC81 is written as 0x81.
        // The text before it is encoded first, which keeps the bytes in order.
        if (IsByteEscapeAt(AText, i)) {
            flush(i);
            result.append(char(AText[i].unicode() - 0xDC00));
            runStart = i + 1;
        }
    }
    flush(AText.size());
    // Every run goes through the same encoder, so an error in any run makes the whole call return
    // nullopt.
    if (encoder.hasError())
        return std::nullopt;
    return result;
}

} // namespace Kestrin
