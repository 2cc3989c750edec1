/*
 * Parses the script's current [Files] lines into a fresh unparented TInnoScriptFiles list and
 * returns each entry's destination and source, in list order.
 */
#include "editors/FilesDestinations.h"

#include "model/SectionLists.h"
#include "model/TInnoScript.h"

namespace Kestrin {

QList<TFilesDestination> FilesDestinations(const TInnoScript &AScript)
{
    // No parent, so this list stays separate from the document's lists.
    TInnoScriptFiles files(nullptr);
    TNumberedLines body;
    AScript.SectionStrings(TInnoScriptFile::SectionHeader(), body);
    files.Populate(body);
    QList<TFilesDestination> destinations;
    destinations.reserve(files.Count());
    for (qsizetype i = 0; i < files.Count(); ++i) {
        const TInnoScriptFile *file = files[i];
        destinations.append({file->Destination(), file->Source()});
    }
    return destinations;
}

} // namespace Kestrin
