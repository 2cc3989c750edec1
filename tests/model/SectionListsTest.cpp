/*
 * Covers the section lists held by a TInnoScript: which lines count as entries of each section,
 * how a refresh binds entries to script lines through links, and how edits made through an entry
 * or a whole list are written back into those lines. The fixture fills the script's line list from
 * text and reads single lines back by index, so each test sees exactly what the lists changed.
 */
#include "model/TInnoScript.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

class ListsTest : public ::testing::Test
{
protected:
    void SetText(const char *AText) { Script.Script().SetText(QString::fromUtf8(AText)); }
    QString Line(int AIndex) const { return Script.Script()[AIndex]; }
    TInnoScript Script;
};

} // namespace

TEST(EntryFilters, RequiredParameters)
{
    // Each filter wants every parameter its section requires, named with the colon directly after
    // it, blanks and case aside. Quotes are not looked at, and comment or empty lines fail.
    const struct
    {
        const char *Line;
        bool (*Filter)(QStringView);
        bool Expected;
    } cases[] = {
        {"Source: a.txt; DestDir: {app}", IsFilesEntry, true},
        {"  SOURCE:a.txt", IsFilesEntry, true},
        {"Source : a.txt", IsFilesEntry, false},
        {"; Source: a.txt", IsFilesEntry, false},
        {"", IsFilesEntry, false},
        {"DestDir: \"x;Source: y\"", IsFilesEntry, true}, // quotes are not regarded
        {"Name: a; Filename: b", IsIconsEntry, true},
        {"Name: a", IsIconsEntry, false},
        {"Filename: b;Name: a;", IsIconsEntry, true},
        {"DestDir: {app};", IsFilesEntry, false},
        {"Root: HKCU; Subkey: x", IsRegistryEntry, true},
        {"Name: x; Type: files", IsDeleteEntry, true},
        {"Filename: x", IsRunEntry, true},
        {"Filename: x; Section: s", IsIniEntry, true},
        {"Name: en; MessagesFile: compiler:Default.isl", IsLanguagesEntry, true},
        {"en.WelcomeLabel1=Hi", IsMessagesEntry, true},
        {"; a=b", IsMessagesEntry, false},
        {"no equals", IsMessagesEntry, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Filter(QString::fromUtf8(c.Line)), c.Expected) << c.Line;
}

TEST_F(ListsTest, RefreshLinksEntriesToTheirLines)
{
    SetText("[Files]\n"
            "; comment\n"
            "\n"
            "Source: a.txt; DestDir: {app}\n"
            "Source : notanentry\n"
            "[Dirs]\n"
            "Name: {app}\\data\n"
            "[files]\n"
            "Source: b.txt; DestDir: {app}; Flags: ignoreversion\n");
    TInnoScriptFiles &files = Script.ScriptFiles();
    files.Refresh();
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.StartLine(), 0);
    EXPECT_EQ(files[0]->Line(), 3);
    EXPECT_EQ(files[1]->Line(), 8);
    EXPECT_EQ(Script.LineFromScriptObj(files[1]), 8);

    const QString before4 = Line(4);
    files[0]->SetValue(u"DestDir", QStringLiteral("{app}\\bin"));
    EXPECT_EQ(Line(3), QStringLiteral("Source: a.txt; DestDir: {app}\\bin; "));
    EXPECT_EQ(Line(4), before4);
    EXPECT_EQ(Line(8), QStringLiteral("Source: b.txt; DestDir: {app}; Flags: ignoreversion"));

    // Lines moved above an entry: the link still finds its line.
    Script.Script().Insert(0, QStringLiteral("; new first line"));
    // The entry finds its line although it moved down one; an empty value removes the parameter.
    files[1]->SetValue(u"Flags", QString());
    EXPECT_EQ(Line(9), QStringLiteral("Source: b.txt; DestDir: {app}; "));

    Script.Types().Refresh();
    // With no [Types] header the list is empty and its StartLine is -1.
    EXPECT_EQ(Script.Types().Count(), 0);
    EXPECT_EQ(Script.Types().StartLine(), -1);

    // A refresh clears the links of the entries it drops.
    files.Refresh();
    ASSERT_EQ(files.Count(), 2);
    for (qsizetype i = 0; i < Script.Script().Count(); ++i) {
        TInnoSectionListItem *link = Script.Script().Link(i);
        // Each remaining link on a line points to one of the current entries.
        EXPECT_TRUE(link == nullptr || link == files[0] || link == files[1]);
    }
}

TEST_F(ListsTest, CommonValuesAndFlags)
{
    SetText("[Files]\n"
            "Source: a; DestDir: {app}; Flags: ignoreversion\n"
            "Source: b; DestDir: {app}; Flags: ignoreversion onlyifdoesntexist\n"
            "Source: c; Flags: IgnoreVersion\n");
    TInnoScriptFiles &files = Script.ScriptFiles();
    files.Refresh();
    EXPECT_FALSE(files.IsCommonProperty(u"DestDir"));
    // One entry lacks DestDir, so there is no common value and the empty string comes back.
    EXPECT_EQ(files.GetCommonValue(u"DestDir"), QString());
    files.SetCommonValue(u"DestDir", QString());
    EXPECT_EQ(files[2]->DestDir(), QString()) << "an empty value leaves differing values alone";
    EXPECT_EQ(files[0]->DestDir(), QStringLiteral("{app}"));

    // The state is psSelected when each entry has the word, case aside as the third entry shows,
    // psBoth when only some do, and psUnselected when none do.
    EXPECT_EQ(files.CommonDelimitedPropertyState(u"Flags", u"ignoreversion", u" "), psSelected);
    EXPECT_EQ(files.CommonDelimitedPropertyState(u"Flags", u"onlyifdoesntexist", u" "), psBoth);
    EXPECT_EQ(files.CommonDelimitedPropertyState(u"Flags", u"restartreplace", u" "), psUnselected);
    // Setting with psBoth leaves the lines alone. With psUnselected the word is taken out of each
    // entry that had it, rewriting those lines.
    files.SetDelimitedPoperty(u"Flags", QStringLiteral("x"), u" ", psBoth);
    EXPECT_EQ(Line(3), QStringLiteral("Source: c; Flags: IgnoreVersion"));
    files.SetDelimitedPoperty(u"Flags", QStringLiteral("onlyifdoesntexist"), u" ", psUnselected);
    EXPECT_EQ(Line(2), QStringLiteral("Source: b; DestDir: {app}; Flags: ignoreversion; "));

    files.SetCommonValue(u"DestDir", QStringLiteral("{app}\\lib"));
    EXPECT_TRUE(files.IsCommonProperty(u"DestDir"));
    // A non-empty common value is written into each entry, adding DestDir where it was missing.
    EXPECT_EQ(Line(3), QStringLiteral("Source: c; Flags: IgnoreVersion; DestDir: {app}\\lib; "));

    QList<QString> values{"stale"};
    // The stale item is cleared, and with true the three equal values come back as one.
    files.PopulateStrings(values, u"DestDir", true);
    EXPECT_EQ(values, QList<QString>{"{app}\\lib"});

    TInnoSectionListItem *last = files[2];
    // Moving the last entry down changes nothing. Moving changes only the list order, not the
    // script lines.
    files.MoveItemDown(last);
    EXPECT_EQ(files[2], last);
    files.MoveItemUp(last);
    EXPECT_EQ(files[1], last);
    EXPECT_EQ(Line(3), QStringLiteral("Source: c; Flags: IgnoreVersion; DestDir: {app}\\lib; "))
        << "moving in the list leaves the lines alone";

    TInnoScriptFiles empty(nullptr);
    // A list without a script has no entries, so any property counts as common and any delimited
    // word as psBoth.
    EXPECT_TRUE(empty.IsCommonProperty(u"DestDir"));
    EXPECT_EQ(empty.CommonDelimitedPropertyState(u"Flags", u"x", u" "), psBoth);
}

TEST_F(ListsTest, LoadRefreshesAndWorkingListsStayInMemory)
{
    SetText("[Setup]\nAppName=x\n[Languages]\nName: en; MessagesFile: compiler:Default.isl\n"
            "[CustomMessages]\nen.Hello = Hi there\nPlain=Text\n; c=d\n"
            "[Registry]\nRoot: HKCU; Subkey: Software\\X\n");
    // RefreshAll reads [Languages] and [CustomMessages] but leaves [Registry] unread. Custom
    // messages skip the comment line and keep the blank before the equals sign in the ID.
    Script.RefreshAll();
    EXPECT_EQ(Script.Languages().Count(), 1);
    ASSERT_EQ(Script.CustomMessages().Count(), 2);
    EXPECT_EQ(Script.CustomMessages()[0]->Language(), QStringLiteral("en"));
    EXPECT_EQ(Script.CustomMessages()[0]->MessageID(), QStringLiteral("Hello "));
    EXPECT_EQ(Script.RegistryEntries().Count(), 0) << "RefreshAll leaves [Registry] alone";

    // A list built without a script works only on entries appended to it, so a common value is set
    // straight on the entry object.
    TInnoScriptRegistryEntries working(nullptr, false);
    TInnoScriptRegistryEntry entry;
    working.Append(&entry);
    working.SetCommonValue(u"Root", QStringLiteral("HKLM"));
    EXPECT_EQ(entry.Root(), QStringLiteral("HKLM"));

    QList<QString> names;
    Script.Languages().PopulateNames(names);
    EXPECT_EQ(names, QList<QString>{"en"});
}
