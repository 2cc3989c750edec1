#pragma once

#include <QByteArray>
#include <QDialog>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

namespace Kestrin {

class TInnoPreferences;

// A release is a package of a few tens of megabytes; a body beyond this is no release.
constexpr qint64 MaxReleaseBytes = 512LL * 1024 * 1024;

// "正在下载... 请稍候...": downloads one file into memory with a progress bar. It closes with
// OK once the whole body has arrived; closing it or Cancel stops the transfer and keeps
// nothing. A failed transfer is reported and the window stays open until it is closed.
class TfrmDownload : public QDialog
{
    Q_OBJECT
public:
    TfrmDownload(const QUrl &AUrl, const TInnoPreferences &APreferences,
                 qint64 AMaxBytes = MaxReleaseBytes, QWidget *AParent = nullptr);
    ~TfrmDownload() override;

    const QByteArray &Data() const { return FData; }
    QProgressBar *ProgressBar() const { return FProgress; }

    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Start();
    void Received();
    void Progress(qint64 AReceived, qint64 ATotal);
    void Finished();
    void Fail(const QString &AText);
    void Stop();

    QUrl FUrl;
    const TInnoPreferences &FPreferences;
    qint64 FMaxBytes;
    QNetworkAccessManager *FManager;
    QNetworkReply *FReply = nullptr;
    QProgressBar *FProgress;
    QLabel *FStatus;
    QByteArray FData;
    bool FStarted = false;
};

// Downloads AUrl into AData through TfrmDownload, shown modally. Accepted only when the whole
// body arrived; otherwise AData is left empty.
int DownloadFile(const QString &AUrl, QByteArray &AData, const TInnoPreferences &APreferences,
                 QWidget *AParent, qint64 AMaxBytes = MaxReleaseBytes);

} // namespace Kestrin
