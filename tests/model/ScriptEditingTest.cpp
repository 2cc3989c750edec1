/*
 * Tests how TInnoScript edits script text: adding one entry, pasting several, swapping, deleting
 * and updating linked items, and reading and writing setting values. TText replaces the clipboard
 * with fixed text. AddOneByTheBook rebuilds the result of single additions from a section's lines,
 * and the paste test compares the batch path against it on several layouts. Text is set with LF
 * breaks and read back with CR LF.
 */
#include "model/TClipboardText.h"
#include "model/TInnoScript.h"

#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// Returns the text given at construction, so pasting needs no system clipboard.
class TText : public TClipboardText
{
public:
    explicit TText(QString AText)
        : FText(std::move(AText))
    {
    }
    QString Text() const override { return FText; }

private:
    QString FText;
};

class EditingTest : public ::testing::Test
{
protected:
    void SetText(const QString &AText) { Script.Script().SetText(AText); }
    QString Text() const { return Script.Script().Text(); }
    TInnoScript Script;
};

// Adding one entry exactly as written down, step by step: the reference for the batch form.
void AddOneByTheBook(QList<QString> &ALines, const QString &ASection, const QString &AText)
{
    TLineList lines;
    lines.Assign(QList<QString>(ALines));
    TNumberedLines body;
    // SectionLines gives the header index, negative when the section is absent, and fills body
    // with the section's lines.
    const int header = SectionLines(ASection, lines, body);
    QList<QString> result = ALines;
    // A missing section is appended after one blank line, followed by the entry.
    if (header < 0) {
        result.append(QString());
        result.append(ASection);
        result.append(AText);
    } else {
        QString joined;
        for (const TNumberedLine &line : body)
            joined += line.Text + QStringLiteral("\r\n");
        // The insert point counts the body's lines after blanks at both ends are trimmed, starting
        // just below the header. For a body of a blank line then Source: a, n is 1, so the entry
        // lands after the blank and before Source: a. qMin keeps the index within the list.
        const qsizetype n = SplitLines(TrimView(joined)).size();
        result.insert(qMin<qsizetype>(header + n + 1, result.size()), AText);
    }
    QString whole;
    for (const QString &line : result)
        whole += line + QStringLiteral("\r\n");
    // Trimming the whole joined script drops blank lines and spaces at its end. An entry that
    // becomes the last line therefore loses its trailing space, as Source: new.txt; shows below.
    ALines = SplitLines(TrimView(whole));
}

} // namespace

// "no section" adds [Files] after a blank line. "after the last entry" inserts after Source: b,
// keeps the blank lines before [Run] and drops those at the end of the script.
TEST_F(EditingTest, AddItemPlacesEntriesAndTrims)
{
    TInnoScriptFile file;
    file.SetSource(QStringLiteral("new.txt"));
    const struct
    {
        const char *Name;
        const char *Before;
        const char *After;
    } cases[] = {
        {"no section", "[Setup]\nA=1\n", "[Setup]\r\nA=1\r\n\r\n[Files]\r\nSource: new.txt;\r\n"},
        {"empty script", "", "[Files]\r\nSource: new.txt;\r\n"},
        {"after the last entry", "[Files]\nSource: a\nSource: b\n\n\n[Run]\nFilename: x\n\n",
         "[Files]\r\nSource: a\r\nSource: b\r\nSource: new.txt; \r\n\r\n\r\n[Run]\r\nFilename: "
         "x\r\n"},
        {"leading blank moves it up", "[Files]\n\nSource: a\n[Run]\n",
         "[Files]\r\n\r\nSource: new.txt; \r\nSource: a\r\n[Run]\r\n"},
    };
    for (const auto &c : cases) {
        SetText(QString::fromUtf8(c.Before));
        Script.AddItem(&file);
        EXPECT_EQ(Text(), QString::fromUtf8(c.After)) << c.Name;
    }
}

// A paste adds its entries as single AddItem calls would, whatever the layout.
TEST_F(EditingTest, PasteMatchesOneByOneAdding)
{
    // The layouts cover an empty or blank script, a padded header, sections in different orders, a
    // comment-only section, trailing spaces and a second [files] section in lower case.
    const char *scripts[] = {
        "",
        "\n  \n",
        "  [Setup]  \nA=1\n\n\n",
        "[Files]\nSource: a\n\n[Dirs]\nName: d\n[Run]\nFilename: r\n",
        "[Dirs]\n\n\nName: d\n\n[Files]\n; only a comment\n",
        "; head\n[Files]\nSource: a  \n",
        "[Files]\nSource: a\n[Setup]\nA=1\n[files]\nSource: b\n\n",
    };
    const QString clipboard = QStringLiteral("Source: one.txt; DestDir: {app}\n"
                                             "Name: {app}\\logs\n"
                                             "; Source: comment.txt\n"
                                             "Source: two.txt\n"
                                             "Name: {app}\\data; Flags: uninsneveruninstall\n");
    for (const char *text : scripts) {
        SetText(QString::fromUtf8(text));
        QList<QString> expected = Script.Script().ToStringList();
        // The clipboard's comment line adds nothing. Each entry gets "; " after its last value,
        // Source lines go to [Files] and Name lines go to [Dirs], even though the paste names
        // [FILES].
        const std::pair<const char *, const char *> added[] = {
            {"[Files]", "Source: one.txt; DestDir: {app}; "},
            {"[Dirs]", "Name: {app}\\logs; "},
            {"[Files]", "Source: two.txt; "},
            {"[Dirs]", "Name: {app}\\data; Flags: uninsneveruninstall; "},
        };
        for (const auto &[section, line] : added)
            AddOneByTheBook(expected, QString::fromUtf8(section), QString::fromUtf8(line));

        Script.PasteFromClipboard(QStringLiteral("[FILES]"), TText(clipboard));
        EXPECT_EQ(Script.Script().ToStringList(), expected) << text;
    }
}

// The section named in the paste is matched regardless of case. [installactions] sends the Name
// line with Type to [InstallDelete] and the Filename line to [Run]. A comment line, an unknown
// section and empty text add nothing.
TEST_F(EditingTest, PasteKeys)
{
    SetText(QStringLiteral("[Setup]\nA=1\n"));
    Script.PasteFromClipboard(QStringLiteral("[installactions]"),
                              TText(QStringLiteral("Name: x; Type: files\nFilename: run.exe\n")));
    Script.PasteFromClipboard(QStringLiteral("[components]"),
                              TText(QStringLiteral("; Name: c\nName: main\n")));
    Script.PasteFromClipboard(QStringLiteral("[nonsense]"), TText(QStringLiteral("Name: z\n")));
    Script.PasteFromClipboard(QStringLiteral("[custommessages]"), TText(QString()));
    // Each entry was the script's last line when it was added, so it lost its trailing blank.
    EXPECT_EQ(Text(), QStringLiteral(
                          "[Setup]\r\nA=1\r\n\r\n[InstallDelete]\r\nName: x; Type: files;\r\n\r\n"
                          "[Run]\r\nFilename: run.exe;\r\n\r\n[Components]\r\nName: main;\r\n"));
}

TEST_F(EditingTest, UpdateDeleteSwap)
{
    SetText(QStringLiteral("[Files]\nSource: a\nSource: b\n; keep\nSource: c\n[Dirs]\nName: d\n"));
    Script.RefreshFilesAndDirs();
    TInnoScriptFiles &files = Script.ScriptFiles();
    ASSERT_EQ(files.Count(), 3);

    // Swapping a file with a folder leaves the text as it was. Swapping two files exchanges both
    // their lines and their Line numbers, 1 and 4, while files keeps its order of objects.
    Script.SwapItems(files[0], Script.ScriptDirs()[0]);
    EXPECT_EQ(Script.Script()[1], QStringLiteral("Source: a")) << "different kinds do not swap";
    Script.SwapItems(files[0], files[2]);
    EXPECT_EQ(Script.Script()[1], QStringLiteral("Source: c"));
    EXPECT_EQ(files[0]->Line(), 4);
    EXPECT_EQ(files[2]->Line(), 1);

    Script.DeleteItems({files[0], files[2]});
    EXPECT_EQ(Text(), QStringLiteral("[Files]\r\nSource: b\r\n; keep\r\n[Dirs]\r\nName: d\r\n"));
    Script.DeleteItems({files[0]});
    EXPECT_EQ(Script.Script().Count(), 5) << "unlinked entries are ignored";

    // SetValue rewrites the line at once unless BeginUpdate was called. After BeginUpdate the line
    // changes only at UpdateItem.
    files[1]->SetValue(u"DestDir", QStringLiteral("{app}"));
    EXPECT_EQ(Script.Script()[1], QStringLiteral("Source: b; DestDir: {app}; "));
    Script.ScriptDirs()[0]->BeginUpdate();
    Script.ScriptDirs()[0]->SetValue(u"Flags", QStringLiteral("x"));
    EXPECT_EQ(Script.Script()[4], QStringLiteral("Name: d"));
    Script.UpdateItem(Script.ScriptDirs()[0]);
    EXPECT_EQ(Script.Script()[4], QStringLiteral("Name: d; Flags: x; "));
}

TEST_F(EditingTest, SetupValues)
{
    SetText(QStringLiteral("[Setup]\nAppName=a\nappname=b\nAppName = c\n"));
    // Two of the three AppName lines are expected to count.
    EXPECT_EQ(Script.CountSetupValues(QStringLiteral("AppName")), 2);

    // SetSetupValue on an absent section appends the section after a blank line. ScriptValue finds
    // the key regardless of case, and an empty value removes the line, leaving the header as the
    // last line.
    Script.SetSetupValue(QStringLiteral("[Kestrin_Settings]"), QStringLiteral("UseRelativePaths"),
                         QStringLiteral("true"));
    EXPECT_EQ(Text(), QStringLiteral("[Setup]\r\nAppName=a\r\nappname=b\r\nAppName = c\r\n\r\n"
                                     "[Kestrin_Settings]\r\nUseRelativePaths=true\r\n\r\n"));
    EXPECT_EQ(Script.ScriptValue(u"userelativepaths"), QStringLiteral("true"));
    Script.SetSetupValue(QStringLiteral("[Kestrin_Settings]"), QStringLiteral("userelativepaths"),
                         QString());
    EXPECT_TRUE(Text().endsWith(QStringLiteral("[Kestrin_Settings]\r\n")));
}
