#pragma once

#include <QString>

namespace Kestrin {

// The folders and files every window reaches through the common window base. Each folder ends
// with a separator and is created on first use; a folder that cannot be created is returned
// all the same, and reading or writing there then fails with the platform's file errors.

// The per-user data folder. When it does not exist yet but the machine-wide one does, the
// machine-wide folder is copied to it first, so files an administrator put there move with
// the user.
QString CommonAppData();
QString UserAppData();
QString TempDir();
QString HighlightInnoFile();
QString HighlightPasFile();
// The fourth part of the program's version.
int AppBuild();

} // namespace Kestrin
