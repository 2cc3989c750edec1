/*
 * Reads the icon group out of a program's resources and checks that it comes back as a one-image
 * ICO file. Files without a usable icon must give an empty result, and truncated copies must never
 * give part of an icon. The fixture writes each image to the same file in a temporary folder,
 * overwriting it case by case.
 */
#include "platform/PeIcon.h"

#include "platform/PeTestImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

class PeIcon : public ::testing::Test
{
protected:
    QString Write(const QByteArray &ABytes)
    {
        const QString path = FDir.filePath(QStringLiteral("program.exe"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
        return path;
    }
    QByteArray Icon(const QByteArray &ABytes)
    {
        // Seeded with text, so an empty result shows the reader cleared the output rather than
        // leaving it alone.
        QByteArray icon("unchanged");
        // Any file that exists must read OK; a missing icon shows only as an empty array.
        EXPECT_TRUE(ReadPeIcon(Write(ABytes), icon).IsOk());
        return icon;
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(PeIcon, TheGroupBecomesAnIcoFile)
{
    const QByteArray dib = KestrinTest::IconDib16(0xFF2060C0);
    const QByteArray ico = Icon(KestrinTest::PeWithIcon(dib));
    // A 6-byte ICO header plus one 16-byte directory entry, then the bitmap unchanged, which is
    // why the image offset checked below is 22.
    ASSERT_EQ(ico.size(), 6 + 16 + dib.size());
    EXPECT_EQ(ico.first(6), QByteArray("\0\0\1\0\1\0", 6));
    EXPECT_EQ(quint8(ico[6]), 16);                                   // width
    EXPECT_EQ(quint8(ico[7]), 16);                                   // height
    EXPECT_EQ(qFromLittleEndian<quint16>(ico.constData() + 12), 32); // bits per pixel
    EXPECT_EQ(qFromLittleEndian<quint32>(ico.constData() + 14), quint32(dib.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(ico.constData() + 18), 22u); // image offset
    EXPECT_EQ(ico.sliced(22), dib);
}

TEST_F(PeIcon, FilesWithoutAnIconGiveNothing)
{
    const QByteArray withIcon = KestrinTest::PeWithIcon(KestrinTest::IconDib16(0xFFFFFFFF));
    // The resources start at file offset 0x200, and 148 bytes into them is the size field of the
    // group's data entry, which PeWithIcon writes as 20.
    QByteArray hugeGroup = withIcon;
    // The group's data entry claims more bytes than the file has.
    qToLittleEndian<quint32>(0x7FFFFFF0, hugeGroup.data() + 0x200 + 148);
    // Resource offset 80 is the group's name-level directory and 20 into it is its one entry's
    // target; 0x80000000 with offset 0 makes that entry a subdirectory at the root.
    QByteArray loop = withIcon;
    // A name level that points back at the root.
    qToLittleEndian<quint32>(0x80000000u, loop.data() + 0x200 + 80 + 20);
    const QByteArray cases[] = {
        KestrinTest::PeWithIcon({}),
        QByteArray("MZ plain text, not a program"),
        QByteArray(),
        hugeGroup,
        loop,
    };
    for (const QByteArray &bytes : cases)
        EXPECT_TRUE(Icon(bytes).isEmpty()) << bytes.size();
}

// Every cut of a damaged download either still holds the whole icon or gives none.
TEST_F(PeIcon, TruncatedFilesNeverReadPastTheirEnd)
{
    const QByteArray dib = KestrinTest::IconDib16(0xFF000000);
    const QByteArray whole = KestrinTest::PeWithIcon(dib);
    const QByteArray expected = Icon(whole);
    // Steps of 7 cut through every header and the resource tree without trying each byte; size 0
    // is included.
    for (qsizetype size = 0; size < whole.size(); size += 7) {
        const QByteArray icon = Icon(whole.first(size));
        EXPECT_TRUE(icon.isEmpty() || icon == expected) << size;
    }
}

TEST_F(PeIcon, AMissingFileIsAnError)
{
    // Starts empty and must stay empty when the reader fails.
    QByteArray icon;
    EXPECT_FALSE(ReadPeIcon(FDir.filePath(QStringLiteral("missing.exe")), icon).IsOk());
    EXPECT_TRUE(icon.isEmpty());
}
