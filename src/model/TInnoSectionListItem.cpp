#include "model/TInnoSectionListItem.h"

#include "model/ScriptHelpers.h"
#include "platform/StringUtils.h"

#include <QHash>

#include <algorithm>

namespace Kestrin {

namespace {

// Lines with more parameters than this are parsed through a hash, so that a pathological
// line of many thousand pieces stays linear.
constexpr qsizetype HashedParseThreshold = 32;

} // namespace

qsizetype TInnoSectionListItem::IndexOf(QStringView AName) const
{
    const TParameters &values = Values();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].ValueLength > 0 && SameTextAscii(ParameterName(i), AName))
            return i;
    }
    return -1;
}

QStringView TInnoSectionListItem::RawValue(QStringView AName) const
{
    const qsizetype index = IndexOf(AName);
    return index < 0 ? QStringView() : RawValue(index);
}

void TInnoSectionListItem::StoreRaw(QStringView AName, QStringView ARawValue)
{
    const qsizetype index = IndexOf(AName);
    if (ARawValue.isEmpty() && index < 0)
        return;

    // Rebuilt in composed form, so the entry's line text usually comes for free afterwards.
    QString text;
    TParameters values;
    values.reserve(FValues.size() + 1);
    bool composed = true;
    const auto append = [&](QStringView AParamName, QStringView AValue) {
        const QStringView trimmedValue = TrimView(AValue);
        composed = composed && TrimView(AParamName).size() == AParamName.size() &&
                   trimmedValue.size() == AValue.size() && !trimmedValue.isEmpty();
        TParameter parameter{};
        parameter.NameStart = qint32(text.size());
        parameter.NameLength = qint32(AParamName.size());
        text.append(AParamName);
        text.append(u": ");
        parameter.ValueStart = qint32(text.size());
        parameter.ValueLength = qint32(AValue.size());
        text.append(AValue);
        text.append(u"; ");
        values.append(parameter);
    };
    for (qsizetype i = 0; i < FValues.size(); ++i) {
        if (i != index)
            append(ParameterName(i), RawValue(i));
        else if (!ARawValue.isEmpty())
            append(AName, ARawValue);
    }
    if (index < 0)
        append(AName, ARawValue);
    FText = std::move(text);
    // Copied, not moved: moving a QVarLengthArray that lives on the heap leaks in Qt 6.4.
    FValues.clear();
    FValues.append(values.constData(), values.size());
    FComposed = composed;
}

QString TInnoSectionListItem::GetAsText() const
{
    if (FComposed)
        return FText;
    const TParameters &values = Values();
    QString text;
    text.reserve(FText.size() + 2 * values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QStringView value = TrimView(RawValue(i));
        if (value.isEmpty())
            continue;
        text.append(TrimView(ParameterName(i)));
        text.append(u": ");
        text.append(value);
        text.append(u"; ");
    }
    return text;
}

void TInnoSectionListItem::SetAsText(const QString &AValue)
{
    FText = AValue;
    FValues.clear();
    FComposed = false;
    FParsed = false;
}

void TInnoSectionListItem::Parse() const
{
    // Set first: the look-ups below see the parameters parsed so far.
    FParsed = true;
    const QStringView line(FText);
    // Removed parameters keep their slot with an empty value until the end, so each piece
    // costs the same however long the line is.
    QHash<QString, qsizetype> index;
    bool hashed = false;
    const auto find = [&](QStringView AName) -> qsizetype {
        return hashed ? index.value(LowerAscii(AName), -1) : IndexOf(AName);
    };
    const auto storePiece = [&](qsizetype AStart, qsizetype AEnd, qsizetype AColon) {
        const QStringView piece = line.sliced(AStart, AEnd - AStart);
        const qsizetype colon = AColon < 0 ? -1 : AColon - AStart;
        const QStringView name = TrimView(colon < 0 ? piece : piece.first(colon));
        const QStringView value = colon < 0 ? QStringView() : TrimView(piece.sliced(colon + 1));
        const qsizetype at = find(name);
        if (value.isEmpty()) {
            if (at >= 0) {
                FValues[at].ValueLength = 0;
                if (hashed)
                    index.remove(LowerAscii(name));
            }
            return;
        }
        const TParameter parameter{qint32(name.data() - line.data()), qint32(name.size()),
                                   qint32(value.data() - line.data()), qint32(value.size())};
        if (at >= 0) {
            FValues[at] = parameter;
            return;
        }
        if (!hashed && FValues.size() >= HashedParseThreshold) {
            hashed = true;
            for (qsizetype i = 0; i < FValues.size(); ++i) {
                if (FValues[i].ValueLength > 0)
                    index.insert(LowerAscii(ParameterName(i)), i);
            }
        }
        if (hashed)
            index.insert(LowerAscii(name), FValues.size());
        FValues.append(parameter);
    };

    // One pass: quotes toggle, a semicolon outside them ends a piece, and the first colon of a
    // piece (quoted or not) ends its name. All three sort below letters, so most characters
    // cost a single comparison.
    bool inQuotes = false;
    qsizetype start = 0;
    qsizetype colon = -1;
    const char16_t *data = line.utf16();
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c > u';')
            continue;
        if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (c == u':') {
            if (colon < 0)
                colon = i;
        } else if (c == u';' && !inQuotes) {
            storePiece(start, i, colon);
            start = i + 1;
            colon = -1;
        }
    }
    storePiece(start, size, colon);
    FValues.erase(
        std::remove_if(FValues.begin(), FValues.end(),
                       [](const TParameter &AParameter) { return AParameter.ValueLength == 0; }),
        FValues.end());
}

QString TInnoSectionListItem::GetValue(QStringView AName) const
{
    const qsizetype index = IndexOf(AName);
    return index < 0 ? QString() : UnquoteValue(RawValue(index));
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
