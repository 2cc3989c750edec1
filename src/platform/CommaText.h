#pragma once

#include <QList>
#include <QString>

namespace Kestrin {

// The comma text of string lists in ini files: items joined by commas; an item that is empty or
// holds a blank, a control character, a comma or a double quote is quoted, inner quotes
// doubled. Reading splits at commas and at unquoted blanks; quoted items lose their quotes.
QString ToCommaText(const QList<QString> &AItems);
QList<QString> FromCommaText(QStringView AText);

} // namespace Kestrin
