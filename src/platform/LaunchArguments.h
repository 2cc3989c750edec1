#pragma once

#include <QStringList>

namespace Kestrin {

// The editor's command line as the main window takes it: SCRIPT [/compile | /compiletest].
struct TLaunchArguments
{
    QStringList Arguments;
    // Further files the desktop handed over; a window shows one script, so they stay closed.
    QStringList Ignored;
};

// Desktops open files with "kestrin %F": local paths, or file:// URLs from some of them, and
// several files when several are selected. URLs become local paths; the script and a batch
// mode right after it are kept, everything after them goes to Ignored.
TLaunchArguments ParseLaunchArguments(const QStringList &AArguments);

} // namespace Kestrin
