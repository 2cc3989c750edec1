/*
 * Checks the entry codec through TTestEntry, whose constructor passes a non-empty line to
 * SetAsText and whose Pairs lists each parameter's name and raw, still-quoted value in stored
 * order. Each test drives one part of the codec against literal expectations: parsing, composing,
 * quoting, change notification, delimited lists and version pairs. Names are matched without
 * regard to case, and a repeated name takes over the earlier parameter's slot.
 */
#include "TestEntry.h"

#include <gtest/gtest.h>

using namespace Kestrin;
using Pairs = QList<std::pair<QString, QString>>;

// A semicolon inside quotes does not end a value, and backslashes stay as written. A segment
// without a colon is dropped, an unclosed quote runs to the end of the line, and blanks or tabs
// around name and value are trimmed. In the fourth case "flags: b" overwrites "Flags: a" at
// position 0 under the new spelling; in the fifth, an empty repeat deletes the parameter.
TEST(EntryCodec, Parsing)
{
    const struct
    {
        const char *Line;
        Pairs Expected;
    } cases[] = {
        {R"(Source: "bin\my app.exe"; DestDir: "{app}"; Flags: ignoreversion)",
         {{"Source", R"("bin\my app.exe")"},
          {"DestDir", R"("{app}")"},
          {"Flags", "ignoreversion"}}},
        {R"(Name: "a;b"; Check: x)", {{"Name", R"("a;b")"}, {"Check", "x"}}},
        {R"(Source: C:\dir\f.txt)", {{"Source", R"(C:\dir\f.txt)"}}},
        {"Flags: a; Source: x; flags: b", {{"flags", "b"}, {"Source", "x"}}},
        {"Flags: a; Source: x; Flags: ", {{"Source", "x"}}},
        {"nocolon; Source: x;", {{"Source", "x"}}},
        {R"(Name: "unbalanced; Flags: x)", {{"Name", R"("unbalanced; Flags: x)"}}},
        {R"(Name: "say ""hi"""; Flags: x)", {{"Name", R"("say ""hi""")"}, {"Flags", "x"}}},
        {"\tName :\t value\t;", {{"Name", "value"}}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTestEntry(QString::fromUtf8(c.Line)).Pairs(), c.Expected) << c.Line;
}

TEST(EntryCodec, ComposingKeepsOrderAndRawValues)
{
    TTestEntry entry(
        QStringLiteral(R"(Source: "bin\my app.exe";DestDir:"{app}" ; Flags: ignoreversion)"));
    // Spacing is normalized to "Name: value; " after every parameter, the last included. A new
    // name is appended at the end, and an empty value deletes DestDir without reordering the rest.
    EXPECT_EQ(
        entry.AsText(),
        QStringLiteral(R"(Source: "bin\my app.exe"; DestDir: "{app}"; Flags: ignoreversion; )"));
    entry.SetValue(u"Components", QStringLiteral("main"));
    entry.SetValue(u"DestDir", QString());
    EXPECT_EQ(
        entry.AsText(),
        QStringLiteral(R"(Source: "bin\my app.exe"; Flags: ignoreversion; Components: main; )"));
    EXPECT_EQ(TTestEntry().AsText(), QString());
}

// One quote is stripped from each end independently, so an unbalanced quote is still removed, and
// each doubled inner quote becomes one, which turns four quotes into a single quote. Asking for
// "name" finds "Name".
TEST(EntryCodec, GetValueUnquotesOneLevel)
{
    const struct
    {
        const char *Raw;
        const char *Value;
    } cases[] = {
        {R"("a ""b"" c")", R"(a "b" c)"},
        {R"("open)", "open"},
        {R"(close")", "close"},
        {"bare", "bare"},
        {R"("")", ""},
        {R"("""")", R"(")"},
    };
    for (const auto &c : cases) {
        TTestEntry entry(QStringLiteral("Name: ") + QString::fromUtf8(c.Raw));
        EXPECT_EQ(entry.GetValue(u"name"), QString::fromUtf8(c.Value)) << c.Raw;
    }
    EXPECT_EQ(TTestEntry().GetValue(u"Missing"), QString());
}

// Quotes are added only for a blank, a semicolon or a quote, with inner quotes doubled; tabs,
// braces and backslashes stay bare. GetValue must give back the original text in every case.
TEST(EntryCodec, SetValueEncodes)
{
    const struct
    {
        const char *Value;
        const char *Raw;
    } cases[] = {
        {"plain123", "plain123"},   {"two words", R"("two words")"},
        {"a;b", R"("a;b")"},        {R"(say "hi")", R"("say ""hi""")"},
        {"tab\tonly", "tab\tonly"}, {R"({app}\x)", R"({app}\x)"},
    };
    for (const auto &c : cases) {
        TTestEntry entry;
        entry.SetValue(u"Name", QString::fromUtf8(c.Value));
        EXPECT_EQ(entry.RawValue(u"Name"), QString::fromUtf8(c.Raw)) << c.Value;
        EXPECT_EQ(entry.GetValue(u"Name"), QString::fromUtf8(c.Value)) << c.Value;
    }
}

TEST(EntryCodec, NotifiesOnlyOnChange)
{
    TTestEntry entry(QStringLiteral(R"(Name: "word"; Flags: a)"));
    int notified = 0;
    entry.SetOnChange([&](TInnoSectionListItem *ASender) {
        EXPECT_EQ(ASender, &entry);
        ++notified;
    });
    // Change is judged on the encoded raw text, so rewriting Flags with the same word fires
    // nothing.
    entry.SetValue(u"Flags", QStringLiteral("a"));
    EXPECT_EQ(notified, 0);
    entry.SetValue(u"Name", QStringLiteral("word")); // redundant quotes are dropped: a change
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(entry.RawValue(u"Name"), QStringLiteral("word"));

    // The two edits inside the batch are held back and reported once, when EndUpdate runs.
    entry.BeginUpdate();
    entry.SetValue(u"Flags", QStringLiteral("b"));
    entry.SetValue(u"Check", QStringLiteral("c"));
    EXPECT_EQ(notified, 1);
    entry.EndUpdate();
    EXPECT_EQ(notified, 2);
    entry.BeginUpdate();
    entry.EndUpdate(); // always one notification
    EXPECT_EQ(notified, 3);
}

TEST(EntryCodec, DelimitedLists)
{
    TTestEntry entry(QStringLiteral("Flags: ignoreversion recursesubdirs"));
    int notified = 0;
    entry.SetOnChange([&](TInnoSectionListItem *) { ++notified; });

    // Word matching ignores case, so adding IGNOREVERSION finds the existing word, changes nothing
    // and does not notify. A new word goes after one delimiter, whichever spelling of the
    // parameter name is given.
    EXPECT_TRUE(entry.HasDelimitedProperty(u"Flags", u"RecurseSubdirs", u" "));
    entry.AddDelimitedProperty(u"Flags", QStringLiteral("IGNOREVERSION"), u" ");
    EXPECT_EQ(notified, 0);
    entry.AddDelimitedProperty(u"flags", QStringLiteral("onlyifdoesntexist"), u" ");
    EXPECT_EQ(entry.RawValue(u"Flags"),
              QStringLiteral("ignoreversion recursesubdirs onlyifdoesntexist"));
    EXPECT_EQ(notified, 1);

    // Each of these removals notifies, bringing the total to four, and dropping the final word
    // deletes Flags instead of leaving it empty.
    entry.RemoveDelimitedProperty(u"Flags", u"RECURSESUBDIRS", u" ");
    entry.RemoveDelimitedProperty(u"Flags", u"ignoreversion", u" ");
    entry.RemoveDelimitedProperty(u"Flags", u"onlyifdoesntexist", u" ");
    EXPECT_EQ(entry.ParameterCount(), 0) << "removing the last word removes the parameter";
    EXPECT_EQ(notified, 4);

    // A list stored in another form is rewritten in the joined form, even without the word.
    TTestEntry quoted(QStringLiteral(R"(Tasks: "a  b")"));
    quoted.RemoveDelimitedProperty(u"Tasks", u"zzz", u" ");
    EXPECT_EQ(quoted.RawValue(u"Tasks"), QStringLiteral("a b"));
    EXPECT_EQ(quoted.Components(), QString());
    quoted.AddDelimitedProperty(u"Components", QStringLiteral("main"), u" ");
    EXPECT_EQ(quoted.Components(), QStringLiteral("main"));
}

TEST(EntryCodec, VersionPairs)
{
    // The value splits at the first comma, and the second half keeps its leading blank. Without a
    // comma the second output is left as it was, not cleared.
    TTestEntry entry(QStringLiteral(R"(MinVersion: "4.1, 6.1"; OnlyBelowVersion: 0)"));
    QString windows = QStringLiteral("keep"), nt = QStringLiteral("keep");
    entry.GetMinVersion(windows, nt);
    EXPECT_EQ(windows, QStringLiteral("4.1"));
    EXPECT_EQ(nt, QStringLiteral(" 6.1"));

    windows = nt = QStringLiteral("keep");
    entry.GetOnlyBelowVersion(windows, nt);
    EXPECT_EQ(windows, QStringLiteral("0"));
    EXPECT_EQ(nt, QStringLiteral("keep"));

    // Setting joins the halves with a bare comma, so an empty first half leaves a leading comma.
    entry.SetOnlyBelowVersion(QString(), QStringLiteral("6.2"));
    EXPECT_EQ(entry.OnlyBelowVersion(), QStringLiteral(",6.2"));
    entry.SetMinVersion(QStringLiteral("4"), QStringLiteral("5"));
    EXPECT_EQ(entry.AsText(), QStringLiteral("MinVersion: 4,5; OnlyBelowVersion: ,6.2; "));
}

// A pathological line must parse in linear time and obey the same rule as a short one.
TEST(EntryCodec, HugeLine)
{
    QString line;
    for (int i = 0; i < 100'000; ++i)
        line += QStringLiteral("P%1: v%1; ").arg(i);
    for (int i = 0; i < 100'000; i += 2)
        line += QStringLiteral("p%1: ; ").arg(i);
    line += QStringLiteral("P0: again; : nameless");
    TTestEntry entry(line);
    // Trace: the empty lowercase repeats delete every even P, leaving 50000 odd ones with P1
    // first. P0 is then new again and is appended, and the nameless segment adds a parameter with
    // an empty name, for 50002.
    ASSERT_EQ(entry.ParameterCount(), 50'002);
    EXPECT_EQ(entry.ParameterName(0), QStringLiteral("P1"));
    EXPECT_EQ(entry.GetValue(u"p99999"), QStringLiteral("v99999"));
    EXPECT_EQ(entry.GetValue(u"P0"), QStringLiteral("again"));
    EXPECT_EQ(entry.ParameterName(50'001), QString());
}
