/*
 * Out-of-line trimming and ASCII case helpers. Each trim drops characters up to U+0020 and returns
 * the input itself when nothing is cut, so the common case shares data instead of copying it.
 */
#include "platform/StringUtils.h"

namespace Kestrin {

QString Trim(const QString &AText)
{
    const QStringView trimmed = TrimView(AText);
    if (trimmed.size() == AText.size())
        return AText; // shares the data: no copy for the common case
    return trimmed.toString();
}

QString TrimLeft(const QString &AText)
{
    qsizetype begin = 0;
    while (begin < AText.size() && AText[begin].unicode() <= 0x20)
        ++begin;
    // For example, " ab" gives begin 1 and returns "ab"; "ab" returns AText unchanged.
    return begin == 0 ? AText : AText.mid(begin);
}

QString TrimRight(const QString &AText)
{
    qsizetype end = AText.size();
    while (end > 0 && AText[end - 1].unicode() <= 0x20)
        --end;
    return end == AText.size() ? AText : AText.left(end);
}

bool StartsWithAsciiCI(QStringView AText, QStringView APrefix)
{
    return AText.size() >= APrefix.size() && SameTextAscii(AText.first(APrefix.size()), APrefix);
}

QString LowerAscii(QStringView AText)
{
    // Only A–Z are folded; every other unit, é included, is copied as it is, so the length never
    // changes.
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i)
        out[i] = AsciiLower(AText[i].unicode());
    return result;
}

} // namespace Kestrin
