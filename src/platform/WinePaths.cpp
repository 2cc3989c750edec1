/*
 * Converts paths between the Windows form a script writes and host paths inside a Wine prefix.
 * Drive letters resolve through the prefix's dosdevices links, with fixed fallbacks for z: and c:.
 * The reverse direction picks the longest drive root that holds the host path, else Z:. The
 * functions keep no shared state; each takes the prefix as an argument.
 */
#include "platform/WinePaths.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace Kestrin {

QString WinePrefix()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    return QDir::homePath() + QStringLiteral("/.wine");
}

namespace {

QString DriveRoot(QChar ALetter, const QString &APrefix)
{
    const QChar letter = ALetter.toLower();
    // Link names are lower case, such as "c:"; canonicalFilePath follows the link to its target
    // folder.
    const QFileInfo link(APrefix + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':'));
    if (link.exists())
        return link.canonicalFilePath();
    if (letter == QLatin1Char('z'))
        return QStringLiteral("/");
    if (letter == QLatin1Char('c'))
        return APrefix + QStringLiteral("/drive_c");
    // An unmapped drive still gives a distinct path that names no existing file.
    return APrefix + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':');
}

} // namespace

QString ScriptPathToHost(const QString &APath, const QString &ABaseDir, const QString &APrefix)
{
    QString path = APath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only ASCII letters count as drive letters, so "é:x" is taken as a relative path. For
    // "C:\a\b", the rest is "/a/b".
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
        path[0].unicode() < 128) {
        const QString rest = path.mid(2);
        return QDir::cleanPath(DriveRoot(path[0], APrefix) + QLatin1Char('/') + rest);
    }
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(ABaseDir).absoluteFilePath(path));
}

bool IsAbsoluteScriptPath(QStringView APath)
{
    if (APath.size() >= 2 && APath[1] == u':' && APath[0].isLetter() && APath[0].unicode() < 128)
        return true;
    return APath.startsWith(u'/') || APath.startsWith(u'\\');
}

QString HostToDosPath(const QString &AHostPath, const QString &APrefix)
{
    const QString path = QDir::cleanPath(AHostPath);
    QString bestRoot;
    QChar bestDrive(u'z');
    const QDir devices(APrefix + QStringLiteral("/dosdevices"));
    for (const QFileInfo &link :
         devices.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = link.fileName();
        if (name.size() != 2 || name[1] != QLatin1Char(':') || !name[0].isLetter())
            continue;
        const QString root = link.canonicalFilePath();
        // "/" is skipped so that z: does not claim every path; a path no other drive holds falls
        // back to Z: through the bestDrive default.
        if (root.isEmpty() || root == QStringLiteral("/"))
            continue;
        // The "/" suffix keeps "/p/drive_cc" out of "/p/drive_c". With c: at /p/drive_c and d: at
        // /p/drive_c/sub, "/p/drive_c/sub/f" becomes "D:\f", because the longer root wins.
        if ((path == root || path.startsWith(root + QLatin1Char('/'))) &&
            root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = name[0].toUpper();
        }
    }
    if (bestRoot.isEmpty()) {
        // As in DriveRoot, drive_c stands for C: only when the prefix has no c: link.
        const QString driveC = QDir::cleanPath(APrefix + QStringLiteral("/drive_c"));
        if (!QFileInfo::exists(devices.filePath(QStringLiteral("c:"))) &&
            (path == driveC || path.startsWith(driveC + QLatin1Char('/')))) {
            bestRoot = driveC;
            bestDrive = QLatin1Char('C');
        }
    }
    // A path equal to its root leaves an empty rest, which becomes "\", as in "C:\".
    QString rest = bestRoot.isEmpty() ? path : path.mid(bestRoot.size());
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!rest.startsWith(QLatin1Char('\\')))
        rest.prepend(QLatin1Char('\\'));
    return QString(bestDrive.toUpper()) + QLatin1Char(':') + rest;
}

TResult GetSystemDir(QString &ADir, const QString &APrefix)
{
    const QString dir =
        ScriptPathToHost(QStringLiteral("C:\\windows\\system32"), QString(), APrefix);
    // On failure ADir is left unchanged, and the message is the ENOENT text followed by the path.
    if (!QFileInfo(dir).isDir())
        return TResult::Fail(QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(": ") +
                             dir);
    ADir = dir;
    return TResult::Ok();
}

} // namespace Kestrin
