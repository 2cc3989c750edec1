#pragma once

#include "platform/WinePaths.h"

#include <QString>

#include <optional>

namespace Kestrin {

enum class TRegistryRoot { LocalMachine, CurrentUser };

// Reads a string value straight from the Wine prefix's registry files (system.reg for the local
// machine, user.reg for the current user): fast, and no Wine process is started. Key and value
// names compare case-insensitively; AKey is written with backslashes, a leading one optional;
// an empty AValueName reads the default value.
// Empty when the key or the value is missing or is not a string.
std::optional<QString> ReadRegistryString(TRegistryRoot ARoot, const QString &AKey,
                                          const QString &AValueName,
                                          const QString &APrefix = WinePrefix());

// The folder of the installed Inno Setup compiler as a host path ending in "/", from the
// uninstall entry of Inno Setup 5 and then 6 (also under the 32-bit view of a 64-bit prefix);
// empty when none is installed.
QString InnoSetupDirFromRegistry(const QString &APrefix = WinePrefix());

} // namespace Kestrin
