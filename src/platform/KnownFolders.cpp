/*
 * Builds the program's folder paths from XDG variables and Qt's standard locations, each cleaned
 * and ending in one '/'.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace Kestrin {

QString UserDataFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG has relative values ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/Kestrin/");
}

QString MachineDataFolder()
{
    // Only the first entry of the colon-separated list counts; an empty or relative entry falls
    // back to /etc/xdg.
    QString first = qEnvironmentVariable("XDG_CONFIG_DIRS").section(QLatin1Char(':'), 0, 0);
    if (first.isEmpty() || QDir::isRelativePath(first))
        first = QStringLiteral("/etc/xdg");
    return QDir::cleanPath(first) + QStringLiteral("/Kestrin/");
}

QString DocumentsFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) +
           QStringLiteral("/Kestrin/");
}

QString TempFolder()
{
    // cleanPath removes any trailing separator before exactly one is added.
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/');
}

} // namespace Kestrin
