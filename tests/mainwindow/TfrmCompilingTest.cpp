/*
 * Checks the compile window against a fake bridge program that replays a transcript file of
 * compiler records: VERSION, COMPILE, STATUS, ERROR, SUCCESS, RESULT, and DIE or WAITABORT to end
 * or stall a run. Window() writes the transcript and a setup.iss whose [Kestrin_Settings] sends
 * the build log into the temporary folder, loads the script, and builds a TfrmCompiling with the
 * bridge command set before the test shows it. TRecordingMain takes the main window's part and
 * records the setup program and script position the compile window hands back. Each test then
 * waits on button texts, log lines and enabled states.
 */
#include "mainwindow/TfrmCompiling.h"
#include "widgets/TMainRequests.h"

#include "compile/TCompilerCallback.h"
#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Kestrin;

namespace {

// Owns its own script and preferences, keeps what SetSetupProgram and GotoScriptPosition receive
// in public fields, and empties the lists it is asked to fill.
class TRecordingMain : public TMainRequests
{
public:
    TInnoScript &Script() override { return FScript; }
    TInnoPreferences &Preferences() override { return FPreferences; }
    // Only the first file is kept; value(0) gives an empty string when the list is empty.
    void SetSetupProgram(const QStringList &AFiles) override { SetupProgram = AFiles.value(0); }
    void GotoScriptPosition(int ALine, int AColumn) override
    {
        Line = ALine;
        Column = AColumn;
    }
    void FillCheckFunctions(QStringList &AList) override { AList.clear(); }
    void FillProcedures(QStringList &AList) override { AList.clear(); }
    QString SetupProgram;
    int Line = 0;
    int Column = 0;

private:
    TInnoScript FScript;
    TInnoPreferences FPreferences;
};

} // namespace

class TfrmCompilingTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    void Write(const QString &AName, const QByteArray &AText)
    {
        QFile file(FDir.filePath(AName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }
    // A document loaded from a script, compiled through a fake bridge replaying ATranscript.
    std::unique_ptr<TfrmCompiling> Window(TInnoScript &AScript, const QByteArray &ATranscript,
                                          bool ACloseOnComplete, TMainRequests *AMain)
    {
        // The counter gives each call its own file, transcript1.txt, transcript2.txt and so on
        // across the whole run, so a second window in one test does not overwrite the transcript
        // of the first.
        static int count = 0;
        const QString transcript = FDir.filePath(QStringLiteral("transcript%1.txt").arg(++count));
        QFile file(transcript);
        file.open(QIODevice::WriteOnly);
        file.write(ATranscript);
        file.close();
        // setup.iss is rewritten on each call; its LogFile points into FDir so success() can read
        // the build log afterwards.
        Write(QStringLiteral("setup.iss"), "[Setup]\nAppName=x\n[Kestrin_Settings]\nLogFile=" +
                                               FDir.filePath(QStringLiteral("build.log")).toUtf8() +
                                               "\n");
        // A script that fails to load gives nullptr, which the callers check with QVERIFY.
        if (!AScript.LoadFromFile(FDir.filePath(QStringLiteral("setup.iss"))))
            return nullptr;
        auto window = std::make_unique<TfrmCompiling>(AScript, ACloseOnComplete, AMain);
        TBridgeCommand bridge;
        bridge.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
        bridge.Arguments = {transcript};
        window->SetBridgeCommand(bridge);
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // forms.ini and the like go to this test's folder, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
    }

    void success()
    {
        TInnoScript script;
        TRecordingMain main;
        auto window = Window(script,
                             "VERSION\tInno Setup\t6.4.1\nCOMPILE\nIDLE\t512\t1024\t0\t0\n"
                             "SUCCESS\t/out/setup.exe\nRESULT\t0\n",
                             false, &main);
        QVERIFY(window);
        window->show();
        // While the bridge runs, the default button offers to abort; once the run ends it offers
        // to close.
        QCOMPARE(window->DefaultButtonText(), QStringLiteral("终止"));
        QTRY_VERIFY_WITH_TIMEOUT(window->RunSetupEnabled(), 10000);
        QCOMPARE(window->DefaultButtonText(), QStringLiteral("关闭"));
        QVERIFY(window->OpenFolderEnabled());
        // The path from the SUCCESS record reaches the main window as its setup program.
        QCOMPARE(main.SetupProgram, QStringLiteral("/out/setup.exe"));
        QVERIFY(window->Log().Lines().contains(QStringLiteral("/out/setup.exe")));
        QVERIFY(window->Log().Lines().contains(QStringLiteral("按 F9 键运行安装文件")));
        // After a finished compile the default button closes the window, and the log file already
        // holds the output path.
        window->DefaultButtonClicked();
        QVERIFY(!window->isVisible());
        QFile log(FDir.filePath(QStringLiteral("build.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("/out/setup.exe"));
    }

    void errorLeadsToTheLine()
    {
        TInnoScript script;
        TRecordingMain main;
        auto window = Window(script,
                             "VERSION\tInno Setup\t6.4.1\nCOMPILE\n"
                             "ERROR\t1\tColumn 5: Unknown directive\t\t12\nRESULT\t2\n",
                             false, &main);
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(window->OtherButtonText(), QStringLiteral("查找错误(F12)"),
                                  10000);
        QCOMPARE(window->DefaultButtonText(), QStringLiteral("关闭"));
        QVERIFY(!window->Log().Lines().contains(
            QStringLiteral("ERROR|12|Column 5: Unknown directive")));
        window->OtherButtonClicked();
        QTRY_COMPARE(main.Line, 12);
        QCOMPARE(main.Column, 5);
    }

    // DIE ends the bridge without a RESULT: exit status 3, a log line giving the reason, and no
    // setup to run.
    void aRunThatCannotReachTheCompilerLeavesNothingToAbort()
    {
        TInnoScript script;
        auto window = Window(script, "VERSION\tInno Setup\t6.4.1\nCOMPILE\nDIE\n", false, nullptr);
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(window->DefaultButtonText(), QStringLiteral("关闭"), 10000);
        QCOMPARE(window->ExitStatus(), 3);
        QVERIFY(!window->Log().Lines().isEmpty()); // the reason
        QVERIFY(!window->RunSetupEnabled());
    }

    // WAITABORT holds the bridge until the run is aborted. Clicking the default button switches it
    // to the close text at once, the cancel message follows in the log, and the window stays open
    // because close-on-complete is off. ClearCompileCancel runs before the second window compiles.
    void abortAndCloseOnComplete()
    {
        TInnoScript script;
        auto window =
            Window(script,
                   "VERSION\tInno Setup\t6.4.1\nCOMPILE\nSTATUS\t0\tCompiling\nWAITABORT\n"
                   "ERROR\t0\t\t\t0\nRESULT\t2\n",
                   false, nullptr);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->Log().Lines().contains(QStringLiteral("Compiling")),
                                 10000);
        window->DefaultButtonClicked();
        QCOMPARE(window->DefaultButtonText(), QStringLiteral("关闭"));
        QTRY_VERIFY_WITH_TIMEOUT(window->Log().Lines().contains(QStringLiteral("编译已取消。")),
                                 10000);
        QVERIFY(window->isVisible());
        ClearCompileCancel();

        TInnoScript other;
        // With close-on-complete on, a clean RESULT 0 hides the window by itself.
        auto closing =
            Window(other, "VERSION\tInno Setup\t6.4.1\nCOMPILE\nRESULT\t0\n", true, nullptr);
        closing->show();
        QTRY_VERIFY_WITH_TIMEOUT(!closing->isVisible(), 10000);
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TfrmCompilingTest)
#include "TfrmCompilingTest.moc"
