#include "platform/WineRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

void WriteFile(const QString &APath, const QByteArray &AText)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
}

} // namespace

TEST(WineRegistry, ReadsStringsFromThePrefixFiles)
{
    QTemporaryDir prefix;
    WriteFile(prefix.filePath(QStringLiteral("system.reg")),
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
              "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\"
              "Inno Setup 6_is1] 1700000000\n#time=1d9\n"
              "\"DisplayName\"=\"Inno Setup version 6.4.1\"\n"
              "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Inno Setup 6\\\\\"\n"
              "\"Size\"=dword:00001000\n"
              "\"Note\"=str(2):\"a \\\"quoted\\\" \\x4e2d word\"\n"
              "@=\"default\"\n\n"
              "[Software\\\\Other] 1\n\"InstallLocation\"=\"elsewhere\"\n");
    WriteFile(
        prefix.filePath(QStringLiteral("user.reg")),
        "WINE REGISTRY Version 2\n\n[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools] 1\n"
        "\"SignTool0\"=\"mysign=signtool.exe sign $f\"\n");
    const QString p = prefix.path();
    const QString key = QStringLiteral(
        "\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1");

    EXPECT_EQ(
        ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("displayname"), p),
        QStringLiteral("Inno Setup version 6.4.1"));
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Note"), p),
              QString::fromUtf8("a \"quoted\" 中 word"));
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::LocalMachine, key, QString(), p),
              QStringLiteral("default"));
    EXPECT_FALSE(ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Size"), p));
    EXPECT_FALSE(
        ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Missing"), p));
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::CurrentUser,
                                 QStringLiteral("Software\\Jordan Russell\\Inno Setup\\SignTools"),
                                 QStringLiteral("SignTool0"), p),
              QStringLiteral("mysign=signtool.exe sign $f"));

    EXPECT_EQ(InnoSetupDirFromRegistry(p),
              p + QStringLiteral("/drive_c/Program Files (x86)/Inno Setup 6/"));
    QTemporaryDir empty;
    EXPECT_EQ(InnoSetupDirFromRegistry(empty.path()), QString());
}
