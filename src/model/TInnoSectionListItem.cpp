#include "model/TInnoSectionListItem.h"

#include "model/ScriptHelpers.h"
#include "platform/StringUtils.h"

#include <QHash>

namespace Kestrin {

namespace {

// Lines with more parameters than this are parsed through a hash, so that a pathological
// line of many thousand pieces stays linear.
constexpr qsizetype HashedParseThreshold = 32;

} // namespace

qsizetype TInnoSectionListItem::IndexOf(QStringView AName) const
{
    for (qsizetype i = 0; i < FValues.size(); ++i) {
        // An empty value marks a parameter removed during parsing.
        if (!FValues[i].Value.isEmpty() && SameTextAscii(FValues[i].Name, AName))
            return i;
    }
    return -1;
}

QString TInnoSectionListItem::RawValue(QStringView AName) const
{
    const qsizetype index = IndexOf(AName);
    return index < 0 ? QString() : FValues[index].Value;
}

void TInnoSectionListItem::StoreRaw(QStringView AName, const QString &ARawValue)
{
    const qsizetype index = IndexOf(AName);
    if (ARawValue.isEmpty()) {
        if (index >= 0)
            FValues.remove(index);
        return;
    }
    if (index >= 0)
        FValues[index] = TParameter{AName.toString(), ARawValue};
    else
        FValues.append(TParameter{AName.toString(), ARawValue});
}

QString TInnoSectionListItem::GetAsText() const
{
    QString text;
    qsizetype size = 0;
    for (const TParameter &parameter : FValues)
        size += parameter.Name.size() + parameter.Value.size() + 4;
    text.reserve(size);
    for (const TParameter &parameter : FValues) {
        const QStringView value = TrimView(parameter.Value);
        if (value.isEmpty())
            continue;
        text.append(TrimView(parameter.Name));
        text.append(u": ");
        text.append(value);
        text.append(u"; ");
    }
    return text;
}

void TInnoSectionListItem::SetAsText(QStringView AValue)
{
    FValues.clear();
    // Removed parameters leave an empty value behind (stored values are never empty) and are
    // dropped at the end, so each piece costs the same however long the line is.
    QHash<QString, qsizetype> index;
    bool hashed = false;
    const auto find = [&](QStringView AName) -> qsizetype {
        if (!hashed)
            return IndexOf(AName);
        return index.value(LowerAscii(AName), -1);
    };
    const auto storePiece = [&](QStringView APiece) {
        const qsizetype colon = APiece.indexOf(u':');
        const QStringView name = TrimView(colon < 0 ? APiece : APiece.first(colon));
        const QStringView value = colon < 0 ? QStringView() : TrimView(APiece.sliced(colon + 1));
        const qsizetype at = find(name);
        if (value.isEmpty()) {
            if (at >= 0) {
                FValues[at].Value.clear();
                if (hashed)
                    index.remove(LowerAscii(name));
            }
            return;
        }
        if (at >= 0) {
            FValues[at] = TParameter{name.toString(), value.toString()};
            return;
        }
        if (!hashed && FValues.size() >= HashedParseThreshold) {
            hashed = true;
            for (qsizetype i = 0; i < FValues.size(); ++i) {
                if (!FValues[i].Value.isEmpty())
                    index.insert(LowerAscii(FValues[i].Name), i);
            }
        }
        if (hashed)
            index.insert(LowerAscii(name), FValues.size());
        FValues.append(TParameter{name.toString(), value.toString()});
    };

    bool inQuotes = false;
    qsizetype start = 0;
    const char16_t *data = AValue.utf16();
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        if (data[i] == u'"') {
            inQuotes = !inQuotes;
        } else if (data[i] == u';' && !inQuotes) {
            storePiece(AValue.sliced(start, i - start));
            start = i + 1;
        }
    }
    storePiece(AValue.sliced(start));
    FValues.removeIf([](const TParameter &AParameter) { return AParameter.Value.isEmpty(); });
}

QString TInnoSectionListItem::GetValue(QStringView AName) const
{
    const qsizetype index = IndexOf(AName);
    return index < 0 ? QString() : UnquoteValue(FValues[index].Value);
}

QString TInnoSectionListItem::EncodeValue(const QString &AValue)
{
    QString encoded = AValue;
    encoded.replace(u'"', QStringLiteral("\"\""));
    if (encoded.contains(u';') || encoded.contains(u' ') || encoded.contains(u'"'))
        encoded = QLatin1Char('"') + encoded + QLatin1Char('"');
    return encoded;
}

void TInnoSectionListItem::SetValue(QStringView AName, const QString &AValue)
{
    const QString encoded = EncodeValue(AValue);
    if (encoded == RawValue(AName))
        return;
    StoreRaw(AName, encoded);
    DoChange();
}

void TInnoSectionListItem::DoChange()
{
    if (!FUpdating && FOnChange)
        FOnChange(this);
}

void TInnoSectionListItem::EndUpdate()
{
    FUpdating = false;
    DoChange();
}

} // namespace Kestrin
