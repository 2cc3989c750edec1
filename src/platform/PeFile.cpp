/*
 * Reads two facts from a Windows PE file: the machine and characteristics words of its COFF file
 * header, and whether its optional header names the console subsystem. Both public functions open
 * the file and call SeekFileHeader, which checks the MZ and PE signatures and reads the 20-byte
 * file header. That leaves the file at the start of the optional header, where
 * IsConsoleApplication goes on reading.
 */
#include "platform/PeFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace Kestrin {

namespace {

constexpr qint64 DosHeaderSize = 64;
constexpr qint64 NewHeaderOffsetField = 60;
constexpr qint64 FileHeaderSize = 20;
constexpr qint64 OptionalHeaderSizeField = 16;
constexpr qint64 OptionalHeaderReadSize = 224;
constexpr qint64 SubsystemField = 68;
constexpr quint16 ConsoleSubsystem = 3;

bool ReadAt(QFile &AFile, qint64 AOffset, qint64 ASize, QByteArray &AData)
{
    if (!AFile.seek(AOffset))
        return false;
    AData = AFile.read(ASize);
    return AData.size() == ASize;
}

// Positions AFile after the "PE\0\0" signature; false when it is not a PE file.
bool SeekFileHeader(QFile &AFile, QByteArray &AFileHeader)
{
    QByteArray dos;
    if (!ReadAt(AFile, 0, DosHeaderSize, dos) || !dos.startsWith("MZ"))
        return false;
    // The 32-bit value at offset 60 of the DOS header is the file offset of the PE signature.
    const quint32 peOffset = qFromLittleEndian<quint32>(dos.constData() + NewHeaderOffsetField);
    QByteArray signature;
    if (!ReadAt(AFile, peOffset, 4, signature) || signature != QByteArrayLiteral("PE\0\0"))
        return false;
    return ReadAt(AFile, qint64(peOffset) + 4, FileHeaderSize, AFileHeader);
}

} // namespace

TResult ReadPeFileHeader(const QString &AFileName, std::optional<TPeFileHeader> &AHeader)
{
    AHeader.reset();
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(file.errorString());
    QByteArray fileHeader;
    if (!SeekFileHeader(file, fileHeader))
        return TResult::Ok();
    // Read from a copy of fixed size: SeekFileHeader read all of it.
    std::array<char, FileHeaderSize> raw{};
    std::copy_n(fileHeader.constData(), std::min<qsizetype>(fileHeader.size(), raw.size()),
                raw.begin());
    // Machine is the first word of the file header and Characteristics is the word at offset 18.
    AHeader = TPeFileHeader{qFromLittleEndian<quint16>(raw.data()),
                            qFromLittleEndian<quint16>(raw.data() + 18)};
    return TResult::Ok();
}

TResult IsConsoleApplication(const QString &AFileName, bool &AIsConsole)
{
    AIsConsole = false;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(file.errorString());

    QByteArray fileHeader;
    if (!SeekFileHeader(file, fileHeader))
        return TResult::Ok();
    const quint16 optionalSize =
        qFromLittleEndian<quint16>(fileHeader.constData() + OptionalHeaderSizeField);
    if (optionalSize == 0)
        return TResult::Ok();

    // There is no seek here: the read continues from where SeekFileHeader stopped, the first byte
    // of the optional header.
    const QByteArray optional = file.read(OptionalHeaderReadSize);
    // Fewer than 224 bytes are accepted as long as the two subsystem bytes at offsets 68 and 69
    // arrived.
    if (optional.size() < SubsystemField + 2)
        return TResult::Ok();
    AIsConsole =
        qFromLittleEndian<quint16>(optional.constData() + SubsystemField) == ConsoleSubsystem;
    return TResult::Ok();
}

} // namespace Kestrin
