/*
 * Holds an INI file as an ordered list of sections, each an ordered list of key/value pairs. It
 * also keeps the encoding and code page the file was read with, so Save writes the same form back.
 * Load decodes through ReadTextFile and SetLines parses the lines. Lookups and writes scan the
 * sections in order and match names with SameTextAscii. A section name may occur more than once,
 * and every occurrence is kept.
 */
#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>

#include <limits>

namespace Kestrin {

TResult TIniFile::Load(const QString &AFileName)
{
    return Load(AFileName, TCodePage::System());
}

TResult TIniFile::Load(const QString &AFileName, const TCodePage &ACodePage)
{
    // The code page is kept by pointer, so it must outlive this object; the System and Named
    // instances do.
    FCodePage = &ACodePage;
    // State is cleared before reading, so a failed load leaves an empty file marked UTF-8.
    FSections.clear();
    FEncoding = TTextEncoding::Utf8;
    TDecodedText text;
    TResult result = ReadTextFile(AFileName, ACodePage, text);
    if (result) {
        SetLines(text.Lines);
        FEncoding = text.Encoding;
    }
    return result;
}

TResult TIniFile::LoadIfPresent(const QString &AFileName)
{
    if (QFileInfo::exists(AFileName))
        return Load(AFileName);
    FSections.clear();
    FEncoding = TTextEncoding::Utf8;
    return TResult::Ok();
}

QList<QString> TIniFile::Lines() const
{
    QList<QString> lines;
    for (const TSection &section : FSections) {
        lines.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        for (const TKeyValue &pair : section.Values)
            lines.append(pair.Key + QLatin1Char('=') + pair.Value);
        lines.append(QString());
    }
    return lines;
}

TResult TIniFile::Save(const QString &AFileName) const
{
    QString text;
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    // When no Load has set a code page, the system one is used.
    const TCodePage &codePage = FCodePage ? *FCodePage : TCodePage::System();
    QByteArray bytes;
    switch (FEncoding) {
    case TTextEncoding::Utf8:
        bytes = EncodeUtf8(text);
        break;
    case TTextEncoding::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + EncodeUtf8(text);
        break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool little = FEncoding == TTextEncoding::Utf16LE;
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        bytes = encoder.encode(text);
        break;
    }
    case TTextEncoding::Ansi:
        // A value the code page cannot hold must not be lost: such a file becomes marked UTF-8.
        bytes = EncodeForSaving(text, FEncoding, codePage);
        break;
    }
    return WriteFileAtomically(AFileName, bytes);
}

void TIniFile::SetLines(const QList<QString> &ALines)
{
    FSections.clear();
    for (const QString &line : ALines) {
        const QStringView trimmed = TrimView(line);
        if (trimmed.isEmpty() || trimmed.front() == u';')
            continue;
        if (trimmed.front() == u'[') {
            // A header without ']' takes the rest of the line, so "[ Main ]x" and "[ Main" both
            // name the section Main.
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            FSections.append({TrimView(trimmed.sliced(1, close - 1)).toString(), {}});
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        // Skips lines with no '=', lines with an empty key such as "=x", and pairs that come
        // before the first header.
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
        // Duplicate names are dropped ignoring ASCII case, and the first spelling seen is kept.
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

// Returns the first matching key, searching the section occurrences in file order, so a repeated
// key or section is read from its first place.
const TIniFile::TKeyValue *TIniFile::Find(QStringView ASection, QStringView AKey) const
{
    for (const TSection &section : FSections) {
        if (!SameTextAscii(section.Name, ASection))
            continue;
        for (const TKeyValue &pair : section.Values) {
            if (SameTextAscii(pair.Key, AKey))
                return &pair;
        }
    }
    return nullptr;
}

bool TIniFile::ValueExists(QStringView ASection, QStringView AKey) const
{
    return Find(ASection, AKey) != nullptr;
}

int TIniFile::ReadInteger(QStringView ASection, QStringView AKey, int ADefault) const
{
    const TKeyValue *pair = Find(ASection, AKey);
    if (!pair)
        return ADefault;
    QStringView text = pair->Value;
    int base = 10;
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // After the sign, "0x" or "$" switches to base 16. For example, "$FF000005" is 4278190085,
    // which fits in 32 bits and becomes -16777211.
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        text = text.sliced(2);
        base = 16;
    } else if (text.startsWith(u'$')) {
        text = text.sliced(1);
        base = 16;
    }
    bool ok = false;
    qlonglong value = text.toLongLong(&ok, base);
    // This also rejects an empty number, such as "-" or "$".
    if (!ok || text.isEmpty())
        return ADefault;
    if (base == 16) {
        // Hexadecimal names a 32-bit pattern (colours such as $FF000005), so it wraps.
        if (value > 0xFFFFFFFFLL)
            return ADefault;
        const qint32 pattern = qint32(quint32(value));
        return negative ? -pattern : pattern;
    }
    if (negative)
        value = -value;
    // Decimal values outside the int range give ADefault rather than being clipped; "3000000000"
    // is one such value.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return ADefault;
    return int(value);
}

bool TIniFile::ReadBool(QStringView ASection, QStringView AKey, bool ADefault) const
{
    // Any nonzero integer reads as true, and a non-numeric value such as "true" gives ADefault.
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

void TIniFile::WriteString(QStringView ASection, QStringView AKey, const QString &AValue)
{
    TSection *target = nullptr;
    for (TSection &section : FSections) {
        if (!SameTextAscii(section.Name, ASection))
            continue;
        for (TKeyValue &pair : section.Values) {
            if (SameTextAscii(pair.Key, AKey)) {
                pair.Value = AValue;
                return;
            }
        }
        // Remembers the first occurrence of the section, so the new key goes there when no
        // occurrence already has the key.
        if (!target)
            target = &section;
    }
    if (!target) {
        FSections.append(TSection{ASection.toString(), {}});
        // The pointer into FSections is used at once, before anything else changes the list.
        target = &FSections.last();
    }
    target->Values.append(TKeyValue{AKey.toString(), AValue});
}

void TIniFile::WriteInteger(QStringView ASection, QStringView AKey, int AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

void TIniFile::WriteBool(QStringView ASection, QStringView AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TIniFile::ReadString(QStringView ASection, QStringView AKey, const QString &ADefault) const
{
    const TKeyValue *pair = Find(ASection, AKey);
    return pair ? pair->Value : ADefault;
}

} // namespace Kestrin
