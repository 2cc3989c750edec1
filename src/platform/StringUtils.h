#pragma once

#include <QString>
#include <QStringView>

// Text rules that scripts and their tools share: "trimmed" means characters up to U+0020
// removed at both ends (tabs and control characters included, other Unicode blanks not),
// and names compare with ASCII letters folded only, whatever the locale.
namespace Kestrin {

inline char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Without blanks and control characters at either end: a QStringView, or a QLatin1StringView
// over a file's bytes.
template <typename TView> TView TrimBlanks(TView AText)
{
    qsizetype begin = 0;
    qsizetype end = AText.size();
    while (begin < end && AText[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && AText[end - 1].unicode() <= 0x20)
        --end;
    return AText.sliced(begin, end - begin);
}

inline QStringView TrimView(QStringView AText)
{
    return TrimBlanks(AText);
}
QString Trim(const QString &AText);
QString TrimLeft(const QString &AText);
QString TrimRight(const QString &AText);

inline bool SameTextAscii(QStringView A, QStringView B)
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
bool StartsWithAsciiCI(QStringView AText, QStringView APrefix);
QString LowerAscii(QStringView AText);

} // namespace Kestrin
