#pragma once

#include "platform/Result.h"
#include "platform/WinePaths.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace Kestrin {

// The choices of the folder import dialog.
struct TFolderImportOptions
{
    bool AddDirs = true;    // a [Dirs] entry for the dropped folder itself
    bool AddSubDirs = true; // its subfolders at any depth: [Dirs] entries and their files
    bool AddFiles = true;
    QString Wildcard = QStringLiteral("*.*"); // empty counts as "*.*"
};

struct TFolderImportFile
{
    QString Source;
    QString DestDir;
};

// What a dropped folder becomes, in the order the entries are to be added: every [Dirs]
// entry's Name, then every [Files] entry's Source and DestDir.
struct TFolderImport
{
    QStringList Dirs;
    QList<TFolderImportFile> Files;
    // Host paths of folders that could not be listed and of matching names that could not be
    // read (a link to nothing, a file without read permission); they were left out.
    QStringList Unreadable;
};

// Called every few hundred folders and files found, with their count so far; returning false
// cancels the import.
using TFolderImportProgress = std::function<bool(qint64 AFound)>;

// Lists the folder AFolder (a host path) as the folder import adds it. The folders are
// AFolder followed by its subfolders at any depth, each folder directly followed by its own
// subfolders; hidden ones (a leading dot) are left out, and a folder reached again through a
// link is not entered twice. The file system lists a folder in no fixed order, so names are
// sorted (without regard to letter case, then with it), which makes the result the same on
// every run. Files in each folder follow the same order, hidden ones included (only folders
// are left out); a name matches the wildcard as on Windows ("*.*" matches every name, letter
// case is not significant).
//
// Destinations are in the script's form: "{app}\" followed by AFolder's name and the path
// below it, braces in names doubled (the compiler reads "{" as a constant); a [Dirs] Name
// has no trailing backslash, a DestDir has one. A Source is the file's path as a script on
// this machine names it: HostToDosPath of AFolder's parent (with APrefix) followed by the
// path below it, exactly as the file system spells it.
//
// Fails, returning nothing, when AFolder is no folder or when the progress cancels.
TResult ImportFolder(const QString &AFolder, const TFolderImportOptions &AOptions,
                     TFolderImport &AResult, const TFolderImportProgress &AProgress = {},
                     const QString &APrefix = WinePrefix());

} // namespace Kestrin
