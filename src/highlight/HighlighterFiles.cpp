/*
 * Saves and restores highlight attribute colours and styles through an ini file, one section per
 * storage name. Loading and saving both start with LoadIfPresent, so a save merges into the
 * existing file and keeps its other sections.
 */
#include "highlight/HighlighterFiles.h"

#include "highlight/THighlightAttribute.h"
#include "platform/IniFile.h"

namespace Kestrin {

void WriteAttributes(TIniFile &AIni, const QList<THighlightAttribute *> &AAttributes)
{
    for (const THighlightAttribute *attribute : AAttributes) {
        const QString &section = attribute->GetStorageName();
        AIni.WriteInteger(section, u"Background", int(attribute->GetBackground()));
        AIni.WriteInteger(section, u"Foreground", int(attribute->GetForeground()));
        AIni.WriteInteger(section, u"Style", int(attribute->GetStyle()));
    }
}

void ReadAttributes(const TIniFile &AIni, const QList<THighlightAttribute *> &AAttributes)
{
    for (THighlightAttribute *attribute : AAttributes) {
        const QString &section = attribute->GetStorageName();
        // A section with no keys is skipped, so an attribute the file never stored keeps its
        // built-in colours.
        if (AIni.SectionValues(section).isEmpty())
            continue;
        // Each key's default is the attribute's current value, so a section with only Style leaves
        // both colours as they are.
        attribute->SetBackground(
            TColor(AIni.ReadInteger(section, u"Background", int(attribute->GetBackground()))));
        attribute->SetForeground(
            TColor(AIni.ReadInteger(section, u"Foreground", int(attribute->GetForeground()))));
        attribute->SetStyle(
            TFontStyles(AIni.ReadInteger(section, u"Style", int(attribute->GetStyle()))));
    }
}

TResult LoadAttributes(const QString &AFile, const QList<THighlightAttribute *> &AAttributes)
{
    TIniFile ini;
    TResult result = ini.LoadIfPresent(AFile);
    // When the file cannot be read, the attributes stay untouched and the failure is returned.
    if (result)
        ReadAttributes(ini, AAttributes);
    return result;
}

TResult SaveAttributes(const QString &AFile, const QList<THighlightAttribute *> &AAttributes)
{
    TIniFile ini;
    TResult result = ini.LoadIfPresent(AFile);
    // Reading first means a file that could not be read is never overwritten by the save.
    if (!result)
        return result;
    WriteAttributes(ini, AAttributes);
    return ini.Save(AFile);
}

} // namespace Kestrin
