/*
 * Builds icons from .ico-format data: each icon group that ReadPeIcons or ReadPeIcon returns from
 * a Windows program, or the whole content of an .ico file. IconFromIco hands the bytes to
 * TIcoEngine, which checks the directory once and records each image's stated size. When Qt asks
 * for a pixmap, Best picks one entry, Image decodes only that entry through QImageReader and
 * caches it by index, and pixmap scales it down and applies the style's look for the icon mode. A
 * clone copies the bytes, the sizes and the images decoded so far.
 */
#include "widgets/FileIcons.h"

#include "platform/PeIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>

namespace Kestrin {

namespace {

// The images of an .ico file, decoded only when one is drawn, and then only the one that fits
// the size asked for: a program's icon groups often hold a dozen sizes up to 256 pixels, of
// which a list or a menu shows one.
class TIcoEngine : public QIconEngine
{
public:
    // Null when the file's directory is not that of an .ico file whose images lie inside it.
    static QIconEngine *Create(const QByteArray &AIco)
    {
        // The file header is 6 bytes and each directory entry is 16, so a directory of 3 images
        // needs at least 6 + 3 * 16 = 54 bytes.
        constexpr qsizetype header = 6;
        constexpr qsizetype entry = 16;
        if (AIco.size() < header)
            return nullptr;
        const auto *data = reinterpret_cast<const uchar *>(AIco.constData());
        // The image count is the third 16-bit field; the first must be 0 and the second 1, or the
        // data is refused.
        const int count = qFromLittleEndian<quint16>(data + 4);
        if (qFromLittleEndian<quint16>(data) != 0 || qFromLittleEndian<quint16>(data + 2) != 1 ||
            count == 0 || AIco.size() < header + count * entry)
            return nullptr;
        QList<QSize> sizes;
        for (int i = 0; i < count; ++i) {
            const uchar *item = data + header + i * entry;
            const quint32 length = qFromLittleEndian<quint32>(item + 8);
            const quint32 offset = qFromLittleEndian<quint32>(item + 12);
            // The offset is tested first so that the subtraction cannot wrap: with 100 bytes,
            // offset 90 and length 20, 20 > 100 - 90 refuses the entry.
            if (length == 0 || offset > quint64(AIco.size()) ||
                length > quint64(AIco.size()) - offset)
                return nullptr;
            // 0 stands for 256; a PNG image states its true size inside, which decoding uses.
            sizes.append(QSize(item[0] ? item[0] : 256, item[1] ? item[1] : 256));
        }
        return new TIcoEngine(AIco, sizes);
    }

    // The copy shares nothing with this engine that a later decode could change in it.
    QIconEngine *clone() const override { return new TIcoEngine(*this); }
    QString key() const override { return QStringLiteral("KestrinIco"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return FSizes; }
    bool isNull() override { return FSizes.isEmpty(); }

    QSize actualSize(const QSize &ASize, QIcon::Mode, QIcon::State) override
    {
        // For stated sizes 16, 32 and 48, a request of 24 picks 32 and reports it scaled to 24x24;
        // a request of 64 picks 48 and reports 48x48 unchanged.
        const QSize size = FSizes.value(Best(ASize));
        return size.width() <= ASize.width() && size.height() <= ASize.height()
                   ? size
                   : size.scaled(ASize, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State) override
    {
        QImage image = Image(Best(ASize));
        if (image.isNull())
            return {};
        if (image.width() > ASize.width() || image.height() > ASize.height())
            image = image.scaled(ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap pixmap = QPixmap::fromImage(image);
        // generatedIconPixmap needs a widget style, which only a QApplication has, so other modes
        // are drawn as Normal elsewhere.
        if (AMode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            pixmap = QApplication::style()->generatedIconPixmap(AMode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode,
               QIcon::State AState) override
    {
        // The pixmap is asked for in device pixels: a 16x16 rectangle on a screen with ratio 2
        // asks for 32x32.
        const qreal ratio = APainter->device() ? APainter->device()->devicePixelRatio() : 1.0;
        const QPixmap image = pixmap(ARect.size() * ratio, AMode, AState);
        if (image.isNull())
            return;
        // Back in logical pixels, a smaller image is centred: a 32-wide image in a 48-wide
        // rectangle starts 8 pixels in.
        QSize shown = image.size() / ratio;
        const QRect target(ARect.topLeft() + QPoint((ARect.width() - shown.width()) / 2,
                                                    (ARect.height() - shown.height()) / 2),
                           shown);
        APainter->drawPixmap(target, image);
    }

private:
    TIcoEngine(const QByteArray &AIco, const QList<QSize> &ASizes)
        : FIco(AIco),
          FSizes(ASizes)
    {
    }
    TIcoEngine(const TIcoEngine &) = default;

    // The smallest image at least as large as ASize, else the largest.
    int Best(const QSize &ASize) const
    {
        int best = -1;
        for (int i = 0; i < FSizes.size(); ++i) {
            const QSize size = FSizes[i];
            const bool fits = size.width() >= ASize.width() && size.height() >= ASize.height();
            if (best < 0) {
                best = i;
                continue;
            }
            const QSize current = FSizes[best];
            const bool currentFits =
                current.width() >= ASize.width() && current.height() >= ASize.height();
            // A fitting image replaces a current one that does not fit, or a wider fitting one;
            // while none fits, the widest wins.
            if (fits && (!currentFits || size.width() < current.width()))
                best = i;
            else if (!fits && !currentFits && size.width() > current.width())
                best = i;
        }
        return best;
    }

    QImage Image(int AIndex)
    {
        // Best gives -1 only when no size is known.
        if (AIndex < 0)
            return {};
        auto found = FImages.constFind(AIndex);
        if (found != FImages.constEnd())
            return *found;
        QBuffer buffer(&FIco);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        QImage image;
        // Index 0 is read without a jump, as the reader starts there.
        if (AIndex == 0 || reader.jumpToImage(AIndex))
            image = reader.read();
        // A failed decode is cached too, as a null image, so a damaged entry is not decoded again
        // on every paint.
        return *FImages.insert(AIndex, image);
    }

    QByteArray FIco;
    QList<QSize> FSizes;
    QHash<int, QImage> FImages;
};

QIcon IconFromIco(const QByteArray &AIco)
{
    // QIcon takes ownership of the engine.
    QIconEngine *engine = TIcoEngine::Create(AIco);
    return engine ? QIcon(engine) : QIcon();
}

} // namespace

QList<QIcon> LoadIconsFromFile(const QString &AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return {};
    QList<QByteArray> groups;
    // A failure of the program reader ends the search; only an empty success goes on to treat the
    // file as a lone .ico file.
    if (!ReadPeIcons(AFileName, groups))
        return {};
    QList<QIcon> icons;
    if (!groups.isEmpty()) {
        for (const QByteArray &group : std::as_const(groups))
            icons.append(IconFromIco(group));
        return icons;
    }
    QFile file(AFileName);
    // Only the header is read before the whole file is loaded, so a file of another kind is not
    // read in full.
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
