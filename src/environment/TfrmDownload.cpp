#include "environment/TfrmDownload.h"

#include "environment/UpdateNetwork.h"
#include "widgets/TUserDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmDownload::TfrmDownload(const QUrl &AUrl, const TInnoPreferences &APreferences, qint64 AMaxBytes,
                           QWidget *AParent)
    : QDialog(AParent),
      FUrl(AUrl),
      FPreferences(APreferences),
      FMaxBytes(AMaxBytes),
      FManager(new QNetworkAccessManager(this)),
      FProgress(new QProgressBar(this)),
      FStatus(new QLabel(this))
{
    setObjectName(u"frmDownload"_s);
    setWindowTitle(u"正在下载... 请稍候..."_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FProgress->setObjectName(u"ProgressBar1"_s);
    FProgress->setRange(0, 0); // busy until the length is known
    FProgress->setTextVisible(false);
    FStatus->setTextFormat(Qt::PlainText);
    FStatus->setWordWrap(true);
    FStatus->setText(FUrl.toDisplayString());
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDownload::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addWidget(FStatus);
    layout->addWidget(FProgress);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

TfrmDownload::~TfrmDownload()
{
    Stop();
}

void TfrmDownload::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    // The window is on the screen before the first byte is asked for.
    QTimer::singleShot(100, this, &TfrmDownload::Start);
}

void TfrmDownload::Start()
{
    if (!isVisible())
        return; // closed before the transfer began
    ApplyProxy(*FManager, FPreferences);
    FReply = FManager->get(UpdateRequest(FUrl, FPreferences));
    // Without a limit the transfer thread gathers whatever arrives while the window is busy and
    // hands it over in pieces of tens of megabytes: the bar would stand still between them.
    FReply->setReadBufferSize(1 << 20);
    connect(FReply, &QNetworkReply::readyRead, this, &TfrmDownload::Received);
    connect(FReply, &QNetworkReply::downloadProgress, this, &TfrmDownload::Progress);
    connect(FReply, &QNetworkReply::finished, this, &TfrmDownload::Finished);
}

void TfrmDownload::Received()
{
    const qint64 announced = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // Growing by doubling would copy tens of megabytes at a time, with the window deaf meanwhile.
    if (FData.isEmpty() && announced > 0 && announced <= FMaxBytes)
        FData.reserve(announced);
    FData += FReply->readAll();
    if (FData.size() > FMaxBytes || (announced > 0 && FData.size() > announced)) {
        Fail(u"下载的数据比服务器宣布的大小或允许的大小更大，已放弃。"_s);
        return;
    }
    // The reply's own progress signal comes at most every 100 ms and only with new data, so
    // the bar follows every piece that arrives.
    Progress(FData.size(), announced);
}

void TfrmDownload::Progress(qint64 AReceived, qint64 ATotal)
{
    if (ATotal > 0 && FProgress->maximum() != int(std::min<qint64>(ATotal, INT_MAX))) {
        FProgress->setRange(0, int(std::min<qint64>(ATotal, INT_MAX)));
        FProgress->setTextVisible(true);
    }
    if (ATotal > 0) {
        FProgress->setValue(int(std::min<qint64>(AReceived, INT_MAX)));
        constexpr double MB = 1024.0 * 1024.0;
        FProgress->setFormat(u"%p%  (%1 / %2 MB)"_s.arg(double(AReceived) / MB, 0, 'f', 1)
                                 .arg(double(ATotal) / MB, 0, 'f', 1));
    }
}

void TfrmDownload::Finished()
{
    if (!FReply)
        return;
    QNetworkReply *reply = std::exchange(FReply, nullptr);
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        FData.clear();
        FStatus->setText(u"下载失败："_s + reply->errorString());
        UserDialogs().Error(this, u"下载失败："_s + reply->errorString());
        return;
    }
    FData += reply->readAll();
    accept();
}

void TfrmDownload::Fail(const QString &AText)
{
    Stop();
    FStatus->setText(AText);
    UserDialogs().Error(this, AText);
}

void TfrmDownload::Stop()
{
    FData.clear();
    if (QNetworkReply *reply = std::exchange(FReply, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TfrmDownload::reject()
{
    Stop();
    QDialog::reject();
}

int DownloadFile(const QString &AUrl, QByteArray &AData, const TInnoPreferences &APreferences,
                 QWidget *AParent, qint64 AMaxBytes)
{
    TfrmDownload download(QUrl(AUrl), APreferences, AMaxBytes, AParent);
    const int result = download.exec();
    AData = result == QDialog::Accepted ? download.Data() : QByteArray();
    return result;
}

} // namespace Kestrin
