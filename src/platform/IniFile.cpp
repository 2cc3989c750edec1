#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QSet>

namespace Kestrin {

TResult TIniFile::Load(const QString &AFileName)
{
    return Load(AFileName, TCodePage::System());
}

TResult TIniFile::Load(const QString &AFileName, const TCodePage &ACodePage)
{
    TDecodedText text;
    TResult result = ReadTextFile(AFileName, ACodePage, text);
    if (result)
        SetLines(text.Lines);
    return result;
}

void TIniFile::SetLines(const QList<QString> &ALines)
{
    FSections.clear();
    for (const QString &line : ALines) {
        const QStringView trimmed = TrimView(line);
        if (trimmed.isEmpty() || trimmed.front() == u';')
            continue;
        if (trimmed.front() == u'[') {
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            FSections.append({TrimView(trimmed.sliced(1, close - 1)).toString(), {}});
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals <= 0 || FSections.isEmpty())
            continue;
        FSections.last().Values.append({TrimView(trimmed.first(equals)).toString(),
                                        TrimView(trimmed.sliced(equals + 1)).toString()});
    }
}

QList<QString> TIniFile::Sections() const
{
    QList<QString> names;
    QSet<QString> seen;
    for (const TSection &section : FSections) {
        if (!seen.contains(LowerAscii(section.Name))) {
            seen.insert(LowerAscii(section.Name));
            names.append(section.Name);
        }
    }
    return names;
}

bool TIniFile::HasSection(QStringView ASection) const
{
    for (const TSection &section : FSections) {
        if (SameTextAscii(section.Name, ASection))
            return true;
    }
    return false;
}

QList<TIniFile::TKeyValue> TIniFile::SectionValues(QStringView ASection) const
{
    QList<TKeyValue> values;
    for (const TSection &section : FSections) {
        if (SameTextAscii(section.Name, ASection))
            values.append(section.Values);
    }
    return values;
}

QString TIniFile::ReadString(QStringView ASection, QStringView AKey, const QString &ADefault) const
{
    for (const TSection &section : FSections) {
        if (!SameTextAscii(section.Name, ASection))
            continue;
        for (const TKeyValue &pair : section.Values) {
            if (SameTextAscii(pair.Key, AKey))
                return pair.Value;
        }
    }
    return ADefault;
}

} // namespace Kestrin
