/*
 * Reads the version-check answer, picks a newer installer's address by build number, builds the
 * check request, and signs and verifies files with libsodium's multi-part Ed25519 calls.
 * ReadVersionAnswer produces the TVersionAnswer that NewerReleaseUrl judges. Signing and verifying
 * share HashFile, which streams a file into a crypto_sign_state that crypto_sign_init has just
 * prepared. Each entry point calls sodium_init itself, so they need no call order. The release
 * tool pairs NewReleaseKeys with SignRelease, and the client checks that output with
 * VerifyReleaseSignature.
 */
#include "environment/UpdateCheck.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QUrlQuery>

#include <sodium.h>

namespace Kestrin {

namespace {

// Runs the file's bytes through AState in pieces.
TResult HashFile(const QString &AFile, crypto_sign_state &AState)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::Fail(QStringLiteral("无法读取文件 %1：%2").arg(AFile, file.errorString()));
    // One mebibyte per read keeps memory use flat however large the file is; Qt::Uninitialized
    // skips zero-filling a buffer that each read overwrites.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0)
            return TResult::Fail(
                QStringLiteral("无法读取文件 %1：%2").arg(AFile, file.errorString()));
        // read returns 0 at end of file, so an empty file feeds nothing to the state and still
        // succeeds.
        if (read == 0)
            return TResult::Ok();
        // Only the bytes just read go in, so a short last piece adds no stale bytes from the piece
        // before it.
        crypto_sign_update(&AState, reinterpret_cast<const unsigned char *>(piece.constData()),
                           quint64(read));
    }
}

} // namespace

TVersionAnswer ReadVersionAnswer(const QByteArray &ABody)
{
    TIniFile ini;
    ini.SetLines(QString::fromUtf8(ABody).split(QLatin1Char('\n')));
    TVersionAnswer answer;
    answer.HasSection = ini.HasSection(u"Kestrin");
    // A missing build gives -1, and AAppBuild < -1 is false for any nonnegative build, so such an
    // answer yields no address.
    answer.Build = ini.ReadInteger(u"Kestrin", u"build", -1);
    answer.Version = ini.ReadString(u"Kestrin", u"version").trimmed();
    answer.Url = ini.ReadString(u"Kestrin", u"url").trimmed();
    return answer;
}

QString NewerReleaseUrl(const TVersionAnswer &AAnswer, int AAppBuild)
{
    // Example: app build 120 with answer build 125 returns Url; 125 with 125, or an older answer,
    // returns an empty string.
    return AAppBuild < AAnswer.Build ? AAnswer.Url : QString();
}

QUrl VersionCheckUrl(const QString &AHost, const QString &AVersionText)
{
    QUrl url(AHost);
    // setPath replaces any path AHost carries, so the request always targets this page.
    url.setPath(QStringLiteral("/download/version.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), AVersionText);
    url.setQuery(query);
    return url;
}

void NewReleaseKeys(QByteArray &APublicKey, QByteArray &ASecretKey)
{
    // sodium_init returns 0 on first start and 1 when already started; only a negative value is
    // failure, and no key pair can be made without the library.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    APublicKey.resize(ReleasePublicKeyBytes);
    ASecretKey.resize(ReleaseSecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(APublicKey.data()),
                        reinterpret_cast<unsigned char *>(ASecretKey.data()));
}

TResult VerifyReleaseSignature(const QString &AFile, const QByteArray &ASignature,
                               const QByteArray &APublicKey)
{
    if (sodium_init() < 0)
        return TResult::Fail(QStringLiteral("无法初始化签名校验。"));
    // Sizes are checked before the file is read, so the raw pointers passed below never reach past
    // either buffer.
    if (ASignature.size() != ReleaseSignatureBytes || APublicKey.size() != ReleasePublicKeyBytes)
        return TResult::Fail(QStringLiteral("更新的签名无效。"));
    crypto_sign_state state;
    crypto_sign_init(&state);
    // A file that cannot be read fails with the file's error text, not the signature message.
    if (const TResult read = HashFile(AFile, state); !read)
        return read;
    auto *signature = reinterpret_cast<unsigned char *>(const_cast<char *>(ASignature.constData()));
    // crypto_sign_final_verify returns 0 only when the signature matches the streamed bytes under
    // this key.
    if (crypto_sign_final_verify(&state, signature,
                                 reinterpret_cast<const unsigned char *>(APublicKey.constData())) !=
        0)
        return TResult::Fail(QStringLiteral("更新的签名无效。"));
    return TResult::Ok();
}

TResult SignRelease(const QString &AFile, const QByteArray &ASecretKey, QByteArray &ASignature)
{
    if (sodium_init() < 0)
        return TResult::Fail(QStringLiteral("无法初始化签名。"));
    if (ASecretKey.size() != ReleaseSecretKeyBytes)
        return TResult::Fail(QStringLiteral("签名密钥的长度不对。"));
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (const TResult read = HashFile(AFile, state); !read)
        return read;
    // ASignature is resized only after the whole file was read, so a read failure leaves the
    // caller's buffer as it was.
    ASignature.resize(ReleaseSignatureBytes);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(ASignature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(ASecretKey.constData()));
    return TResult::Ok();
}

} // namespace Kestrin
