#include "platform/PeIcon.h"

#include <QFile>
#include <QtEndian>

#include <optional>

namespace Kestrin {

namespace {

constexpr quint32 ResourceTypeIcon = 3;
constexpr quint32 ResourceTypeGroupIcon = 14;
constexpr quint32 ResourceDirectoryIndex = 2;
constexpr quint32 SubdirectoryFlag = 0x80000000u;
constexpr qsizetype GroupHeaderSize = 6;
constexpr qsizetype GroupEntrySize = 14;
constexpr qsizetype IcoEntrySize = 16;

// The file's bytes with every read checked against its end: the file comes from anywhere.
class TImage
{
public:
    TImage(const uchar *AData, qint64 ASize)
        : FData(AData),
          FSize(quint64(ASize))
    {
    }

    bool Has(quint64 AOffset, quint64 ALength) const
    {
        return AOffset <= FSize && ALength <= FSize - AOffset;
    }
    std::optional<quint16> U16(quint64 AOffset) const
    {
        if (!Has(AOffset, 2))
            return std::nullopt;
        return qFromLittleEndian<quint16>(FData + AOffset);
    }
    std::optional<quint32> U32(quint64 AOffset) const
    {
        if (!Has(AOffset, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(FData + AOffset);
    }
    QByteArray Bytes(quint64 AOffset, quint64 ALength) const
    {
        if (!Has(AOffset, ALength))
            return {};
        return QByteArray(reinterpret_cast<const char *>(FData + AOffset), qsizetype(ALength));
    }

private:
    const uchar *FData;
    quint64 FSize;
};

struct TSection
{
    quint32 VirtualAddress;
    quint32 Size;
    quint32 RawOffset;
};

class TResources
{
public:
    explicit TResources(const TImage &AImage)
        : FImage(AImage)
    {
    }

    // False when the image is no PE file or has no resources.
    bool Open()
    {
        if (FImage.U16(0) != quint16(0x5A4D)) // "MZ"
            return false;
        const std::optional<quint32> peOffset = FImage.U32(60);
        if (!peOffset || FImage.U32(*peOffset) != quint32(0x00004550)) // "PE\0\0"
            return false;
        const quint64 coff = quint64(*peOffset) + 4;
        const std::optional<quint16> sections = FImage.U16(coff + 2);
        const std::optional<quint16> optionalSize = FImage.U16(coff + 16);
        const quint64 optional = coff + 20;
        const std::optional<quint16> magic = FImage.U16(optional);
        if (!sections || !optionalSize || !magic)
            return false;
        // The data directories follow the fixed part, which is longer in 64-bit images.
        const quint64 countField = optional + (*magic == 0x20B ? 108 : 92);
        const std::optional<quint32> directories = FImage.U32(countField);
        if (!directories || *directories <= ResourceDirectoryIndex)
            return false;
        const quint64 resourceEntry = countField + 4 + ResourceDirectoryIndex * 8;
        if (resourceEntry + 8 > optional + *optionalSize)
            return false;
        const std::optional<quint32> resourceRva = FImage.U32(resourceEntry);
        if (!resourceRva || *resourceRva == 0)
            return false;
        const quint64 table = optional + *optionalSize;
        for (quint16 i = 0; i < *sections; ++i) {
            const quint64 header = table + quint64(i) * 40;
            const std::optional<quint32> virtualSize = FImage.U32(header + 8);
            const std::optional<quint32> address = FImage.U32(header + 12);
            const std::optional<quint32> rawSize = FImage.U32(header + 16);
            const std::optional<quint32> rawOffset = FImage.U32(header + 20);
            if (!virtualSize || !address || !rawSize || !rawOffset)
                return false;
            FSections.append({*address, qMax(*virtualSize, *rawSize), *rawOffset});
        }
        const std::optional<quint64> root = Offset(*resourceRva);
        if (!root)
            return false;
        FRoot = *root;
        return true;
    }

    // The data of the resource of a type and name (any name when AName is empty), in its first
    // language.
    QByteArray Find(quint32 AType, std::optional<quint32> AName) const
    {
        const std::optional<quint64> names = Names(AType);
        return names ? FirstLanguage(Child(*names, AName)) : QByteArray();
    }

    // The data of every resource of a type in directory order (named ones, then by id), which
    // is the order Windows numbers them in; a damaged one gives an empty entry in its place.
    QList<QByteArray> FindAll(quint32 AType) const
    {
        const std::optional<quint64> names = Names(AType);
        if (!names)
            return {};
        const std::optional<quint16> named = FImage.U16(*names + 12);
        const std::optional<quint16> numbered = FImage.U16(*names + 14);
        if (!named || !numbered)
            return {};
        QList<QByteArray> all;
        const int count = *named + *numbered;
        for (int i = 0; i < count; ++i) {
            const quint64 entry = *names + 16 + quint64(i) * 8;
            if (!FImage.Has(entry, 8))
                break;
            all.append(FirstLanguage(FImage.U32(entry + 4)));
        }
        return all;
    }

private:
    std::optional<quint64> Names(quint32 AType) const
    {
        const std::optional<quint32> names = Child(FRoot, AType);
        if (!names || !(*names & SubdirectoryFlag))
            return std::nullopt;
        return FRoot + (*names & ~SubdirectoryFlag);
    }

    // ALanguages: the data field of a name's entry, pointing at its language directory.
    QByteArray FirstLanguage(std::optional<quint32> ALanguages) const
    {
        if (!ALanguages || !(*ALanguages & SubdirectoryFlag))
            return {};
        const std::optional<quint32> data =
            Child(FRoot + (*ALanguages & ~SubdirectoryFlag), std::nullopt);
        if (!data || (*data & SubdirectoryFlag))
            return {};
        const std::optional<quint32> rva = FImage.U32(FRoot + *data);
        const std::optional<quint32> size = FImage.U32(FRoot + *data + 4);
        if (!rva || !size)
            return {};
        const std::optional<quint64> offset = Offset(*rva);
        return offset ? FImage.Bytes(*offset, *size) : QByteArray();
    }

    std::optional<quint64> Offset(quint32 ARva) const
    {
        for (const TSection &section : FSections) {
            if (ARva >= section.VirtualAddress && ARva - section.VirtualAddress < section.Size)
                return quint64(section.RawOffset) + (ARva - section.VirtualAddress);
        }
        return std::nullopt;
    }

    // The entry of the directory at ADirectory whose numeric id is AId, or its first entry
    // when AId is empty: the entry's data field.
    std::optional<quint32> Child(quint64 ADirectory, std::optional<quint32> AId) const
    {
        const std::optional<quint16> named = FImage.U16(ADirectory + 12);
        const std::optional<quint16> numbered = FImage.U16(ADirectory + 14);
        if (!named || !numbered)
            return std::nullopt;
        const int count = *named + *numbered;
        for (int i = 0; i < count; ++i) {
            const quint64 entry = ADirectory + 16 + quint64(i) * 8;
            const std::optional<quint32> name = FImage.U32(entry);
            const std::optional<quint32> data = FImage.U32(entry + 4);
            if (!name || !data)
                return std::nullopt;
            if (!AId || (!(*name & SubdirectoryFlag) && *name == *AId))
                return data;
        }
        return std::nullopt;
    }

    const TImage &FImage;
    QList<TSection> FSections;
    quint64 FRoot = 0;
};

QByteArray IconFile(const TResources &AResources, const QByteArray &AGroup)
{
    if (AGroup.size() < GroupHeaderSize)
        return {};
    const quint16 count = qFromLittleEndian<quint16>(AGroup.constData() + 4);
    if (AGroup.size() < GroupHeaderSize + count * GroupEntrySize)
        return {};
    // An .ico file has the group's header and entries, each entry pointing at its image by
    // file offset instead of by resource id.
    QList<QByteArray> images;
    QByteArray entries;
    for (quint16 i = 0; i < count; ++i) {
        const char *entry = AGroup.constData() + GroupHeaderSize + i * GroupEntrySize;
        const QByteArray image =
            AResources.Find(ResourceTypeIcon, qFromLittleEndian<quint16>(entry + 12));
        if (image.isEmpty())
            continue;
        QByteArray icoEntry(entry, 8); // size, colours, planes and bit count as they are
        icoEntry.append(IcoEntrySize - 8, '\0');
        qToLittleEndian<quint32>(quint32(image.size()), icoEntry.data() + 8);
        entries.append(icoEntry);
        images.append(image);
    }
    if (images.isEmpty())
        return {};
    QByteArray ico(GroupHeaderSize, '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), ico.data() + 4);
    quint32 offset = quint32(GroupHeaderSize + entries.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        qToLittleEndian<quint32>(offset, entries.data() + i * IcoEntrySize + 12);
        offset += quint32(images[i].size());
    }
    ico.append(entries);
    for (const QByteArray &image : std::as_const(images))
        ico.append(image);
    return ico;
}

// Runs AUse on the resources of the file when it is a PE file that has any.
template <typename TUse> TResult WithResources(const QString &AFileName, TUse AUse)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(file.errorString());
    if (file.size() == 0)
        return TResult::Ok();
    // Programs can be large and their resources sit anywhere: only the pages read are loaded.
    const uchar *mapped = file.map(0, file.size());
    const QByteArray whole = mapped ? QByteArray() : file.readAll();
    const TImage image =
        mapped ? TImage(mapped, file.size())
               : TImage(reinterpret_cast<const uchar *>(whole.constData()), whole.size());
    TResources resources(image);
    if (resources.Open())
        AUse(resources);
    return TResult::Ok();
}

} // namespace

TResult ReadPeIcon(const QString &AFileName, QByteArray &AIcon)
{
    AIcon.clear();
    return WithResources(AFileName, [&AIcon](const TResources &AResources) {
        AIcon = IconFile(AResources, AResources.Find(ResourceTypeGroupIcon, std::nullopt));
    });
}

TResult ReadPeIcons(const QString &AFileName, QList<QByteArray> &AIcons)
{
    AIcons.clear();
    return WithResources(AFileName, [&AIcons](const TResources &AResources) {
        for (const QByteArray &group : AResources.FindAll(ResourceTypeGroupIcon))
            AIcons.append(IconFile(AResources, group));
    });
}

} // namespace Kestrin
