#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Kestrin {

// One line of the bridge protocol: UTF-8 fields separated by tabs, with backslash, tab, CR and
// LF inside a field escaped as \\, \t, \r and \n, ended by LF.
QByteArray EncodeBridgeLine(const QList<QString> &AFields);
// The fields of a line without its LF.
QList<QString> DecodeBridgeLine(QByteArrayView ALine);

} // namespace Kestrin
