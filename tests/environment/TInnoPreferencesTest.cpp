/*
 * Exercises TInnoPreferences against real settings.ini files in a temporary folder that each test
 * gets for itself. It covers defaults when no file exists, how loosely written values are read,
 * and saving that rewrites the known keys while leaving foreign sections and keys where they
 * stood. It also covers the encrypted proxy password, the recent-files list, and damaged, huge or
 * UTF-16 input. Write puts bytes at Path before LoadPreferences reads them, and Read returns what
 * SavePreferences left there. The last test checks where UserDataFolder points for several
 * XDG_CONFIG_HOME values.
 */
#include "environment/TInnoPreferences.h"

#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data-protection key goes to a folder of this test, not the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("data"))));
    }

    // Replaces whatever was at Path. The QFile closes, and so flushes, when it leaves scope, so
    // the bytes are on disk before the caller loads them; a failed open is recorded as a test
    // failure.
    QString Write(const QByteArray &AContent)
    {
        QFile file(Path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AContent);
        return Path;
    }
    QByteArray Read() const
    {
        QFile file(Path);
        // A file that can't be opened yields an empty array, so a missing file compares like an
        // empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before Path because members are built in declaration order and Path's initializer
    // calls Dir.filePath; reversed, Path would be taken from a QTemporaryDir not yet constructed.
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("settings.ini"));
    TInnoPreferences Preferences;
};

} // namespace

// A path that doesn't exist yet still loads as success, with every field at its default.
TEST_F(PreferencesTest, DefaultsWithoutAFile)
{
    ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
    EXPECT_EQ(Preferences.FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(Preferences.FontSize, 9);
    EXPECT_EQ(Preferences.ListViewFontSize, 8);
    EXPECT_EQ(Preferences.TabIndent, 2);
    EXPECT_TRUE(Preferences.TabsToSpaces);
    EXPECT_EQ(Preferences.TabPosition, QStringLiteral("Below Script"));
    EXPECT_EQ(Preferences.InnoColorBackground, -16777211);
    EXPECT_EQ(Preferences.PascalColorBackground, -16777211);
    EXPECT_EQ(Preferences.InnoColorActive, 16049113);
    EXPECT_EQ(Preferences.PascalColorActive, 16049113);
    EXPECT_TRUE(Preferences.RecentFiles.isEmpty());
    EXPECT_FALSE(Preferences.OpenLastProject);
    EXPECT_FALSE(Preferences.ProxyBasicAuth);
    EXPECT_EQ(Preferences.ProxyPort, 0);
}

// Each row writes a one-key file and reloads the same object. Traced: an empty value, letters, 0
// and 99999999999 (past int range) all give the default 9; 0x10 and $0C are read as hex, 16 and
// 12; a negative number is kept as -3.
TEST_F(PreferencesTest, ReadingValues)
{
    const struct
    {
        const char *Line;
        int FontSize;
    } sizes[] = {{"font_size=", 9},           {"font_size=abc", 9},  {"font_size=0", 9},
                 {"font_size=0x10", 16},      {"font_size=$0C", 12}, {"font_size=-3", -3},
                 {"font_size=99999999999", 9}};
    for (const auto &c : sizes) {
        Write(QByteArray("[settings]\r\n") + c.Line + "\r\n");
        ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
        EXPECT_EQ(Preferences.FontSize, c.FontSize) << c.Line;
    }

    // One file with several oddities. Text before any section and a line without '=' are skipped;
    // an empty font_name falls back to Courier New while an empty tab_position stays empty. In
    // recent_files, blank and "" fields are dropped and spaces around fields trimmed; a quoted
    // field keeps its inner spaces and turns a doubled quote into one. A second [settings] block
    // still counts, so startup_section is read from it.
    Write("junk before\r\n[settings]\r\nfont_name=\r\ntab_position=\r\nno equals\r\n"
          "recent_files=\"/home/u/my scripts/a.iss\",,/b.iss , \"\" ,\"/c \"\"q\"\".iss\"\r\n"
          "[inno_editor]\r\nbackground=$FF000005\r\n[settings]\r\nstartup_section=文件和目录\r\n");
    ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
    EXPECT_EQ(Preferences.FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(Preferences.TabPosition, QString()) << "present but empty stays empty";
    EXPECT_EQ(Preferences.RecentFiles,
              (QList<QString>{"/home/u/my scripts/a.iss", "/b.iss", "/c \"q\".iss"}));
    EXPECT_EQ(Preferences.InnoColorBackground, -16777211);
    EXPECT_EQ(Preferences.StartupSection, QStringLiteral("文件和目录"));
}

TEST_F(PreferencesTest, SavingKeepsWhatItDoesNotKnow)
{
    // An unknown section and an unknown key sit in the file; after saving they stay in place,
    // font_size is rewritten where it stood, and the absent known keys are added inside their
    // sections.
    Write("[mine]\r\nkeep=1\r\n\r\n[settings]\r\nunknown_key=x\r\nfont_size=12\r\n");
    ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
    Preferences.AddRecentFile(QStringLiteral("/home/u/a b.iss"));
    Preferences.AddRecentFile(QStringLiteral("/home/u/plain.iss"));
    ASSERT_TRUE(Preferences.SavePreferences(Path).IsOk());
    // Recent files come out newest first, and only the entry containing a space is quoted; with no
    // password set, password= is written empty.
    EXPECT_EQ(
        Read(),
        QByteArray(
            "[mine]\r\nkeep=1\r\n\r\n"
            "[settings]\r\nunknown_key=x\r\nfont_size=12\r\n"
            "compiler_dir=\r\nfont_name=Courier New\r\nlist_view_font_size=8\r\n"
            "open_last_project=0\r\n"
            "recent_files=/home/u/plain.iss,\"/home/u/a b.iss\"\r\n"
            "startup_section=\r\ntab_indent=2\r\ntabs_to_spaces=1\r\n"
            "tab_position=Below Script\r\n\r\n"
            "[inno_editor]\r\nbackground=-16777211\r\nactive_line=16049113\r\n\r\n"
            "[pascal_editor]\r\nbackground=-16777211\r\nactive_line=16049113\r\n\r\n"
            "[proxy]\r\nbasic_auth=0\r\nserver=\r\nport=0\r\nusername=\r\npassword=\r\n\r\n"));

    // A second object reading the saved file gets the same list back, so the quoting round-trips.
    TInnoPreferences again;
    ASSERT_TRUE(again.LoadPreferences(Path).IsOk());
    EXPECT_EQ(again.RecentFiles, Preferences.RecentFiles);
    EXPECT_EQ(again.FontSize, 12);
}

TEST_F(PreferencesTest, PasswordIsNeverStoredInClear)
{
    // A password given in clear is accepted on load; after the save the clear text is gone, and a
    // fresh load decrypts it again with the key kept under XDG_DATA_HOME.
    Write("[proxy]\r\npassword=old secret\r\n");
    ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
    EXPECT_EQ(Preferences.ProxyPassword, QStringLiteral("old secret"));
    ASSERT_TRUE(Preferences.SavePreferences(Path).IsOk());
    EXPECT_FALSE(Read().contains("old secret"));

    TInnoPreferences again;
    ASSERT_TRUE(again.LoadPreferences(Path).IsOk());
    EXPECT_EQ(again.ProxyPassword, QStringLiteral("old secret"));

    // Another user's key cannot open it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("other"))));
    // With XDG_DATA_HOME pointing elsewhere a different key is used: the load still succeeds, but
    // the password comes back empty instead of as wrong text.
    TInnoPreferences stranger;
    ASSERT_TRUE(stranger.LoadPreferences(Path).IsOk());
    EXPECT_EQ(stranger.ProxyPassword, QString());
    // The key file made under the fixture's data folder has no group or other bits set; 0x0077
    // masks QFile's group and other read, write and execute flags.
    EXPECT_EQ(QFile(Dir.filePath(QStringLiteral("data/Kestrin/secret.key"))).permissions() & 0x0077,
              0);
}

TEST_F(PreferencesTest, RecentFiles)
{
    // Eleven additions into a list capped at ten: the newest, /s/11.iss, is first and /s/1.iss has
    // been dropped, leaving /s/2.iss last.
    for (int i = 1; i <= 11; ++i)
        Preferences.AddRecentFile(QStringLiteral("/s/%1.iss").arg(i));
    EXPECT_EQ(Preferences.RecentFiles.size(), 10);
    EXPECT_EQ(Preferences.RecentFiles.first(), QStringLiteral("/s/11.iss"));
    EXPECT_EQ(Preferences.RecentFiles.last(), QStringLiteral("/s/2.iss"));
    // Re-adding a path that differs only in case moves it to the front under the new spelling
    // without growing the list, so matching ignores case.
    Preferences.AddRecentFile(QStringLiteral("/S/5.ISS"));
    EXPECT_EQ(Preferences.RecentFiles.first(), QStringLiteral("/S/5.ISS"));
    EXPECT_EQ(Preferences.RecentFiles.size(), 10);
    // A path of only spaces is ignored and the front entry stays.
    Preferences.AddRecentFile(QStringLiteral("   "));
    EXPECT_EQ(Preferences.RecentFiles.first(), QStringLiteral("/S/5.ISS"));
}

TEST_F(PreferencesTest, FailuresAndOddFiles)
{
    // A save into a folder that doesn't exist fails with an error text and leaves the values in
    // memory as they were.
    Preferences.FontSize = 42;
    const TResult failed =
        Preferences.SavePreferences(Dir.filePath(QStringLiteral("no/dir/settings.ini")));
    EXPECT_FALSE(failed.IsOk());
    EXPECT_FALSE(failed.ErrorText().isEmpty());
    EXPECT_EQ(Preferences.FontSize, 42);

    // Garbage, a huge line and UTF-16 read without harm; UTF-16 is written back as UTF-16.
    QByteArray garbage;
    // The inputs are 70000 bytes of a repeating pattern, a one-megabyte key line, and a UTF-16LE
    // file with a byte-order mark that sets font_size to 7; each is loaded and saved back in turn,
    // and every step must report success.
    for (int i = 0; i < 70000; ++i)
        garbage.append(char((i * 131) & 0xFF));
    const QByteArray inputs[] = {
        garbage, QByteArray(1'000'000, 'k') + "=v\r\n",
        QByteArrayLiteral(
            "\xFF\xFE[\0s\0e\0t\0t\0i\0n\0g\0s\0]\0\n\0f\0o\0n\0t\0_\0s\0i\0z\0e\0=\0\x37\0")};
    for (const QByteArray &bytes : inputs) {
        Write(bytes);
        ASSERT_TRUE(Preferences.LoadPreferences(Path).IsOk());
        ASSERT_TRUE(Preferences.SavePreferences(Path).IsOk());
    }
    // FontSize comes from the last input, and the saved file starts with the UTF-16LE byte-order
    // mark again.
    EXPECT_EQ(Preferences.FontSize, 7);
    EXPECT_TRUE(Read().startsWith("\xFF\xFE"));
}

TEST(KnownFolders, UserDataFolder)
{
    // An absolute XDG_CONFIG_HOME is used as given, with Kestrin/ appended after its single
    // trailing slash; a relative one is ignored like an unset one, falling back to ~/.config. The
    // variable is left unset afterwards.
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg/");
    EXPECT_EQ(UserDataFolder(), QStringLiteral("/tmp/cfg/Kestrin/"));
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.config/Kestrin/"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.config/Kestrin/"));
}
