#pragma once

#include <QString>

namespace Kestrin {

// The per-user data folder, with a trailing separator: $XDG_CONFIG_HOME/Kestrin/, by default
// ~/.config/Kestrin/. settings.ini and the highlighter files live here.
QString UserDataFolder();
// The machine-wide counterpart: the first $XDG_CONFIG_DIRS entry (default /etc/xdg) + Kestrin/.
QString MachineDataFolder();
// The user's documents folder + Kestrin/, and the temporary folder, with trailing separators.
QString DocumentsFolder();
QString TempFolder();

} // namespace Kestrin
