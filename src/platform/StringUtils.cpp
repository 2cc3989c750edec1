#include "platform/StringUtils.h"

namespace Kestrin {

QStringView TrimView(QStringView AText)
{
    qsizetype begin = 0;
    qsizetype end = AText.size();
    while (begin < end && AText[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && AText[end - 1].unicode() <= 0x20)
        --end;
    return AText.sliced(begin, end - begin);
}

QString Trim(const QString &AText)
{
    const QStringView trimmed = TrimView(AText);
    if (trimmed.size() == AText.size())
        return AText; // shares the data: no copy for the common case
    return trimmed.toString();
}

QString TrimRight(const QString &AText)
{
    qsizetype end = AText.size();
    while (end > 0 && AText[end - 1].unicode() <= 0x20)
        --end;
    return end == AText.size() ? AText : AText.left(end);
}

bool SameTextAscii(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    const char16_t *a = A.utf16();
    const char16_t *b = B.utf16();
    for (qsizetype i = 0; i < A.size(); ++i) {
        if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

bool StartsWithAsciiCI(QStringView AText, QStringView APrefix)
{
    return AText.size() >= APrefix.size() && SameTextAscii(AText.first(APrefix.size()), APrefix);
}

QString LowerAscii(QStringView AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i)
        out[i] = AsciiLower(AText[i].unicode());
    return result;
}

} // namespace Kestrin
