/*
 * Checks TCodePage on five points: mapping code page names and numbers to codec names, choosing a
 * codec from a locale, converting text both ways, and keeping bytes a codec cannot map as escape
 * code units in decoded text so that Encode restores them. Encode returns an empty optional for
 * text it cannot represent.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(CodePage, NamesAndLocales)
{
    const struct
    {
        const char *Input;
        const char *Codec;
    } names[] = {{"936", "GBK"},  {"cp1251", "windows-1251"},
                 {"gbk", "GBK"},  {"Windows-1252", "windows-1252"},
                 {"950", "Big5"}, {"utf-7", ""},
                 {"", ""}};
    // Numbers, "cp" prefixes and any letter case all normalize to one codec name. Unsupported
    // names such as utf-7, and the empty string, give an empty name.
    for (const auto &n : names)
        EXPECT_EQ(TCodePage::NormalizeCodecName(QString::fromLatin1(n.Input)),
                  QString::fromLatin1(n.Codec))
            << n.Input;

    const struct
    {
        const char *Locale;
        const char *Codec;
    } locales[] = {{"zh_CN.UTF-8", "GBK"},    {"zh_TW", "Big5"},        {"zh_HK", "Big5"},
                   {"ja_JP", "Shift_JIS"},    {"ko_KR", "windows-949"}, {"ru_RU", "windows-1251"},
                   {"pl_PL", "windows-1250"}, {"th_TH", "windows-874"}, {"vi_VN", "windows-1258"},
                   {"de_DE", "windows-1252"}, {"C", "windows-1252"}};
    // A codeset suffix after the dot is ignored, and languages outside the table, like de_DE and
    // C, fall back to windows-1252. A TCodePage built from an unknown name takes the same default.
    for (const auto &l : locales)
        EXPECT_EQ(TCodePage::CodecForLocale(QString::fromLatin1(l.Locale)),
                  QString::fromLatin1(l.Codec))
            << l.Locale;

    EXPECT_EQ(TCodePage(QStringLiteral("GBK")).WindowsCodePage(), 936);
    EXPECT_EQ(TCodePage(QStringLiteral("nonsense")).Name(), QStringLiteral("windows-1252"));
}

TEST(CodePage, DecodesAndEncodesDoubleByteText)
{
    const TCodePage gbk(QStringLiteral("GBK"));
    const QByteArray bytes("\xD6\xD0\xCE\xC4 setup"); // "中文 setup"
    EXPECT_EQ(gbk.Decode(bytes), QStringLiteral("中文 setup"));
    EXPECT_EQ(gbk.Encode(QStringLiteral("中文 setup")), bytes);
    // A character the code page lacks makes Encode return no value instead of substituting bytes.
    EXPECT_FALSE(gbk.Encode(QStringLiteral("Ελληνικά")).has_value());
}

// Bytes that a code page does not define must survive a decode/encode trip unchanged.
TEST(CodePage, UnmappedBytesRoundTrip)
{
    const struct
    {
        const char *Codec;
        QByteArray Bytes;
    } cases[] = {
        {"GBK", QByteArray("ok \x81\x20 \xFF\xD6\xD0 \x80 end")},
        {"Shift_JIS", QByteArray("\xA0\x82\xA0\xFD\xFE\xFF\x81")},
        {"Shift_JIS", QByteArray("\x1A\x1C\x7F\x82\xA0\xFF\x1C")},
        {"windows-1252", QByteArray("\x81\x8D\x8F\x90\x9D\x80\xE9")},
        {"windows-1253", QByteArray("\xAA\xD2\xFF\xC1")},
    };
    // ASSERT_TRUE stops at the first codec whose Encode refuses, since there would be no bytes to
    // compare.
    for (const auto &c : cases) {
        const TCodePage codePage(QString::fromLatin1(c.Codec));
        const QString text = codePage.Decode(c.Bytes);
        const std::optional<QByteArray> back = codePage.Encode(text);
        ASSERT_TRUE(back.has_value()) << c.Codec;
        EXPECT_EQ(*back, c.Bytes) << c.Codec;
    }
}

// Windows maps every ASCII byte to itself; ICU's Japanese converter swaps three controls.
TEST(CodePage, AsciiControlsAreThemselves)
{
    const TCodePage sjis(QStringLiteral("Shift_JIS"));
    const QByteArray controls("\x1A\x1C\x7F\x82\xA0");
    EXPECT_EQ(sjis.Decode(controls), QString::fromUtf16(u"\x1A\x1C\x7F\u3042"));
    EXPECT_EQ(sjis.Encode(QString::fromUtf16(u"\x1A\x1C\x7F\u3042")), controls);
}

TEST(CodePage, SurrogatePairIsNotAnEscape)
{
    // U+10080 is D800 DC80: its low half lies in the escape range but is a real character.
    const QString text = QString::fromUcs4(U"\U00010080");
    // The pair is an ordinary character that windows-1252 cannot hold, so Encode fails. A lone
    // DC80 counts as an escape, but the same unit after a high surrogate does not.
    EXPECT_FALSE(TCodePage(QStringLiteral("windows-1252")).Encode(text).has_value());
    EXPECT_TRUE(TCodePage::IsByteEscapeAt(QString(QChar(0xDC80)), 0));
    EXPECT_FALSE(TCodePage::IsByteEscapeAt(text, 1));
}
