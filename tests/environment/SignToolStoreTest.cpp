// The sign-tool store in user.reg: written directly while no wineserver runs, through Wine
// while one does, and in both cases readable at once by the reader the compile run uses.

#include "environment/SignToolStore.h"
#include "WinePrefixFixture.h"
#include "platform/WineRegistry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each sample holds quotes, backslashes, non-ASCII text or $f, all of which must survive escaping
// in user.reg and in Wine's import file.
const QList<QString> SampleTools = {
    u"alpha=\"C:\\Program Files\\Kits\\signtool.exe\" sign /a /d \"我的程序\" $f"_s,
    u"beta=cmd /c copy $f Z:\\tmp\\签名\\out.exe"_s,
};

// Each test gets its own prefix under a temporary folder, with a user.reg reset to SmallUserReg,
// and FOptions aimed at that prefix.
class SignToolStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FPrefix = FDir.filePath(u"prefix"_s);
        ASSERT_TRUE(QDir().mkpath(FPrefix));
        ASSERT_TRUE(WriteFile(UserReg(), SmallUserReg));
        FOptions.Prefix = FPrefix;
    }
    // Clears the server folders a server, real or simulated by a lock, may leave behind for the
    // prefix.
    void TearDown() override { RemoveServerFolders(FPrefix); }

    QString UserReg() const { return FPrefix + u"/user.reg"_s; }
    // A stand-in for Wine that keeps the registry file it was given and its arguments.
    QString RecordingWine()
    {
        // The script records WINEPREFIX and its first two arguments. It then turns the third
        // argument, a Windows path, into a host path by dropping a leading drive letter and
        // turning backslashes into slashes (Z:\tmp\a.reg becomes /tmp/a.reg), and copies that file
        // to import.reg.
        return WriteScript(FDir.filePath(u"wine-ok"_s),
                           "echo \"$WINEPREFIX|$1|$2\" > '" + QFile::encodeName(FDir.path()) +
                               "/args'\n"
                               "f=$(printf '%s' \"$3\" | sed 's/^[Zz]://; s#\\\\#/#g')\n"
                               "cp \"$f\" '" +
                               QFile::encodeName(FDir.path()) + "/import.reg'");
    }

    QTemporaryDir FDir;
    QString FPrefix;
    TRegistryWriteOptions FOptions;
};

TEST_F(SignToolStoreTest, WrittenDirectlyAndReadBackWithWineEscapes)
{
    // FOptions.Wine is unset and no server lock is held here.
    ASSERT_TRUE(WriteSignTools(SampleTools, FOptions));
    EXPECT_EQ(ReadSignTools(FPrefix), SampleTools);

    const QByteArray text = ReadFile(UserReg());
    // Wine's own form: escaped backslashes and quotes, non-ASCII as \x with four digits.
    EXPECT_TRUE(text.contains("[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools] "));
    // Values are named SignTool0, SignTool1 and so on in list order, so beta, the second line, is
    // SignTool1.
    EXPECT_TRUE(text.contains(
        "\"SignTool1\"=\"beta=cmd /c copy $f Z:\\\\tmp\\\\\\x7b7e\\x540d\\\\out.exe\""));
    EXPECT_TRUE(text.contains("\\\"\\x6211\\x7684\\x7a0b\\x5e8f\\\" $f\""));
    // The other keys are untouched, and the new key stands among them in name order.
    EXPECT_TRUE(text.startsWith(SmallUserReg.left(SmallUserReg.indexOf("[Software\\\\Wine]"))));
    EXPECT_TRUE(text.endsWith("\n\n[Software\\\\Wine] 1797371122\n#time=1dd8cdd966410d8\n"
                              "\"Version\"=\"win10\"\n"));
    // A general registry reader still parses the rewritten file.
    EXPECT_EQ(
        ReadRegistryString(TRegistryRoot::CurrentUser, u"Software\\Wine"_s, u"Version"_s, FPrefix),
        u"win10"_s);
}

TEST_F(SignToolStoreTest, ReplacingDeletesTheOldValuesAndSubkeys)
{
    // The old key carries three tool values, an unrelated "Other" value and a subkey, with one
    // more key after it to show where the replacement lands.
    ASSERT_TRUE(WriteFile(UserReg(),
                          SmallUserReg +
                              "\n[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools] 1\n"
                              "\"SignTool0\"=\"a=1\"\n\"SignTool1\"=\"b=2\"\n"
                              "\"SignTool2\"=\"c=3\"\n\"Other\"=\"x\"\n"
                              "\n[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools\\\\Sub] 1\n"
                              "\"v\"=\"w\"\n"
                              "\n[Software\\\\Zzz] 1\n\"z\"=\"1\"\n"));
    // Only the three SignTool values are read back, not "Other".
    ASSERT_EQ(ReadSignTools(FPrefix).size(), 3);

    ASSERT_TRUE(WriteSignTools({u"only=x"_s}, FOptions));
    EXPECT_EQ(ReadSignTools(FPrefix), QList<QString>{u"only=x"_s});
    QByteArray text = ReadFile(UserReg());
    EXPECT_FALSE(text.contains("\"Other\""));
    EXPECT_FALSE(text.contains("Sub]"));
    // The new key takes the old one's place, directly before Software\Zzz.
    EXPECT_TRUE(text.endsWith("\"SignTool0\"=\"only=x\"\n\n[Software\\\\Zzz] 1\n\"z\"=\"1\"\n"));

    // The empty list leaves no key at all.
    ASSERT_TRUE(WriteSignTools({}, FOptions));
    text = ReadFile(UserReg());
    EXPECT_FALSE(text.contains("SignTools"));
    EXPECT_TRUE(ReadSignTools(FPrefix).isEmpty());
    // With the key gone, the Wine key and Software\Zzz now stand next to each other.
    EXPECT_TRUE(text.endsWith("\"Version\"=\"win10\"\n\n[Software\\\\Zzz] 1\n\"z\"=\"1\"\n"));
}

TEST_F(SignToolStoreTest, LinesTheReaderCouldNotGiveBackAreRefused)
{
    ASSERT_TRUE(WriteSignTools({u"keep=me"_s}, FOptions));
    const QByteArray before = ReadFile(UserReg());
    // Each line is one the reader could not return as itself: no '=', an empty name, an empty
    // line, or an embedded NUL.
    for (const QString &bad : {u"no equals sign"_s, u"=nameless"_s, u""_s,
                               QString(u"nul=a"_s + QChar(u'\0') + u"b"_s)}) {
        const TResult result = WriteSignTools({u"fine=1"_s, bad}, FOptions);
        EXPECT_FALSE(result) << qPrintable(bad);
    }
    // A bad line refuses the whole list, fine=1 included, so the file stays byte for byte as
    // before.
    EXPECT_EQ(ReadFile(UserReg()), before);
    // A prefix folder with no user.reg in it is an error.
    EXPECT_FALSE(WriteSignTools({u"a=1"_s}, {FDir.filePath(u"no-prefix"_s)}));
}

TEST_F(SignToolStoreTest, ARunningServerGetsTheChangeThroughWineAndTheFileFollows)
{
    // The held lock makes the store behave as if a wineserver owned the prefix, so the write must
    // go through Wine.
    TForeignServerLock server(FPrefix);
    ASSERT_TRUE(server.Held());
    FOptions.Wine = RecordingWine();
    ASSERT_TRUE(WriteSignTools(SampleTools, FOptions));

    // Expects the store to have run Wine's reg import against this prefix.
    EXPECT_EQ(ReadFile(FDir.filePath(u"args"_s)).trimmed(), FPrefix.toUtf8() + "|reg|import");
    const QByteArray import = ReadFile(FDir.filePath(u"import.reg"_s));
    // The import file is UTF-16 little-endian behind its byte-order mark, so the text is decoded
    // from byte 2 onward.
    ASSERT_TRUE(import.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(import.constData() + 2), (import.size() - 2) / 2);
    // The old key is deleted before it is written again, lines end in CRLF, and non-ASCII text
    // stays literal instead of being \x-escaped.
    EXPECT_EQ(text, u"Windows Registry Editor Version 5.00\r\n\r\n"
                    "[-HKEY_CURRENT_USER\\Software\\Jordan Russell\\Inno Setup\\SignTools]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Jordan Russell\\Inno Setup\\SignTools]\r\n"
                    "\"SignTool0\"=\"alpha=\\\"C:\\\\Program Files\\\\Kits\\\\signtool.exe\\\" "
                    "sign /a /d \\\"我的程序\\\" $f\"\r\n"
                    "\"SignTool1\"=\"beta=cmd /c copy $f Z:\\\\tmp\\\\签名\\\\out.exe\"\r\n"_s);
    // The compile run reads the file, which shows the change before the server's own save.
    EXPECT_EQ(ReadSignTools(FPrefix), SampleTools);
}

TEST_F(SignToolStoreTest, AFailingOrHangingWineIsAnErrorAndChangesNothing)
{
    ASSERT_TRUE(WriteSignTools({u"keep=me"_s}, FOptions));
    const QByteArray before = ReadFile(UserReg());
    TForeignServerLock server(FPrefix);
    ASSERT_TRUE(server.Held());

    // Whatever the failing Wine prints must appear in the error text.
    FOptions.Wine = WriteScript(FDir.filePath(u"wine-fails"_s),
                                "echo 'reg: Unable to import the registry file'; exit 1");
    TResult result = WriteSignTools(SampleTools, FOptions);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.ErrorText().contains(u"Unable to import"_s))
        << qPrintable(result.ErrorText());

    // exec makes sleep take the script's own process, and WineMsecs caps the wait at half a
    // second, well under the 10-second bound checked below.
    FOptions.Wine = WriteScript(FDir.filePath(u"wine-hangs"_s), "exec sleep 60");
    FOptions.WineMsecs = 500;
    QElapsedTimer timer;
    timer.start();
    result = WriteSignTools(SampleTools, FOptions);
    EXPECT_FALSE(result);
    EXPECT_LT(timer.elapsed(), 10'000);

    // A Wine executable that does not exist must also fail.
    FOptions.Wine = FDir.filePath(u"no-such-wine"_s);
    EXPECT_FALSE(WriteSignTools(SampleTools, FOptions));

    // None of the three failures may have touched the file.
    EXPECT_EQ(ReadFile(UserReg()), before);
    EXPECT_EQ(ReadSignTools(FPrefix), QList<QString>{u"keep=me"_s});
}

// A real wineserver: it keeps the registry in memory and saves it over user.reg when it ends.
// What it saves must hold the tools written while it ran.
TEST(SignToolStoreWineTest, TheServersOwnSaveKeepsTheTools)
{
    ASSERT_TRUE(QFileInfo::exists(WinePrefix() + u"/user.reg"_s))
        << "no Wine prefix at " << qPrintable(WinePrefix()) << ": run ./test.sh";
    QTemporaryDir dir;
    // The test's own prefix keeps this server apart from any other test's.
    const QString prefix = LinkedPrefix(WinePrefix(), dir.filePath(u"prefix"_s));
    ASSERT_FALSE(prefix.isEmpty());
    TRegistryWriteOptions options;
    options.Prefix = prefix;
    ASSERT_TRUE(WriteSignTools({u"old=x"_s}, options));

    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WINEPREFIX"_s, prefix);
    server.setProcessEnvironment(environment);
    // -f keeps the server in the foreground as the child of this QProcess, and -p keeps it running
    // with no clients.
    server.start(u"wineserver"_s, {u"-f"_s, u"-p"_s});
    ASSERT_TRUE(server.waitForStarted());
    const auto locked = [&prefix] { return KestrinTest::WineServerRuns(prefix); };
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms, for up to ten seconds, until the server holds the prefix.
    while (!locked() && timer.elapsed() < 10'000)
        QThread::msleep(50);
    ASSERT_TRUE(locked());

    const QList<QString> tools = {u"kestrin-store-test=cmd /c echo 签名 \"$f\""_s, u"z=1"_s};
    const TResult written = WriteSignTools(tools, options);
    ASSERT_TRUE(written) << qPrintable(written.ErrorText());
    EXPECT_EQ(ReadSignTools(prefix), tools);

    // Ended as Wine ends a prefix: its programs first, then the server saves its registry.
    QProcess kill;
    kill.setProcessEnvironment(environment);
    // wineserver -k ends the prefix's programs, then the server itself, which then saves its
    // registry.
    kill.start(u"wineserver"_s, {u"-k"_s});
    ASSERT_TRUE(kill.waitForFinished(30'000));
    ASSERT_TRUE(server.waitForFinished(30'000));
    // The tools written while the server ran are still in the file it saved.
    EXPECT_EQ(ReadSignTools(prefix), tools);
    // The rest of the real prefix's registry survived that save as well.
    EXPECT_TRUE(ReadFile(prefix + u"/user.reg"_s).contains("[Control Panel\\\\Desktop]"));
    RemoveServerFolders(prefix);
}

} // namespace
