/*
 * Checks that CommonAppData picks the user's configuration folder from XDG_CONFIG_HOME. On the
 * first call it copies the machine-wide folder found through XDG_CONFIG_DIRS into it, subfolders
 * included. Once that folder exists, later calls copy nothing, and with no machine-wide folder
 * they only create it. The test also checks the highlight file paths built on that folder, the
 * temp folder's trailing slash, and that AppBuild agrees with GetAppVersion.
 */
#include "environment/EnvironmentFolders.h"

#include "model/ScriptHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

// A first start takes over what an earlier version kept in the machine-wide folder.
TEST(EnvironmentFolders, CommonAppDataCopiesTheMachineWideFolderOnce)
{
    // Holds the machine-wide tree, both user homes and the empty "none" folder, so everything goes
    // when the test ends.
    QTemporaryDir root;
    const QString machine = root.filePath(QStringLiteral("xdg/Kestrin"));
    QDir().mkpath(machine + QStringLiteral("/sub"));
    for (const char *name : {"/settings.ini", "/sub/highlight_inno.ini"}) {
        QFile file(machine + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[settings]\r\n");
    }
    // The temporary xdg folder is listed first, so the Kestrin folder under it is the one found as
    // machine-wide.
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(root.filePath(QStringLiteral("xdg"))) + ":/etc/xdg");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));

    const QString folder = CommonAppData();
    // The returned path ends with a slash, which is why the checks below append file names
    // straight onto it.
    EXPECT_EQ(folder, root.filePath(QStringLiteral("home/Kestrin/")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("settings.ini")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sub/highlight_inno.ini")));
    // The highlight files sit at the top of the folder, not under "sub" where the copied one was
    // placed.
    EXPECT_EQ(HighlightInnoFile(), folder + QStringLiteral("highlight_inno.ini"));
    EXPECT_EQ(HighlightPasFile(), folder + QStringLiteral("highlight_pas.ini"));

    // Once the user's folder exists it is left alone.
    QFile::remove(folder + QStringLiteral("settings.ini"));
    // The user's folder exists now, so this call must not bring settings.ini back from the
    // machine-wide folder.
    CommonAppData();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("settings.ini")));

    // Without a machine-wide folder the user's folder is simply created.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("fresh"))));
    // This folder was never created, so there is nothing to copy.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(QDir(CommonAppData()).exists());

    EXPECT_TRUE(TempDir().endsWith(QLatin1Char('/')));
    // AppBuild must report the same build number that GetAppVersion writes back.
    int major = 0, minor = 0, release = 0, build = -1;
    GetAppVersion(major, minor, release, build);
    EXPECT_EQ(AppBuild(), build);
}
