/*
 * Runs the update check from start to finish. It asks for the newest version and offers it, lets
 * the window settle unsaved changes, and downloads the release. It then writes the release to a
 * new file, fetches and checks its signature, and passes the file to an installer. A TBusyCursor
 * covers the network and file work and is taken down before each message box. Once the file is
 * written, each failure either deletes it or reports where it is kept.
 */
#include "environment/CheckForUpdate.h"

#include "environment/TfrmDownload.h"
#include "environment/TfrmUpdateAvailable.h"
#include "environment/UpdateCheck.h"
#include "environment/UpdateNetwork.h"
#include "widgets/TUserDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty until SetReleaseInstaller stores one; while it is empty, the desktop handler opens the
// file.
TReleaseInstaller &Installer()
{
    static TReleaseInstaller installer;
    return installer;
}

bool OpenWithDesktop(const QString &AFile)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(AFile));
}

// The busy cursor of the check, taken down before any window asks the user something and on
// every way out.
class TBusyCursor
{
public:
    // FShown ensures the override cursor is pushed at most once and popped only if it was pushed.
    // Qt stacks override cursors, so an unmatched call would leave the wait cursor up or pop
    // another one.
    TBusyCursor() { Show(); }
    ~TBusyCursor() { Restore(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

    void Show()
    {
        if (!FShown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        FShown = true;
    }
    void Restore()
    {
        if (FShown)
            QApplication::restoreOverrideCursor();
        FShown = false;
    }

private:
    bool FShown = false;
};

// Waits without handling user input: the nested loop ends when the timer fires, and pending events
// are processed before and after it.
void Pause(int AMilliseconds)
{
    QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::processEvents();
}

// The release under a name no earlier update used. The name is created, never opened if it
// exists: the temporary folder is shared, and a link planted there must not be followed.
TResult WriteRelease(const QString &ATempDir, const QByteArray &AData, QString &AFile)
{
    // The name takes the clock's millisecond count, so 5000 ms since start gives a name ending in
    // _5000.deb under ATempDir. NewOnly makes the open fail rather than reuse a file already at
    // that name.
    QElapsedTimer sinceStart; // the monotonic clock counts from the system's start
    sinceStart.start();
    AFile =
        ATempDir + u"Kestrin_"_s + QString::number(sinceStart.msecsSinceReference()) + u".deb"_s;
    QFile file(AFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return TResult::Fail(u"无法写入文件 %1：%2"_s.arg(AFile, file.errorString()));
    // A short write or failed flush removes the partial file; the error text is read before the
    // removal.
    if (file.write(AData) != AData.size() || !file.flush()) {
        const QString error = file.errorString();
        file.remove();
        return TResult::Fail(u"无法写入文件 %1：%2"_s.arg(AFile, error));
    }
    return TResult::Ok();
}

} // namespace

void SetReleaseInstaller(TReleaseInstaller AInstaller)
{
    Installer() = std::move(AInstaller);
}

// Decodes the build setting's hex into raw key bytes.
QByteArray ProductReleaseKey()
{
    return QByteArray::fromHex(KESTRIN_RELEASE_PUBLIC_KEY);
}

TUpdateOutcome CheckForUpdate(const TUpdateContext &AContext)
{
    TBusyCursor busy;
    const TInnoPreferences &preferences = *AContext.Preferences;
    QString version;
    QString url;
    if (!QueryLatestVersion(preferences, AContext.Host, AContext.VersionText, AContext.AppBuild,
                            version, url)) {
        busy.Restore();
        UserDialogs().Error(AContext.Parent,
                            u"发生错误...\r\n\r\n请检查您的 Internet 连接，然后重试。"_s);
        return TUpdateOutcome::Failed;
    }
    busy.Restore();
    // An empty url after a successful query means there is no newer release.
    if (url.isEmpty()) {
        UserDialogs().Inform(AContext.Parent, u"您现在使用的已是最新版本。"_s);
        return TUpdateOutcome::UpToDate;
    }
    {
        TfrmUpdateAvailable offer(AContext.VersionText, version, AContext.Parent);
        if (offer.exec() != QDialog::Accepted)
            return TUpdateOutcome::UpToDate;
    }
    // The window's unsaved changes are settled before downloading; with no callback set, there is
    // nothing to settle.
    if (AContext.CheckSaveChanges && !AContext.CheckSaveChanges())
        return TUpdateOutcome::Cancelled;

    QByteArray data;
    if (DownloadFile(url, data, preferences, AContext.Parent) != QDialog::Accepted)
        return TUpdateOutcome::Cancelled;

    busy.Show();
    QString file;
    if (const TResult written = WriteRelease(AContext.TempDir, data, file); !written) {
        busy.Restore();
        UserDialogs().Error(AContext.Parent, written.ErrorText());
        return TUpdateOutcome::Failed;
    }
    // The download is freed once it is on disk. The signature is checked against the written file,
    // so the checked bytes are the ones handed to the installer.
    data.clear();
    QByteArray signature;
    // The signature comes from the release URL with ".sig" appended. A failed fetch and a bad
    // signature both take the removal path below.
    TResult verified = FetchSmall(QUrl(url + u".sig"_s), preferences, 4096, signature);
    if (verified)
        verified = VerifyReleaseSignature(file, signature, AContext.PublicKey);
    if (!verified) {
        QFile::remove(file);
        busy.Restore();
        UserDialogs().Error(AContext.Parent,
                            u"无法验证下载的更新：它没有 Kestrin 发布者的有效签名。"
                            "文件已删除，没有运行。\n\n"_s +
                                verified.ErrorText());
        return TUpdateOutcome::Failed;
    }

    Pause(2000);
    const TReleaseInstaller &installer = Installer();
    // A test's installer replaces the desktop handler. If neither takes the file, it stays on disk
    // and its path is reported.
    if (!(installer ? installer(file) : OpenWithDesktop(file))) {
        busy.Restore();
        UserDialogs().Error(AContext.Parent,
                            u"无法打开软件包安装程序。已验证的更新保存在：\n"_s + file);
        return TUpdateOutcome::Failed;
    }
    return TUpdateOutcome::HandedOver;
}

} // namespace Kestrin
