/*
 * Resolves the program's data, documents and temporary folders through the platform layer,
 * creating each folder before returning it, and names the two highlighter files inside the
 * per-user data folder.
 */
#include "environment/EnvironmentFolders.h"

#include "model/ScriptHelpers.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Kestrin {

namespace {

// Copies the whole tree, including hidden and system entries. Copy and mkpath failures are
// ignored, and QFile::copy does not overwrite a file already at the target.
void CopyFolder(const QString &AFrom, const QString &ATo)
{
    QDir().mkpath(ATo);
    QDirIterator it(AFrom, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = ATo + QLatin1Char('/') + QDir(AFrom).relativeFilePath(source);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

} // namespace

QString CommonAppData()
{
    const QString user = UserDataFolder();
    const QString machine = MachineDataFolder();
    // The copy runs only when the user folder is absent; an existing user folder, even an empty
    // one, is never refilled.
    if (!QFileInfo::exists(user) && QFileInfo(machine).isDir())
        CopyFolder(machine, user);
    QDir().mkpath(user);
    return user;
}

QString UserAppData()
{
    const QString folder = DocumentsFolder();
    QDir().mkpath(folder);
    return folder;
}

QString TempDir()
{
    return TempFolder();
}

QString HighlightInnoFile()
{
    // Plain concatenation, which relies on the folder ending with a separator.
    return CommonAppData() + QStringLiteral("highlight_inno.ini");
}

QString HighlightPasFile()
{
    return CommonAppData() + QStringLiteral("highlight_pas.ini");
}

int AppBuild()
{
    // Only the build part of the version is kept.
    int major = 0, minor = 0, release = 0, build = 0;
    GetAppVersion(major, minor, release, build);
    return build;
}

} // namespace Kestrin
