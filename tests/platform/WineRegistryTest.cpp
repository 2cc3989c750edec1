/*
 * Checks reading string values from a Wine prefix's registry files and finding the Inno Setup
 * folder from its uninstall entries. Each test writes system.reg, and where needed user.reg, into
 * a temporary prefix, with doubled backslashes in key names and Wine's escapes in values. The
 * parameterized test runs once on plain ASCII and once with a non-ASCII key appended, so both ways
 * of reading a file must give the same answers. The last test places keys and values across the
 * borders of the pieces the reader takes in.
 */
#include "platform/WineRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// Uses ASSERT_TRUE, which needs a void function; the QFile is closed when it goes out of scope.
void WriteFile(const QString &APath, const QByteArray &AText)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
}

} // namespace

// Wine writes its files in ASCII, which is read in place; a file with other bytes is decoded
// as text files are, and must answer the same.
class WineRegistry : public testing::TestWithParam<const char *>
{
};

// The second value appends a key whose value holds raw UTF-8 bytes, which makes the whole
// system.reg non-ASCII.
INSTANTIATE_TEST_SUITE_P(Files, WineRegistry,
                         testing::Values("", "[Software\\\\Raw] 1\n\"Text\"=\"\xE4\xB8\xAD\"\n"));

TEST_P(WineRegistry, ReadsStringsFromThePrefixFiles)
{
    QTemporaryDir prefix;
    WriteFile(
        prefix.filePath(QStringLiteral("system.reg")),
        QByteArray(
            "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
            "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\"
            "Inno Setup 6_is1] 1700000000\n#time=1d9\n"
            "\"DisplayName\"=\"Inno Setup version 6.4.1\"\n"
            "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Inno Setup 6\\\\\"\n"
            "\"Size\"=dword:00001000\n"
            "\"Note\"=str(2):\"a \\\"quoted\\\" \\x4e2d word\"\n"
            "@=\"default\"\n\n"
            "[Software\\\\Other] 1\n\"InstallLocation\"=\"elsewhere\"\n") +
            GetParam());
    WriteFile(
        prefix.filePath(QStringLiteral("user.reg")),
        "WINE REGISTRY Version 2\n\n[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools] 1\n"
        "\"SignTool0\"=\"mysign=signtool.exe sign $f\"\n");
    const QString p = prefix.path();
    // Differs from the file's key by a leading backslash and the case of SOFTWARE, and the value
    // name below is all lower case, so lookups must ignore both.
    const QString key = QStringLiteral(
        "\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1");

    EXPECT_EQ(
        ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("displayname"), p),
        QStringLiteral("Inno Setup version 6.4.1"));
    // The str(2) value must have its escaped quotes and the \x4e2d escape turned into characters.
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Note"), p),
              QString::fromUtf8("a \"quoted\" 中 word"));
    // An empty value name reads the key's default value, written as @ in the file.
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::LocalMachine, key, QString(), p),
              QStringLiteral("default"));
    // A dword value is not a string, so it reads as no value, just like a name that is absent.
    EXPECT_FALSE(ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Size"), p));
    EXPECT_FALSE(
        ReadRegistryString(TRegistryRoot::LocalMachine, key, QStringLiteral("Missing"), p));
    // CurrentUser keys come from user.reg; this key name has no leading backslash.
    EXPECT_EQ(ReadRegistryString(TRegistryRoot::CurrentUser,
                                 QStringLiteral("Software\\Jordan Russell\\Inno Setup\\SignTools"),
                                 QStringLiteral("SignTool0"), p),
              QStringLiteral("mysign=signtool.exe sign $f"));

    // Only the non-empty parameter adds the Software\Raw key.
    if (*GetParam()) {
        EXPECT_EQ(ReadRegistryString(TRegistryRoot::LocalMachine, QStringLiteral("Software\\Raw"),
                                     QStringLiteral("Text"), p),
                  QString::fromUtf8("中"));
    }
    // C: in the stored folder becomes drive_c under the prefix, and the value's trailing backslash
    // stays as a trailing slash.
    EXPECT_EQ(InnoSetupDirFromRegistry(p),
              p + QStringLiteral("/drive_c/Program Files (x86)/Inno Setup 6/"));
    QTemporaryDir empty;
    // A prefix without registry files gives an empty string.
    EXPECT_EQ(InnoSetupDirFromRegistry(empty.path()), QString());
}

// The four uninstall entries are read in one pass: the first of Inno Setup 5, its 32-bit view,
// Inno Setup 6 and its 32-bit view that names a folder wins, wherever it stands in the file.
TEST(WineRegistry, InnoSetupDirPrefersTheFirstEntryWithAFolder)
{
    const QByteArray uninstall =
        "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\";
    const QByteArray wow =
        "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\";
    const auto entry = [](const QByteArray &AKey, const char *AVersion,
                          const char *AFolder) -> QByteArray {
        return AKey + "Inno Setup " + AVersion + "_is1] 1\n\"InstallLocation\"=" + AFolder + "\n\n";
    };
    // The first case lists all four entries with Inno Setup 5 last and still expects IS5. In the
    // second, the IS5 folder is empty and its 32-bit view holds a dword, so neither names a folder
    // and IS6w wins. Version 7 is not among the four, so the last case gives an empty result.
    const struct
    {
        QByteArray Entries;
        const char *Expected;
    } cases[] = {
        {entry(wow, "6", "\"C:\\\\IS6w\"") + entry(uninstall, "6", "\"C:\\\\IS6\"") +
             entry(wow, "5", "\"C:\\\\IS5w\"") + entry(uninstall, "5", "\"C:\\\\IS5\""),
         "IS5"},
        {entry(uninstall, "5", "\"\"") + entry(wow, "6", "\"C:\\\\IS6w\"") +
             entry(wow, "5", "dword:00000001"),
         "IS6w"},
        {entry(uninstall, "6", "\"C:\\\\IS6\"") + entry(wow, "6", "\"C:\\\\IS6w\""), "IS6"},
        {entry(uninstall, "7", "\"C:\\\\IS7\""), nullptr},
    };
    for (const auto &c : cases) {
        QTemporaryDir prefix;
        WriteFile(prefix.filePath(QStringLiteral("system.reg")),
                  "WINE REGISTRY Version 2\n\n" + c.Entries);
        // The stored folders have no trailing backslash, yet the result must end in a slash.
        const QString expected = c.Expected ? prefix.path() + QStringLiteral("/drive_c/") +
                                                  QLatin1StringView(c.Expected) + QLatin1Char('/')
                                            : QString();
        EXPECT_EQ(InnoSetupDirFromRegistry(prefix.path()), expected) << c.Entries.constData();
    }
}

// The files are read a piece at a time: a key, a value or a line end may fall on the border of
// two pieces, and a line may be longer than a piece.
TEST(WineRegistry, ReadsAcrossThePiecesOfALongFile)
{
    QTemporaryDir prefix;
    const auto lookUp = [&](const char *AKey, const char *AValue) {
        return ReadRegistryString(TRegistryRoot::LocalMachine, QString::fromLatin1(AKey),
                                  QString::fromLatin1(AValue), prefix.path());
    };
    for (const bool shortLines : {true, false}) {
        // Borders sit around 65536, with one far beyond it; the key line added below always starts
        // exactly at the border.
        for (const qsizetype border : {65534, 65535, 65536, 65537, 65538, 200'000}) {
            // Many short lines, or one long value, and the key line starting at the border.
            QByteArray text = "WINE REGISTRY Version 2\r\n\r\n[Software\\\\Filler] 1\r\n";
            qsizetype longValue = 0;
            if (shortLines) {
                // Each filler line is 9 bytes, and the loop stops between 20 and 12 bytes short of
                // the border. The comment line then pads with 9 to 17 'p's: border minus size,
                // less 3 for ';' and CR LF.
                while (text.size() < border - 20)
                    text += "\"v\"=\"x\"\r\n";
                text += ';' + QByteArray(border - text.size() - 3, 'p') + "\r\n";
            } else {
                // 11 is the 8 bytes of "Long"=" plus the closing quote and CR LF, so the line ends
                // exactly at the border.
                longValue = border - text.size() - 11;
                text += "\"Long\"=\"" + QByteArray(longValue, 'x') + "\"\r\n";
            }
            ASSERT_EQ(text.size(), border);
            text += "[Software\\\\Vendor\\\\App] 2\r\n\"Path\"=\"C:\\\\App\"\r\n";
            WriteFile(prefix.filePath(QStringLiteral("system.reg")), text);
            EXPECT_EQ(lookUp("Software\\Vendor\\App", "Path"), QStringLiteral("C:\\App"))
                << border << shortLines;
            if (!shortLines) {
                // The long value must come back whole, every x counted, even when it spans the
                // border of two pieces.
                EXPECT_EQ(lookUp("Software\\Filler", "Long").value_or(QString()).size(), longValue)
                    << border;
            }
        }
    }
}
