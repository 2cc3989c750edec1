#include "platform/WineRegistry.h"

#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kestrin {

namespace {

// Reads an escaped string of the registry files one character at a time, undoing \\ \" \n \r
// \t \0 and \xHHHH. TView is QStringView, or QLatin1StringView over a file's ASCII bytes.
template <typename TView> class TUnescaper
{
public:
    explicit TUnescaper(TView AText)
        : FText(AText)
    {
    }
    std::optional<QChar> Next()
    {
        // Most characters stand for themselves: kept short enough to be inlined.
        if (FAt < FText.size() && FText[FAt].unicode() != u'\\')
            return QChar(FText[FAt++].unicode());
        return NextEscaped();
    }

private:
    std::optional<QChar> NextEscaped()
    {
        while (FAt < FText.size()) {
            const QChar c(FText[FAt++].unicode());
            if (c != u'\\' || FAt == FText.size())
                return c;
            const QChar next(FText[FAt++].unicode());
            if (next == u'n')
                return QChar(u'\n');
            if (next == u'r')
                return QChar(u'\r');
            if (next == u't')
                return QChar(u'\t');
            if (next == u'0')
                return QChar(u'\0');
            if (next != u'x')
                return next;
            uint code = 0;
            qsizetype digits = 0;
            for (; digits < 4 && FAt < FText.size(); ++digits, ++FAt) {
                const char16_t digit = AsciiLower(FText[FAt].unicode());
                if (digit >= u'0' && digit <= u'9')
                    code = code * 16 + uint(digit - u'0');
                else if (digit >= u'a' && digit <= u'f')
                    code = code * 16 + uint(digit - u'a' + 10);
                else
                    break;
            }
            if (digits > 0)
                return QChar(char16_t(code));
            // "\x" without digits stands for nothing.
        }
        return std::nullopt;
    }

    TView FText;
    qsizetype FAt = 0;
};

QString Unescape(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    TUnescaper reader(AText);
    while (const std::optional<QChar> c = reader.Next())
        out += *c;
    return out;
}

// Whether the escaped name of a "[...]" line names AKey (which has no leading backslash),
// ASCII letters in either case; or with APrefix, whether it may begin with the name of AKey,
// all but its last character (which a lone backslash ending the name would spoil). Compared
// while it is unescaped: the thousands of keys of a prefix's files cost no string each.
template <typename TView> bool NamesKey(TView AEscaped, QStringView AKey, bool APrefix = false)
{
    TUnescaper<TView> name(AEscaped);
    std::optional<QChar> c = name.Next();
    while (c && *c == u'\\')
        c = name.Next();
    for (const QChar k : APrefix ? AKey.first(std::max<qsizetype>(AKey.size() - 1, 0)) : AKey) {
        if (!c || AsciiLower(c->unicode()) != AsciiLower(k.unicode()))
            return false;
        c = name.Next();
    }
    return APrefix || !c;
}

// A first look at the bytes of a key line after its "[": false when they certainly do not name
// AKey, which is written as Wine writes ASCII names, backslashes doubled. Any other escape in
// the line leaves the answer to NamesKey. Most of the thousands of keys of a prefix's
// system.reg are told apart within a few bytes, without unescaping them.
bool MayNameEscapedKey(QLatin1StringView AText, QByteArrayView AEscapedKey)
{
    // As NamesKey for a prefix, the last character is not compared.
    const qsizetype compared = std::min(AText.size(), AEscapedKey.size() - 1);
    for (qsizetype i = 0; i < compared; ++i) {
        const char b = AText[i].toLatin1();
        const char k = AEscapedKey[i];
        if (b == '\\' && k != '\\')
            return true;
        if (AsciiLower(char16_t(uchar(b))) != AsciiLower(char16_t(uchar(k))))
            return false;
    }
    return true;
}

// The name of a trimmed "[Software\\Vendor\\Key] 1700000000" line: up to the last "]".
template <typename TView> bool IsKeyLine(TView ATrimmed, QStringView AKey)
{
    qsizetype close = ATrimmed.size() - 1;
    while (close > 0 && ATrimmed[close] != QLatin1Char(']'))
        --close;
    return close > 0 && NamesKey(ATrimmed.sliced(1, close - 1), AKey);
}

// The text of a quoted string starting at AText[AStart] (the quote); AEnd gets the index after
// the closing quote, or -1.
QStringView QuotedAt(QStringView AText, qsizetype AStart, qsizetype &AEnd)
{
    for (qsizetype i = AStart + 1; i < AText.size(); ++i) {
        if (AText[i] == u'\\') {
            ++i;
            continue;
        }
        if (AText[i] == u'"') {
            AEnd = i + 1;
            return AText.sliced(AStart + 1, i - AStart - 1);
        }
    }
    AEnd = -1;
    return {};
}

QString NormalizedKey(const QString &AKey)
{
    QString key = AKey;
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    return key;
}

bool IsLineEnd(char AByte)
{
    return AByte == '\n' || AByte == '\r';
}

bool IsAscii(QByteArrayView ABytes)
{
    return std::all_of(ABytes.begin(), ABytes.end(), [](char b) { return uchar(b) < 0x80; });
}

using TLookUpResults = std::vector<std::optional<QString>>;

// Several keys are looked for in one reading of a file: the prefix's system.reg is megabytes
// long. For each key the search ends at the first line that sets the value.
struct TKeySearch
{
    TKeySearch(const QList<QString> &AKeys, const QString &AValueName)
        : Keys(AKeys),
          ValueName(AValueName),
          Results(AKeys.size()),
          Found(AKeys.size(), false)
    {
        for (const QString &key : AKeys)
            EscapedKeys.append(key.toLatin1().replace('\\', "\\\\"));
    }
    QList<QString> Keys;
    // The keys as an ASCII file writes them: backslashes doubled.
    QList<QByteArray> EscapedKeys;
    QString ValueName;
    TLookUpResults Results;
    std::vector<bool> Found;
    qsizetype Open = -1; // the key whose lines are being read
    qsizetype FoundCount = 0;

    bool Done() const { return FoundCount == Keys.size(); }
    template <typename TView> void OpenKeyLine(TView ATrimmed)
    {
        Open = -1;
        for (qsizetype i = 0; i < Keys.size() && Open < 0; ++i) {
            if (!Found[i] && IsKeyLine(ATrimmed, Keys[i]))
                Open = i;
        }
    }
    bool MayOpenKey(QLatin1StringView AText) const
    {
        for (qsizetype i = 0; i < Keys.size(); ++i) {
            if (!Found[i] && MayNameEscapedKey(AText, EscapedKeys[i]) &&
                NamesKey(AText, Keys[i], true))
                return true;
        }
        return false;
    }
    void SetFound(std::optional<QString> AResult)
    {
        Results[Open] = std::move(AResult);
        Found[Open] = true;
        ++FoundCount;
        Open = -1;
    }
};

// One line in turn: a key line opens or closes a key; in an open key, the value named
// ValueName ends the search for that key, with its result set when it is a string. False
// when every key has been settled.
bool ReadLine(QStringView ALine, TKeySearch &ASearch)
{
    const QStringView trimmed = TrimView(ALine);
    if (trimmed.startsWith(u'[')) {
        ASearch.OpenKeyLine(trimmed);
        return true;
    }
    if (ASearch.Open < 0 || trimmed.isEmpty())
        return true;
    QStringView name;
    qsizetype afterName = -1;
    if (trimmed.startsWith(u'@')) {
        afterName = 1;
    } else if (trimmed.startsWith(u'"')) {
        name = QuotedAt(trimmed, 0, afterName);
        if (afterName < 0)
            return true;
    } else {
        return true;
    }
    if (!SameTextAscii(Unescape(name), ASearch.ValueName))
        return true;
    QStringView data = trimmed.sliced(afterName);
    std::optional<QString> result;
    if (data.startsWith(u'=')) {
        data = data.sliced(1);
        if (data.startsWith(u"str(2):") || data.startsWith(u"str(1):"))
            data = data.sliced(7);
        qsizetype end = -1;
        const QStringView value = data.startsWith(u'"') ? QuotedAt(data, 0, end) : QStringView();
        if (end >= 0)
            result = Unescape(value);
    }
    ASearch.SetFound(std::move(result));
    return !ASearch.Done();
}

// The file decoded as any text file, line by line.
TLookUpResults DecodedLookUp(const QString &AFile, TKeySearch &ASearch)
{
    TDecodedText text;
    if (!ReadTextFile(AFile, TCodePage::System(), text))
        return TLookUpResults(ASearch.Keys.size());
    for (const QString &line : std::as_const(text.Lines)) {
        if (!ReadLine(line, ASearch))
            break;
    }
    return std::move(ASearch.Results);
}

// Wine writes its registry files in ASCII (other characters as \x escapes), and ASCII lines
// read the same in every code page: such lines are searched as bytes, a piece of the file at a
// time, jumping from one "[" to the next. The several megabytes of a prefix's system.reg then
// cost a millisecond or so and no memory. A line that must be read and is not ASCII, or a
// byte-order mark, sends the look-up to the decoded text instead, whose answer it would be.
// The answers are in the order of AKeys: the value as a string, or nothing.
TLookUpResults LookUp(const QString &AFile, const QList<QString> &AKeys, const QString &AValueName)
{
    QList<QString> keys;
    bool ascii = IsAscii(AValueName.toLatin1());
    for (const QString &key : AKeys) {
        keys.append(NormalizedKey(key));
        ascii = ascii && IsAscii(keys.constLast().toLatin1());
    }
    TKeySearch search(keys, AValueName);
    if (!ascii)
        return DecodedLookUp(AFile, search);
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return TLookUpResults(keys.size());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qsizetype filled = 0;
    bool first = true;
    for (;;) {
        const qint64 read = file.read(buffer.data() + filled, buffer.size() - filled);
        if (read < 0)
            return TLookUpResults(keys.size());
        filled += read;
        const bool atEnd = read == 0 || file.atEnd();
        if (first) {
            first = false;
            const QByteArrayView head(buffer.constData(), filled);
            if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") ||
                head.startsWith("\xFE\xFF"))
                return DecodedLookUp(AFile, search);
        }
        // Only whole lines are read: the rest waits for the next piece.
        const char *data = buffer.constData();
        qsizetype size = filled;
        if (!atEnd) {
            while (size > 0 && !IsLineEnd(data[size - 1]))
                --size;
            if (size == 0) {
                buffer.resize(buffer.size() * 2); // a line longer than the piece
                continue;
            }
        }
        qsizetype at = 0;
        while (at < size) {
            qsizetype start = at;
            if (search.Open < 0) {
                // Outside the keys only the next line that opens with "[" matters.
                const void *open = std::memchr(data + at, '[', size_t(size - at));
                if (!open)
                    break;
                const qsizetype bracket = static_cast<const char *>(open) - data;
                start = bracket;
                while (start > 0 && !IsLineEnd(data[start - 1]) && uchar(data[start - 1]) <= 0x20)
                    --start;
                if ((start > 0 && !IsLineEnd(data[start - 1])) ||
                    !search.MayOpenKey(QLatin1StringView(data + bracket + 1, size - bracket - 1))) {
                    at = bracket + 1;
                    continue;
                }
            }
            qsizetype end = start;
            while (end < size && !IsLineEnd(data[end]))
                ++end;
            const QByteArrayView bytes(data + start, end - start);
            if (!IsAscii(bytes))
                return DecodedLookUp(AFile, search);
            const QLatin1StringView line(bytes);
            if (search.Open < 0)
                search.OpenKeyLine(TrimBlanks(line));
            else if (!ReadLine(QString(line), search))
                return std::move(search.Results);
            at = end + 1;
        }
        if (atEnd)
            return std::move(search.Results);
        filled -= size;
        std::memmove(buffer.data(), buffer.constData() + size, size_t(filled));
    }
}

QString RegistryFileName(TRegistryRoot ARoot, const QString &APrefix)
{
    return APrefix + (ARoot == TRegistryRoot::LocalMachine ? QStringLiteral("/system.reg")
                                                           : QStringLiteral("/user.reg"));
}

} // namespace

std::optional<QString> ReadRegistryString(TRegistryRoot ARoot, const QString &AKey,
                                          const QString &AValueName, const QString &APrefix)
{
    return LookUp(RegistryFileName(ARoot, APrefix), {AKey}, AValueName).front();
}

QString InnoSetupDirFromRegistry(const QString &APrefix)
{
    // In order of preference, all read in one pass.
    const QList<QString> keys = {
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 5_is1"),
        QStringLiteral("Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                       "Inno Setup 5_is1"),
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1"),
        QStringLiteral("Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                       "Inno Setup 6_is1"),
    };
    const TLookUpResults locations = LookUp(RegistryFileName(TRegistryRoot::LocalMachine, APrefix),
                                            keys, QStringLiteral("InstallLocation"));
    for (const std::optional<QString> &location : locations) {
        if (!location || location->isEmpty())
            continue;
        QString folder = ScriptPathToHost(*location, QString(), APrefix);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    }
    return {};
}

} // namespace Kestrin
