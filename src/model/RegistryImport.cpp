#include "model/RegistryImport.h"

#include "model/SectionEntries.h"
#include "platform/CodePage.h"
#include "platform/StringUtils.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace Kestrin {

namespace {

constexpr qint64 ChunkSize = qint64(1) << 20;
// A value with its continuations joined. Far beyond any real export (a 16 MB binary value
// takes some 50 million characters), and it keeps a broken file from filling the memory.
constexpr qsizetype MaxValueLength = qsizetype(64) << 20;
constexpr qsizetype ProgressEvery = 1000;
// Longer than any header line.
constexpr qsizetype HeaderSearch = 4096;

enum class TSourceEncoding { CodePage, Utf8, Utf16LE, Utf16BE };

QString NotAnExportText(const QString &AName)
{
    return QStringLiteral("%1 不是注册表导出文件：文件应以“Windows Registry Editor Version "
                          "5.00”或“REGEDIT4”开头。")
        .arg(AName);
}

QString BinaryText(const QString &AName)
{
    return QStringLiteral("%1 不是注册表导出文件：其中含有二进制数据。").arg(AName);
}

QString TooLongText(const QString &AName)
{
    return QStringLiteral("无法导入注册表文件 %1：其中一个值长得不合理，文件可能已损坏。")
        .arg(AName);
}

QString TruncatedText(const QString &AName)
{
    return QStringLiteral("注册表文件 %1 不完整：最后一个值在续行处中断。").arg(AName);
}

QString CancelledText(const QString &AName)
{
    return QStringLiteral("已取消导入注册表文件 %1。").arg(AName);
}

bool HasLineBreak(QStringView AText)
{
    return AText.contains(u'\n') || AText.contains(u'\r');
}

// The index of the quote that closes the export string opening at AText[0], or -1. The
// export escapes a quote or a backslash inside a string with a backslash.
qsizetype StringEnd(QStringView AText)
{
    const qsizetype size = AText.size();
    for (qsizetype i = 1; i < size; ++i) {
        const QChar c = AText[i];
        if (c == u'"')
            return i;
        if (c == u'\\' && i + 1 < size && (AText[i + 1] == u'\\' || AText[i + 1] == u'"'))
            ++i;
    }
    return -1;
}

// Appends text to a parameter value in double quotes so that it reads back as itself: quotes
// doubled, and braces too, as the compiler takes "{" for the start of a constant. With
// AUnescape the export's escapes (\\ and \") are undone first; any other backslash is the
// text's own. With AUtf16 a lone surrogate, which the script would save as a byte, becomes
// U+FFFD; text decoded from a code page keeps its byte escapes.
void AppendLiteral(QString &ALine, QStringView AText, bool AUnescape, bool AUtf16)
{
    const auto *p = reinterpret_cast<const char16_t *>(AText.utf16());
    const qsizetype size = AText.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = p[i];
        const bool surrogate = AUtf16 && c >= 0xD800 && c <= 0xDFFF;
        if (c != u'\\' && c != u'"' && c != u'{' && !surrogate)
            continue;
        ALine.append(QStringView(p + start, i - start));
        start = i + 1;
        if (surrogate) {
            if (c < 0xDC00 && i + 1 < size && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                ++i;
                ALine.append(QStringView(p + i - 1, 2));
            } else {
                ALine.append(QChar::ReplacementCharacter);
            }
            start = i + 1;
            continue;
        }
        if (c == u'\\' && AUnescape && i + 1 < size && (p[i + 1] == u'\\' || p[i + 1] == u'"')) {
            c = p[++i];
            start = i + 1;
        }
        if (c == u'"')
            ALine.append(u"\"\"");
        else if (c == u'{')
            ALine.append(u"{{");
        else
            ALine.append(QChar(c));
    }
    ALine.append(QStringView(p + start, size - start));
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsHexNumber(QStringView AText, qsizetype AMaxDigits)
{
    if (AText.isEmpty() || AText.size() > AMaxDigits)
        return false;
    for (const QChar c : AText) {
        if (HexDigit(c.unicode()) < 0)
            return false;
    }
    return true;
}

// "01,ab, ff": bytes of one or two hexadecimal digits between commas, blanks around them. A
// final comma is tolerated (a value whose continuation was left blank); no text is no bytes.
bool ParseHexBytes(QStringView AText, QByteArray &ABytes)
{
    ABytes.resize(AText.size() / 2 + 1);
    char *out = ABytes.data();
    qsizetype count = 0;
    int value = 0;
    int digits = 0;
    bool closed = false; // a blank came after the byte's digits
    for (const QChar ch : AText) {
        const char16_t c = ch.unicode();
        if (c == u',') {
            if (digits == 0)
                return false;
            out[count++] = char(value);
            value = 0;
            digits = 0;
            closed = false;
        } else if (c <= u' ') {
            closed = digits > 0;
        } else {
            const int d = HexDigit(c);
            if (d < 0 || digits == 2 || closed)
                return false;
            value = value * 16 + d;
            ++digits;
        }
    }
    if (digits > 0)
        out[count++] = char(value);
    ABytes.resize(count);
    return true;
}

QString HexNumber(quint64 AValue, int AWidth)
{
    return QStringLiteral("$%1").arg(AValue, AWidth, 16, QLatin1Char('0'));
}

QString RootAbbreviation(QStringView ARoot)
{
    static const struct
    {
        QStringView Name;
        QStringView Abbreviation;
    } Roots[] = {
        {u"HKEY_CLASSES_ROOT", u"HKCR"},   {u"HKEY_CURRENT_USER", u"HKCU"},
        {u"HKEY_LOCAL_MACHINE", u"HKLM"},  {u"HKEY_USERS", u"HKU"},
        {u"HKEY_CURRENT_CONFIG", u"HKCC"},
    };
    for (const auto &root : Roots) {
        if (SameTextAscii(ARoot, root.Name))
            return root.Abbreviation.toString();
    }
    return QString();
}

// The export's lines in, [Registry] entries out. Physical lines are joined where a value
// continues, then each line is a header, a comment, a key or a value.
class TRegParser
{
public:
    enum class TStatus { Ok, NotAnExport, TooLong, Truncated };

    TRegParser(const TCodePage &ACodePage, bool AUtf16Source)
        : FCodePage(ACodePage),
          FUtf16Source(AUtf16Source)
    {
    }
    ~TRegParser() { qDeleteAll(FEntries); }
    TRegParser(const TRegParser &) = delete;
    TRegParser &operator=(const TRegParser &) = delete;

    TStatus AddLine(QStringView ALine);
    // At the end of the file: NotAnExport when no header came, Truncated when it ends where a
    // value was to continue.
    TStatus Finish() const;
    qsizetype Count() const { return FEntries.size(); }
    bool HeaderSeen() const { return FHeaderSeen; }
    QList<TInnoScriptRegistryEntry *> Take() { return std::exchange(FEntries, {}); }

private:
    static bool EndsInContinuation(QStringView ALine);
    void StartKey(QStringView AName);
    void AddValue(QStringView ALine);
    // Appends "ValueData: ...; ValueType: ..." for the value's data as the export writes it;
    // false when the data cannot stand on one line of a script.
    bool AppendData(QString &ALine, QStringView AData) const;
    // The strings a REG_SZ, REG_EXPAND_SZ (one) or REG_MULTI_SZ (any number) holds; false
    // when one holds a line break.
    bool DecodeStrings(const QByteArray &ABytes, bool AMulti, QList<QString> &AStrings) const;
    void AddEntry(QString ALine);

    const TCodePage &FCodePage;
    const bool FUtf16Source;
    bool FHeaderSeen = false;
    // Version 5 exports hold the bytes of text values in UTF-16 LE, REGEDIT4 ones in ANSI.
    bool FUnicodeValues = true;
    bool FInKey = false;
    bool FKeyDeleted = false;
    // "Root: ...; Subkey: ...; " of the current key.
    QString FKeyParameters;
    bool FContinuing = false;
    QString FContinued;
    QList<TInnoScriptRegistryEntry *> FEntries;
};

bool TRegParser::EndsInContinuation(QStringView ALine)
{
    if (!ALine.endsWith(u'\\'))
        return false;
    const QStringView before = TrimView(ALine.chopped(1));
    // The editor breaks hex data after a comma, and after the colon of a long value name.
    return before.endsWith(u',') || before.endsWith(u':');
}

TRegParser::TStatus TRegParser::AddLine(QStringView ALine)
{
    const QStringView line = TrimView(ALine);
    if (FContinuing) {
        // A blank line ends the value where it stands rather than swallowing what follows.
        if (line.isEmpty()) {
            FContinuing = false;
            AddValue(FContinued);
            return TStatus::Ok;
        }
        if (FContinued.size() + line.size() > MaxValueLength)
            return TStatus::TooLong;
        FContinuing = EndsInContinuation(line);
        FContinued.append(FContinuing ? line.chopped(1) : line);
        if (!FContinuing)
            AddValue(FContinued);
        return TStatus::Ok;
    }
    if (line.isEmpty())
        return TStatus::Ok;
    if (!FHeaderSeen) {
        if (line == u"Windows Registry Editor Version 5.00")
            FUnicodeValues = true;
        else if (line == u"REGEDIT4")
            FUnicodeValues = false;
        else
            return TStatus::NotAnExport;
        FHeaderSeen = true;
        return TStatus::Ok;
    }
    if (line.startsWith(u';'))
        return TStatus::Ok;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
        StartKey(TrimView(line.sliced(1, line.size() - 2)));
        return TStatus::Ok;
    }
    if (EndsInContinuation(line)) {
        FContinuing = true;
        FContinued = line.chopped(1).toString();
        return TStatus::Ok;
    }
    AddValue(line);
    return TStatus::Ok;
}

TRegParser::TStatus TRegParser::Finish() const
{
    if (!FHeaderSeen)
        return TStatus::NotAnExport;
    return FContinuing ? TStatus::Truncated : TStatus::Ok;
}

void TRegParser::StartKey(QStringView AName)
{
    FInKey = true;
    // "[-key]" deletes the key with everything in it.
    FKeyDeleted = AName.startsWith(u'-');
    const QStringView path = FKeyDeleted ? TrimView(AName.sliced(1)) : AName;
    const qsizetype slash = path.indexOf(u'\\');
    const QString root = RootAbbreviation(slash < 0 ? path : path.first(slash));
    const QStringView subkey = slash < 0 ? QStringView() : path.sliced(slash + 1);
    FKeyParameters.clear();
    if (!root.isEmpty())
        FKeyParameters += QStringLiteral("Root: ") + root + QStringLiteral("; ");
    if (!subkey.isEmpty()) {
        FKeyParameters += QStringLiteral("Subkey: \"");
        AppendLiteral(FKeyParameters, subkey, false, FUtf16Source);
        FKeyParameters += QStringLiteral("\"; ");
    }
    if (FKeyDeleted)
        AddEntry(FKeyParameters + QStringLiteral("ValueType: none; Flags: deletekey"));
}

void TRegParser::AddValue(QStringView ALine)
{
    // Values before the first key have no key to go to; a deleted key's values go with it.
    if (!FInKey || FKeyDeleted)
        return;
    QStringView name;
    bool quoted = false;
    QStringView data;
    if (ALine.startsWith(u'"')) {
        const qsizetype end = StringEnd(ALine);
        if (end < 0)
            return;
        const QStringView rest = TrimView(ALine.sliced(end + 1));
        if (!rest.startsWith(u'='))
            return;
        name = ALine.sliced(1, end - 1);
        quoted = true;
        data = TrimView(rest.sliced(1));
    } else {
        const qsizetype equals = ALine.indexOf(u'=');
        if (equals < 0)
            return;
        name = TrimView(ALine.first(equals));
        // "@" is the key's default value, which has no name.
        if (name == u"@")
            name = QStringView();
        data = TrimView(ALine.sliced(equals + 1));
    }

    // One allocation for the whole line in most cases: nothing in it grows past the export's.
    QString line;
    line.reserve(FKeyParameters.size() + ALine.size() + 64);
    line += FKeyParameters;
    if (!name.isEmpty()) {
        line += QStringLiteral("ValueName: \"");
        AppendLiteral(line, name, quoted, FUtf16Source);
        line += QStringLiteral("\"; ");
    }
    if (data == u"-") {
        line += QStringLiteral("ValueType: none; Flags: deletevalue");
    } else if (!AppendData(line, data)) {
        return;
    }
    AddEntry(std::move(line));
}

bool TRegParser::DecodeStrings(const QByteArray &ABytes, bool AMulti,
                               QList<QString> &AStrings) const
{
    AStrings.clear();
    if (FUnicodeValues) {
        QString all(ABytes.size() / 2, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(all.data());
        const auto *in = reinterpret_cast<const unsigned char *>(ABytes.constData());
        for (qsizetype i = 0; i < all.size(); ++i)
            out[i] = char16_t(in[2 * i] | in[2 * i + 1] << 8);
        for (const QStringView piece : QStringView(all).split(u'\0'))
            AStrings.append(piece.toString());
    } else {
        for (const QByteArray &piece : ABytes.split('\0'))
            AStrings.append(FCodePage.Decode(piece));
    }
    // The first empty string ends a list; a single string ends at its first NUL.
    qsizetype count = 0;
    while (count < AStrings.size() && !AStrings[count].isEmpty() && (AMulti || count == 0))
        ++count;
    AStrings.resize(count);
    return std::none_of(AStrings.cbegin(), AStrings.cend(), HasLineBreak);
}

bool TRegParser::AppendData(QString &ALine, QStringView AData) const
{
    if (AData.isEmpty() || AData.startsWith(u'"')) {
        const qsizetype end = StringEnd(AData);
        // An unclosed string runs to the end of the line.
        const QStringView text =
            end < 0 ? AData.sliced(qMin(AData.size(), qsizetype(1))) : AData.sliced(1, end - 1);
        ALine += QStringLiteral("ValueData: \"");
        AppendLiteral(ALine, text, true, FUtf16Source);
        ALine += QStringLiteral("\"; ValueType: string");
        return true;
    }
    const qsizetype colon = AData.indexOf(u':');
    const QStringView kind = colon < 0 ? QStringView() : AData.first(colon);
    const QStringView rest = colon < 0 ? QStringView() : TrimView(AData.sliced(colon + 1));
    const bool dword = SameTextAscii(kind, u"dword");
    if (dword || SameTextAscii(kind, u"qword")) {
        // Numbers are hexadecimal in the export; the compiler reads them so after a "$".
        if (IsHexNumber(rest, dword ? 8 : 16)) {
            ALine += QStringLiteral("ValueData: $") + rest + QStringLiteral("; ");
        } else if (!rest.isEmpty()) {
            // Kept as written: the compiler names the fault when it reads the script.
            ALine += QStringLiteral("ValueData: ") +
                     TInnoSectionListItem::EncodeValue(rest.toString()) + QStringLiteral("; ");
        }
        ALine += dword ? QStringLiteral("ValueType: dword") : QStringLiteral("ValueType: qword");
        return true;
    }
    int hexType = -1;
    if (SameTextAscii(kind, u"hex")) {
        hexType = 3;
    } else if (StartsWithAsciiCI(kind, u"hex(") && kind.endsWith(u')')) {
        bool ok = false;
        hexType = kind.sliced(4, kind.size() - 5).toInt(&ok, 16);
        if (!ok)
            hexType = -1;
    }
    if (hexType < 0) {
        // Not a form the export writes: the text stands as string data.
        ALine += QStringLiteral("ValueData: \"");
        AppendLiteral(ALine, AData, false, FUtf16Source);
        ALine += QStringLiteral("\"; ValueType: string");
        return true;
    }
    QByteArray bytes;
    if (!ParseHexBytes(rest, bytes)) {
        QString text = rest.toString();
        text.replace(u',', u' ');
        ALine += QStringLiteral("ValueData: ") + TInnoSectionListItem::EncodeValue(text) +
                 QStringLiteral("; ValueType: binary");
        return true;
    }
    const auto littleEndian = [&bytes] {
        quint64 value = 0;
        for (qsizetype i = bytes.size(); i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    switch (hexType) {
    case 1:   // REG_SZ
    case 2:   // REG_EXPAND_SZ
    case 7: { // REG_MULTI_SZ
        QList<QString> strings;
        if (!DecodeStrings(bytes, hexType == 7, strings))
            return false;
        ALine += QStringLiteral("ValueData: \"");
        for (qsizetype i = 0; i < strings.size(); ++i) {
            if (i > 0)
                ALine += QStringLiteral("{break}");
            AppendLiteral(ALine, strings[i], false, FUnicodeValues);
        }
        ALine += hexType == 1   ? QStringLiteral("\"; ValueType: string")
                 : hexType == 2 ? QStringLiteral("\"; ValueType: expandsz")
                                : QStringLiteral("\"; ValueType: multisz");
        return true;
    }
    case 4: // REG_DWORD, little-endian
    case 5: // REG_DWORD_BIG_ENDIAN
        if (bytes.size() == 4) {
            if (hexType == 5)
                std::reverse(bytes.begin(), bytes.end());
            ALine += QStringLiteral("ValueData: ") + HexNumber(littleEndian(), 8) +
                     QStringLiteral("; ValueType: dword");
            return true;
        }
        break;
    case 11: // REG_QWORD
        if (bytes.size() == 8) {
            ALine += QStringLiteral("ValueData: ") + HexNumber(littleEndian(), 16) +
                     QStringLiteral("; ValueType: qword");
            return true;
        }
        break;
    default:
        break;
    }
    // REG_BINARY, and the types the compiler cannot write: their bytes at least survive.
    if (!bytes.isEmpty()) {
        static const char16_t Digits[] = u"0123456789abcdef";
        QString hex(bytes.size() * 3 - 1, u' ');
        char16_t *out = reinterpret_cast<char16_t *>(hex.data());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out[3 * i] = Digits[b >> 4];
            out[3 * i + 1] = Digits[b & 15];
        }
        ALine += QStringLiteral("ValueData: \"") + hex + QStringLiteral("\"; ");
    }
    ALine += QStringLiteral("ValueType: binary");
    return true;
}

void TRegParser::AddEntry(QString ALine)
{
    auto *entry = new TInnoScriptRegistryEntry();
    entry->SetAsText(std::move(ALine));
    FEntries.append(entry);
}

// Streams the device through the decoder and the parser, a megabyte at a time.
class TImporter
{
public:
    TImporter(QIODevice &ADevice, const QString &AName, const TCodePage &ACodePage,
              const TRegistryImportProgress &AProgress)
        : FDevice(ADevice),
          FName(AName),
          FCodePage(ACodePage),
          FProgress(AProgress)
    {
    }

    TResult Run(QList<TInnoScriptRegistryEntry *> &AEntries);

private:
    bool Read(QByteArray &AChunk);
    // Splits text into lines for the parser; the last line waits for the rest unless AFinal.
    bool Feed(const QString &AText, bool AFinal);
    bool FeedLine(QStringView ALine);
    bool Progress();
    bool Fail(const QString &AText)
    {
        FError = AText;
        return false;
    }

    QIODevice &FDevice;
    const QString FName;
    const TCodePage &FCodePage;
    const TRegistryImportProgress &FProgress;
    std::optional<TRegParser> FParser;
    QString FPending;
    qsizetype FNextProgress = ProgressEvery;
    QString FError;
};

bool TImporter::Read(QByteArray &AChunk)
{
    // A small file gets a small buffer.
    const qint64 wanted = FDevice.isSequential()
                              ? ChunkSize
                              : qBound<qint64>(1, FDevice.size() - FDevice.pos(), ChunkSize);
    AChunk.resize(wanted);
    const qint64 read = FDevice.read(AChunk.data(), wanted);
    if (read < 0) {
        AChunk.clear();
        return Fail(
            QStringLiteral("读取注册表文件 %1 时出错：%2").arg(FName, FDevice.errorString()));
    }
    AChunk.resize(read);
    return true;
}

bool TImporter::Progress()
{
    if (!FProgress || FProgress(FDevice.pos(), FDevice.size()))
        return true;
    return Fail(CancelledText(FName));
}

bool TImporter::FeedLine(QStringView ALine)
{
    switch (FParser->AddLine(ALine)) {
    case TRegParser::TStatus::NotAnExport:
        return Fail(NotAnExportText(FName));
    case TRegParser::TStatus::TooLong:
    case TRegParser::TStatus::Truncated:
        return Fail(TooLongText(FName));
    case TRegParser::TStatus::Ok:
        break;
    }
    if (FParser->Count() >= FNextProgress) {
        FNextProgress = FParser->Count() + ProgressEvery;
        return Progress();
    }
    return true;
}

bool TImporter::Feed(const QString &AText, bool AFinal)
{
    const auto *data = reinterpret_cast<const char16_t *>(AText.utf16());
    const qsizetype size = AText.size();
    qsizetype start = 0;
    // The previous chunk ended in a CR: a line break, with its LF perhaps at our start.
    if (FPending.endsWith(u'\r')) {
        FPending.chop(1);
        if (!FeedLine(std::exchange(FPending, QString())))
            return false;
        if (size > 0 && data[0] == u'\n')
            start = 1;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char16_t c = data[i];
        if (c > u'\r' || (c != u'\n' && c != u'\r'))
            continue;
        // A CR that ends the text may be the first half of a CR LF split between chunks.
        if (c == u'\r' && i + 1 == size && !AFinal)
            break;
        const QStringView line = QStringView(AText).sliced(start, i - start);
        // A line begun in the previous chunk is completed with the first of this one.
        if (!FPending.isEmpty()) {
            FPending += line;
            const QString pending = std::exchange(FPending, QString());
            if (!FeedLine(pending))
                return false;
        } else if (!FeedLine(line)) {
            return false;
        }
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size || (AFinal && !FPending.isEmpty())) {
        FPending += QStringView(AText).sliced(start);
        if (AFinal)
            return FeedLine(std::exchange(FPending, QString()));
        if (FPending.size() > MaxValueLength)
            return Fail(TooLongText(FName));
    }
    return true;
}

TResult TImporter::Run(QList<TInnoScriptRegistryEntry *> &AEntries)
{
    QByteArray chunk;
    if (!Read(chunk))
        return TResult::Fail(FError);
    const auto *b = reinterpret_cast<const unsigned char *>(chunk.constData());
    const qsizetype n = chunk.size();
    TSourceEncoding encoding = TSourceEncoding::CodePage;
    qsizetype mark = 0;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        encoding = TSourceEncoding::Utf8;
        mark = 3;
    } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        encoding = TSourceEncoding::Utf16LE;
        mark = 2;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        encoding = TSourceEncoding::Utf16BE;
        mark = 2;
    } else if (n >= 2 && b[0] != 0 && b[1] == 0) {
        encoding = TSourceEncoding::Utf16LE;
    } else if (n >= 2 && b[0] == 0 && b[1] != 0) {
        encoding = TSourceEncoding::Utf16BE;
    }
    chunk.remove(0, mark);

    const bool utf16 = encoding == TSourceEncoding::Utf16LE || encoding == TSourceEncoding::Utf16BE;
    FParser.emplace(FCodePage, utf16);
    std::optional<QStringDecoder> decoder;
    if (encoding != TSourceEncoding::CodePage) {
        decoder.emplace(encoding == TSourceEncoding::Utf8      ? QStringConverter::Utf8
                        : encoding == TSourceEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                               : QStringConverter::Utf16BE,
                        QStringConverter::Flag::ConvertInitialBom);
    }
    // Code-page bytes are decoded in whole lines, so that no double-byte character is split:
    // CR and LF never occur inside one in the code pages we read.
    QByteArray lineBytes;
    for (;;) {
        const bool final = FDevice.atEnd() || chunk.isEmpty();
        QString text;
        if (decoder) {
            text = decoder->decode(chunk);
            if (text.contains(QChar(u'\0')))
                return TResult::Fail(BinaryText(FName));
        } else {
            if (std::memchr(chunk.constData(), 0, size_t(chunk.size())))
                return TResult::Fail(BinaryText(FName));
            lineBytes.append(chunk);
            qsizetype cut = lineBytes.size();
            if (!final) {
                cut = qMax(lineBytes.lastIndexOf('\n'), lineBytes.lastIndexOf('\r')) + 1;
                if (cut == 0 && lineBytes.size() > MaxValueLength)
                    return TResult::Fail(TooLongText(FName));
            }
            text = FCodePage.Decode(QByteArrayView(lineBytes).first(cut));
            lineBytes.remove(0, cut);
        }
        if (!Feed(text, final))
            return TResult::Fail(FError);
        // A first line longer than any header: no export, and the rest is not read.
        if (!FParser->HeaderSeen() &&
            (FPending.size() > HeaderSearch || lineBytes.size() > HeaderSearch))
            return TResult::Fail(NotAnExportText(FName));
        if (final)
            break;
        if (!Progress())
            return TResult::Fail(FError);
        if (!Read(chunk))
            return TResult::Fail(FError);
    }
    switch (FParser->Finish()) {
    case TRegParser::TStatus::NotAnExport:
        return TResult::Fail(NotAnExportText(FName));
    case TRegParser::TStatus::Truncated:
        return TResult::Fail(TruncatedText(FName));
    case TRegParser::TStatus::TooLong:
        return TResult::Fail(TooLongText(FName));
    case TRegParser::TStatus::Ok:
        break;
    }
    if (!Progress())
        return TResult::Fail(FError);
    AEntries.append(FParser->Take());
    return TResult::Ok();
}

} // namespace

TResult ImportRegistry(QIODevice &ADevice, const QString &AName, const TCodePage &ACodePage,
                       QList<TInnoScriptRegistryEntry *> &AEntries,
                       const TRegistryImportProgress &AProgress)
{
    return TImporter(ADevice, AName, ACodePage, AProgress).Run(AEntries);
}

TResult ImportRegistryFile(const QString &AFile, QList<TInnoScriptRegistryEntry *> &AEntries,
                           const TRegistryImportProgress &AProgress)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(
            QStringLiteral("无法打开注册表文件 %1：%2").arg(AFile, file.errorString()));
    return ImportRegistry(file, AFile, TCodePage::System(), AEntries, AProgress);
}

} // namespace Kestrin
