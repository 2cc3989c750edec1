#pragma once

#include <QString>
#include <QStringView>

// Text rules that scripts and their tools share: "trimmed" means characters up to U+0020
// removed at both ends (tabs and control characters included, other Unicode blanks not),
// and names compare with ASCII letters folded only, whatever the locale.
namespace Kestrin {

QStringView TrimView(QStringView AText);
QString Trim(const QString &AText);
QString TrimRight(const QString &AText);

inline char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool SameTextAscii(QStringView A, QStringView B);
bool StartsWithAsciiCI(QStringView AText, QStringView APrefix);
QString LowerAscii(QStringView AText);

} // namespace Kestrin
