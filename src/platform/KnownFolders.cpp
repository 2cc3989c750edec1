#include "platform/KnownFolders.h"

#include <QDir>

namespace Kestrin {

QString UserDataFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory specification says relative values are to be ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/Kestrin/");
}

} // namespace Kestrin
