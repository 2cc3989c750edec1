#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>

namespace Kestrin {

// A colour as the compiler reads it from [Setup]: 0x00BBGGRR for a colour of its own, or
// 0xFF000000 plus the index of a Windows system colour.
using TScriptColour = quint32;

struct TNamedColour
{
    QLatin1StringView Name;
    TScriptColour Value;
    // What the colour looks like, 0xRRGGBB: a system colour as Windows shows it by default.
    quint32 Rgb;
    bool System;
};

// The standard colours, then the system colours, in the order a colour list offers them.
std::span<const TNamedColour> NamedColours();

// A colour name (letter case ignored), a decimal number or "$" and hexadecimal digits; none
// for anything else.
std::optional<TScriptColour> ColourFromText(QStringView AText);
// The colour's name when it has one, else "$" and eight upper-case hexadecimal digits.
QString ColourToText(TScriptColour AColour);
// 0xRRGGBB of how the colour looks.
quint32 ColourToRgb(TScriptColour AColour);
// The colour of an 0xRRGGBB value.
TScriptColour RgbToColour(quint32 ARgb);

} // namespace Kestrin
