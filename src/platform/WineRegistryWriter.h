#pragma once

#include "platform/Result.h"
#include "platform/WinePaths.h"

#include <QList>
#include <QString>

namespace Kestrin {

// Where and how a key of the current user's registry is written into a Wine prefix.
struct TRegistryWriteOptions
{
    QString Prefix = WinePrefix();
    // The program that runs Windows programs in the prefix.
    QString Wine = QStringLiteral("wine");
    // How long the one Wine run may take (only while a wineserver of the prefix runs).
    int WineMsecs = 60'000;
};

struct TRegistryString
{
    QString Name;
    QString Value;
};

// Deletes AKey of HKEY_CURRENT_USER (written with backslashes, without the root) with all its
// values and subkeys, then creates it holding AValues as string values; an empty AValues leaves
// the key deleted. The change is in user.reg when this returns, so ReadRegistryString and the
// next Wine program both see it.
//
// Without a wineserver of the prefix, user.reg is edited directly while the server's own lock
// is held, so that no server can start and load the file halfway. With one running, the key is
// written through it by one `wine reg import` (the server keeps the registry in memory and would
// overwrite a file edited behind its back) and user.reg is then brought to the same state, as
// the server's next save will also write it. A Wine run that fails or outlasts WineMsecs is an
// error, and user.reg is left as it was. Main thread or any one thread at a time.
TResult ReplaceUserKey(const QString &AKey, const QList<TRegistryString> &AValues,
                       const TRegistryWriteOptions &AOptions = {});

// The lock files a wineserver of APrefix holds while it runs: Wine's own place and Debian's.
// Debian's Wine names its folder in the prefix; a prefix without that record gets one here, as
// its next server would make it. Exposed for the tests, which stand in for a running server.
QStringList WineServerLockFiles(const QString &APrefix);

} // namespace Kestrin
