/*
 * Seals and opens short text values with libsodium's secretbox. The key is a per-user random
 * secret kept on disk, hashed with the machine id. SealingKey builds the key through UserSecret on
 * each call, and both public functions wipe it after use; ProtectText may create the secret, while
 * UnprotectText never does. The stored form is the marker followed by the Base64 of the nonce,
 * then the MAC and the ciphertext.
 */
#include "platform/DataProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <array>

namespace Kestrin {

namespace {

constexpr QStringView Marker = u"kestrin-protected:";
using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

QString KeyFile()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Kestrin/secret.key");
}

// The per-user secret, made on first use; with ACreate false a missing one is an error.
bool UserSecret(QByteArray &ASecret, bool ACreate)
{
    const QString path = KeyFile();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        ASecret = file.readAll();
        // A key file of any other length counts as a failure and is not replaced.
        return ASecret.size() == crypto_secretbox_KEYBYTES;
    }
    if (!ACreate || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    ASecret.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(ASecret.data(), size_t(ASecret.size()));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets owner-only permissions before the secret is written, and commit
    // moves it into place only if writing succeeded.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(ASecret);
    return out.commit();
}

// The user's secret mixed with the machine id, so a copied key file alone does not suffice.
bool SealingKey(TKey &AKey, bool ACreate)
{
    // sodium_init must succeed before randombytes_buf or crypto_generichash are used, and it may
    // be called more than once.
    if (sodium_init() < 0)
        return false;
    QByteArray secret;
    if (!UserSecret(secret, ACreate))
        return false;
    QFile machineId(QStringLiteral("/etc/machine-id"));
    const QByteArray machine =
        machineId.open(QIODevice::ReadOnly) ? machineId.readAll().trimmed() : QByteArray();
    // Hashes the machine id with the secret as the hash key. Without /etc/machine-id the hash
    // input is empty and the key rests on the secret alone.
    crypto_generichash(
        AKey.data(), AKey.size(), reinterpret_cast<const unsigned char *>(machine.constData()),
        size_t(machine.size()), reinterpret_cast<const unsigned char *>(secret.constData()),
        size_t(secret.size()));
    sodium_memzero(secret.data(), size_t(secret.size()));
    return true;
}

} // namespace

bool IsProtectedText(QStringView AValue)
{
    return AValue.startsWith(Marker);
}

QString ProtectText(const QString &AText)
{
    TKey key{};
    if (!SealingKey(key, true))
        return {};
    const QByteArray clear = AText.toUtf8();
    // The layout is the nonce, then the MAC, then a ciphertext the same length as the UTF-8 clear
    // text.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                          clear.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(clear.constData()),
                          size_t(clear.size()), nonce, key.data());
    sodium_memzero(key.data(), key.size());
    return Marker.toString() + QString::fromLatin1(sealed.toBase64());
}

QString UnprotectText(const QString &AValue)
{
    if (!IsProtectedText(AValue))
        return {};
    const QByteArray sealed =
        QByteArray::fromBase64(QStringView(AValue).sliced(Marker.size()).toLatin1());
    // This check comes before the size subtraction below, so a short or damaged value gives an
    // empty result instead of a negative length.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    TKey key{};
    // ACreate is false because a fresh secret could never open an older value, so a missing key
    // file just fails.
    if (!SealingKey(key, false))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray clear(sealed.size() -
                         qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES),
                     Qt::Uninitialized);
    const bool opened =
        crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
            size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce, key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    return opened ? QString::fromUtf8(clear) : QString();
}

} // namespace Kestrin
