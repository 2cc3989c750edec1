#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace Kestrin {

class TInnoPreferences;

// A request of the update check that sends nothing for this long, connecting included, fails.
constexpr int UpdateTimeoutMs = 3000;

// The proxy of the preferences; an empty server means a direct connection, whatever the other
// proxy settings say.
void ApplyProxy(QNetworkAccessManager &AManager, const TInnoPreferences &APreferences);
// A GET of AUrl as the update check sends it: the timeout, the accept value, and, when the
// preferences ask for basic proxy authentication, the credentials with the first request
// instead of after the proxy's refusal.
QNetworkRequest UpdateRequest(const QUrl &AUrl, const TInnoPreferences &APreferences);

// Fetches a small body (the version answer, a signature) with the event loop running but no
// user input taken: the caller's window is blocked for at most the timeout and the transfer.
// A body longer than AMaxBytes, an HTTP error status, a timeout and a network error fail.
TResult FetchSmall(const QUrl &AUrl, const TInnoPreferences &APreferences, qint64 AMaxBytes,
                   QByteArray &ABody);

// Asks the version-check page on AHost whether a build newer than AAppBuild exists. AVersion
// receives the newest version text and AUrl its installer's address, empty when there is none
// newer. An answer that is none at all (no [Kestrin] section) fails like a network error.
TResult QueryLatestVersion(const TInnoPreferences &APreferences, const QString &AHost,
                           const QString &AVersionText, int AAppBuild, QString &AVersion,
                           QString &AUrl);

} // namespace Kestrin
