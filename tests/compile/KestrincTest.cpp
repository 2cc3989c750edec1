/*
 * Tests the kestrinc command-line compiler end to end by running it as a child process with the
 * fake bridge. Each test writes a script and a bridge transcript into a fresh temporary directory.
 * It then checks kestrinc's exit status, its standard output and error, and the log file it
 * writes. KESTRINC and KESTRIN_FAKE_BRIDGE are program paths supplied to the test build.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KestrincTest : public ::testing::Test
{
protected:
    void Write(const QString &AName, const QByteArray &AText)
    {
        QFile file(Dir.filePath(AName));
        // An ASSERT in this void helper only returns from the helper; the calling test continues.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // Runs kestrinc on setup.iss with the fake bridge replaying ATranscript; its exit status.
    int Run(const QByteArray &AScript, const QByteArray &ATranscript)
    {
        Write(QStringLiteral("setup.iss"), AScript);
        Write(QStringLiteral("transcript.txt"), ATranscript);
        QProcess process;
        // The bridge command is the fake bridge's path followed by the transcript path, which the
        // fake bridge reads as argv[1].
        process.start(QStringLiteral(KESTRINC), {QStringLiteral("--bridge-command"),
                                                 QStringLiteral(KESTRIN_FAKE_BRIDGE " ") +
                                                     Dir.filePath(QStringLiteral("transcript.txt")),
                                                 Dir.filePath(QStringLiteral("setup.iss"))});
        // EXPECT rather than ASSERT, so a timeout is reported while the test still reads whatever
        // output arrived.
        EXPECT_TRUE(process.waitForFinished(30'000));
        Output = QString::fromUtf8(process.readAllStandardOutput());
        Errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Removed along with the fixture, so each test starts with an empty directory.
    QTemporaryDir Dir;
    QString Output;
    QString Errors;
};

// The fake bridge answers VERSION requests with the line before COMPILE and sends the lines after
// it for every compile; tests append their compile steps.
const QByteArray Version = "VERSION\tInno Setup\t6.4.1\nCOMPILE\n";

} // namespace

TEST_F(KestrincTest, SuccessPrintsTheLogAndWritesTheLogFile)
{
    // The logs folder does not exist beforehand, so the run has to create it.
    const QByteArray script = "[Setup]\nAppName=x\n[Kestrin_Settings]\nLogFile=\"" +
                              Dir.filePath(QStringLiteral("logs/build.log")).toUtf8() +
                              "\"\nLogFileOverwrite=false\n";
    const QByteArray transcript = Version + "STATUS\t0\tCompiling\nIDLE\t0\t1024\t0\t0\n"
                                            "STATUS\t0\t-\nSUCCESS\t/out/setup.exe\nRESULT\t0\n";
    ASSERT_EQ(Run(script, transcript), 0) << qPrintable(Errors);
    EXPECT_TRUE(Output.contains(QStringLiteral("\nCompiling\n/out/setup.exe\n***\n")));
    EXPECT_FALSE(Output.contains(QStringLiteral("EXE=")));
    EXPECT_TRUE(Output.contains(QStringLiteral("编译已完成：")));

    // A second run with LogFileOverwrite=false must append, which leaves the output path in the
    // log twice.
    ASSERT_EQ(Run(script, transcript), 0);
    QFile log(Dir.filePath(QStringLiteral("logs/build.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("/out/setup.exe")), 2)
        << "appended, not overwritten";
}

TEST_F(KestrincTest, ExitStatusSaysWhatHappened)
{
    EXPECT_EQ(
        Run("[Setup]\n", Version + "ERROR\t1\tColumn 5: Unknown directive\t\t12\nRESULT\t2\n"), 1);
    EXPECT_TRUE(Output.contains(QStringLiteral("行：12")));
    EXPECT_FALSE(Output.contains(QStringLiteral("ERROR|")));

    Write(QStringLiteral("fail.sh"), "#!/bin/sh\nexit 1\n");
    // Made executable so kestrinc can run it as the pre-compile step.
    QFile::setPermissions(Dir.filePath(QStringLiteral("fail.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Run("[Kestrin_PreCompile]\nName: \"" +
                      Dir.filePath(QStringLiteral("fail.sh")).toUtf8() +
                      "\"; Flags: AbortOnError\n",
                  Version + "RESULT\t0\n"),
              2);

    // This transcript has no VERSION line, and the bridge exits at the first compile step.
    EXPECT_EQ(Run("[Setup]\n", "COMPILE\nDIE\n"), 3) << "a bridge that does not answer";
    EXPECT_FALSE(Errors.isEmpty());

    QProcess missing;
    // A script file that does not exist also gives exit status 3 and a message on standard error.
    missing.start(QStringLiteral(KESTRINC), {Dir.filePath(QStringLiteral("none.iss"))});
    ASSERT_TRUE(missing.waitForFinished(30'000));
    EXPECT_EQ(missing.exitCode(), 3);
    EXPECT_FALSE(missing.readAllStandardError().isEmpty());
}
