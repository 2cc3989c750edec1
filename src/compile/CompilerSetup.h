#pragma once

#include "platform/Result.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace Kestrin {

struct TWineRoute;

// The bridge program: $KESTRIN_ISBRIDGE, else beside the program, installed, or in the build
// tree; the first of those that exists, else the name beside the program.
QString BridgeExe();

// The compiler that comes with the program (installed beside it, or fetched into the build
// tree), ending with a separator; empty when there is none.
QString BundledCompilerDir();

// The environment Wine runs the bridge in: the prefix, no debug output, no Mono or Gecko
// prompt, a UTF-8 locale and no display (the compiler shows no window).
QProcessEnvironment WineEnvironment(const QString &APrefix);

// Everything about running the compiler that can be checked without starting Wine, with what
// is wrong and what to install or fix in the user's words.
TResult CheckCompilerSetup(const QString &ACompilerDir, const QString &ABridgeExe,
                           const TWineRoute &ARoute);

// A bridge under Wine that ended, or never answered, before it reported the compiler's
// version: what went wrong in the user's words, with Wine's own text after it as detail.
QString DescribeBridgeStartFailure(const QString &AWineOutput, bool ATimedOut);

// A prefix that Wine has finished creating holds its registry files.
bool WinePrefixReady(const QString &APrefix);

// Creates the prefix once, with a time limit, when it does not exist yet; AReport hears what
// is happening (it takes a while, under emulation more).
TResult EnsureWinePrefix(const QString &APrefix,
                         const std::function<void(const QString &)> &AReport);

} // namespace Kestrin
