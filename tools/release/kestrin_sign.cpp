// Signs a release file for the update check: the program verifies the signature with the
// release public key before it starts what it downloaded.
//
//   kestrin_sign keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//   kestrin_sign sign SECRET_KEY_FILE RELEASE_FILE       (writes RELEASE_FILE.sig)
//   kestrin_sign verify PUBLIC_KEY_FILE RELEASE_FILE     (checks RELEASE_FILE.sig)
//
// The secret key is read from a file named on the command line, never from the command line
// itself, where every user of the machine could read it in the process list.

#include "environment/UpdateCheck.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Kestrin;

namespace {

int Fail(const QString &AText)
{
    std::fprintf(stderr, "kestrin_sign: %s\n", qPrintable(AText));
    return 1;
}

QByteArray ReadFile(const QString &APath, bool &AOk)
{
    QFile file(APath);
    AOk = file.open(QIODevice::ReadOnly);
    return AOk ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &APath, const QByteArray &ABytes, bool ASecret)
{
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (ASecret)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(ABytes) == ABytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QLatin1StringView("keygen")) {
        QByteArray publicKey;
        QByteArray secretKey;
        NewReleaseKeys(publicKey, secretKey);
        if (!WriteFile(arguments[1], secretKey, true) || !WriteFile(arguments[2], publicKey, false))
            return Fail(QStringLiteral("cannot write the key files"));
        std::printf("public key (hex, for KESTRIN_RELEASE_PUBLIC_KEY): %s\n",
                    publicKey.toHex().constData());
        return 0;
    }
    if (arguments.size() == 3 && arguments[0] == QLatin1StringView("sign")) {
        bool read = false;
        const QByteArray secretKey = ReadFile(arguments[1], read);
        if (!read)
            return Fail(QStringLiteral("cannot read the secret key file"));
        QByteArray signature;
        if (const TResult signed_ = SignRelease(arguments[2], secretKey, signature); !signed_)
            return Fail(signed_.ErrorText());
        if (!WriteFile(arguments[2] + QStringLiteral(".sig"), signature, false))
            return Fail(QStringLiteral("cannot write the signature"));
        return 0;
    }
    if (arguments.size() == 3 && arguments[0] == QLatin1StringView("verify")) {
        bool read = false;
        const QByteArray publicKey = ReadFile(arguments[1], read);
        if (!read)
            return Fail(QStringLiteral("cannot read the public key file"));
        const QByteArray signature = ReadFile(arguments[2] + QStringLiteral(".sig"), read);
        if (!read)
            return Fail(QStringLiteral("cannot read the signature"));
        if (const TResult verified = VerifyReleaseSignature(arguments[2], signature, publicKey);
            !verified)
            return Fail(verified.ErrorText());
        return 0;
    }
    return Fail(QStringLiteral(
        "usage: kestrin_sign keygen SECRET PUBLIC | sign SECRET FILE | verify PUBLIC FILE"));
}
