#pragma once

#include <QString>

namespace Kestrin {

// The per-user data folder, with a trailing separator: $XDG_CONFIG_HOME/Kestrin/, by default
// ~/.config/Kestrin/. settings.ini and the highlighter files live here.
QString UserDataFolder();

} // namespace Kestrin
