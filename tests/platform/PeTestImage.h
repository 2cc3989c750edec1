#pragma once

// A small Windows program image with one icon in its resources, for the tests of the icon
// reader and of the lists that show program icons.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace KestrinTest {

// A 16 by 16 icon image as icon resources store it: a 32-bit device-independent bitmap of
// double height (colours, then the transparency mask), every pixel AColour (0xAARRGGBB).
inline QByteArray IconDib16(quint32 AColour)
{
    QByteArray dib(40 + 16 * 16 * 4 + 16 * 4, '\0');
    char *p = dib.data();
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(16, p + 4);
    qToLittleEndian<qint32>(32, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(32, p + 14);
    for (int i = 0; i < 16 * 16; ++i)
        qToLittleEndian<quint32>(AColour, p + 40 + i * 4);
    return dib;
}

// A PE32 image whose only section holds the resources: one icon group (id 1) of one icon
// (id 1) with the image ADib. An empty ADib gives a program without resources.
inline QByteArray PeWithIcon(const QByteArray &ADib)
{
    constexpr quint32 peOffset = 0x80;
    constexpr quint32 rawOffset = 0x200;
    constexpr quint32 rva = 0x1000;

    // The resource tree: root (types 3 and 14), one name level and one language level each,
    // two data entries, then the icon image and the group directory.
    QByteArray rsrc(160, '\0');
    char *r = rsrc.data();
    const auto put16 = [](char *AAt, quint16 AValue) { qToLittleEndian(AValue, AAt); };
    const auto put32 = [](char *AAt, quint32 AValue) { qToLittleEndian(AValue, AAt); };
    const auto directory = [&](int AAt, quint32 AId, quint32 AData) {
        put16(r + AAt + 14, 1);
        put32(r + AAt + 16, AId);
        put32(r + AAt + 20, AData);
    };
    put16(r + 14, 2);
    put32(r + 16, 3);
    put32(r + 20, 0x80000000u | 32);
    put32(r + 24, 14);
    put32(r + 28, 0x80000000u | 80);
    directory(32, 1, 0x80000000u | 56);
    directory(56, 1033, 128);
    directory(80, 1, 0x80000000u | 104);
    directory(104, 1033, 144);
    const quint32 iconAt = 160;
    const quint32 groupAt = iconAt + quint32(ADib.size());
    put32(r + 128, rva + iconAt);
    put32(r + 132, quint32(ADib.size()));
    put32(r + 144, rva + groupAt);
    put32(r + 148, 20);
    rsrc.append(ADib);
    QByteArray group(20, '\0');
    put16(group.data() + 2, 1);
    put16(group.data() + 4, 1);
    group[6] = 16;
    group[7] = 16;
    put16(group.data() + 10, 1);
    put16(group.data() + 12, 32);
    put32(group.data() + 14, quint32(ADib.size()));
    put16(group.data() + 18, 1);
    rsrc.append(group);
    const quint32 rawSize = (quint32(rsrc.size()) + 0x1FF) & ~0x1FFu;
    rsrc.resize(rawSize, '\0');

    QByteArray image(rawOffset, '\0');
    char *p = image.data();
    p[0] = 'M';
    p[1] = 'Z';
    put32(p + 60, peOffset);
    std::memcpy(p + peOffset, "PE\0\0", 4);
    const quint32 coff = peOffset + 4;
    put16(p + coff, 0x14C);
    put16(p + coff + 2, 1);
    put16(p + coff + 16, 224);
    put16(p + coff + 18, 0x0102);
    const quint32 opt = coff + 20;
    put16(p + opt, 0x10B);
    put32(p + opt + 32, 0x1000);
    put32(p + opt + 36, 0x200);
    put32(p + opt + 56, rva + rawSize);
    put32(p + opt + 60, rawOffset);
    put16(p + opt + 68, 2);
    put32(p + opt + 92, 16);
    if (!ADib.isEmpty()) {
        put32(p + opt + 96 + 2 * 8, rva);
        put32(p + opt + 96 + 2 * 8 + 4, quint32(rsrc.size()));
    }
    const quint32 section = opt + 224;
    std::memcpy(p + section, ".rsrc", 5);
    put32(p + section + 8, rawSize);
    put32(p + section + 12, rva);
    put32(p + section + 16, rawSize);
    put32(p + section + 20, rawOffset);
    put32(p + section + 36, 0x40000040);
    return image + rsrc;
}

} // namespace KestrinTest
