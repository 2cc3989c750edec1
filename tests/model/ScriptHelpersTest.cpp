/*
 * Checks the free helper functions of the script model: header and comment recognition, list
 * tidying and splitting, unquoting, mapping property states to check states, version text, and
 * reading one message from a language file. Each test compares fixed inputs with literal results
 * and needs no shared setup.
 */
#include "model/ScriptHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(ScriptHelpers, LineClassification)
{
    // MatchesFiles is asked only of headers. The rows show that case, leading blanks and a
    // trailing comment do not matter, while a missing bracket or extra letters do.
    const struct
    {
        const char *Line;
        bool Header;
        bool Comment;
        bool MatchesFiles;
    } cases[] = {
        {"[Files]", true, false, true},     {"  [files]  ; comment", true, false, true},
        {"\t[FILES]", true, false, true},   {"[FilesX]", true, false, false},
        {"[Files", true, false, false},     {"[Dirs]", true, false, false},
        {" ; [Files]", false, true, false}, {"Source: x", false, false, false},
        {"   ", false, false, false},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.Line);
        EXPECT_EQ(IsSectionHeader(line), c.Header) << c.Line;
        EXPECT_EQ(IsCommentLine(line), c.Comment) << c.Line;
        EXPECT_EQ(IsSectionHeader(line) && HeaderMatches(line, u"[Files]"), c.MatchesFiles)
            << c.Line;
    }
}

TEST(ScriptHelpers, ListFunctions)
{
    QList<QString> lines{"", "text", " ", "more"};
    // With true only empty strings go and " " stays; with false, whitespace-only lines go too.
    RemoveBlankLines(lines, true);
    EXPECT_EQ(lines, (QList<QString>{"text", " ", "more"}));
    RemoveBlankLines(lines, false);
    EXPECT_EQ(lines, (QList<QString>{"text", "more"}));

    QList<QString> words{"a", "  ", "b"};
    EXPECT_EQ(JoinDelimited(words, u' '), QStringLiteral("a b"));
    // The blank word is also removed from the list passed in, not just left out of the result.
    EXPECT_EQ(words, (QList<QString>{"a", "b"}));

    QList<QString> pieces{"stale"};
    // The stale item shows the output is cleared first. " a  b" keeps one empty piece for the
    // leading blank and another for the doubled one.
    SplitDelimited(QString(), pieces, u' ');
    EXPECT_TRUE(pieces.isEmpty());
    SplitDelimited(QStringLiteral(" a  b"), pieces, u' ');
    EXPECT_EQ(pieces, (QList<QString>{"", "a", "", "b"}));

    // Outer quotes are stripped and each doubled quote inside becomes one.
    EXPECT_EQ(UnquoteValue(u"\"x \"\"y\"\"\""), QStringLiteral("x \"y\""));
}

TEST(ScriptHelpers, PropertyStates)
{
    for (TInnoPropertyState state : {psSelected, psUnselected, psBoth})
        EXPECT_EQ(CheckStateToPropertyState(PropertyStateToCheckState(state)), state);
    EXPECT_EQ(PropertyStateToCheckState(psBoth), Qt::PartiallyChecked);
    EXPECT_EQ(PropertyStateToCheckState(psSelected), Qt::Checked);
}

TEST(ScriptHelpers, VersionText)
{
    // The build is padded to four digits, so 45 becomes 0045, while 12345 is written in full.
    EXPECT_EQ(FormatAppVersion(1, 2, 3, 45), QStringLiteral("1.2.3.0045"));
    EXPECT_EQ(FormatAppVersion(1, 0, 0, 12345), QStringLiteral("1.0.0.12345"));
    int major = -1, minor = -1, release = -1, build = -1;
    GetAppVersion(major, minor, release, build);
    EXPECT_EQ(GetAppVersionText(), FormatAppVersion(major, minor, release, build));
    EXPECT_GE(major, 0);
    EXPECT_GE(build, 0);
}

TEST(ScriptHelpers, ReadLanguageMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.isl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF; comment\r\n[LangOptions]\r\nLanguageName=English\r\n[Messages]\r\n"
               "SetupAppTitle=Setup\r\nExitSetupMessage=Setup is not complete.%n%nExit Setup?\r\n");
    file.close();

    // The key is matched regardless of case but only under [Messages], so LanguageName under
    // [LangOptions] gives an empty string, as does a missing file; %n becomes CR LF.
    EXPECT_EQ(ReadLanguageMessage(QStringLiteral("exitsetupmessage"), path),
              QStringLiteral("Setup is not complete.\r\n\r\nExit Setup?"));
    EXPECT_EQ(ReadLanguageMessage(QStringLiteral("LanguageName"), path), QString());
    EXPECT_EQ(ReadLanguageMessage(QStringLiteral("SetupAppTitle"),
                                  dir.filePath(QStringLiteral("none.isl"))),
              QString());
}
