#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <span>

namespace Kestrin {

// How the settings form shows a directive and writes its value.
enum class TSettingKind {
    CheckBox, // written "true" or "false"
    Text,
    Number, // a spin field, written as its text
    File,   // a file-name field with a browse button
    Folder, // a folder field with a browse button
    Choice, // a list that offers only its items
    Colour, // a colour list: written as a colour name or "$" and eight hex digits
    // The fields that hold a directive made of parts, each read and written its own way.
    Direction,       // BackColorDirection: shown by caption, written as its value
    Compression,     // method, then "/" and a level choice or number
    WindowsVersions, // Windows field "," Windows NT field
    UninstallIcon,   // a [Files] destination, then "," and the icon index when over 0
    LogMode,         // two options, "覆盖" written "true"
};

// What the compiler the set-up installs makes of a directive set to a value of its kind.
enum class TCompilerSupport {
    Accepted,
    Obsolete, // compiles, with the warning that the directive is obsolete and ignored
    Rejected, // the compile fails on the directive
};

struct TSettingsPage
{
    QStringView Caption;
    // The group boxes of the page in order; a row names its group by index.
    std::span<const QStringView> Groups;
};

// One row of the directive catalogue, from which the settings form is built.
struct TSetupDirective
{
    // Spelled as it is written into the script.
    QLatin1StringView Name;
    // The object names of the form's controls for the directive, blank-separated: the value
    // fields first, then any buttons that act on them. Disabling a duplicated directive
    // disables all of them.
    QLatin1StringView Controls;
    TSettingKind Kind;
    int Page;
    int Group;
    QStringView Caption;
    // The items of a choice list, "|"-separated. Direction and LogMode list what is shown;
    // their written values are in Values.
    QStringView Choices;
    QStringView Values;
    // The value the control writes in its initial state.
    QStringView Default;
    // A row of the script's own [Kestrin_Settings] section instead of [Setup].
    bool KestrinSettings = false;
    TCompilerSupport Support = TCompilerSupport::Accepted;
};

// Every row in the order the form writes them: the [Setup] rows, then the [Kestrin_Settings]
// rows.
std::span<const TSetupDirective> SetupDirectives();
// The row of a directive, its name compared without letter case; null when there is none.
const TSetupDirective *FindSetupDirective(QStringView AName);
std::span<const TSettingsPage> SettingsPages();

// The levels a lzma or lzma2 compression and the internal compression take.
inline constexpr QStringView CompressionLevels = u"Fast|Normal|Max|Ultra|Ultra64";

} // namespace Kestrin
