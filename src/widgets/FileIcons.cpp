#include "widgets/FileIcons.h"

#include "platform/PeIcon.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace Kestrin {

namespace {

// Every image of an .ico file (one per size and colour depth) in one icon.
QIcon IconFromIco(QByteArray AIco)
{
    QIcon icon;
    if (AIco.isEmpty())
        return icon;
    QBuffer buffer(&AIco);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage())
            break;
    }
    return icon;
}

} // namespace

QList<QIcon> LoadIconsFromFile(const QString &AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return {};
    QList<QByteArray> groups;
    if (!ReadPeIcons(AFileName, groups))
        return {};
    QList<QIcon> icons;
    if (!groups.isEmpty()) {
        for (const QByteArray &group : std::as_const(groups))
            icons.append(IconFromIco(group));
        return icons;
    }
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly) || file.peek(4) != QByteArray("\0\0\1\0", 4))
        return {};
    const QIcon icon = IconFromIco(file.readAll());
    if (!icon.isNull())
        icons.append(icon);
    return icons;
}

QIcon LoadProgramIcon(const QString &AFileName)
{
    QByteArray ico;
    if (!QFileInfo(AFileName).isFile() || !ReadPeIcon(AFileName, ico))
        return {};
    return IconFromIco(ico);
}

} // namespace Kestrin
