/*
 * Tests the update check against fixed inputs. Each parameter row's answer body goes through
 * ReadVersionAnswer, and the result goes to NewerReleaseUrl, with the running build fixed at 78.
 * VersionCheckUrl is checked to append the version text as a query. The signature test writes a
 * release file and signs it with a freshly generated key pair. It then reverifies after each
 * change to the key, signature, file or path, and only the untouched case may pass.
 */
#include "environment/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// One row per answer body, giving the parsed build, the address offered to build 78 and whether
// the section was found; the letters and huge rows, and rows without the section, expect build -1.
struct TAnswerCase
{
    const char *Name;
    QByteArray Body;
    int Build;
    QString Url; // what a program of build 78 is offered
    // Defaults to true, so only the other section and garbage rows set it to false.
    bool IsAnswer = true;
};

class VersionAnswerTest : public ::testing::TestWithParam<TAnswerCase>
{
};

// Only build 79 with an url gets an address: same (78) is not newer, and no address (80) has
// nothing to offer.
TEST_P(VersionAnswerTest, OnlyANewerBuildWithAnAddressIsOffered)
{
    const TAnswerCase &row = GetParam();
    const TVersionAnswer answer = ReadVersionAnswer(row.Body);
    EXPECT_EQ(answer.Build, row.Build);
    EXPECT_EQ(answer.HasSection, row.IsAnswer);
    EXPECT_EQ(NewerReleaseUrl(answer, 78), row.Url);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswerTest,
    ::testing::Values(
        TAnswerCase{
            "same", "[Kestrin]\nbuild=78\nversion=1.0.0.0078\nurl=https://h/k.deb\n", 78, {}},
        TAnswerCase{"newer", "[Kestrin]\r\nbuild=79\r\nurl=https://h/k.deb\r\n", 79,
                    QStringLiteral("https://h/k.deb")},
        TAnswerCase{"letters", "[Kestrin]\nbuild=abc\nurl=https://h/k.deb\n", -1, {}},
        TAnswerCase{"huge", "[Kestrin]\nbuild=99999999999999999999\nurl=https://h/k.deb\n", -1, {}},
        TAnswerCase{"negative", "[Kestrin]\nbuild=-5\nurl=https://h/k.deb\n", -5, {}},
        TAnswerCase{"no address", "[Kestrin]\nbuild=80\n", 80, {}},
        TAnswerCase{"other section", "[Other]\nbuild=80\nurl=https://h/k.deb\n", -1, {}, false},
        TAnswerCase{"garbage", QByteArray("\x00\xff<html>", 8), -1, {}, false}),
    [](const auto &AInfo) {
        // Spaces and other non-alphanumeric characters become underscores, so "no address" runs as
        // no_address.
        std::string name = AInfo.param.Name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(VersionCheckUrl, CarriesTheVersionText)
{
    EXPECT_EQ(
        VersionCheckUrl(QStringLiteral("https://kestrin.example"), QStringLiteral("1.0.0.0078"))
            .toString(),
        QStringLiteral("https://kestrin.example/download/version.php?version=1.0.0.0078"));
}

// Only the file the release key signed passes: not a changed or cut file, not another key's
// signature, not a missing or short one.
TEST(ReleaseSignature, OnlyTheSignedFilePasses)
{
    QTemporaryDir dir;
    const QString release = dir.filePath(QStringLiteral("kestrin.deb"));
    // 3 * 1048576 + 17 = 3145745 bytes, so the size is not a round number; byte 12345 is set to
    // 'x' so the content is not all one character.
    QByteArray bytes(3 * (1 << 20) + 17, 'k');
    bytes[12345] = 'x';
    const auto write = [&release](const QByteArray &ABytes) {
        QFile file(release);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
    };
    write(bytes);
    QByteArray publicKey;
    QByteArray secretKey;
    NewReleaseKeys(publicKey, secretKey);
    QByteArray signature;
    ASSERT_TRUE(SignRelease(release, secretKey, signature).IsOk());
    ASSERT_EQ(signature.size(), ReleaseSignatureBytes);
    EXPECT_TRUE(VerifyReleaseSignature(release, signature, publicKey).IsOk());

    QByteArray otherPublic;
    QByteArray otherSecret;
    NewReleaseKeys(otherPublic, otherSecret);
    EXPECT_FALSE(VerifyReleaseSignature(release, signature, otherPublic).IsOk());
    // A signature cut to its first 63 bytes, an empty one and one with a single flipped bit must
    // each fail.
    EXPECT_FALSE(VerifyReleaseSignature(release, signature.left(63), publicKey).IsOk());
    EXPECT_FALSE(VerifyReleaseSignature(release, QByteArray(), publicKey).IsOk());
    QByteArray flipped = signature;
    flipped[0] = char(flipped[0] ^ 1);
    EXPECT_FALSE(VerifyReleaseSignature(release, flipped, publicKey).IsOk());
    QByteArray tampered = bytes;
    // The changed byte sits past the 2 MiB mark, so this only fails if verification reads that far
    // into the file.
    tampered[2 * (1 << 20)] = 'y';
    write(tampered);
    EXPECT_FALSE(VerifyReleaseSignature(release, signature, publicKey).IsOk());
    write(bytes.left(bytes.size() - 1));
    EXPECT_FALSE(VerifyReleaseSignature(release, signature, publicKey).IsOk());
    EXPECT_FALSE(
        VerifyReleaseSignature(dir.filePath(QStringLiteral("missing")), signature, publicKey)
            .IsOk());
}

} // namespace
