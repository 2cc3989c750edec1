/*
 * Tests TCompilerBridge directly against the fake bridge, which replays transcript files. Version
 * reads the title and version. Compile sends the script lines and passes each event through
 * TCompilerCallback::HandleEvent, whose messages are collected. The cancel request is cleared
 * before and after every test. The cases cover a large script, a cancel during a silent compile, a
 * bridge that dies and is restarted, and a missing program.
 */
#include "compile/TCompilerBridge.h"
#include "compile/TCompilerCallback.h"

#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearCompileCancel(); }
    void TearDown() override { ClearCompileCancel(); }

    TBridgeCommand Transcript(const QByteArray &AText)
    {
        // Each call writes a new numbered file, such as transcript1.txt then transcript2.txt, so
        // two bridges in one test never share a transcript.
        const QString path = Dir.filePath(QStringLiteral("transcript%1.txt").arg(++Count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
        TBridgeCommand command;
        command.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
        command.Arguments = {path};
        return command;
    }

    // Runs one compile; the reports as the compile window would get them.
    TResult Run(TCompilerBridge &ABridge, const QStringList &ALines, QList<QString> &AReports,
                int &AResult)
    {
        // Messages are collected in order; the two progress numbers are ignored.
        TCompilerCallback callback([&](const QString &AMsg, int, int) { AReports.append(AMsg); });
        // The working directory is fixed at /home/u/proj, matching the paths written in the
        // transcripts.
        return ABridge.Compile(
            QStringLiteral("/home/u/proj"), {}, ALines,
            [&](const QList<QString> &AEvent) { return callback.HandleEvent(AEvent); }, AResult);
    }

    QTemporaryDir Dir;
    int Count = 0;
};

} // namespace

TEST_F(BridgeTest, VersionAndASuccessfulCompile)
{
    TCompilerBridge bridge(
        Transcript("VERSION\tInno Setup\t6.4.1\nCOMPILE\nLINES\n"
                   "STATUS\t0\tCompressing\\tnow\nSUCCESS\t/home/u/proj/Output/setup.exe\n"
                   "RESULT\t0\n"));
    QString title, version;
    ASSERT_TRUE(bridge.Version(title, version).IsOk());
    EXPECT_EQ(title, QStringLiteral("Inno Setup"));
    EXPECT_EQ(version, QStringLiteral("6.4.1"));

    QStringList script;
    // 100,000 lines, which must arrive in full and be reported as "100000 lines".
    for (int i = 0; i < 100'000; ++i)
        script.append(QStringLiteral("Source: \"file%1.txt\"; DestDir: \"{app}\"").arg(i));
    QList<QString> reports;
    int result = -1;
    ASSERT_TRUE(Run(bridge, script, reports, result).IsOk());
    EXPECT_EQ(result, 0);
    // The transcript's escaped "\t" in the status line reaches the report as a real tab.
    EXPECT_EQ(reports, (QList<QString>{"100000 lines", "Compressing\tnow",
                                       "EXE=/home/u/proj/Output/setup.exe", "***"}));

    // The same process serves the next compile.
    reports.clear();
    // No new bridge is made. The same process answers, and counts the one line sent.
    ASSERT_TRUE(Run(bridge, {"[Setup]"}, reports, result).IsOk());
    EXPECT_EQ(reports.first(), QStringLiteral("1 lines"));
}

TEST_F(BridgeTest, CancelReachesASilentCompiler)
{
    TCompilerBridge bridge(Transcript("COMPILE\nSTATUS\t0\tCompiling\nWAITABORT\n"
                                      "ERROR\t0\t\t\t0\nRESULT\t2\n"));
    // Cancels from another thread after 200 ms, while the fake bridge sits at WAITABORT. The
    // thread is joined before any check.
    std::thread canceller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RequestCompileCancel();
    });
    QList<QString> reports;
    int result = -1;
    const TResult run = Run(bridge, {"[Setup]"}, reports, result);
    canceller.join();
    ASSERT_TRUE(run.IsOk());
    EXPECT_EQ(result, 2);
    EXPECT_EQ(reports, (QList<QString>{"Compiling", "---------------------", "编译已取消。"}));
}

TEST_F(BridgeTest, ABridgeThatDiesIsReportedAndRestarted)
{
    // DIE makes the fake bridge exit in the middle of the compile.
    TCompilerBridge bridge(Transcript("COMPILE\nSTATUS\t0\tStarting\nDIE\n"));
    QList<QString> reports;
    int result = -1;
    const TResult died = Run(bridge, {"[Setup]"}, reports, result);
    EXPECT_FALSE(died.IsOk());
    EXPECT_TRUE(
        died.ErrorText().startsWith(QStringLiteral("Inno Setup 编译器在编译过程中意外结束")));
    EXPECT_EQ(reports, QList<QString>{"Starting"});
    reports.clear();
    EXPECT_FALSE(Run(bridge, {"[Setup]"}, reports, result).IsOk());
    // The second run also starts with "Starting", so a fresh process replayed the transcript from
    // its beginning.
    EXPECT_EQ(reports, QList<QString>{"Starting"}) << "a new process ran the second compile";

    TBridgeCommand missing;
    missing.Program = Dir.filePath(QStringLiteral("no-such-bridge"));
    // A program that does not exist: Version must fail with a non-empty error text.
    TCompilerBridge absent(missing);
    QString title, version;
    const TResult notStarted = absent.Version(title, version);
    EXPECT_FALSE(notStarted.IsOk());
    EXPECT_FALSE(notStarted.ErrorText().isEmpty());
}
