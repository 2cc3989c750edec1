#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

namespace Kestrin {

// The icon a Windows program shows for itself: the first icon group of its resources, as the
// bytes of an .ico file holding every image of that group. AIcon stays empty when the file is
// no PE file, has no icon or is damaged; a file that cannot be opened is an error.
TResult ReadPeIcon(const QString &AFileName, QByteArray &AIcon);

// Every icon of a Windows program or library, each as the bytes of an .ico file, numbered as
// Windows numbers them for an icon index. A damaged icon keeps its place as an empty entry;
// AIcons stays empty when the file is no PE file or has no icon.
TResult ReadPeIcons(const QString &AFileName, QList<QByteArray> &AIcons);

} // namespace Kestrin
