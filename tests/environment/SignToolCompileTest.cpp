// A sign tool added in the preferences dialog reaches the real compiler under Wine: the compile
// run after it calls the tool. The set-up fetches the compiler and makes the prefix; without
// them this test fails.

#include "WinePrefixFixture.h"
#include "environment/SignToolStore.h"
#include "environment/TInnoPreferences.h"
#include "environment/TfrmPreferences.h"
#include "environment/TfrmSignToolDetails.h"
#include "mainwindow/TScriptedDialogs.h"
#include "mainwindow/TfrmCompiling.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"
#include "widgets/TStandInMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int CompileMsecs = 180'000;

using TStandIn = KestrinTest::TStandInMain;

} // namespace

class SignToolCompileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TScriptedDialogs FDialogs;
    TStandIn FMain;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    // Compiles AScript in the compile window until the run has ended; its log.
    QList<QString> Compiled(const QByteArray &AScript)
    {
        const QString file = Path(u"setup.iss"_s);
        WriteFile(file, AScript);
        TInnoScript &document = FMain.Script();
        if (!document.LoadFromFile(file))
            return {u"cannot load the script"_s};
        TfrmCompiling window(document, false, &FMain);
        window.show();
        const bool ended = QTest::qWaitFor(
            [&] {
                return window.RunSetupEnabled() ||
                       window.DefaultButtonText() == QStringLiteral("关闭");
            },
            CompileMsecs);
        QList<QString> log = window.Log().Lines();
        if (!ended)
            log.append(u"the compile did not end in time"_s);
        window.DefaultButtonClicked();
        return log;
    }

private slots:
    void initTestCase()
    {
        InitIcons();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(u"config"_s)));
        QVERIFY2(QFileInfo::exists(QStringLiteral(KESTRIN_COMPILER_DIR "/ISCmplr.dll")),
                 "the set-up has not fetched the compiler: run ./test.sh");
        QVERIFY2(QFileInfo::exists(WinePrefix() + u"/user.reg"_s),
                 "the set-up has not made the Wine prefix: run ./test.sh");
        // A prefix of the test's own: its tools and its wineserver are no other test's business.
        const QString prefix = LinkedPrefix(WinePrefix(), Path(u"prefix"_s));
        QVERIFY(!prefix.isEmpty());
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        // Wine keeps the server's folder of such a prefix under $TMPDIR: here, so that it goes
        // with the test.
        QVERIFY(QDir().mkpath(Path(u"tmp"_s)));
        qputenv("TMPDIR", QFile::encodeName(Path(u"tmp"_s)));
        FMain.FPreferences.CompilerDir = QStringLiteral(KESTRIN_COMPILER_DIR);
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }
    void cleanupTestCase()
    {
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    void aToolAddedInTheDialogSignsTheNextCompile()
    {
        const QByteArray setup = "[Setup]\r\nAppName=Signed\r\nAppVersion=1.0\r\n"
                                 "DefaultDirName={autopf}\\Signed\r\nOutputDir=out\r\n";
        // The compile keeps its Wine running: the dialog then writes while a wineserver holds
        // the registry, which the next compile must see all the same.
        const QList<QString> first = Compiled(setup);
        QVERIFY2(QFileInfo::exists(Path(u"out/mysetup.exe"_s)), qPrintable(first.join(u'\n')));
        QVERIFY(KestrinTest::WineServerRuns(WinePrefix()));

        // A harmless command that leaves a mark: a copy of the file it was to sign, under a
        // name that needs every character carried through.
        const QString mark = Path(u"签名-mark.bin"_s);
        const QString line = u"kestrintest=cmd /c copy $f \""_s + HostToDosPath(mark) + u'"';
        TfrmPreferences dialog;
        dialog.SelectTab(u"Code Signing"_s);
        dialog.show();
        WhenDetails(
            [](TfrmSignToolDetails &ADetails, const QString &ALine) {
                ADetails.NameEdit()->setText(SignToolName(ALine));
                ADetails.CommandEdit()->setText(SignToolCommand(ALine));
                ADetails.OkButton()->click();
            },
            line);
        dialog.AddSignTool();
        QVERIFY2(FDialogs.Messages.isEmpty(), qPrintable(FDialogs.Messages.join(u'\n')));
        QVERIFY(dialog.SignTools().contains(line));
        dialog.accept();

        const QList<QString> signing = Compiled(setup + "SignTool=kestrintest\r\n");
        const QString log = signing.join(u'\n');
        QVERIFY2(log.contains(u"Running Sign Tool kestrintest: cmd /c copy \""_s), qPrintable(log));
        QVERIFY2(QFileInfo::exists(mark), qPrintable(log));
        QVERIFY(QFileInfo(mark).size() > 0);
    }

private:
    static void WhenDetails(void (*AAct)(TfrmSignToolDetails &, const QString &), QString ALine)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, AAct, ALine] {
            if (auto *details =
                    qobject_cast<TfrmSignToolDetails *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                AAct(*details, ALine);
            }
        });
        timer->start();
    }
};

QTEST_MAIN(SignToolCompileTest)
#include "SignToolCompileTest.moc"
