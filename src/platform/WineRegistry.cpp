#include "platform/WineRegistry.h"

#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

namespace Kestrin {

namespace {

// Undoes the escapes of the registry files: \\ \" \n \r \t \0 and \xHHHH.
QString Unescape(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c != u'\\' || i + 1 == AText.size()) {
            out += c;
            continue;
        }
        const QChar next = AText[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else if (next == u't')
            out += u'\t';
        else if (next == u'0')
            out += QChar(u'\0');
        else if (next == u'x') {
            qsizetype end = i + 1;
            while (end < AText.size() && end < i + 5 && isxdigit(AText[end].toLatin1()))
                ++end;
            bool ok = false;
            const uint code = AText.sliced(i + 1, end - i - 1).toUInt(&ok, 16);
            if (ok)
                out += QChar(char16_t(code));
            i = end - 1;
        } else
            out += next;
    }
    return out;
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

} // namespace

std::optional<QString> ReadRegistryString(TRegistryRoot ARoot, const QString &AKey,
                                          const QString &AValueName, const QString &APrefix)
{
    const QString file =
        APrefix + (ARoot == TRegistryRoot::LocalMachine ? QStringLiteral("/system.reg")
                                                        : QStringLiteral("/user.reg"));
    TDecodedText text;
    if (!ReadTextFile(file, TCodePage::System(), text))
        return std::nullopt;
    const QString key = NormalizedKey(AKey);
    bool inKey = false;
    for (const QString &line : std::as_const(text.Lines)) {
        const QStringView trimmed = TrimView(line);
        if (trimmed.startsWith(u'[')) {
            // "[Software\\Vendor\\Key] 1700000000": the name ends at the last "]".
            const qsizetype close = trimmed.lastIndexOf(u']');
            inKey = close > 0 &&
                    SameTextAscii(NormalizedKey(Unescape(trimmed.sliced(1, close - 1))), key);
            continue;
        }
        if (!inKey || trimmed.isEmpty())
            continue;
        QStringView name;
        qsizetype afterName = -1;
        if (trimmed.startsWith(u'@')) {
            afterName = 1;
        } else if (trimmed.startsWith(u'"')) {
            name = QuotedAt(trimmed, 0, afterName);
            if (afterName < 0)
                continue;
        } else {
            continue;
        }
        if (!SameTextAscii(Unescape(name), AValueName))
            continue;
        QStringView data = trimmed.sliced(afterName);
        if (!data.startsWith(u'='))
            return std::nullopt;
        data = data.sliced(1);
        if (data.startsWith(u"str(2):") || data.startsWith(u"str(1):"))
            data = data.sliced(7);
        if (!data.startsWith(u'"'))
            return std::nullopt; // not a string value
        qsizetype end = -1;
        const QStringView value = QuotedAt(data, 0, end);
        if (end < 0)
            return std::nullopt;
        return Unescape(value);
    }
    return std::nullopt;
}

QString InnoSetupDirFromRegistry(const QString &APrefix)
{
    const char *const keys[] = {
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 5_is1",
        "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 5_is1",
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1",
        "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1",
    };
    for (const char *key : keys) {
        const std::optional<QString> location =
            ReadRegistryString(TRegistryRoot::LocalMachine, QString::fromLatin1(key),
                               QStringLiteral("InstallLocation"), APrefix);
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
