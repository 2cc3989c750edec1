/*
 * Checks the mapping between Windows-style script paths and host paths inside a Wine prefix in
 * both directions, and the lookup of the prefix's system folder. Each test builds its own prefix
 * in a temporary folder and makes dosdevices links by hand where a drive must point elsewhere.
 */
#include "platform/WinePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(WinePaths, ScriptPathToHost)
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("dosdevices"));
    QDir(prefix.path()).mkpath(QStringLiteral("elsewhere/d"));
    // Only d: gets a link, into a folder outside drive_c; the C: case still expects drive_c, and
    // the D: case expects the link's canonical target.
    QFile::link(prefix.filePath(QStringLiteral("elsewhere/d")),
                prefix.filePath(QStringLiteral("dosdevices/d:")));
    const QString p = prefix.path();

    const struct
    {
        QString Path;
        QString Expected;
    } cases[] = {
        {QStringLiteral("Z:\\home\\u\\a.iss"), QStringLiteral("/home/u/a.iss")},
        {QStringLiteral("z:/home/u/../v/a.iss"), QStringLiteral("/home/v/a.iss")},
        {QStringLiteral("C:\\Program Files\\x.dll"),
         p + QStringLiteral("/drive_c/Program Files/x.dll")},
        {QStringLiteral("d:\\data\\f.txt"),
         QFileInfo(prefix.filePath(QStringLiteral("elsewhere/d"))).canonicalFilePath() +
             QStringLiteral("/data/f.txt")},
        {QStringLiteral("..\\inc\\common.iss"), QStringLiteral("/base/inc/common.iss")},
        {QStringLiteral("sub/x.iss"), QStringLiteral("/base/dir/sub/x.iss")},
        {QStringLiteral("/abs/y.iss"), QStringLiteral("/abs/y.iss")},
    };
    // Relative paths resolve against /base/dir, so "..\inc\common.iss" lands in /base/inc;
    // host-absolute paths pass through as given.
    for (const auto &c : cases)
        EXPECT_EQ(ScriptPathToHost(c.Path, QStringLiteral("/base/dir"), p), c.Expected)
            << qPrintable(c.Path);
}

TEST(WinePaths, HostToDosPath)
{
    QTemporaryDir prefix;
    const QString p = prefix.path();
    QDir(p).mkpath(QStringLiteral("dosdevices"));
    QDir(p).mkpath(QStringLiteral("drive_c/users"));
    QDir(p).mkpath(QStringLiteral("data"));
    QFile::link(p + QStringLiteral("/drive_c"), p + QStringLiteral("/dosdevices/c:"));
    // z: points at the host root, so every host path also lies under Z:, yet the drive_c case
    // below must come back as C:.
    QFile::link(QStringLiteral("/"), p + QStringLiteral("/dosdevices/z:"));
    QFile::link(p + QStringLiteral("/data"), p + QStringLiteral("/dosdevices/e:"));
    const QString canonical = QFileInfo(p).canonicalFilePath();

    EXPECT_EQ(HostToDosPath(QStringLiteral("/home/u/a.iss"), p),
              QStringLiteral("Z:\\home\\u\\a.iss"));
    EXPECT_EQ(HostToDosPath(canonical + QStringLiteral("/drive_c/users/x"), p),
              QStringLiteral("C:\\users\\x"));
    // A drive's own folder maps to the drive root with a trailing backslash.
    EXPECT_EQ(HostToDosPath(canonical + QStringLiteral("/data"), p), QStringLiteral("E:\\"));
    // The way back lands where it started.
    EXPECT_EQ(ScriptPathToHost(QStringLiteral("E:\\f.txt"), QString(), p),
              canonical + QStringLiteral("/data/f.txt"));
}

TEST(WinePaths, SystemDir)
{
    QTemporaryDir prefix;
    QString dir;
    // Fails while the prefix lacks drive_c/windows/system32, and succeeds once it exists.
    EXPECT_FALSE(GetSystemDir(dir, prefix.path()).IsOk());
    QDir(prefix.path()).mkpath(QStringLiteral("drive_c/windows/system32"));
    ASSERT_TRUE(GetSystemDir(dir, prefix.path()).IsOk());
    EXPECT_EQ(dir, prefix.path() + QStringLiteral("/drive_c/windows/system32"));
}
