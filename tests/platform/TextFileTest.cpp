#include "platform/TextFile.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Kestrin;
using namespace std::literals;

namespace {

const TCodePage &Latin()
{
    static const TCodePage codePage(QStringLiteral("windows-1252"));
    return codePage;
}

QString JoinCrLf(const QList<QString> &ALines)
{
    QString text;
    for (const QString &line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

TEST(TextFile, DetectsEncodingAndSplitsLines)
{
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        TTextEncoding Encoding;
        QList<QString> Lines;
        // The bytes are the lines in UTF-8, each ended by CR LF: an editor may take them.
        bool Utf8CrLf = false;
    } cases[] = {
        {"empty", QByteArray(), TTextEncoding::Ansi, {}, true},
        {"ascii, mixed breaks",
         QByteArray("a\r\nb\nc\rd"),
         TTextEncoding::Ansi,
         {"a", "b", "c", "d"}},
        {"final break adds no line", QByteArray("a\r\n\r\n"), TTextEncoding::Ansi, {"a", ""}, true},
        {"CR before CR LF", QByteArray("a\r\r\n"), TTextEncoding::Ansi, {"a", ""}},
        {"utf-8, CR LF", QByteArray("x=中\r\ny\r\n"), TTextEncoding::Utf8, {"x=中", "y"}, true},
        {"utf-8 without mark",
         QByteArray("[Setup]\nAppName=中文\n"),
         TTextEncoding::Utf8,
         {"[Setup]", "AppName=中文"}},
        {"utf-8 mark", QByteArray("\xEF\xBB\xBFx=é\r\n"), TTextEncoding::Utf8Bom, {"x=é"}},
        {"utf-16le",
         QByteArrayLiteral("\xFF\xFE"
                           "a\0\r\0\n\0\x2D\x4E"),
         TTextEncoding::Utf16LE,
         {"a", "中"}},
        {"utf-16be", QByteArrayLiteral("\xFE\xFF\0a\0\n\0b"), TTextEncoding::Utf16BE, {"a", "b"}},
        {"utf-16, unpaired surrogates",
         QByteArrayLiteral("\xFF\xFE\x81\xDC\x3D\xD8\x00\xDE\x00\xD8"),
         TTextEncoding::Utf16LE,
         {QString::fromUtf16(u"\uFFFD\U0001F600\uFFFD")}},
        {"legacy", QByteArray("caf\xE9\r\n"), TTextEncoding::Ansi, {"café"}},
        {"nul bytes",
         QByteArrayLiteral("a\0b\n"),
         TTextEncoding::Ansi,
         {QStringView(u"a\0b"sv).toString()}},
    };
    for (const auto &c : cases) {
        const TDecodedText text = DecodeText(c.Bytes, Latin());
        EXPECT_EQ(text.Encoding, c.Encoding) << c.Name;
        EXPECT_EQ(text.Lines, c.Lines) << c.Name;
        EXPECT_EQ(text.IsUtf8CrLf, c.Utf8CrLf) << c.Name;
    }
}

// Reading and writing back without an edit must give the same bytes, lines ending in CR LF.
TEST(TextFile, UneditedTextSavesBackByteForByte)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte.append(char(b));
    }
    const struct
    {
        const char *Name;
        const char *Codec;
        QByteArray Bytes;
    } cases[] = {
        {"legacy with undefined bytes", "windows-1252",
         QByteArray("Source: \"caf\xE9\x81\x9D.txt\"\r\n")},
        {"double-byte page", "GBK", QByteArray("AppName=\xD6\xD0\xCE\xC4\r\n\x81\r\n")},
        {"utf-8 mark, text outside the page", "windows-1252",
         QByteArray("\xEF\xBB\xBF"
                    "AppName=中文\r\n")},
        {"utf-8 without mark", "GBK", QByteArray("AppName=Ελληνικά\r\n")},
        {"arbitrary bytes", "windows-1252", everyByte + "\r\n"},
        {"arbitrary bytes, double-byte page", "GBK", everyByte + "\r\n"},
        {"invalid utf-8 after a mark, outside the page", "windows-1252",
         QByteArray("\xEF\xBB\xBF中\xC3\x28\xFF\r\n")},
    };
    for (const auto &c : cases) {
        const TCodePage codePage{QString::fromLatin1(c.Codec)};
        const TDecodedText text = DecodeText(c.Bytes, codePage);
        EXPECT_EQ(EncodeForSaving(JoinCrLf(text.Lines), text.Encoding, codePage), c.Bytes)
            << c.Name;
    }
}

TEST(TextFile, SavingRuleChoosesCodePageOrUtf8WithMark)
{
    // A marked UTF-8 file whose text fits the code page is written in the code page.
    const TDecodedText fits = DecodeText(QByteArray("\xEF\xBB\xBF"
                                                    "caf\xC3\xA9\r\n"),
                                         Latin());
    EXPECT_EQ(EncodeForSaving(JoinCrLf(fits.Lines), fits.Encoding, Latin()),
              QByteArray("caf\xE9\r\n"));
    // Text outside the code page goes out as marked UTF-8, even when it is only trailing space
    // (U+3000) that a trimmed comparison would overlook.
    const QString wide = QStringLiteral("x=中\r\n");
    EXPECT_EQ(EncodeForSaving(wide, TTextEncoding::Ansi, Latin()),
              QByteArray("\xEF\xBB\xBF") + wide.toUtf8());
    const QString ideographicSpace = QStringLiteral("x=1　\r\n");
    EXPECT_EQ(EncodeForSaving(ideographicSpace, TTextEncoding::Ansi, Latin()),
              QByteArray("\xEF\xBB\xBF") + ideographicSpace.toUtf8());
    // Code-page bytes that open like a byte-order mark would read back as UTF-16: such a text
    // goes out as marked UTF-8 and reads back as it was.
    const QString markLike = QStringLiteral("ÿþx\r\n");
    const QByteArray saved = EncodeForSaving(markLike, TTextEncoding::Ansi, Latin());
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(DecodeText(saved, Latin()).Lines, QList<QString>{QStringLiteral("ÿþx")});
    // So does a text whose code-page bytes are valid UTF-8: "Ã©" is C3 A9 in windows-1252.
    const QString utf8Like = QStringLiteral("Ã©\r\n");
    const QByteArray kept = EncodeForSaving(utf8Like, TTextEncoding::Ansi, Latin());
    EXPECT_EQ(DecodeText(kept, Latin()).Lines, QList<QString>{QStringLiteral("Ã©")});
    // A UTF-16 file is written by the same rule.
    EXPECT_EQ(EncodeForSaving(QStringLiteral("a\r\n"), TTextEncoding::Utf16LE, Latin()),
              QByteArray("a\r\n"));
}

TEST(TextFile, ByteOrderMarkCharacterInsideTheTextIsKept)
{
    // Only the file's first mark is a mark: a U+FEFF opening a later line, or right after the
    // mark, is text and must survive reading and saving.
    const QList<QString> lines{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF中")};
    QByteArray utf16 = QByteArrayLiteral("\xFF\xFE");
    for (const QString &line : lines) {
        const QString withBreak = line + QStringLiteral("\r\n");
        utf16.append(reinterpret_cast<const char *>(withBreak.utf16()), withBreak.size() * 2);
    }
    const TDecodedText read = DecodeText(utf16, Latin());
    EXPECT_EQ(read.Lines, lines);
    const QByteArray saved = EncodeForSaving(JoinCrLf(read.Lines), read.Encoding, Latin());
    EXPECT_EQ(DecodeText(saved, Latin()).Lines, lines);
}

TEST(TextFile, OddInputDecodesWithoutCrash)
{
    const QByteArray inputs[] = {
        QByteArrayLiteral("\xFF\xFE"
                          "a"),                // odd-length UTF-16
        QByteArrayLiteral("\xFE\xFF\xD8\x00"), // lone surrogate
        QByteArrayLiteral("\xEF\xBB\xBF\xF4\x90\x80\x80\xC0\xAF"),
        QByteArray(10'000'000, 'x'), // one very long line
        QByteArray(100'000, '\r'),   // CR-only line breaks
    };
    for (const QByteArray &bytes : inputs) {
        const TDecodedText text = DecodeText(bytes, Latin());
        EXPECT_LE(text.Lines.size(), bytes.size());
    }
    EXPECT_EQ(DecodeText(QByteArray(100'000, '\r'), Latin()).Lines.size(), 100'000);
}

TEST(TextFile, AtomicWriteKeepsPermissionsAndReportsErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.iss"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "new\r\n").IsOk());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new\r\n"));
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

    const TResult failed = WriteFileAtomically(dir.filePath(QStringLiteral("missing/x.iss")), "x");
    EXPECT_FALSE(failed.IsOk());
    EXPECT_FALSE(failed.ErrorText().isEmpty());

    TDecodedText text;
    const TResult unreadable =
        ReadTextFile(dir.filePath(QStringLiteral("nope.iss")), Latin(), text);
    EXPECT_FALSE(unreadable.IsOk());
    EXPECT_FALSE(unreadable.ErrorText().isEmpty());
}

// Room made ahead is read into when it holds the file; too small or absent, the file is read
// as always. Either way the text is the same.
TEST(TextFile, ReadsIntoRoomMadeAhead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.iss"));
    const QByteArray bytes = "[Setup]\r\nAppName=Ä\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    for (const qsizetype room :
         {qsizetype(0), bytes.size() - 1, bytes.size(), bytes.size() + 100}) {
        QByteArray buffer;
        buffer.reserve(room);
        const char *roomData = buffer.constData();
        TDecodedText text;
        ASSERT_TRUE(ReadTextFile(path, Latin(), text, false, std::move(buffer)).IsOk()) << room;
        EXPECT_EQ(text.Lines,
                  (QList<QString>{QStringLiteral("[Setup]"), QStringLiteral("AppName=Ä")}))
            << room;
        EXPECT_EQ(text.Utf8CrLf, bytes) << room;
        EXPECT_EQ(text.Utf8CrLf.constData() == roomData, room >= bytes.size()) << room;
    }
}
