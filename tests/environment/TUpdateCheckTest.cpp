// The update check against a real HTTP server on the loopback: the answers it reads, the
// download, the signature that decides whether anything is started, and the proxy.

#include "TLoopbackHttp.h"
#include "mainwindow/TScriptedDialogs.h"

#include "environment/CheckForUpdate.h"
#include "environment/TInnoPreferences.h"
#include "environment/TfrmDownload.h"
#include "environment/TfrmUpdateAvailable.h"
#include "environment/UpdateCheck.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

// Registers TRoute with Qt's meta-type system, so it can be a column type in the _data functions
// and be fetched with QFETCH.
Q_DECLARE_METATYPE(KestrinTest::TRoute)

using namespace Kestrin;
using KestrinTest::TLoopbackHttp;
using KestrinTest::TRoute;
using KestrinTest::TScriptedDialogs;
using KestrinTest::WhenShown;

namespace {

// The file the check requests, before its version query string; ReleasePath is where OfferRelease
// serves the download, with the signature at the same path plus .sig.
const QString VersionPath = QStringLiteral("/download/version.php");
const QString ReleasePath = QStringLiteral("/k.deb");
// The exact text the scripted dialogs record for a failed check, its leading letter and colon
// included; UpToDate is the text recorded when no newer build is taken.
const QString NetworkError =
    QStringLiteral("e:发生错误...\r\n\r\n请检查您的 Internet 连接，然后重试。");
const QString UpToDate = QStringLiteral("i:您现在使用的已是最新版本。");

QByteArray Answer(int ABuild, const QString &AUrl)
{
    return "[Kestrin]\nbuild=" + QByteArray::number(ABuild) + "\nversion=9.9.9." +
           QByteArray::number(ABuild) + "\n" +
           (AUrl.isEmpty() ? QByteArray() : "url=" + AUrl.toUtf8()) + "\n";
}

} // namespace

class TUpdateCheckTest : public QObject
{
    Q_OBJECT

    TScriptedDialogs FDialogs;
    QTemporaryDir FTemp;
    TInnoPreferences FPreferences;
    QByteArray FPublicKey;
    QByteArray FSecretKey;
    QByteArray FRelease;
    QByteArray FSignature;
    QStringList FInstalled;
    std::unique_ptr<TLoopbackHttp> FServer;

    // Every check runs as build 78 against this test's server, downloads into FTemp with a
    // trailing slash added, and answers yes to the save-changes question; tests change single
    // fields of the returned copy.
    TUpdateContext Context(int AAppBuild = 78)
    {
        TUpdateContext context;
        context.Preferences = &FPreferences;
        context.Host = FServer->Base();
        context.PublicKey = FPublicKey;
        context.AppBuild = AAppBuild;
        context.VersionText = QStringLiteral("0.1.0.0078");
        context.TempDir = FTemp.path() + u'/';
        context.CheckSaveChanges = [] { return true; };
        return context;
    }
    // The server offers build 79 with the release and its signature.
    void OfferRelease()
    {
        // Build 79 is one past the default AppBuild of 78, so the check sees a newer release, and
        // the url points back at this server.
        FServer->Routes[VersionPath].Body = Answer(79, FServer->Base() + ReleasePath);
        FServer->Routes[ReleasePath].Body = FRelease;
        FServer->Routes[ReleasePath + u".sig"].Body = FSignature;
    }
    // The downloads the check left in the temp folder, found by their Kestrin_ name prefix.
    QStringList Written() const
    {
        return QDir(FTemp.path()).entryList({QStringLiteral("Kestrin_*")}, QDir::Files);
    }
    // Queues an accept for the next update-offer window; it has to be set up before the
    // CheckForUpdate call that shows that window.
    void AcceptOffer()
    {
        WhenShown<TfrmUpdateAvailable>(this, [](auto &ADialog) { ADialog.accept(); });
    }

private slots:
    void initTestCase()
    {
        SetUserDialogs(&FDialogs);
        SetReleaseInstaller([this](const QString &AFile) {
            QFile file(AFile);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != FRelease)
                return false; // only the verified bytes may reach the installer
            FInstalled.append(AFile);
            return true;
        });
        // A fresh key pair per run: FRelease is signed with the secret key, and the check gets
        // FPublicKey through Context.
        NewReleaseKeys(FPublicKey, FSecretKey);
        // Big enough to arrive in many pieces.
        FRelease.resize(3 * 1024 * 1024);
        // Filled with a position-derived pattern rather than zeros, so a flipped or missing byte
        // changes the content.
        for (qsizetype i = 0; i < FRelease.size(); ++i)
            FRelease[i] = char((i * 7919) >> 3);
        // SignRelease works on a file, so the bytes go to a temporary file that disappears when
        // keyDir leaves scope; only FSignature is kept.
        QTemporaryDir keyDir;
        const QString file = keyDir.filePath(QStringLiteral("release.deb"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(FRelease);
        out.close();
        QVERIFY(SignRelease(file, FSecretKey, FSignature).IsOk());
    }
    void cleanupTestCase()
    {
        // Clears both global hooks so nothing after this test case calls back into this object.
        SetReleaseInstaller(nullptr);
        SetUserDialogs(nullptr);
    }
    void init()
    {
        // A new server per test means a new port and an empty request log, so Paths() covers only
        // this test; dialogs, installs, preferences and leftover downloads are reset as well.
        FServer = std::make_unique<TLoopbackHttp>();
        FDialogs = TScriptedDialogs();
        FInstalled.clear();
        FPreferences = TInnoPreferences();
        for (const QString &name : Written())
            QFile::remove(FTemp.filePath(name));
    }

    // Each row pairs one version answer with the outcome and the single message it must produce.
    // Unreadable or oversized build numbers count as no newer build, and so does a newer build
    // without a url. A non-HTTP url, an error status, binary garbage, a 200,000-byte answer and a
    // body cut off after 5 bytes all fail with the network message.
    void answers_data()
    {
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const auto up = int(TUpdateOutcome::UpToDate);
        const auto failed = int(TUpdateOutcome::Failed);
        QTest::newRow("same build")
            << TRoute{200, Answer(78, QStringLiteral("http://h/k.deb"))} << up << UpToDate;
        QTest::newRow("newer without url") << TRoute{200, Answer(80, {})} << up << UpToDate;
        QTest::newRow("letters for a build")
            << TRoute{200, "[Kestrin]\nbuild=abc\nurl=http://h/k.deb\n"} << up << UpToDate;
        QTest::newRow("huge build")
            << TRoute{200, "[Kestrin]\nbuild=99999999999999999999\nurl=http://h/k.deb\n"} << up
            << UpToDate;
        QTest::newRow("not a web address")
            << TRoute{200, Answer(80, QStringLiteral("file:///etc/passwd"))} << failed
            << NetworkError;
        QTest::newRow("404") << TRoute{404, Answer(80, QStringLiteral("http://h/k.deb"))} << failed
                             << NetworkError;
        QTest::newRow("garbage") << TRoute{200, QByteArray("<html>\x00\xff", 8)} << failed
                                 << NetworkError;
        // Content-Length announces the whole answer, but StallAfter 5 sends five bytes and keeps
        // the connection open, so the check has to give up on its own.
        QTest::newRow("stalled body")
            << TRoute{200, Answer(80, {}), -1, 5} << failed << NetworkError;
        QTest::newRow("huge answer")
            << TRoute{200, "[Kestrin]\n" + QByteArray(200'000, ';')} << failed << NetworkError;
    }
    void answers()
    {
        QFETCH(TRoute, route);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        FServer->Routes[VersionPath] = route;
        // Compared as int because the data column holds the outcome that way.
        QCOMPARE(int(CheckForUpdate(Context())), outcome);
        QCOMPARE(FDialogs.Messages, QStringList{message});
        // Only the version file is ever requested here, since no row leads to a download.
        QCOMPARE(FServer->Paths(), QStringList{VersionPath});
        // The request carries the running VersionText as a query and has an Accept header.
        QVERIFY(FServer->Requests().constFirst().startsWith(
            "GET /download/version.php?version=0.1.0.0078 HTTP/1.1"));
        QVERIFY(FServer->Requests().constFirst().contains("\r\nAccept: text/html, */*"));
    }

    void serverDown()
    {
        TUpdateContext context = Context();
        // Context is built first, so Host still holds the old port; destroying the server closes
        // its listener, and the connection is refused.
        FServer.reset(); // the port is free again: nothing answers
        QCOMPARE(CheckForUpdate(context), TUpdateOutcome::Failed);
        QCOMPARE(FDialogs.Messages, QStringList{NetworkError});
    }

    // Newer build, offer taken, download, good signature: the installer gets the very bytes,
    // and the check says the program may close.
    void verifiedReleaseIsHandedOver()
    {
        OfferRelease();
        QString shownLatest;
        // Records the version the offer window displays, taken from the answer's version line,
        // before accepting.
        WhenShown<TfrmUpdateAvailable>(this, [&shownLatest](TfrmUpdateAvailable &ADialog) {
            shownLatest = ADialog.LatestVersionLabel()->text();
            ADialog.accept();
        });
        // The progress bar's last value must equal the release size, so progress is counted in
        // bytes and reaches the end.
        int lastProgress = 0;
        WhenShown<TfrmDownload>(this, [&lastProgress](TfrmDownload &ADialog) {
            QObject::connect(ADialog.ProgressBar(), &QProgressBar::valueChanged, &ADialog,
                             [&lastProgress](int AValue) { lastProgress = AValue; });
        });
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::HandedOver);
        QCOMPARE(shownLatest, QStringLiteral("9.9.9.79"));
        QCOMPARE(lastProgress, int(FRelease.size()));
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(FInstalled.size(), 1);
        QVERIFY(QFileInfo(FInstalled[0]).fileName().startsWith(u"Kestrin_"));
        // The release is fetched before its signature, and nothing else is requested.
        QCOMPARE(FServer->Paths(),
                 (QStringList{VersionPath, ReleasePath, ReleasePath + QStringLiteral(".sig")}));
    }

    void unverifiedReleaseIsDeleted_data()
    {
        QTest::addColumn<QByteArray>("release");
        QTest::addColumn<int>("signatureStatus");
        QTest::addColumn<QByteArray>("signature");
        // Built here because FRelease is filled only in initTestCase. tampered flips the lowest
        // bit of the middle byte, truncated drops the last byte, and otherSignature signs the
        // right bytes with a key the check doesn't hold.
        QByteArray tampered = FRelease;
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
        QByteArray otherPublic;
        QByteArray otherSecret;
        NewReleaseKeys(otherPublic, otherSecret);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(FRelease);
        out.close();
        QByteArray otherSignature;
        QVERIFY(SignRelease(file, otherSecret, otherSignature).IsOk());

        QTest::newRow("tampered") << tampered << 200 << FSignature;
        QTest::newRow("truncated") << FRelease.chopped(1) << 200 << FSignature;
        QTest::newRow("other key") << FRelease << 200 << otherSignature;
        QTest::newRow("missing signature") << FRelease << 404 << QByteArray();
        QTest::newRow("cut signature") << FRelease << 200 << FSignature.chopped(1);
    }
    void unverifiedReleaseIsDeleted()
    {
        QFETCH(QByteArray, release);
        QFETCH(int, signatureStatus);
        QFETCH(QByteArray, signature);
        OfferRelease();
        FServer->Routes[ReleasePath].Body = release;
        FServer->Routes[ReleasePath + u".sig"] = TRoute{signatureStatus, signature};
        AcceptOffer();
        // Whatever the failure, the downloaded file is gone, the installer never ran, and exactly
        // one error message reports the failed verification.
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::Failed);
        QCOMPARE(FInstalled, QStringList());
        QCOMPARE(Written(), QStringList());
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY2(FDialogs.Messages[0].startsWith(u"e:无法验证下载的更新"),
                 qPrintable(FDialogs.Messages[0]));
    }

    // Declining the offer or cancelling the save question downloads nothing.
    void nothingIsFetchedWithoutConsent()
    {
        OfferRelease();
        WhenShown<TfrmUpdateAvailable>(this, [](auto &ADialog) { ADialog.reject(); });
        // Declining the offer counts as up to date, and only the version file is requested.
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::UpToDate);
        QCOMPARE(FServer->Paths(), QStringList{VersionPath});

        AcceptOffer();
        TUpdateContext context = Context();
        // With the save question answered no, the outcome is Cancelled and the release is still
        // not requested; the version file appears twice because one server serves both checks.
        context.CheckSaveChanges = [] { return false; };
        QCOMPARE(CheckForUpdate(context), TUpdateOutcome::Cancelled);
        QCOMPARE(FServer->Paths(), (QStringList{VersionPath, VersionPath}));
        QCOMPARE(Written(), QStringList());
    }

    void cancelDuringDownloadWritesNothing()
    {
        OfferRelease();
        // With PieceBytes 0, the first 100,000 bytes go out at once and the connection then stays
        // open, so this download can only end by cancelling.
        FServer->Routes[ReleasePath].StallAfter = 100'000;
        AcceptOffer();
        // Rejects the download window once the progress bar reports the stalled amount, before any
        // file is written.
        WhenShown<TfrmDownload>(this, [](TfrmDownload &ADialog) {
            QObject::connect(ADialog.ProgressBar(), &QProgressBar::valueChanged, &ADialog,
                             [&ADialog](int AValue) {
                                 if (AValue >= 100'000)
                                     ADialog.reject();
                             });
        });
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::Cancelled);
        QCOMPARE(Written(), QStringList());
        QCOMPARE(FInstalled, QStringList());
        QCOMPARE(FDialogs.Messages, QStringList());
    }

    // A failed transfer is reported in the window, which stays open until it is closed; a body
    // beyond the limit is refused and nothing of it is kept.
    void failedDownloadKeepsNothing_data()
    {
        // The rows are an error status; 300,000 bytes with no Content-Length, sent in 16,384-byte
        // pieces, against the 200,000-byte limit given below; and a 50,000-byte announced body
        // that stops after 10,000.
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << TRoute{404, "gone"} << QStringLiteral("e:下载失败：");
        QTest::newRow("beyond the limit, unannounced")
            << TRoute{200, QByteArray(300'000, 'x'), -2, -1, 16'384}
            << QStringLiteral("e:下载的数据比服务器宣布的大小或允许的大小更大");
        QTest::newRow("stalled") << TRoute{200, QByteArray(50'000, 'x'), -1, 10'000}
                                 << QStringLiteral("e:下载失败：");
    }
    void failedDownloadKeepsNothing()
    {
        QFETCH(TRoute, route);
        QFETCH(QString, message);
        FServer->Routes[ReleasePath] = route;
        bool stayedOpen = false;
        // A timer polls every 20 ms. Once a message has been recorded, it notes whether the window
        // is still visible and closes it, which ends DownloadFile with Rejected.
        WhenShown<TfrmDownload>(this, [this, &stayedOpen](TfrmDownload &ADialog) {
            auto *timer = new QTimer(&ADialog);
            QObject::connect(timer, &QTimer::timeout, &ADialog, [this, &ADialog, &stayedOpen] {
                if (FDialogs.Messages.isEmpty())
                    return;
                stayedOpen = ADialog.isVisible();
                ADialog.close();
            });
            timer->start(20);
        });
        // Deliberately not empty: the check below requires a failed download to clear the caller's
        // buffer.
        QByteArray data("left over");
        QCOMPARE(DownloadFile(FServer->Base() + ReleasePath, data, FPreferences, nullptr, 200'000),
                 int(QDialog::Rejected));
        QVERIFY(data.isEmpty());
        QVERIFY(stayedOpen);
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY2(FDialogs.Messages[0].startsWith(message), qPrintable(FDialogs.Messages[0]));
    }

    // A proxy that demands basic authentication gets it with the first request; without a
    // server in the preferences the request goes straight to the site.
    void proxy()
    {
        // A second loopback server plays the proxy; any request without the exact Basic header
        // gets 407.
        TLoopbackHttp proxy;
        // The password contains '=', and the expected header is Base64 of the whole "ann:s3cr=t".
        const QByteArray credentials = "Basic " + QByteArray("ann:s3cr=t").toBase64();
        proxy.RequiredProxyAuthorization = credentials;
        proxy.Routes[VersionPath].Body = Answer(78, {});
        FPreferences.ProxyServer = QStringLiteral("127.0.0.1");
        FPreferences.ProxyPort = proxy.Port();
        FPreferences.ProxyUsername = QStringLiteral("ann");
        FPreferences.ProxyPassword = QStringLiteral("s3cr=t");
        FPreferences.ProxyBasicAuth = true;
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::UpToDate);
        // A single request means the credentials went with the first request rather than after a
        // 407 challenge.
        QCOMPARE(proxy.Requests().size(), 1);
        const QByteArray request =
            "GET " + FServer->Base().toLatin1() + "/download/version.php?version=";
        // A request to a proxy names the absolute target URL; TLoopbackHttp routes on its path
        // only, so the proxy's VersionPath route answers and the real server sees nothing.
        QVERIFY(proxy.Requests()[0].startsWith(request));
        QCOMPARE(proxy.Requests()[0].count("Proxy-Authorization"), 1);
        QCOMPARE(FServer->Requests().size(), 0);

        FDialogs.Messages.clear();
        // After ProxyServer is cleared, the same check reaches the real server directly without a
        // proxy header, and the proxy's count stays at one.
        FServer->Routes[VersionPath].Body = Answer(78, {});
        FPreferences.ProxyServer.clear();
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::UpToDate);
        QCOMPARE(proxy.Requests().size(), 1);
        QCOMPARE(FServer->Requests().size(), 1);
        QVERIFY(!FServer->Requests()[0].contains("Proxy-Authorization"));
    }

    // Two updates one after the other are written under two names.
    void eachUpdateGetsItsOwnFile()
    {
        OfferRelease();
        AcceptOffer();
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::HandedOver);
        AcceptOffer();
        QCOMPARE(CheckForUpdate(Context()), TUpdateOutcome::HandedOver);
        QCOMPARE(FInstalled.size(), 2);
        QVERIFY(FInstalled[0] != FInstalled[1]);
        // Both downloads stay in the temp folder under different Kestrin_ names.
        QCOMPARE(Written().size(), 2);
    }

    // The window's command: the user discards the changes once, and the window closes without
    // asking again.
    void mainWindowClosesAfterTheHandOver()
    {
        OfferRelease();
        TfrmMain window{QStringList()};
        // The window's update check is pointed at this server and FPublicKey.
        window.SetUpdateSource(FServer->Base(), FPublicKey);
        window.show();
        // Commands are triggered only after the window reports that its start-up has finished.
        QVERIFY(QTest::qWaitFor([&] { return window.StartupDone(); }, 5000));
        // The changed script makes the check ask about saving; the scripted answer No discards the
        // changes.
        window.SelectedScript().SetChanged(true);
        FDialogs.Answers = {TScriptedDialogs::TAnswer::No};
        AcceptOffer();
        window.findChild<QAction *>(QStringLiteral("actCheckForUpdate"))->trigger();
        // One question in all: after the hand-over the window hides without asking about the
        // changes again.
        QCOMPARE(FInstalled.size(), 1);
        QCOMPARE(FDialogs.Questions.size(), 1);
        QVERIFY(!window.isVisible());
    }
};

// A Q_OBJECT class in a .cpp file needs its moc output included at the end of the same file, as
// the next line does.
QTEST_MAIN(TUpdateCheckTest)
#include "TUpdateCheckTest.moc"
