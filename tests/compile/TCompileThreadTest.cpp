/*
 * Tests TCompileThread against a fake bridge that replays a transcript file. Each run writes the
 * script, loads it into a TInnoScript, takes the thread from Compile(), points it at
 * KESTRIN_FAKE_BRIDGE with the transcript, then starts it and waits. Reports with negative
 * progress are collected in order and compared with expected lists. Pre- and post-compile actions
 * run tool.sh, and cancelling goes through RequestCompileCancel and ClearCompileCancel.
 */
#include "compile/TCompileThread.h"
#include "compile/TCompilerCallback.h"
#include "model/TInnoScript.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

class CompileRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qputenv sets WINEPREFIX for the whole test process, to a path inside Dir.
        qputenv("WINEPREFIX", QFile::encodeName(Dir.filePath(QStringLiteral("prefix"))));
        Write(QStringLiteral("transcript.txt"),
              "VERSION\tInno Setup\t6.4.1\nCOMPILE\nLINES\nSUCCESS\t/out/setup.exe\nRESULT\t0\n");
        // tool.sh echoes "tool" and its first argument, then exits with its second argument, or 0
        // when there is none. Example: "x 1" prints "tool x" and exits 1.
        Write(QStringLiteral("tool.sh"), "#!/bin/sh\necho \"tool $1\"\nexit ${2:-0}\n");
        QFile::setPermissions(Dir.filePath(QStringLiteral("tool.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Write(const QString &AName, const QByteArray &AText)
    {
        QFile file(Dir.filePath(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // Runs a compile of AScript on its own thread; the reports in order. AOnReport sees each
    // report as it arrives, on the compile thread.
    QList<QString> Run(const QString &AScript, bool *ACancelled = nullptr,
                       const std::function<void(const QString &)> &AOnReport = {})
    {
        const QString path = Dir.filePath(QStringLiteral("setup.iss"));
        Write(QStringLiteral("setup.iss"), AScript.toUtf8());
        TInnoScript script;
        EXPECT_TRUE(script.LoadFromFile(path).IsOk());
        QList<QString> reports;
        // Only reports with negative progress are kept. AOnReport sees every message, progress
        // ones included.
        script.SetOnCompileProgress([&](QObject *, const QString &AMsg, int AProgress, int) {
            if (AProgress < 0)
                reports.append(AMsg);
            if (AOnReport)
                AOnReport(AMsg);
        });
        std::unique_ptr<TCompileThread> thread = script.Compile();
        TBridgeCommand bridge;
        bridge.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
        bridge.Arguments = {Dir.filePath(QStringLiteral("transcript.txt"))};
        // The bridge command has to be set after Compile() creates the thread and before start().
        thread->SetBridgeCommand(bridge);
        thread->start();
        // The wait blocks until the run is over. The callback that appends to reports runs on the
        // compile thread, and nothing reads reports until after this point.
        thread->wait();
        if (ACancelled)
            *ACancelled = thread->Cancelled();
        return reports;
    }

    QString Tool() const { return Dir.filePath(QStringLiteral("tool.sh")); }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(CompileRunTest, WithoutActions)
{
    const QList<QString> reports = Run(QStringLiteral("[Setup]\nAppName=x\n"));
    // The first report carries changing text, so only its prefix is checked. "2 lines" counts the
    // two script lines.
    ASSERT_EQ(reports.size(), 8);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("编译已开始："))) << qPrintable(reports[0]);
    EXPECT_EQ(reports.mid(1), (QList<QString>{"---", "正在编译脚本Inno Setup 6.4.1", "---",
                                              "2 lines", "EXE=/out/setup.exe", "***", "FINISHED"}));
}

TEST_F(CompileRunTest, ActionsAroundTheCompiler)
{
    // "{#Word}" is expanded to hello before the tool runs. The post action's "post 3" makes it
    // print "tool post" and exit 3.
    const QList<QString> reports = Run(
        QStringLiteral(
            "#define Word \"hello\"\n[Kestrin_PreCompile]\nName: \"%1\"; Parameters: \"{#Word}\"\n"
            "[Kestrin_PostCompile]\nName: \"%1\"; Parameters: \"post 3\"\n")
            .arg(Tool()));
    const QList<QString> expectedStart{
        "正在运行预编译操作...",  QStringLiteral("  ") + Tool() + QStringLiteral(" hello"),
        "tool hello\n",           "tool hello\n",
        "进程退出代码：0",        "---",
        "--- 预编译操作结束 ---", "---"};
    EXPECT_EQ(reports.first(expectedStart.size()), expectedStart);
    const QList<QString> expectedEnd{"正在运行编译后操作...",
                                     QStringLiteral("  ") + Tool(),
                                     QStringLiteral("  ") + Tool() + QStringLiteral(" post 3"),
                                     "tool post\n",
                                     "tool post\n",
                                     "进程退出代码：3",
                                     "---",
                                     "--- 编译后操作结束 ---",
                                     "---",
                                     "FINISHED"};
    EXPECT_EQ(reports.last(expectedEnd.size()), expectedEnd);
}

TEST_F(CompileRunTest, AbortOnErrorStopsBeforeTheCompiler)
{
    bool cancelled = false;
    const QList<QString> reports =
        Run(QStringLiteral(
                "[Kestrin_PreCompile]\nName: \"%1\"; Parameters: \"x 1\"; Flags: AbortOnError\n")
                .arg(Tool()),
            &cancelled);
    // An AbortOnError action that exits 1 cancels the run. The exit-code line is the last report,
    // and FINISHED never comes.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(reports.last(), QStringLiteral("进程退出代码：1"));
    EXPECT_FALSE(reports.contains(QStringLiteral("FINISHED")));

    // Through the shell (CmdPrompt) the exit code counts as 0 and the run goes on.
    const QList<QString> shell =
        Run(QStringLiteral("[Kestrin_PreCompile]\nName: \"%1\"; Parameters: \"x 1\"; Flags: "
                           "CmdPrompt AbortOnError\n")
                .arg(Tool()));
    EXPECT_TRUE(shell.contains(QStringLiteral("进程退出代码：0")));
    EXPECT_EQ(shell.last(), QStringLiteral("FINISHED"));
}

TEST_F(CompileRunTest, CancelledRunEndsWithoutPostActions)
{
    // WAITABORT makes the fake bridge wait for an abort, then report an error and result 2.
    Write(QStringLiteral("transcript.txt"),
          "VERSION\tInno "
          "Setup\t6.4.1\nCOMPILE\nSTATUS\t0\tCompiling\nWAITABORT\nERROR\t0\t\t\t0\nRESULT\t2\n");
    // Creating the run clears any earlier request, so the cancel comes while it compiles.
    bool cancelled = false;
    const QList<QString> reports =
        Run(QStringLiteral("[Kestrin_PostCompile]\nName: \"%1\"\n").arg(Tool()), &cancelled,
            [](const QString &AMsg) {
                // The cancel is requested from the report callback, on the compile thread, as soon
                // as "Compiling" arrives.
                if (AMsg == QLatin1StringView("Compiling"))
                    RequestCompileCancel();
            });
    // Cleared so the request cannot reach a later test in the same process.
    ClearCompileCancel();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(reports.last(2), (QList<QString>{"---------------------", "编译已取消。"}));
    EXPECT_FALSE(reports.contains(QStringLiteral("FINISHED")));
}

// Wine starts once: every run of the program borrows the same bridge process.
TEST_F(CompileRunTest, RunsShareOneBridge)
{
    // PID makes the fake bridge report its process id, as a report starting with "pid ".
    Write(QStringLiteral("transcript.txt"),
          "VERSION\tInno Setup\t6.4.1\nCOMPILE\nPID\nRESULT\t0\n");
    const auto pidOf = [](const QList<QString> &AReports) {
        for (const QString &report : AReports) {
            if (report.startsWith(QLatin1StringView("pid ")))
                return report;
        }
        return QString();
    };
    const QString first = pidOf(Run(QStringLiteral("[Setup]\n")));
    const QString second = pidOf(Run(QStringLiteral("[Setup]\n")));
    EXPECT_FALSE(first.isEmpty());
    // The same pid from two separate runs means the second run reused the first run's bridge
    // process.
    EXPECT_EQ(first, second);
}
