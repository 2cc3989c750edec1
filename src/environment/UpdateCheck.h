#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Kestrin {

// What the version-check page answers, read as an ini text with a [Kestrin] section.
struct TVersionAnswer
{
    // False for a body that is no answer at all (an error page of a captive portal, say), which
    // must not pass for "no newer release".
    bool HasSection = false;
    // The newest release's build number; -1 when missing, no number or out of range.
    int Build = -1;
    // Shown to the user only.
    QString Version;
    // The newest release's installer.
    QString Url;
};

TVersionAnswer ReadVersionAnswer(const QByteArray &ABody);

// The installer's address when the answer names a newer build than AAppBuild; only build
// numbers are compared. Empty when there is none newer or no address.
QString NewerReleaseUrl(const TVersionAnswer &AAnswer, int AAppBuild);

// The version-check request on AHost (a setting of the build, "https://host"):
// /download/version.php?version=<the current version text>.
QUrl VersionCheckUrl(const QString &AHost, const QString &AVersionText);

// Downloaded code is started only when it carries a valid Ed25519 signature by the release key:
// the signature covers the file's bytes (hashed in one pass with the pre-hashed variant, so
// that large files are never held in memory) and is stored as the 64 bytes of the signature.
constexpr int ReleaseSignatureBytes = 64;
constexpr int ReleasePublicKeyBytes = 32;
constexpr int ReleaseSecretKeyBytes = 64;

// A new release key pair, for the release tool.
void NewReleaseKeys(QByteArray &APublicKey, QByteArray &ASecretKey);
TResult VerifyReleaseSignature(const QString &AFile, const QByteArray &ASignature,
                               const QByteArray &APublicKey);
TResult SignRelease(const QString &AFile, const QByteArray &ASecretKey, QByteArray &ASignature);

} // namespace Kestrin
