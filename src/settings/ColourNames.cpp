/*
 * Converts script colour values to names, text and the RGB they are shown as. A fixed table of 50
 * entries pairs each name with its stored value (0x00BBGGRR, or the 0xFF000000 flag plus a system
 * index) and the RGB it shows. The exported functions search this table first and fall back to
 * parsing or byte arithmetic otherwise. ColourFromText and ColourToText convert between text and
 * values. ColourToRgb and RgbToColour swap the red and blue bytes between the stored order and
 * 0xRRGGBB.
 */
#include "settings/ColourNames.h"

#include <algorithm>
#include <array>

namespace Kestrin {

namespace {

// Sets the top byte to mark a system colour; System(15) is 0xFF00000F.
constexpr TScriptColour System(int AIndex)
{
    return 0xFF000000u | TScriptColour(AIndex);
}

// The colour values are 0x00BBGGRR, as the compiler stores them.
constexpr std::array<TNamedColour, 50> Colours{{
    {QLatin1StringView("clBlack"), 0x000000, 0x000000, false},
    {QLatin1StringView("clMaroon"), 0x000080, 0x800000, false},
    {QLatin1StringView("clGreen"), 0x008000, 0x008000, false},
    {QLatin1StringView("clOlive"), 0x008080, 0x808000, false},
    {QLatin1StringView("clNavy"), 0x800000, 0x000080, false},
    {QLatin1StringView("clPurple"), 0x800080, 0x800080, false},
    {QLatin1StringView("clTeal"), 0x808000, 0x008080, false},
    {QLatin1StringView("clGray"), 0x808080, 0x808080, false},
    {QLatin1StringView("clSilver"), 0xC0C0C0, 0xC0C0C0, false},
    {QLatin1StringView("clRed"), 0x0000FF, 0xFF0000, false},
    {QLatin1StringView("clLime"), 0x00FF00, 0x00FF00, false},
    {QLatin1StringView("clYellow"), 0x00FFFF, 0xFFFF00, false},
    {QLatin1StringView("clBlue"), 0xFF0000, 0x0000FF, false},
    {QLatin1StringView("clFuchsia"), 0xFF00FF, 0xFF00FF, false},
    {QLatin1StringView("clAqua"), 0xFFFF00, 0x00FFFF, false},
    {QLatin1StringView("clWhite"), 0xFFFFFF, 0xFFFFFF, false},
    {QLatin1StringView("clMoneyGreen"), 0xC0DCC0, 0xC0DCC0, false},
    {QLatin1StringView("clSkyBlue"), 0xF0CAA6, 0xA6CAF0, false},
    {QLatin1StringView("clCream"), 0xF0FBFF, 0xFFFBF0, false},
    {QLatin1StringView("clMedGray"), 0xA4A0A0, 0xA0A0A4, false},
    {QLatin1StringView("clScrollBar"), System(0), 0xC8C8C8, true},
    {QLatin1StringView("clBackground"), System(1), 0x000000, true},
    {QLatin1StringView("clActiveCaption"), System(2), 0x99B4D1, true},
    {QLatin1StringView("clInactiveCaption"), System(3), 0xBFCDDB, true},
    {QLatin1StringView("clMenu"), System(4), 0xF0F0F0, true},
    {QLatin1StringView("clWindow"), System(5), 0xFFFFFF, true},
    {QLatin1StringView("clWindowFrame"), System(6), 0x646464, true},
    {QLatin1StringView("clMenuText"), System(7), 0x000000, true},
    {QLatin1StringView("clWindowText"), System(8), 0x000000, true},
    {QLatin1StringView("clCaptionText"), System(9), 0x000000, true},
    {QLatin1StringView("clActiveBorder"), System(10), 0xB4B4B4, true},
    {QLatin1StringView("clInactiveBorder"), System(11), 0xF4F7FC, true},
    {QLatin1StringView("clAppWorkSpace"), System(12), 0xABABAB, true},
    {QLatin1StringView("clHighlight"), System(13), 0x0078D7, true},
    {QLatin1StringView("clHighlightText"), System(14), 0xFFFFFF, true},
    {QLatin1StringView("clBtnFace"), System(15), 0xF0F0F0, true},
    {QLatin1StringView("clBtnShadow"), System(16), 0xA0A0A0, true},
    {QLatin1StringView("clGrayText"), System(17), 0x6D6D6D, true},
    {QLatin1StringView("clBtnText"), System(18), 0x000000, true},
    {QLatin1StringView("clInactiveCaptionText"), System(19), 0x000000, true},
    {QLatin1StringView("clBtnHighlight"), System(20), 0xFFFFFF, true},
    {QLatin1StringView("cl3DDkShadow"), System(21), 0x696969, true},
    {QLatin1StringView("cl3DLight"), System(22), 0xE3E3E3, true},
    {QLatin1StringView("clInfoText"), System(23), 0x000000, true},
    {QLatin1StringView("clInfoBk"), System(24), 0xFFFFE1, true},
    {QLatin1StringView("clHotLight"), System(26), 0x0066CC, true},
    {QLatin1StringView("clGradientActiveCaption"), System(27), 0xB9D1EA, true},
    {QLatin1StringView("clGradientInactiveCaption"), System(28), 0xD7E4F2, true},
    {QLatin1StringView("clMenuHighlight"), System(29), 0x3399FF, true},
    {QLatin1StringView("clMenuBar"), System(30), 0xF0F0F0, true},
}};

// Linear search returning the first entry whose Value is equal, or null when none is.
const TNamedColour *FindByValue(TScriptColour AColour)
{
    const auto found =
        std::find_if(Colours.begin(), Colours.end(),
                     [AColour](const TNamedColour &A) { return A.Value == AColour; });
    return found == Colours.end() ? nullptr : &*found;
}

} // namespace

std::span<const TNamedColour> NamedColours()
{
    // The span views the static table, so it stays valid for the whole run of the program.
    return Colours;
}

std::optional<TScriptColour> ColourFromText(QStringView AText)
{
    const QStringView text = AText.trimmed();
    // Names are tried first and compared without regard to letter case after trimming, so " clred
    // " gives 0x0000FF.
    for (const TNamedColour &colour : Colours) {
        if (QString::compare(colour.Name, text, Qt::CaseInsensitive) == 0)
            return colour.Value;
    }
    bool ok = false;
    // A "$" text is only ever read as hexadecimal; bad digits reject it instead of letting it fall
    // through to decimal. "$FF00000F" gives 0xFF00000F.
    if (text.startsWith(u'$')) {
        const quint32 value = text.mid(1).toUInt(&ok, 16);
        if (ok)
            return value;
        return std::nullopt;
    }
    // A colour stored as a signed number (system colours are negative) is the same value.
    const qint32 value = text.toInt(&ok);
    if (ok)
        return TScriptColour(value);
    // Numbers above the qint32 range, such as "4278190095", fail toInt and are read as unsigned,
    // giving the same 0xFF00000F.
    const quint32 unsignedValue = text.toUInt(&ok);
    return ok ? std::optional<TScriptColour>(unsignedValue) : std::nullopt;
}

QString ColourToText(TScriptColour AColour)
{
    // The name is preferred, so 0x0000FF prints as "clRed" rather than "$000000FF".
    if (const TNamedColour *named = FindByValue(AColour))
        return named->Name;
    // Padded to eight upper-case digits: 0x123456 becomes "$00123456".
    return u'$' + QString::number(AColour, 16).toUpper().rightJustified(8, u'0');
}

quint32 ColourToRgb(TScriptColour AColour)
{
    // Named system colours take the table's Rgb, their default look, since their value holds no
    // colour.
    if (const TNamedColour *named = FindByValue(AColour))
        return named->Rgb;
    // Any other system colour index shows as black, as Windows does for an unknown one.
    if (AColour & 0xFF000000u)
        return 0;
    // Swaps the low and high colour bytes: 0x0000FF (red) becomes 0xFF0000.
    return ((AColour & 0xFF) << 16) | (AColour & 0xFF00) | ((AColour >> 16) & 0xFF);
}

TScriptColour RgbToColour(quint32 ARgb)
{
    // The same swap in reverse. The top byte of ARgb is dropped, so the result is never a system
    // colour; 0xFF8000 becomes 0x0080FF.
    return ((ARgb & 0xFF) << 16) | (ARgb & 0xFF00) | ((ARgb >> 16) & 0xFF);
}

} // namespace Kestrin
