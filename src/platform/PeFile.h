#pragma once

#include "platform/Result.h"

namespace Kestrin {

// Whether a Windows executable asks for a console (its PE subsystem is 3). Files that are
// too short or not executables answer false; a file that cannot be opened is an error.
TResult IsConsoleApplication(const QString &AFileName, bool &AIsConsole);

} // namespace Kestrin
