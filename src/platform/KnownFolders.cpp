#include "platform/KnownFolders.h"

#include <QDir>

namespace Kestrin {

QString UserDataFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG has relative values ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/Kestrin/");
}

} // namespace Kestrin
