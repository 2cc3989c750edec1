#pragma once

#include <QIcon>
#include <QList>

namespace Kestrin {

// The icons a file holds, numbered as an icon index counts them: every icon of a Windows
// program or library, or the single icon of an .ico file. A damaged icon of a program keeps
// its place as a null icon. Empty when the file cannot be read or holds no icon.
QList<QIcon> LoadIconsFromFile(const QString &AFileName);

// The icon a Windows program or library shows itself with (its first icon group); null when
// the file cannot be read or holds none.
QIcon LoadProgramIcon(const QString &AFileName);

} // namespace Kestrin
