// The compile window and the main window's compile command with the real compiler under Wine
// (the set-up fetches it and creates the prefix).

#include "environment/TInnoPreferences.h"
#include "mainwindow/TfrmCompiling.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"
#include "widgets/TMainRequests.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace Kestrin;

namespace {

// Upper bound in milliseconds for one real compile: 180000 ms, three minutes. It is also the delay
// after which any modal window still open is closed, so a compile that never ends cannot block the
// test run.
constexpr int CompileMsecs = 180'000;

// This test's own bridge processes: its children that run kestrin-isbridge.exe.
QList<qint64> BridgeProcesses()
{
    // Walks /proc and keeps the processes whose parent is this test and whose command line names
    // kestrin-isbridge.
    QList<qint64> pids;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        QFile command(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // Entries such as "bus" have no stat file, and a process may exit between listing and
        // opening, so a failed open just skips the entry.
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        // The command name in the stat line sits in parentheses and may hold spaces, so the split
        // starts after the last ')'. For example, "123 (wine) S 456 ..." gives fields "S", "456",
        // ..., which puts the state first and the parent pid second.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        // Zombies (state Z) are skipped, so a killed bridge that its parent has not reaped yet
        // already counts as gone.
        if (fields.size() > 1 && fields[0] != "Z" && fields[1] == self.toUtf8() &&
            command.readAll().contains("kestrin-isbridge"))
            pids.append(entry.toLongLong());
    }
    return pids;
}

// Serves the compile window's requests without a main window. It owns the script and preferences
// it hands out, keeps the first file given to SetSetupProgram, and always fills the routine lists
// empty.
class TMainStandIn : public TMainRequests
{
public:
    TInnoScript &Script() override { return FScript; }
    TInnoPreferences &Preferences() override { return FPreferences; }
    // value(0) gives an empty string for an empty list instead of failing.
    void SetSetupProgram(const QStringList &AFiles) override { SetupProgram = AFiles.value(0); }
    void GotoScriptPosition(int, int) override {}
    void FillCheckFunctions(QStringList &AList) override { AList.clear(); }
    void FillProcedures(QStringList &AList) override { AList.clear(); }
    QString SetupProgram;

private:
    TInnoScript FScript;
    TInnoPreferences FPreferences;
};

} // namespace

class RealCompileWindowTest : public QObject
{
    Q_OBJECT

private:
    // Holds the scripts, the generated files and the config folder; it is removed along with the
    // test object.
    QTemporaryDir FDir;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    void Write(const QString &AName, const QByteArray &AText)
    {
        QFile file(Path(AName));
        // QVERIFY here returns only from Write. A failed open is recorded, but the calling test
        // goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        // Sends the preferences the windows save into the temporary folder rather than the user's
        // own config.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        // The compiler folder is fixed at build time; without ISCmplr.dll there, every test below
        // would fail, so the run stops here.
        QVERIFY2(QFileInfo::exists(QStringLiteral(KESTRIN_COMPILER_DIR "/ISCmplr.dll")),
                 "the set-up has not fetched the compiler: run ./test.sh");
    }

    // First, while no bridge runs: opening a script starts the compiler in the background;
    // every compile of the run then uses that one bridge.
    void openingAScriptWarmsTheCompilerUp()
    {
        Write(QStringLiteral("warm.iss"), "[Setup]\r\nAppName=Warm\r\nAppVersion=1.0\r\n"
                                          "DefaultDirName={autopf}\\Warm\r\nOutput=no\r\n");
        TfrmMain main({Path(QStringLiteral("warm.iss"))});
        main.show();
        QVERIFY(QTest::qWaitFor([&] { return main.StartupDone(); }, 10000));
        // Opening the script should start exactly one bridge. Wine may take up to a minute to
        // launch it.
        QTRY_COMPARE_WITH_TIMEOUT(BridgeProcesses().size(), 1, 60000);
        // The same pid list after a compile shows that the compile reused this bridge instead of
        // starting another.
        const QList<qint64> started = BridgeProcesses();
        bool finished = false;
        // main.Compile runs the compile window modally and returns only once that window closes,
        // so the window is answered from timers inside its loop.
        const auto compile = [&] {
            finished = false;
            // Closes whatever modal window is still up after CompileMsecs, leaving finished false
            // for the check below.
            QTimer::singleShot(CompileMsecs, this, [] {
                if (QWidget *window = QApplication::activeModalWidget())
                    window->close();
            });
            QTimer poll;
            // Every 100 ms looks for the compile window. An enabled Run Setup button means the
            // compile succeeded, so the test marks it and presses the default button to let the
            // loop end.
            connect(&poll, &QTimer::timeout, this, [&] {
                auto *window = qobject_cast<TfrmCompiling *>(QApplication::activeModalWidget());
                if (window && window->RunSetupEnabled()) {
                    finished = true;
                    window->DefaultButtonClicked();
                }
            });
            poll.start(100);
            main.Compile(false);
        };
        // Two compiles in a row, each required to finish on the bridge started at open.
        for (int i = 0; i < 2; ++i) {
            compile();
            QVERIFY(finished);
            QCOMPARE(BridgeProcesses(), started);
        }
        // A bridge that has died is started again by the next compile.
        ::kill(pid_t(started.first()), SIGKILL);
        // Zombies are excluded above, so the list empties as soon as the process is dead.
        QTRY_VERIFY(BridgeProcesses().isEmpty());
        compile();
        QVERIFY(finished);
        QCOMPARE(BridgeProcesses().size(), 1);
        // A different pid list proves that the compile launched a new bridge rather than reviving
        // the old entry.
        QVERIFY(BridgeProcesses() != started);
    }

    void progressReachesTheEnd()
    {
        // Enough files for the compiler to report its progress on the way.
        QByteArray script = "[Setup]\r\nAppName=Window\r\nAppVersion=1.0\r\n"
                            "DefaultDirName={autopf}\\Window\r\nOutputDir=out\r\n"
                            "OutputBaseFilename=window-setup\r\n[Files]\r\n";
        // 300 files of 2000 bytes plus their name: file0.txt is 2000 'a's followed by "file0.txt",
        // and i % 26 cycles the letter. Each file also gets its own [Files] line.
        for (int i = 0; i < 300; ++i) {
            const QByteArray name = "file" + QByteArray::number(i) + ".txt";
            Write(QString::fromUtf8(name), QByteArray(2000, char('a' + i % 26)) + name);
            script += "Source: \"" + name + "\"; DestDir: \"{app}\"\r\n";
        }
        Write(QStringLiteral("window.iss"), script);
        TMainStandIn main;
        // Points the compile at the fetched compiler, the only difference from the failure test
        // below.
        main.Preferences().CompilerDir = QStringLiteral(KESTRIN_COMPILER_DIR);
        TInnoScript &document = main.Script();
        QVERIFY(document.LoadFromFile(Path(QStringLiteral("window.iss"))));
        // The window is given the script and the requests object. Once shown, it is polled for up
        // to CompileMsecs for Run Setup.
        TfrmCompiling window(document, false, &main);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.RunSetupEnabled(), CompileMsecs);
        QCOMPARE(window.Subtitle(), QStringLiteral("编译完成"));
        // The compiler's own reports went the whole way.
        QVERIFY(window.Log().ProgressMax() > 0);
        // The log's own counter and the window's bar must both end at their maximum, not merely
        // stop early.
        QCOMPARE(window.Log().Progress(), window.Log().ProgressMax());
        QCOMPARE(window.ProgressValue(), window.ProgressMaximum());
        // OutputDir and OutputBaseFilename resolve against the script's folder, giving
        // out/window-setup.exe, which the window passes to SetSetupProgram.
        QCOMPARE(main.SetupProgram, Path(QStringLiteral("out/window-setup.exe")));
        QVERIFY(QFileInfo::exists(main.SetupProgram));
        window.DefaultButtonClicked();
    }

    void aFailureIsTheHeading()
    {
        Write(QStringLiteral("plain.iss"), "[Setup]\r\nAppName=x\r\n");
        TMainStandIn main;
        // A folder that does not exist, so loading ISCmplr.dll fails at once instead of compiling.
        main.Preferences().CompilerDir = Path(QStringLiteral("no-compiler-here"));
        QVERIFY(main.Script().LoadFromFile(Path(QStringLiteral("plain.iss"))));
        TfrmCompiling window(main.Script(), false, &main);
        window.show();
        // The default button turning into the close caption marks the end of the failed run; 10 s
        // is ample since no compiler starts.
        QTRY_COMPARE_WITH_TIMEOUT(window.DefaultButtonText(), QStringLiteral("关闭"), 10000);
        // The failure prefix heads the subtitle; the subtitle is printed if the check fails.
        QVERIFY2(window.Subtitle().startsWith(QStringLiteral("编译失败：")),
                 qPrintable(window.Subtitle()));
        QVERIFY(window.Subtitle().contains(QStringLiteral("ISCmplr.dll")));
        // The same DLL name must also be the last line of the log, not only the heading.
        QVERIFY(window.Log().Lines().constLast().contains(QStringLiteral("ISCmplr.dll")));
        window.DefaultButtonClicked();
    }

    void anErrorTakesTheEditorToItsLine()
    {
        Write(QStringLiteral("error.iss"), "[Setup]\r\nAppName=Error\r\nAppVersion=1.0\r\n"
                                           "DefaultDirName={autopf}\\Error\r\n"
                                           "NoSuchDirective=1\r\nOutput=no\r\n");
        TfrmMain main({Path(QStringLiteral("error.iss"))});
        main.show();
        QVERIFY(QTest::qWaitFor([&] { return main.StartupDone(); }, 10000));
        // The compile window is modal: it is answered from inside its own loop.
        bool found = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *window = qobject_cast<TfrmCompiling *>(QApplication::activeModalWidget());
            // The other button shows the find-error caption only after an error. Clicking it
            // closes the window and lets Compile return.
            if (window && window->OtherButtonText() == QStringLiteral("查找错误(F12)")) {
                found = true;
                window->OtherButtonClicked();
            }
        });
        poll.start(100);
        QTimer::singleShot(CompileMsecs, this, [] {
            if (QWidget *window = QApplication::activeModalWidget())
                window->close();
        });
        main.Compile(false);
        // Stopped before the checks, so the poll cannot catch a later modal window.
        poll.stop();
        QVERIFY(found);
        int line = -1;
        int column = -1;
        QTRY_VERIFY([&] {
            main.ScriptEditor()->getCursorPosition(&line, &column);
            return line == 4;
        }());
        // Focus is checked only while the main window is active, because an inactive window holds
        // no focus.
        QVERIFY(main.ScriptEditor()->hasFocus() || !main.isActiveWindow());
    }
};

QTEST_MAIN(RealCompileWindowTest)
#include "RealCompileWindowTest.moc"
