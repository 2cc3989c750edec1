#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace Kestrin {

class TInnoPreferences;

// What the update check needs from the window that runs it.
struct TUpdateContext
{
    QWidget *Parent = nullptr;
    const TInnoPreferences *Preferences = nullptr;
    // The product's web site, which answers the version check; a setting of the build.
    QString Host;
    // The release key's public half: only a file it signed is ever started.
    QByteArray PublicKey;
    int AppBuild = 0;
    QString VersionText;
    // Where the downloaded release is written.
    QString TempDir;
    // The window's unsaved changes: saved, discarded, or false when the user cancels.
    std::function<bool()> CheckSaveChanges;
};

enum class TUpdateOutcome {
    UpToDate,   // no newer release, or the user declined it
    Failed,     // reported to the user
    Cancelled,  // nothing written, nothing started
    HandedOver, // the verified release is with the package installer: the program closes
};

// "检查更新": asks for the newest release, offers it, downloads it with its signature, checks
// the signature, and hands the verified file to the package installer.
TUpdateOutcome CheckForUpdate(const TUpdateContext &AContext);

// Who installs a verified release: the desktop's handler for the file (its package installer)
// unless a test has put its own in place (null restores). False when nothing took the file.
using TReleaseInstaller = std::function<bool(const QString &AFile)>;
void SetReleaseInstaller(TReleaseInstaller AInstaller);

// The release key of this build's product, from the build setting (hex).
QByteArray ProductReleaseKey();

} // namespace Kestrin
