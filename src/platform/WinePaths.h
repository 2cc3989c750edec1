#pragma once

#include "platform/Result.h"

#include <QString>

namespace Kestrin {

// The Wine prefix that stands for "Windows" here: $WINEPREFIX, else ~/.wine.
QString WinePrefix();

// Maps a Windows path from a script to a host path. A drive letter goes through the prefix's
// drive map (dosdevices; Z: is / and C: the prefix's drive_c when the map is missing); a
// relative path is taken against ABaseDir. Both separators are accepted.
QString ScriptPathToHost(const QString &APath, const QString &ABaseDir,
                         const QString &APrefix = WinePrefix());

// The Windows form of a host path: the drive whose folder in the prefix's drive map holds it
// (the longest match), else Z:, with backslashes.
QString HostToDosPath(const QString &AHostPath, const QString &APrefix = WinePrefix());

// Whether a script path names a full Windows path (a drive letter and a colon) or a host path.
bool IsAbsoluteScriptPath(QStringView APath);

// The host folder of Windows' system folder in the prefix.
TResult GetSystemDir(QString &ADir, const QString &APrefix = WinePrefix());

} // namespace Kestrin
