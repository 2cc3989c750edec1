/*
 * Checks that the console check reads the subsystem field of a program image. Damaged or foreign
 * files must give a plain "not console" answer, and only a file that cannot be read is an error.
 * MakePe builds each image in memory, and most failing cases are cut or patched copies of the
 * console image.
 */
#include "platform/PeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// A minimal but complete PE32 image: DOS header and stub, PE signature, COFF file header,
// the 224-byte optional header with its data directories, one .text section holding "ret".
QByteArray MakePe(quint16 ASubsystem)
{
    constexpr quint32 peOffset = 0x80;
    constexpr quint32 fileAlignment = 0x200;
    // Two file-alignment blocks, 0x400 bytes: the headers fill the first, and the section's raw
    // data starts at 0x200, where the ret byte lands.
    QByteArray image(fileAlignment * 2, '\0');
    char *p = image.data();
    const auto put16 = [&](quint32 AAt, quint16 AValue) { qToLittleEndian(AValue, p + AAt); };
    const auto put32 = [&](quint32 AAt, quint32 AValue) { qToLittleEndian(AValue, p + AAt); };

    p[0] = 'M';
    p[1] = 'Z';
    put16(2, 0x90);
    put16(4, 3);
    // Offset 60 holds the file offset of the PE signature; faroffset.exe overwrites exactly these
    // four bytes.
    put32(60, peOffset);
    memcpy(p + 0x40, "This program cannot be run in DOS mode.\r\r\n$", 44);

    memcpy(p + peOffset, "PE\0\0", 4);
    const quint32 coff = peOffset + 4;
    put16(coff + 0, 0x14C); // i386
    put16(coff + 2, 1);     // one section
    put16(coff + 16, 224);  // optional header size
    put16(coff + 18, 0x0102);

    const quint32 opt = coff + 20;
    put16(opt + 0, 0x10B); // PE32
    put32(opt + 4, fileAlignment);
    put32(opt + 16, 0x1000); // entry point
    put32(opt + 20, 0x1000);
    put32(opt + 28, 0x400000); // image base
    put32(opt + 32, 0x1000);   // section alignment
    put32(opt + 36, fileAlignment);
    put16(opt + 40, 4);
    put16(opt + 48, 4);
    put32(opt + 56, 0x2000); // size of image
    put32(opt + 60, fileAlignment);
    // The only field that differs between the images; the test expects 3 to read as console and 2
    // as not.
    put16(opt + 68, ASubsystem);
    put32(opt + 72, 0x100000);
    put32(opt + 76, 0x1000);
    put32(opt + 80, 0x100000);
    put32(opt + 84, 0x1000);
    put32(opt + 92, 16); // data directories

    const quint32 section = opt + 224;
    memcpy(p + section, ".text", 5);
    put32(section + 8, 1);
    put32(section + 12, 0x1000);
    put32(section + 16, fileAlignment);
    put32(section + 20, fileAlignment);
    put32(section + 36, 0x60000020);
    p[fileAlignment] = char(0xC3); // ret
    return image;
}

} // namespace

TEST(PeFile, ConsoleSubsystemOnly)
{
    QTemporaryDir dir;
    const QByteArray console = MakePe(3);
    // shortopt.exe ends at 0x80 + 4 + 20 + 40, only 40 bytes into the optional header and so
    // before the subsystem at 68 in it. dosheader.exe keeps 64 bytes, so its PE offset points past
    // the end.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        bool Console;
    } cases[] = {
        {"console.exe", console, true},
        {"windowed.exe", MakePe(2), false},
        {"setup.bat", QByteArray("@echo off\r\necho MZ\r\n"), false},
        {"empty.exe", QByteArray(), false},
        {"dosheader.exe", console.left(64), false},
        {"nosig.exe", QByteArray(console).replace(0x80, 2, "NE"), false},
        {"shortopt.exe", console.left(0x80 + 24 + 40), false},
        {"faroffset.exe", QByteArray(console).replace(60, 4, QByteArrayLiteral("\xFF\xFF\xFF\x7F")),
         false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();
        // Starting from the opposite answer makes a call that leaves the flag untouched fail the
        // check.
        bool isConsole = !c.Console;
        // Malformed content is not an error: every case must return OK, and only the flag tells
        // them apart.
        ASSERT_TRUE(IsConsoleApplication(path, isConsole).IsOk()) << c.Name;
        EXPECT_EQ(isConsole, c.Console) << c.Name;
    }
}

TEST(PeFile, MissingFileIsAnError)
{
    // Starts true, so the check below shows the flag is cleared when the file cannot be opened.
    bool isConsole = true;
    const TResult result = IsConsoleApplication(QStringLiteral("/nonexistent/a.exe"), isConsole);
    EXPECT_FALSE(result.IsOk());
    EXPECT_FALSE(result.ErrorText().isEmpty());
    EXPECT_FALSE(isConsole);
}
