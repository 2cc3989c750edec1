// The console compiler against the real compiler under Wine, on whichever route this machine
// needs. The set-up (./test.sh) fetches the compiler and creates the prefix the tests use; a
// missing compiler fails here, loudly, instead of being skipped.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Outcome of one kestrinc run. Status is the exit code, or -1 when the process did not exit
// normally (crashed, or killed on timeout), so it never equals an expected code like 0 to 3.
// Output and Errors hold everything read from stdout and stderr. Msecs is the wall time from start
// to end.
struct TRun
{
    int Status = -1;
    QString Output;
    QString Errors;
    qint64 Msecs = 0;
};

// The process ids of the live processes in a process group (zombies are gone in all but name).
QList<int> LiveProcessesOfGroup(int AGroup)
{
    QList<int> pids;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool number = false;
        // The entry's last path part is the pid. Entries like "sys" or "self" fail toInt and are
        // skipped.
        const int pid = it.next().section(u'/', -1).toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid pgrp ...: the name may hold blanks, so read after its ")".
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        // Example: stat "1234 (wine server) S 1 1234 ..." gives ["S", "1", "1234", ...] after the
        // ")", so the state is "S" and the group is 1234. The fields.size() guard keeps a short or
        // empty read from indexing past the end.
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toInt() == AGroup)
            pids.append(pid);
    }
    return pids;
}

// The children of a process whose command line holds AName.
QList<int> ChildrenOf(qint64 AParent, const QByteArray &AName = "isbridge")
{
    QList<int> pids;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool number = false;
        const int pid = it.next().section(u'/', -1).toInt(&number);
        // The "||" short-circuits, so stat is opened only for numeric entries.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // fields[1] is the parent pid. cmdline is read only once the parent matches. The test is a
        // byte substring over the NUL-separated arguments, so "isbridge" matches any argument that
        // holds it, such as a path ending in kestrin-isbridge.exe.
        if (fields.size() > 1 && fields[1].toLongLong() == AParent &&
            command.open(QIODevice::ReadOnly) && command.readAll().contains(AName))
            pids.append(pid);
    }
    return pids;
}

// Each test gets its own QTemporaryDir, and every helper writes under it. SetUp asserts that the
// fetched compiler and the Wine prefix exist, so a machine without the set-up fails every test
// instead of passing vacuously.
class RealCompileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KESTRIN_COMPILER_DIR "/ISCmplr.dll")))
            << "the set-up has not fetched the compiler: run ./test.sh";
        // An unset WINEPREFIX makes the checked path "/drive_c".
        ASSERT_TRUE(
            QFileInfo::exists(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c")))
            << "the set-up has not created the Wine prefix: run ./test.sh";
    }

    // AName is resolved against the temporary directory. Nothing stops a name with ".." from
    // leaving it.
    QString Path(const QString &AName) const { return Dir.filePath(AName); }

    void Write(const QString &AName, const QByteArray &AText)
    {
        // Parent directories are made first, so nested names like "parts/part.iss" work. A failed
        // ASSERT here returns only from Write, not from the calling test.
        QDir().mkpath(QFileInfo(Path(AName)).absolutePath());
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // Permissions are replaced, not added to: the file ends up owner read, write and execute only.
    void WriteScript(const QString &AName, const QByteArray &AText, bool AExecutable = true)
    {
        Write(AName, AText);
        if (AExecutable)
            QFile::setPermissions(Path(AName),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QString Read(const QString &APath)
    {
        QFile file(APath);
        // A missing or unreadable file gives an empty string, so a later contains() check fails
        // instead of the test crashing.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs kestrinc; AWhileRunning sees the process and its output so far every 100 ms.
    TRun
    Kestrinc(const QStringList &AArguments,
             const QProcessEnvironment &AEnvironment = QProcessEnvironment::systemEnvironment(),
             const std::function<void(QProcess &, const QString &)> &AWhileRunning = {})
    {
        // Stdout is drained on every 100 ms tick, so AWhileRunning always sees the output so far.
        // Stderr is read only once the process has ended.
        TRun run;
        QProcess process;
        process.setProcessEnvironment(AEnvironment);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(KESTRINC), AArguments);
        // EXPECT rather than ASSERT, so a start failure is recorded while the function still
        // returns a TRun.
        EXPECT_TRUE(process.waitForStarted());
        while (!process.waitForFinished(100)) {
            run.Output += QString::fromUtf8(process.readAllStandardOutput());
            if (AWhileRunning)
                AWhileRunning(process, run.Output);
            // Hard cap of 600,000 ms (ten minutes). The process is killed and reaped, which gives
            // it CrashExit and therefore Status -1.
            if (timer.elapsed() > 600'000) {
                ADD_FAILURE() << "kestrinc did not end";
                process.kill();
                process.waitForFinished();
                break;
            }
        }
        run.Msecs = timer.elapsed();
        // Picks up whatever stdout arrived between the last tick and the exit.
        run.Output += QString::fromUtf8(process.readAllStandardOutput());
        run.Errors = QString::fromUtf8(process.readAllStandardError());
        run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }

    // A script with AEntries [Files] entries of one small file: long enough to stop midway.
    void WriteBigScript(int AEntries)
    {
        Write(QStringLiteral("data.txt"), "some data\r\n");
        QByteArray script = "[Setup]\r\nAppName=Big\r\nAppVersion=1.0\r\n"
                            "DefaultDirName={autopf}\\Big\r\nOutputDir=out\r\n"
                            "OutputBaseFilename=big-setup\r\n[Files]\r\n";
        // Entries are spread over 50 destination directories, with unique names. For example, i =
        // 73 gives DestDir "{app}\23" and DestName "f73.txt".
        for (int i = 0; i < AEntries; ++i)
            script += "Source: \"data.txt\"; DestDir: \"{app}\\" + QByteArray::number(i % 50) +
                      "\"; DestName: \"f" + QByteArray::number(i) + ".txt\"\r\n";
        Write(QStringLiteral("big.iss"), script);
    }

    // Removed, with everything the test wrote, when the fixture is destroyed.
    QTemporaryDir Dir;
};

// The setup program a successful compile made: the log line just before "***".
QString SetupProgramOf(const QString &AOutput)
{
    // Splits on '\n' only, and the "***" line must match exactly. The result is empty when "***"
    // is missing (-1) or is the very first line (0). Example: "a\n/out/x.exe\n***\n" gives
    // "/out/x.exe".
    const QStringList lines = AOutput.split(u'\n');
    const qsizetype stars = lines.indexOf(QStringLiteral("***"));
    return stars > 0 ? lines[stars - 1] : QString();
}

} // namespace

TEST_F(RealCompileTest, EveryExampleCompilesIntoASetupProgram)
{
    // The whole examples tree is copied into Dir, so compiles write their outputs and logs there.
    // Relative includes between examples keep working.
    QDirIterator files(QStringLiteral(KESTRIN_EXAMPLES_DIR), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString copy =
            Path(QDir(QStringLiteral(KESTRIN_EXAMPLES_DIR)).relativeFilePath(source));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(QFile::copy(source, copy));
    }
    int compiled = 0;
    QDirIterator scripts(Dir.path(), {QStringLiteral("*.iss")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (scripts.hasNext()) {
        const QString script = scripts.next();
        QString text = Read(script);
        // A script that names no log of its own gets one appended in a [Kestrin_Settings] section,
        // so every script has a log to check. The check ignores case.
        if (!text.contains(QLatin1StringView("LogFile="), Qt::CaseInsensitive)) {
            text += QStringLiteral("\r\n[Kestrin_Settings]\r\nLogFile=kestrinc.log\r\n");
            // Write takes a name relative to Dir, hence the relativeFilePath.
            Write(QDir(Dir.path()).relativeFilePath(script), text.toUtf8());
        }
        const TRun run = Kestrinc({script});
        // The first failing example stops the whole test, printing its path together with both
        // output streams.
        ASSERT_EQ(run.Status, 0) << qPrintable(script + u'\n' + run.Output + run.Errors);
        const QString setup = SetupProgramOf(run.Output);
        QProcess file;
        file.start(QStringLiteral("file"), {QStringLiteral("-b"), setup});
        ASSERT_TRUE(file.waitForFinished());
        // "file -b" prints only the description, so the test needs just the start of the
        // description.
        EXPECT_TRUE(file.readAll().startsWith("PE32 executable")) << qPrintable(setup);

        // The log file as the script names it: a Windows path, relative to the script.
        const QString logName =
            QRegularExpression(QStringLiteral("(?im)^LogFile=\"?([^\"\\r\\n]+)"))
                .match(text)
                .captured(1)
                .replace(u'\\', u'/');
        // Example: the regex captures LogFile=logs\build.log or LogFile="logs\build.log" as
        // logs\build.log. This becomes logs/build.log and is read from the script's own directory.
        const QString log = Read(QFileInfo(script).dir().filePath(logName));
        // The log must show the compile-start line and name the same setup program that the
        // console output reported.
        EXPECT_TRUE(log.contains(QStringLiteral("编译已开始：")) && log.contains(setup))
            << qPrintable(logName + QStringLiteral(":\n") + log);
        ++compiled;
    }
    // Guards against an empty examples directory passing with no compiles at all.
    EXPECT_GT(compiled, 0);
}

TEST_F(RealCompileTest, ErrorsNameTheirLineAndFile)
{
    Write(QStringLiteral("main.iss"), "[Setup]\r\nAppName=Errors\r\nAppVersion=1.0\r\n"
                                      "DefaultDirName={autopf}\\Errors\r\nNoSuchDirective=1\r\n");
    Write(QStringLiteral("parts/part.iss"), "; included\r\nAlsoNoSuchDirective=1\r\n");
    Write(QStringLiteral("including.iss"),
          "[Setup]\r\nAppName=Errors\r\nAppVersion=1.0\r\nDefaultDirName={autopf}\\Errors\r\n"
          "#include \"parts\\part.iss\"\r\n");
    const struct
    {
        QString Script;
        QString File; // empty: the main script, which names no file
        int Line;
        QString Directive;
    } cases[] = {
        {QStringLiteral("main.iss"), QString(), 5, QStringLiteral("NoSuchDirective")},
        {QStringLiteral("including.iss"), Path(QStringLiteral("parts/part.iss")), 2,
         QStringLiteral("AlsoNoSuchDirective")},
    };
    for (const auto &c : cases) {
        const TRun run = Kestrinc({Path(c.Script)});
        // Exit status 1 marks a compile error. The tests below use 2 for a cancelled or aborted
        // run and 3 for a fault.
        EXPECT_EQ(run.Status, 1) << qPrintable(run.Output + run.Errors);
        // The newlines around the number keep "行：5" from matching "行：50".
        EXPECT_TRUE(run.Output.contains(QStringLiteral("\n行：%1\n").arg(c.Line)))
            << qPrintable(run.Output);
        // The compiler's own words follow "错误：".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\n错误：.*Unrecognized.*") + c.Directive)
                        .match(run.Output)
                        .hasMatch())
            << qPrintable(run.Output);
        if (c.File.isEmpty())
            EXPECT_FALSE(run.Output.contains(QStringLiteral("文件："))) << qPrintable(run.Output);
        else
            EXPECT_TRUE(run.Output.contains(QStringLiteral("\n文件：") + c.File + u'\n'))
                << qPrintable(run.Output);
    }
}

TEST_F(RealCompileTest, CompileActionsRunAroundTheCompiler)
{
    WriteScript(QStringLiteral("pre.sh"), "#!/bin/sh\necho \"pre-compile action says hello\"\n");
    // post.sh fails with exit 1 when the setup program passed as $1 is missing. With AbortOnError
    // this would fail the run.
    WriteScript(QStringLiteral("post.sh"),
                "#!/bin/sh\nif [ -f \"$1\" ]; then echo \"post-compile action found $1\";"
                " else echo \"no $1\"; exit 1; fi\n");
    WriteScript(QStringLiteral("fail.sh"), "#!/bin/sh\necho failing\nexit 1\n");
    const QByteArray setup = "[Setup]\r\nAppName=Actions\r\nAppVersion=1.0\r\n"
                             "DefaultDirName={autopf}\\Actions\r\nOutputDir=out\r\n"
                             "OutputBaseFilename=actions-setup\r\n"
                             "[Kestrin_Settings]\r\nLogFile=logs\\build.log\r\n";
    // Absolute path of the setup program, following OutputDir=out and OutputBaseFilename relative
    // to the script.
    const QByteArray made = Path(QStringLiteral("out/actions-setup.exe")).toUtf8();
    Write(QStringLiteral("actions.iss"),
          setup + "[Kestrin_PreCompile]\r\nName: \"" + Path(QStringLiteral("pre.sh")).toUtf8() +
              "\"\r\n[Kestrin_PostCompile]\r\nName: \"" + Path(QStringLiteral("post.sh")).toUtf8() +
              "\"; Parameters: \"" + made + "\"; Flags: AbortOnError\r\n");
    const TRun run = Kestrinc({Path(QStringLiteral("actions.iss"))});
    EXPECT_EQ(run.Status, 0) << qPrintable(run.Output + run.Errors);
    // The log lands in logs/ beside the script. Write never created that directory, so kestrinc
    // must have made it.
    const QString log = Read(Path(QStringLiteral("logs/build.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("pre-compile action says hello"))) << qPrintable(log);
    EXPECT_TRUE(
        log.contains(QStringLiteral("post-compile action found ") + QString::fromUtf8(made)))
        << qPrintable(log);
    // The pre-compile output must come before the compile-start line in the log.
    EXPECT_LT(log.indexOf(QStringLiteral("pre-compile action says hello")),
              log.indexOf(QStringLiteral("编译已开始：")));

    // Removing the first run's setup program means the later existence check can only pass if the
    // failed run made nothing.
    QFile::remove(QString::fromUtf8(made));
    Write(QStringLiteral("failing.iss"), setup + "[Kestrin_PreCompile]\r\nName: \"" +
                                             Path(QStringLiteral("fail.sh")).toUtf8() +
                                             "\"; Flags: AbortOnError\r\n");
    const TRun failed = Kestrinc({Path(QStringLiteral("failing.iss"))});
    // An AbortOnError pre-compile failure ends with status 2, the same as a cancelled compile.
    EXPECT_EQ(failed.Status, 2) << qPrintable(failed.Output + failed.Errors);
    EXPECT_FALSE(failed.Output.contains(QStringLiteral("编译已开始：")))
        << "the compiler never ran";
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(made)));
}

// Ctrl+C reaches the compiler as an abort: it stops at its next callback, makes nothing, and the
// bridge with everything it started is gone once kestrinc has ended.
TEST_F(RealCompileTest, AbortStopsTheCompileAndLeavesNoWineProcess)
{
    // 20,000 entries make the compile long enough for the signal to arrive while [Files] is still
    // being parsed.
    WriteBigScript(20'000);
    // Pid of kestrinc's bridge child. It is later used as a process group id, so the test counts
    // on the bridge leading its own group.
    int bridge = 0;
    bool interrupted = false;
    const TRun run = Kestrinc(
        {Path(QStringLiteral("big.iss"))}, QProcessEnvironment::systemEnvironment(),
        [&](QProcess &AProcess, const QString &AOutput) {
            // One look: while Wine starts, the child's command line can read empty for a moment,
            // so a second look may miss the child the first one saw.
            if (bridge == 0) {
                const QList<int> children = ChildrenOf(AProcess.processId());
                bridge = children.isEmpty() ? 0 : children.first();
            }
            if (!interrupted && AOutput.contains(QLatin1StringView("Parsing [Files] section"))) {
                ::kill(pid_t(AProcess.processId()), SIGINT);
                interrupted = true;
            }
        });
    // Without the signal, the checks below would say nothing about aborting.
    ASSERT_TRUE(interrupted) << qPrintable(run.Output + run.Errors);
    EXPECT_EQ(run.Status, 2) << qPrintable(run.Output + run.Errors);
    EXPECT_TRUE(run.Output.contains(QStringLiteral("编译已取消。")));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out/big-setup.exe"))));
    ASSERT_GT(bridge, 0);
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms, for at most 5 s, until the bridge's group has no live members.
    while (!LiveProcessesOfGroup(bridge).isEmpty() && waited.elapsed() < 5000)
        QThread::msleep(100);
    // Comparing with an empty list prints any leftover pids on failure.
    EXPECT_EQ(LiveProcessesOfGroup(bridge), QList<int>{});
}

TEST_F(RealCompileTest, ABridgeKilledMidCompileEndsTheRunWithAMessage)
{
    WriteBigScript(20'000);
    bool killed = false;
    qint64 killedAt = 0;
    // Started before kestrinc, so killedAt and the final elapsed() are on one clock.
    QElapsedTimer timer;
    timer.start();
    const TRun run =
        Kestrinc({Path(QStringLiteral("big.iss"))}, QProcessEnvironment::systemEnvironment(),
                 [&](QProcess &AProcess, const QString &AOutput) {
                     if (killed || !AOutput.contains(QLatin1StringView("Parsing [Files] section")))
                         return;
                     // SIGKILL goes to every bridge child found at that moment, once parsing
                     // starts.
                     for (const int child : ChildrenOf(AProcess.processId()))
                         ::kill(child, SIGKILL);
                     killed = true;
                     killedAt = timer.elapsed();
                 });
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.Status, 3) << qPrintable(run.Output + run.Errors);
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("意外结束"))) << qPrintable(run.Errors);
    // The run must end within 5 s of the kill, counted from the kill to Kestrinc's return.
    EXPECT_LT(timer.elapsed() - killedAt, 5000);
}

// Each fault ends the run within seconds, exit status 3, with what is wrong and what to do.
TEST_F(RealCompileTest, FaultsAreExplainedInTheUsersWords)
{
    // Only a valid script. Each fault below must end the run before any compile.
    Write(QStringLiteral("ok.iss"),
          "[Setup]\r\nAppName=F\r\nAppVersion=1\r\nDefaultDirName={autopf}\\F\r\nOutput=no\r\n");
    // The empty directory serves both as a PATH with no wine on it and as a compiler directory
    // with no ISCmplr.dll.
    QDir().mkpath(Path(QStringLiteral("empty")));
    Write(QStringLiteral("corrupt/ISCmplr.dll"), "this is not a library");
    // A PE header for x86-64: what a 64-bit ISCmplr.dll starts with.
    QByteArray pe64(0x40, '\0');
    pe64[0] = 'M';
    pe64[1] = 'Z';
    // The four bytes at 0x3C give the offset of the "PE" signature. 0x40 places it right after
    // this 64-byte block, where the next append puts it.
    pe64[0x3C] = 0x40;
    pe64 += QByteArrayLiteral("PE\0\0\x64\x86\x01\x00");
    pe64 += QByteArray(12, '\0') + QByteArrayLiteral("\xF0\x00\x22\x20") + QByteArray(256, '\0');
    Write(QStringLiteral("pe64/ISCmplr.dll"), pe64);
    // A plain file where WINEPREFIX expects a directory.
    Write(QStringLiteral("not-a-prefix"), "a file where the prefix should be");
    // A Wine that starts and then never answers.
    WriteScript(QStringLiteral("hanging/wine"), "#!/bin/sh\nexec sleep 600\n");

    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // Each case's environment differs from the system one in exactly one variable.
    const auto with = [&](const QString &AName, const QString &AValue) {
        QProcessEnvironment environment = system;
        environment.insert(AName, AValue);
        return environment;
    };
    // WithinMsecs bounds each case's wall time. It is 5 s where no Wine must start, and 40 s for
    // the Wine that hangs, so kestrinc's own start timeout has to fit under 40 s.
    const struct
    {
        const char *Fault;
        QStringList Options;
        QProcessEnvironment Environment;
        QString Says;
        qint64 WithinMsecs;
    } cases[] = {
        {"no Wine",
         {},
         with(QStringLiteral("PATH"), Path(QStringLiteral("empty"))),
         QStringLiteral("未找到 Wine"),
         5000},
        {"no ISCmplr.dll",
         {QStringLiteral("--compiler-dir"), Path(QStringLiteral("empty"))},
         system,
         QStringLiteral("中没有 ISCmplr.dll"),
         5000},
        {"corrupt DLL",
         {QStringLiteral("--compiler-dir"), Path(QStringLiteral("corrupt"))},
         system,
         QStringLiteral("不是 Windows 程序库"),
         5000},
        {"64-bit DLL",
         {QStringLiteral("--compiler-dir"), Path(QStringLiteral("pe64"))},
         system,
         QStringLiteral("不是 32 位的 Windows 程序库"),
         5000},
        {"no bridge",
         {},
         with(QStringLiteral("KESTRIN_ISBRIDGE"),
              Path(QStringLiteral("none/kestrin-isbridge.exe"))),
         QStringLiteral("未找到编译器桥接程序"),
         5000},
        {"broken prefix",
         {},
         with(QStringLiteral("WINEPREFIX"), Path(QStringLiteral("not-a-prefix"))),
         QStringLiteral("Wine 环境（WINEPREFIX）已损坏"),
         5000},
        {"Wine never answers",
         {},
         with(QStringLiteral("PATH"),
              Path(QStringLiteral("hanging")) + u':' + system.value(QStringLiteral("PATH"))),
         QStringLiteral("没有在限定时间内启动"),
         40'000},
    };
    // The ok.iss path always comes last, after any --compiler-dir option.
    for (const auto &c : cases) {
        const TRun run =
            Kestrinc(c.Options + QStringList{Path(QStringLiteral("ok.iss"))}, c.Environment);
        // Every fault, whatever its kind, must give exit status 3.
        EXPECT_EQ(run.Status, 3) << c.Fault << '\n' << qPrintable(run.Output + run.Errors);
        EXPECT_TRUE(run.Errors.contains(c.Says)) << c.Fault << '\n' << qPrintable(run.Errors);
        EXPECT_LT(run.Msecs, c.WithinMsecs) << c.Fault;
    }

    // The editor's batch mode says it on the terminal too: nobody may see its window.
    QProcess batch;
    // The editor's batch mode is run with a missing bridge. The offscreen platform needs no
    // display, and XDG_CONFIG_HOME keeps its settings inside Dir.
    QProcessEnvironment environment =
        with(QStringLiteral("KESTRIN_ISBRIDGE"), Path(QStringLiteral("none/kestrin-isbridge.exe")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(KESTRIN),
                {Path(QStringLiteral("ok.iss")), QStringLiteral("/compile")});
    // ASSERT, so exitCode is never read from a process that is still running after 60 s.
    ASSERT_TRUE(batch.waitForFinished(60'000));
    EXPECT_EQ(batch.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(batch.readAllStandardError())
                    .contains(QStringLiteral("未找到编译器桥接程序")));
}

// Both routes, whatever this machine runs: a private binfmt_misc (a user namespace of its own,
// Linux 6.7 or newer) either has no i386 handler, so 32-bit code runs only where the kernel
// runs it, or sends i386 programs to qemu-i386, which forces emulation even where the kernel
// could run them.
TEST_F(RealCompileTest, BothRoutesCompileOrSayWhy)
{
    const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-i386"));
    ASSERT_FALSE(qemu.isEmpty()) << "the set-up installs qemu-user: run ./test.sh";
    // Run inside the new mount namespace, sandbox.sh mounts a private binfmt_misc. In "emulate"
    // mode it registers a qemu-i386 handler whose interpreter is $QEMU. It then drops the mode
    // argument and execs the rest.
    WriteScript(QStringLiteral("sandbox.sh"),
                "#!/bin/sh\nset -e\nmount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc\n"
                "if [ \"$1\" = emulate ]; then printf '%s' "
                "':qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                "\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff"
                "\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:'\"$QEMU\"':PF' "
                "> /proc/sys/fs/binfmt_misc/register; fi\nshift\nexec \"$@\"\n");
    Write(QStringLiteral("route.iss"), "[Setup]\r\nAppName=Route\r\nAppVersion=1.0\r\n"
                                       "DefaultDirName={autopf}\\Route\r\nOutputDir=out\r\n"
                                       "OutputBaseFilename=route-setup\r\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QEMU"), qemu);
    // unshare grants root inside a user namespace, which the mount needs. Status is read from
    // exitCode alone, with a 300 s wait.
    const auto sandboxed = [&](const QString &AMode, const QStringList &AArguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("unshare"),
                      QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                  QStringLiteral("--mount"), QStringLiteral("--fork"),
                                  Path(QStringLiteral("sandbox.sh")), AMode,
                                  QStringLiteral(KESTRINC)} +
                          AArguments);
        process.waitForFinished(300'000);
        TRun run;
        run.Status = process.exitCode();
        run.Output = QString::fromUtf8(process.readAllStandardOutput());
        run.Errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    };
    // --wine-route asks kestrinc only which route it would take. A nonzero exit means the sandbox
    // could not be set up, so the test is skipped.
    const TRun probe = sandboxed(QStringLiteral("plain"), {QStringLiteral("--wine-route")});
    if (probe.Status != 0)
        GTEST_SKIP() << "no private binfmt_misc here, so no route can be forced: "
                     << qPrintable(probe.Errors);

    // Without the handler: what the kernel alone runs.
    const TRun plain = sandboxed(QStringLiteral("plain"), {Path(QStringLiteral("route.iss"))});
    // On the native route the compile must succeed. Otherwise the probe must say "none", and the
    // compile must fail with status 3, saying why and naming qemu-user.
    if (probe.Output.startsWith(QLatin1StringView("native"))) {
        EXPECT_EQ(plain.Status, 0) << qPrintable(plain.Output + plain.Errors);
        EXPECT_TRUE(plain.Output.contains(QStringLiteral("由本机直接运行")));
    } else {
        EXPECT_EQ(probe.Output.trimmed(), QStringLiteral("none"));
        EXPECT_EQ(plain.Status, 3);
        EXPECT_TRUE(plain.Errors.contains(QStringLiteral("不能直接运行 32 位程序")))
            << qPrintable(plain.Errors);
        EXPECT_TRUE(plain.Errors.contains(QStringLiteral("qemu-user"))) << "what to install";
    }

    // With it: emulated, on any machine.
    QFile::remove(Path(QStringLiteral("out/route-setup.exe")));
    // The earlier remove means that only this emulated run can have made the setup program checked
    // below.
    const TRun emulated = sandboxed(QStringLiteral("emulate"), {Path(QStringLiteral("route.iss"))});
    EXPECT_EQ(emulated.Status, 0) << qPrintable(emulated.Output + emulated.Errors);
    EXPECT_TRUE(emulated.Output.contains(QStringLiteral("模拟运行")))
        << qPrintable(emulated.Output);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("out/route-setup.exe"))));
}
