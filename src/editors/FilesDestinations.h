#pragma once

#include <QList>
#include <QString>

namespace Kestrin {

class TInnoScript;

// Where a [Files] entry of the script installs its file, and from where.
struct TFilesDestination
{
    // "DestDir\DestName", or "DestDir\" and the source's file name when DestName is empty.
    QString Destination;
    QString Source;
};

// The [Files] destinations of the script as its lines stand now, in script order. Read through
// a list of its own: the document's [Files] list holds entries that the main window's rows and
// an open editor may still use.
QList<TFilesDestination> FilesDestinations(const TInnoScript &AScript);

} // namespace Kestrin
