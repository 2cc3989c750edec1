/*
 * Fetches small update-check bodies over HTTP through the proxy the preferences name, and turns
 * the version page's answer into a version text and an installer address. QueryLatestVersion
 * builds the URL and calls FetchSmall. FetchSmall creates a network manager per call, configured
 * by ApplyProxy, and a request from UpdateRequest; QueryLatestVersion then parses the body and
 * checks the address. Basic proxy credentials go either on the proxy (https tunnels) or on the
 * request (plain http), chosen by the URL's scheme.
 */
#include "environment/UpdateNetwork.h"

#include "environment/TInnoPreferences.h"
#include "environment/UpdateCheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace Kestrin {

namespace {

QByteArray BasicCredentials(const TInnoPreferences &APreferences)
{
    // Example: user "u" with password "p" encodes "u:p" and gives "Basic dTpw".
    return "Basic " +
           (APreferences.ProxyUsername + u':' + APreferences.ProxyPassword).toUtf8().toBase64();
}

bool UsesProxy(const TInnoPreferences &APreferences)
{
    // A server made only of blanks counts as none.
    return !APreferences.ProxyServer.trimmed().isEmpty();
}

} // namespace

void ApplyProxy(QNetworkAccessManager &AManager, const TInnoPreferences &APreferences)
{
    if (!UsesProxy(APreferences)) {
        AManager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    // std::clamp keeps an out-of-range port from wrapping in the quint16 cast: 70000 becomes 65535
    // and -1 becomes 0.
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, APreferences.ProxyServer.trimmed(),
                        quint16(std::clamp(APreferences.ProxyPort, 0, 65535)),
                        APreferences.ProxyUsername, APreferences.ProxyPassword);
    // A tunnel to an https host is opened with CONNECT, which carries the proxy's own headers.
    if (APreferences.ProxyBasicAuth)
        proxy.setRawHeader("Proxy-Authorization", BasicCredentials(APreferences));
    AManager.setProxy(proxy);
}

QNetworkRequest UpdateRequest(const QUrl &AUrl, const TInnoPreferences &APreferences)
{
    QNetworkRequest request(AUrl);
    // The reply fails when no data moves for this long, and FetchSmall reports that as an error.
    request.setTransferTimeout(UpdateTimeoutMs);
    request.setRawHeader("Accept", "text/html, */*");
    // A plain http request goes to the proxy itself, with the request's headers.
    if (UsesProxy(APreferences) && APreferences.ProxyBasicAuth &&
        AUrl.scheme().compare(u"http", Qt::CaseInsensitive) == 0)
        request.setRawHeader("Proxy-Authorization", BasicCredentials(APreferences));
    return request;
}

TResult FetchSmall(const QUrl &AUrl, const TInnoPreferences &APreferences, qint64 AMaxBytes,
                   QByteArray &ABody)
{
    ABody.clear();
    QNetworkAccessManager manager;
    ApplyProxy(manager, APreferences);
    QNetworkReply *reply = manager.get(UpdateRequest(AUrl, APreferences));
    bool tooLong = false;
    QEventLoop loop;
    // Chunks are appended as they arrive, so an overlong body is cut off early instead of after
    // the whole transfer; abort finishes the reply, which quits the loop.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        ABody += reply->readAll();
        if (ABody.size() > AMaxBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished would never emit finished again, so the loop would wait forever.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After an abort the rest is dropped; otherwise data that arrived after the last readyRead is
    // collected here.
    if (!tooLong)
        ABody += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // tooLong is tested before the error because the abort itself sets an error that would
    // otherwise be reported; the size is rechecked because the final readAll can push the body
    // past the limit.
    if (tooLong || ABody.size() > AMaxBytes) {
        ABody.clear();
        return TResult::Fail(QStringLiteral("服务器的回答过长。"));
    }
    // ABody is cleared on every failure, so callers never see a partial body.
    if (error != QNetworkReply::NoError) {
        ABody.clear();
        return TResult::Fail(errorText);
    }
    return TResult::Ok();
}

TResult QueryLatestVersion(const TInnoPreferences &APreferences, const QString &AHost,
                           const QString &AVersionText, int AAppBuild, QString &AVersion,
                           QString &AUrl)
{
    AVersion.clear();
    AUrl.clear();
    QByteArray body;
    // The answer is a few lines; anything much longer is not one.
    constexpr qint64 MaxAnswerBytes = 64 * 1024;
    if (const TResult fetched =
            FetchSmall(VersionCheckUrl(AHost, AVersionText), APreferences, MaxAnswerBytes, body);
        !fetched)
        return fetched;
    const TVersionAnswer answer = ReadVersionAnswer(body);
    if (!answer.HasSection)
        return TResult::Fail(QStringLiteral("服务器的回答不是版本信息。"));
    // An empty result means no newer build; it skips the address check below and returns Ok with
    // an empty AUrl.
    const QString url = NewerReleaseUrl(answer, AAppBuild);
    // The address comes from the network: it may name a web address and nothing else (not a
    // file of this machine, say).
    const QUrl release(url, QUrl::StrictMode);
    if (!url.isEmpty() && (!release.isValid() || release.host().isEmpty() ||
                           (release.scheme() != u"https" && release.scheme() != u"http")))
        return TResult::Fail(QStringLiteral("服务器的回答中的下载地址无效。"));
    // Outputs are set only here, so every failure leaves both cleared.
    AVersion = answer.Version;
    AUrl = url;
    return TResult::Ok();
}

} // namespace Kestrin
