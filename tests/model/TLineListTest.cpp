/*
 * Checks TLineList, whose lines may each carry a link pointer that travels with its line through
 * edits. Its OnChange fires on edits, and its name=value lookup ignores case and must not serve a
 * stored answer after any change.
 */
#include "model/TLineList.h"

#include "TestEntry.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(LineList, LinksFollowTheirLines)
{
    TLineList lines;
    int changes = 0;
    lines.OnChange = [&] { ++changes; };
    lines.SetText(u"a\r\nb\nc");
    EXPECT_EQ(changes, 1);
    TTestEntry b, c;
    lines.SetLink(1, &b);
    lines.SetLink(2, &c);
    // Trace: inserting at 0 gives new,a,b,c, so b's link moves to 2. Replace keeps the link, and
    // Exchange swaps links along with text. After Delete(2), InsertLines and DeleteLines the list
    // is y,a,B, with b still linked at 2.
    lines.Insert(0, QStringLiteral("new"));
    EXPECT_EQ(lines.Link(2), &b);
    EXPECT_EQ(lines.Link(0), nullptr);
    lines.Replace(2, QStringLiteral("B"));
    EXPECT_EQ(lines.Link(2), &b);
    lines.Exchange(2, 3);
    EXPECT_EQ(lines.Link(2), &c);
    EXPECT_EQ(lines[3], QStringLiteral("B"));
    lines.Delete(2);
    EXPECT_EQ(lines.Link(2), &b);
    lines.InsertLines(1, {"x", "y"});
    lines.DeleteLines(0, 2);
    EXPECT_EQ(lines.ToStringList(), (QList<QString>{"y", "a", "B"}));
    EXPECT_EQ(lines.Link(2), &b);
    EXPECT_EQ(changes, 11) << "one notification per line modified";

    // Text joins lines with CRLF, including after the last one, and SetText drops every link even
    // when it reloads the same lines.
    lines.SetText(lines.Text());
    EXPECT_EQ(lines.Link(2), nullptr);
    EXPECT_EQ(lines.Text(), QStringLiteral("y\r\na\r\nB\r\n"));
}

// Finding an entry's line survives inserts, deletes and exchanges around it.
TEST(LineList, IndexOfLink)
{
    TLineList lines;
    lines.SetText(u"a\nb\nc\nd");
    TTestEntry b, d, unlinked;
    lines.SetLink(1, &b);
    lines.SetLink(3, &d);
    EXPECT_EQ(lines.IndexOfLink(&d), 3);
    // Trace: the three inserts at the top push b from 1 to 4 and d from 3 to 6. After the exchange
    // b sits at 6, and DeleteLinked removes that line, so d returns to 4.
    lines.Insert(0, QStringLiteral("x"));
    lines.InsertLines(0, {"y", "z"});
    EXPECT_EQ(lines.IndexOfLink(&b), 4);
    EXPECT_EQ(lines.IndexOfLink(&d), 6);
    lines.Exchange(4, 6);
    EXPECT_EQ(lines.IndexOfLink(&b), 6);
    EXPECT_EQ(lines.IndexOfLink(&unlinked), -1);
    lines.DeleteLinked({&b});
    EXPECT_EQ(lines.IndexOfLink(&b), -1);
    EXPECT_EQ(lines.IndexOfLink(&d), 4);
    EXPECT_EQ(lines.ToStringList(), (QList<QString>{"y", "z", "x", "a", "d", "c"}));
}

TEST(LineList, NameValueAccess)
{
    TLineList lines;
    // A name is the text before the first "=", so "x = y" is named "x " and "novalue" has no name;
    // lookups return the first match.
    lines.SetText(u"novalue\r\nAppName=First\r\nappname=Second\r\nEmpty=\r\nx = y");
    EXPECT_EQ(lines.Value(u"APPNAME"), QStringLiteral("First"));
    EXPECT_EQ(lines.Value(u"x"), QString()) << "the name ends in a blank";
    EXPECT_EQ(lines.IndexOfName(u"novalue"), -1);
    EXPECT_EQ(lines.IndexOfName(u"AppName=First"), -1) << "a name ends at the first \"=\"";

    // SetValue rewrites the first match under the name as passed and appends an unknown name. An
    // empty value deletes the first match, which exposes "appname=Second".
    lines.SetValue(u"AppName", QStringLiteral("Third"));
    EXPECT_EQ(lines[1], QStringLiteral("AppName=Third"));
    lines.SetValue(u"New", QStringLiteral("v"));
    EXPECT_EQ(lines[lines.Count() - 1], QStringLiteral("New=v"));
    lines.SetValue(u"appname", QString());
    EXPECT_EQ(lines.Value(u"AppName"), QStringLiteral("Second"));

    // The same name asked again answers from what it found, until any line changes.
    const qsizetype second = lines.IndexOfName(u"AppName");
    const struct
    {
        const char *Change;
        std::function<void()> Make;
        const char *Expected;
    } changes[] = {
        {"replace", [&] { lines.Replace(0, QStringLiteral("APPNAME=Zero")); }, "Zero"},
        {"exchange", [&] { lines.Exchange(0, second); }, "Second"},
        {"insert", [&] { lines.Insert(0, QStringLiteral("appname=Top")); }, "Top"},
        {"delete", [&] { lines.Delete(0); }, "Second"},
        {"link only", [&] { lines.SetLink(1, nullptr); }, "Second"},
    };
    // Each round reads the value first so an answer is stored, then makes one edit. For the first
    // four edits the expected value differs from the one just read, so it is only reached if the
    // edit discarded the stored answer.
    for (const auto &c : changes) {
        EXPECT_FALSE(lines.Value(u"appname").isEmpty());
        c.Make();
        EXPECT_EQ(lines.Value(u"AppName"), QLatin1StringView(c.Expected)) << c.Change;
    }
}
