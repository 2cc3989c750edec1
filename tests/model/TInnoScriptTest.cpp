/*
 * Tests TInnoScript as a whole document, and TScriptLoad, which reads a file on a thread of its
 * own and is then helped and taken over. Section look-ups must follow each kind of edit to the
 * line list. Values, settings, section replacement, preprocessor defines and includes are checked,
 * along with loading and saving across encodings and failures that leave the document as it was.
 * Each way of loading must give the same section lists linked to the same lines. The fixture sets
 * a Latin code page and gives each test its own temporary directory.
 */
#include "model/TInnoScript.h"
#include "model/TScriptLoad.h"

#include "TestEntry.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

using namespace Kestrin;

namespace {

// One code page object, built on first use and shared by each test that needs it.
const TCodePage &Latin()
{
    static const TCodePage codePage(QStringLiteral("windows-1252"));
    return codePage;
}

class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { Script.SetCodePage(Latin()); }

    void SetText(const char *AText) { Script.Script().SetText(QString::fromUtf8(AText)); }
    QString Text() const { return Script.Script().Text(); }

    // Writes the bytes to a file in the temporary directory and returns its path. A failed open is
    // reported without stopping the test.
    QString WriteFile(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }
    static QByteArray ReadFile(const QString &APath)
    {
        QFile file(APath);
        // An unreadable file gives empty bytes, so a later compare fails rather than the read.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    TInnoScript Script;
};

// [files] and [FILES] match [Files] despite case, leading blanks and a trailing comment, while
// [FilesX] does not. This tests that one look-up spans separated sections.
const char *const TwoFilesSections = "; header\n"
                                     "[Setup]\n"
                                     "AppName=My App\n"
                                     "  [files] ; first\n"
                                     "Source: a\n"
                                     "; comment\n"
                                     "[FilesX]\n"
                                     "Source: x\n"
                                     "[FILES]\n"
                                     "Source: b\n";

} // namespace

// Section look-ups remember where the headers are; every way of editing the lines that can
// add, remove, move or rename a header must be seen by the next look-up.
TEST_F(ScriptTest, SectionQueriesFollowEveryEditOfTheLines)
{
    // Lists the body of [Files] as "number:text". The numbers are one-based: index 3 shows as 4.
    const auto files = [this] {
        TNumberedLines body;
        Script.SectionStrings(u"[Files]", body);
        QStringList texts;
        for (const TNumberedLine &line : body)
            texts.append(QStringLiteral("%1:%2").arg(line.Number).arg(line.Text));
        return texts;
    };
    SetText("[Setup]\nA=1\n[Files]\nSource: a\nSource: b\n");
    EXPECT_EQ(files(), (QStringList{"4:Source: a", "5:Source: b"}));
    TLineList &lines = Script.Script();
    lines.Replace(3, QStringLiteral("Source: c")); // a body line, in place
    EXPECT_EQ(files(), (QStringList{"4:Source: c", "5:Source: b"}));
    lines.Replace(4, QStringLiteral("[Run]")); // a line becomes a header
    EXPECT_EQ(files(), (QStringList{"4:Source: c"}));
    lines.Replace(2, QStringLiteral("[Dirs]")); // a header renamed
    EXPECT_EQ(files(), QStringList());
    lines.Replace(2, QStringLiteral("[Files]"));
    lines.Replace(4, QStringLiteral("Source: d")); // a header becomes a line
    EXPECT_EQ(files(), (QStringList{"4:Source: c", "5:Source: d"}));
    lines.Insert(0, QStringLiteral("; top"));
    EXPECT_EQ(files(), (QStringList{"5:Source: c", "6:Source: d"}));
    lines.Exchange(1, 3); // [Setup] and [Files] change places
    EXPECT_EQ(files(), QStringList{"3:A=1"});
    lines.Delete(0);
    lines.Append(QStringLiteral("[Files]"));
    lines.Append(QStringLiteral("Source: e"));
    EXPECT_EQ(files(), (QStringList{"2:A=1", "7:Source: e"}));
    SetText("[Files]\nSource: f\n");
    EXPECT_EQ(files(), (QStringList{"2:Source: f"}));
}

TEST_F(ScriptTest, SectionQueries)
{
    SetText(TwoFilesSections);
    TNumberedLines body;
    // SectionStrings returns the combined body count of all matching sections, comments included,
    // or -1 when none match. It appends to the given list without clearing it.
    EXPECT_EQ(Script.SectionStrings(u"[Files]", body), 3);
    EXPECT_EQ(body, (TNumberedLines{{"Source: a", 5}, {"; comment", 6}, {"Source: b", 10}}));
    EXPECT_EQ(Script.SectionStrings(u"[Run]", body), -1);
    EXPECT_EQ(body.size(), 3) << "the output list is not cleared";

    TNumberedLines headers;
    // Each header comes back without its leading blanks, with its one-based line number.
    Script.GetSections(headers);
    EXPECT_EQ(
        headers,
        (TNumberedLines{{"[Setup]", 2}, {"[files] ; first", 4}, {"[FilesX]", 7}, {"[FILES]", 9}}));

    // The name may be given with or without brackets. Numbers are one-based, and a header is not
    // inside its own section.
    for (const QString &name : {QStringLiteral("Files"), QStringLiteral("[Files]")}) {
        EXPECT_FALSE(Script.LineInSection(4, name)) << "a header is not in its own section";
        EXPECT_TRUE(Script.LineInSection(5, name));
        EXPECT_TRUE(Script.LineInSection(6, name));
        EXPECT_FALSE(Script.LineInSection(8, name));
        EXPECT_TRUE(Script.LineInSection(10, name));
        EXPECT_FALSE(Script.LineInSection(1, name));
        EXPECT_FALSE(Script.LineInSection(99, name));
    }

    const int expectedIndex[] = {-1, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    for (int line = 1; line <= 11; ++line)
        EXPECT_EQ(Script.SectionIndexOfLine(line), expectedIndex[line - 1]) << line;

    EXPECT_TRUE(Script.HasSection(u"[Setup]"));
    EXPECT_FALSE(Script.HasSection(u"[Code]"));
    // The key is matched regardless of case.
    EXPECT_EQ(Script.ScriptValue(u"appname"), QStringLiteral("My App"));
}

TEST_F(ScriptTest, SectionOfCommentsOnlyExists)
{
    // A section holding only a comment and a blank line still exists, and those lines form its
    // body.
    SetText("[Setup]\n; only a comment\n\n[Run]\n");
    TNumberedLines body;
    EXPECT_TRUE(Script.HasSection(u"[Setup]"));
    Script.SectionStrings(u"[Setup]", body);
    EXPECT_EQ(body, (TNumberedLines{{"; only a comment", 2}, {"", 3}}));
}

TEST_F(ScriptTest, SettingValue)
{
    SetText(
        "logfile=outside\n[Kestrin_Settings]\nLogFile= build.log \n[Setup]\nlogfileoverwrite=1\n");
    // SettingValue reads only from [Kestrin_Settings], ignoring case in the key and keeping the
    // value's blanks. ScriptValue, by contrast, found here the line before any header.
    EXPECT_EQ(Script.SettingValue(u"logfile"), QStringLiteral(" build.log "));
    EXPECT_EQ(Script.SettingValue(u"logfileoverwrite"), QString());
    EXPECT_EQ(Script.ScriptValue(u"LogFile"), QStringLiteral("outside"));
}

// The answer a load looks up ahead, on whichever of its threads is free, follows later edits.
TEST_F(ScriptTest, UsesRelativePathsFollowsItsLine)
{
    const struct
    {
        const char *Line;
        bool Relative;
    } cases[] = {{"UseRelativePaths=true", true},
                 {"USERELATIVEPATHS= True ", true},
                 {"UseRelativePaths=yes", false},
                 {"UseRelativePaths =true", false}, // no name: "=" must follow it
                 {"AppName=true", false}};
    for (const auto &c : cases) {
        const QString path =
            WriteFile(QStringLiteral("relative.iss"), QByteArray("[Setup]\r\n") + c.Line + "\r\n");
        // The load reads on its own thread. Once the lines are ready, this thread helps link them,
        // takes the document and finishes the load.
        TScriptLoad load(path);
        ASSERT_TRUE(load.WaitForLines().IsOk());
        load.HelpLinking();
        const std::unique_ptr<TInnoScript> taken = load.TakeScript();
        taken->FinishLoad();
        EXPECT_EQ(taken->UsesRelativePaths(), c.Relative) << c.Line;
        // Editing the line afterwards flips the answer, so it is not fixed at load time.
        taken->Script().Replace(1, c.Relative ? "UseRelativePaths=no" : "UseRelativePaths=TRUE");
        EXPECT_EQ(taken->UsesRelativePaths(), !c.Relative) << c.Line;
    }
}

TEST_F(ScriptTest, ReplaceSection)
{
    const struct
    {
        const char *Name;
        const char *Before;
        const char *Section;
        QList<QString> NewBody;
        const char *After;
    } cases[] = {
        {"missing section is appended after a blank line",
         "[Files]\nSource: a\n",
         "[Setup]",
         {"", "AppName=x", "", " "},
         "[Files]\r\nSource: a\r\n\r\n[Setup]\r\nAppName=x\r\n\r\n"},
        {"empty script gets no leading blank line",
         "",
         "[Setup]",
         {"AppName=x"},
         "[Setup]\r\nAppName=x\r\n\r\n"},
        {"empty body keeps the header",
         "[Code]\nbegin\nend.\n[Run]\nFilename: a\n",
         "[Code]",
         {},
         "[Code]\r\n[Run]\r\nFilename: a\r\n"},
        {"missing section and empty body change nothing",
         "[Files]\n",
         "[Setup]",
         {""},
         "[Files]\r\n"},
        {"every occurrence loses its body",
         "[Setup]\nA=1\n[Files]\nSource: a\n[setup]\nB=2\n",
         "[Setup]",
         {"C=3  "},
         "[Setup]\r\nC=3\r\n\r\n[Files]\r\nSource: a\r\n[setup]\r\n"},
        {"a header without body gets the new lines",
         "[Setup]\n[Files]\nSource: a\n",
         "[Setup]",
         {"A=1"},
         "[Setup]\r\nA=1\r\n\r\n[Files]\r\nSource: a\r\n"},
    };
    // From the rows: blank lines at both ends of the new body are dropped and trailing blanks
    // trimmed, and a non-empty body is followed by one blank line. The first matching header gets
    // the body, later ones keep only their header, and a missing section is added only for a
    // non-empty body.
    for (const auto &c : cases) {
        SetText(c.Before);
        QList<QString> body = c.NewBody;
        Script.ReplaceSection(QString::fromUtf8(c.Section), body);
        EXPECT_EQ(Text(), QString::fromUtf8(c.After)) << c.Name;
    }
}

TEST_F(ScriptTest, DefinesAndConstants)
{
    // Only a lower-case #define is read, leading blanks allowed. A bare number is quoted, an empty
    // define gets "", and a {#...} reference stays unexpanded in the stored value.
    SetText("#define MyAppName \"My Program\"\n"
            "  #define Build 5\n"
            "#define X = \"a\"\n"
            "#define Empty\n"
            "#DEFINE Ignored \"no\"\n"
            "#define Ver \"1.2\"\n"
            "#define Full \"{#Ver}-{#build}\"\n");
    Script.SetFilename(Dir.filePath(QStringLiteral("setup.iss")));
    Script.SetInnoSetupDir(QStringLiteral("/opt/inno/"));
    const TLineList &defines = Script.ISPP_Defines();
    // SourcePath and CompilerPath come first, taken from the script's folder and from the setup
    // directory without its trailing slash.
    EXPECT_EQ(defines.ToStringList(),
              (QList<QString>{QStringLiteral("SourcePath=") + Dir.path(), "CompilerPath=/opt/inno",
                              "MyAppName=\"My Program\"", "Build=\"5\"", "X=\"= \"", "Empty=\"\"",
                              "Ver=\"1.2\"", "Full=\"{#Ver}-{#build}\""}));
    // Names are matched regardless of case, and an unknown reference stays as written.
    EXPECT_EQ(Script.ParseStrConstants(QStringLiteral("{#VER}-x {#myappname} {#Unknown}")),
              QStringLiteral("1.2-x My Program {#Unknown}"));

    TInnoScript unsaved;
    // A script without a file name has no defines, and its FilePath is a lone backslash.
    EXPECT_TRUE(unsaved.ISPP_Defines().IsEmpty());
    EXPECT_EQ(unsaved.FilePath(), QStringLiteral("\\"));
}

TEST_F(ScriptTest, Includes)
{
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("inc")));
    WriteFile(QStringLiteral("inc/common.iss"), "; x\r\n");
    const QString main = WriteFile(
        QStringLiteral("main.iss"),
        "[Setup]\r\n#include \"inc\\common.iss\"\r\n  #INCLUDE <inc/common.iss>\r\n"
        "#include AddBackslash(SourcePath) + \"x.iss\"\r\n#includex\r\n#include bogus(\r\n");
    ASSERT_TRUE(Script.LoadFromFile(main).IsOk());
    // Loading makes the script's folder the current directory, which relative include paths then
    // resolve against.
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());

    TNumberedLines includes;
    Script.GetIncludes(includes);
    // Quoted paths come back resolved and unquoted; expressions evaluated; anything else as
    // written.
    const QString common =
        QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("inc/common.iss")));
    const QString x = QDir::current().absoluteFilePath(QStringLiteral("x.iss"));
    EXPECT_EQ(includes, (TNumberedLines{{common, 1}, {common, 2}, {x, 3}, {"bogus(", 5}}));
    EXPECT_EQ(Script.IncludesFileFromLine(3), common);
    EXPECT_EQ(Script.IncludesFileFromLine(1), QString());
}

TEST_F(ScriptTest, LoadingMarksChangedAndSavingRoundTrips)
{
    // The file holds one byte outside ASCII that must read back as é through the Latin code page.
    const QByteArray bytes("[Setup]\r\nAppName=caf\xE9\r\n");
    const QString path = WriteFile(QStringLiteral("legacy.iss"), bytes);
    int notified = 0;
    Script.SetOnChange([&](TInnoScript *) { ++notified; });
    ASSERT_TRUE(Script.LoadFromFile(path).IsOk());
    // A load marks the document changed and fires the callback. ModifiedSinceLoad stays false
    // because the file on disk has not changed.
    EXPECT_TRUE(Script.Changed());
    EXPECT_GE(notified, 1);
    EXPECT_EQ(Script.Filename(), path);
    EXPECT_EQ(Script.ScriptValue(u"AppName"), QStringLiteral("café"));
    EXPECT_FALSE(Script.ModifiedSinceLoad());

    ASSERT_TRUE(Script.Save().IsOk());
    EXPECT_FALSE(Script.Changed());
    // Saving clears the changed flag and writes the same bytes back, line ends and code page
    // included.
    EXPECT_EQ(ReadFile(path), bytes);

    // Outside the code page: marked UTF-8, under a new name.
    Script.Script().Append(QStringLiteral("; 中文"));
    const QString utf8Path = Dir.filePath(QStringLiteral("utf8.iss"));
    // Saving under another name makes that name the Filename.
    ASSERT_TRUE(Script.SaveToFile(utf8Path).IsOk());
    EXPECT_EQ(Script.Filename(), utf8Path);
    EXPECT_EQ(ReadFile(utf8Path),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("[Setup]\r\nAppName=café\r\n; 中文\r\n").toUtf8());

    // A marked UTF-8 file whose text fits the code page is written back in the code page.
    TInnoScript marked;
    marked.SetCodePage(Latin());
    const QString markedPath =
        WriteFile(QStringLiteral("marked.iss"), QByteArray("\xEF\xBB\xBF"
                                                           "A=caf\xC3\xA9\r\n"));
    ASSERT_TRUE(marked.LoadFromFile(markedPath).IsOk());
    ASSERT_TRUE(marked.Save().IsOk());
    // The text fits the code page, so it is saved in it, without the mark.
    EXPECT_EQ(ReadFile(markedPath), QByteArray("A=caf\xE9\r\n"));

    // UTF-8 without a mark stays so after an edit.
    TInnoScript plain;
    plain.SetCodePage(Latin());
    const QString plainPath =
        WriteFile(QStringLiteral("plain.iss"), QStringLiteral("A=中\n").toUtf8());
    ASSERT_TRUE(plain.LoadFromFile(plainPath).IsOk());
    // Unmarked UTF-8 is detected, and that encoding is kept through an edit and a save.
    EXPECT_EQ(plain.Encoding(), TTextEncoding::Utf8);
    plain.Script().Append(QStringLiteral("B=é"));
    ASSERT_TRUE(plain.Save().IsOk());
    EXPECT_EQ(ReadFile(plainPath), QStringLiteral("A=中\r\nB=é\r\n").toUtf8());
}

TEST_F(ScriptTest, OutsideChangeIsNoticed)
{
    const QString path = WriteFile(QStringLiteral("s.iss"), "[Setup]\r\n");
    ASSERT_TRUE(Script.LoadFromFile(path).IsOk());
    EXPECT_FALSE(Script.ModifiedSinceLoad());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the time an hour back is noticed, so the check catches an older time as well as a
    // newer one.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(Script.ModifiedSinceLoad());
    QFile::remove(path);
    EXPECT_FALSE(Script.ModifiedSinceLoad()) << "a missing file answers false";
}

TEST_F(ScriptTest, FailuresLeaveTheDocumentAlone)
{
    // A failed load reports error text and sets no file name.
    const TResult missing = Script.LoadFromFile(Dir.filePath(QStringLiteral("none.iss")));
    ASSERT_FALSE(missing.IsOk());
    EXPECT_FALSE(missing.ErrorText().isEmpty());
    EXPECT_TRUE(Script.Filename().isEmpty());

    const QString path = WriteFile(QStringLiteral("keep.iss"), "[Setup]\r\nA=1\r\n");
    ASSERT_TRUE(Script.LoadFromFile(path).IsOk());
    Script.SetChanged(false);
    Script.Script().Append(QStringLiteral("B=2"));
    // A save into a missing directory fails and leaves the file name, the changed flag and the
    // existing file as they were.
    const TResult failed = Script.SaveToFile(Dir.filePath(QStringLiteral("no/such/dir.iss")));
    ASSERT_FALSE(failed.IsOk());
    EXPECT_FALSE(failed.ErrorText().isEmpty());
    EXPECT_EQ(Script.Filename(), path);
    EXPECT_TRUE(Script.Changed());
    EXPECT_EQ(ReadFile(path), QByteArray("[Setup]\r\nA=1\r\n"));

    // An empty name succeeds without writing, and the changed flag stays set.
    EXPECT_TRUE(Script.SaveToFile(QString()).IsOk()) << "an empty name does nothing";
    EXPECT_TRUE(Script.Changed());
}

TEST_F(ScriptTest, NewAndLinks)
{
    SetText("[Files]\nSource: a\nSource: b\n");
    // a has no line hint and b has a hint of 2; both are tied to lines through the link table.
    TTestEntry a, b;
    b.SetLine(2);
    Script.Script().SetLink(1, &a);
    Script.Script().SetLink(2, &b);
    EXPECT_EQ(Script.LineFromScriptObj(&a), 1);
    EXPECT_EQ(Script.LineFromScriptObj(&b), 2);
    Script.Script().Exchange(1, 2);
    EXPECT_EQ(Script.LineFromScriptObj(&b), 1) << "a stale line hint falls back to the link";
    EXPECT_EQ(Script.LineFromScriptObj(nullptr), -1);

    // New empties the lines, clears the changed flag and drops the links.
    Script.New();
    EXPECT_FALSE(Script.Changed());
    EXPECT_EQ(Script.Script().Count(), 0);
    EXPECT_EQ(Script.LineFromScriptObj(&a), -1);
}

TEST_F(ScriptTest, AnyBytesLoad)
{
    QByteArray binary;
    for (int i = 0; i < 65536; ++i)
        binary.append(char((i * 7919) & 0xFF));
    QByteArray manyLines;
    for (int i = 0; i < 500'000; ++i)
        manyLines.append("Source: \"f\"; Flags: x\r\n");
    // The inputs are pseudo-random bytes, a short two-byte prefix before one letter, ten million
    // bytes on one line, an unbalanced quote before a header, and half a million entry lines. Each
    // must load and answer a section look-up.
    const QByteArray inputs[] = {binary,
                                 QByteArrayLiteral("\xFF\xFE"
                                                   "a"),
                                 QByteArray(10'000'000, 'x'),
                                 QByteArray("Source: \"unbalanced; [Files]\r\n"), manyLines};
    int n = 0;
    for (const QByteArray &bytes : inputs) {
        const QString path = WriteFile(QStringLiteral("in%1.iss").arg(n++), bytes);
        ASSERT_TRUE(Script.LoadFromFile(path).IsOk());
        TNumberedLines body;
        Script.SectionStrings(u"[Files]", body);
    }
    // Only the last input's lines remain, one per CR LF pair.
    EXPECT_EQ(Script.Script().Count(), 500'000);
}

// Opening with work alongside reads the lists on another thread: the result must not differ.
// Entries of every section a load links, so that threads sharing the lists out each get some.
QByteArray EverySectionScript()
{
    // The 2000 [Files] entries make the linking work large enough to share between threads. One
    // entry in each other section follows, one per list that ExpectSameEntries compares.
    QByteArray bytes("[Files]\r\n");
    for (int i = 0; i < 2000; ++i)
        bytes += "Source: \"f" + QByteArray::number(i) + ".txt\"; DestDir: \"{app}\"\r\n";
    bytes += "[Dirs]\r\nName: \"{app}\\data\"\r\n"
             "[Icons]\r\nName: \"{group}\\x\"; Filename: \"{app}\\x.exe\"\r\n"
             "[INI]\r\nFilename: \"{app}\\a.ini\"; Section: \"S\"; Key: \"K\"; String: \"V\"\r\n"
             "[Registry]\r\nRoot: HKCU; Subkey: \"Software\\A\"; ValueType: string\r\n"
             "[Messages]\r\nWelcomeLabel1=Hi\r\n[CustomMessages]\r\nMine=Mine\r\n"
             "[Components]\r\nName: \"main\"; Description: \"Main\"\r\n"
             "[Tasks]\r\nName: \"icon\"; Description: \"Icon\"\r\n"
             "[Types]\r\nName: \"full\"; Description: \"Full\"\r\n"
             "[InstallDelete]\r\nType: files; Name: \"{app}\\old\"\r\n"
             "[Run]\r\nFilename: \"{app}\\x.exe\"\r\n"
             "[UninstallDelete]\r\nType: files; Name: \"{app}\\new\"\r\n";
    return bytes;
}

// Each list of ALoaded holds what the same list of AExpected holds, each entry linked to the
// same line.
void ExpectSameEntries(TInnoScript &ALoaded, TInnoScript &AExpected)
{
    // The same thirteen lists, in the same order, for both scripts, so they can be compared
    // pairwise by index.
    const auto lists = [](TInnoScript &AScript) {
        return std::vector<TInnoSectionList *>{&AScript.ScriptFiles(),
                                               &AScript.ScriptDirs(),
                                               &AScript.Icons(),
                                               &AScript.IniEntries(),
                                               &AScript.RegistryEntries(),
                                               &AScript.Messages(),
                                               &AScript.CustomMessages(),
                                               &AScript.Components(),
                                               &AScript.Tasks(),
                                               &AScript.Types(),
                                               &AScript.InstallDeleteActions(),
                                               &AScript.InstallRunActions(),
                                               &AScript.UninstallDeleteActions()};
    };
    const std::vector<TInnoSectionList *> loaded = lists(ALoaded);
    const std::vector<TInnoSectionList *> expected = lists(AExpected);
    for (std::size_t l = 0; l < loaded.size(); ++l) {
        ASSERT_EQ(loaded[l]->Count(), expected[l]->Count())
            << expected[l]->GetSection().toStdString();
        // Each list must hold entries, so the comparison cannot pass on empty lists.
        EXPECT_GT(loaded[l]->Count(), 0) << expected[l]->GetSection().toStdString();
        for (qsizetype i = 0; i < loaded[l]->Count(); ++i) {
            const TInnoSectionListItem *item = loaded[l]->ItemAt(i);
            EXPECT_EQ(item->AsText(), expected[l]->ItemAt(i)->AsText());
            EXPECT_EQ(ALoaded.LineFromScriptObj(item),
                      AExpected.LineFromScriptObj(expected[l]->ItemAt(i)));
        }
    }
}

// The ways of loading: alone; with work alongside on the calling thread, which then takes a
// share of the lists, over a document that had entries already; and on a thread of its own
// from the start, helped and taken over by another.
TEST_F(ScriptTest, EveryWayOfLoadingGivesTheSameLists)
{
    const QString path = WriteFile(QStringLiteral("big.iss"), EverySectionScript());
    TInnoScript plain;
    ASSERT_TRUE(plain.LoadFromFile(path).IsOk());
    // A load with no work alongside keeps no loaded bytes.
    EXPECT_TRUE(plain.LoadedUtf8CrLf().isEmpty()); // dropped once the load is done

    ASSERT_TRUE(Script.LoadFromFile(path).IsOk());
    qsizetype readAlongside = 0;
    QByteArray editorBytes;
    int notified = 0;
    Script.SetOnChange([&](TInnoScript *) { ++notified; });
    // This second load runs over a document that already holds entries. The lambda runs on the
    // calling thread while linking goes on, reading each line and copying the loaded bytes.
    ASSERT_TRUE(Script
                    .LoadFromFile(path,
                                  [&] {
                                      for (qsizetype i = 0; i < Script.Script().Count(); ++i)
                                          readAlongside += Script.Script()[i].size();
                                      editorBytes = Script.LoadedUtf8CrLf();
                                  })
                    .IsOk());
    // Text() joins lines with CR LF, so taking two characters per line off its size leaves the
    // summed line lengths the lambda counted.
    EXPECT_EQ(readAlongside, plain.Script().Text().size() - 2 * plain.Script().Count());
    EXPECT_EQ(editorBytes, EverySectionScript()); // CR LF lines: the file's own bytes
    EXPECT_LE(notified, 2);                       // not once per linked entry
    EXPECT_TRUE(Script.Changed());
    ExpectSameEntries(Script, plain);

    TScriptLoad load(path);
    // Work shared after the read: prepared on the load's thread, once, if it came in time;
    // then its pieces, each once and in order, by whichever thread is free.
    int prepared = 0;
    qsizetype workLines = 0;
    QByteArray workBytes;
    std::thread::id workThread;
    std::vector<int> pieces;
    // The first callback prepares the work with the lines and bytes; the second runs one piece per
    // call and returns whether more remain, 200 here. ShareAfterRead returns whether the work came
    // in time to be taken.
    const bool accepted = load.ShareAfterRead(
        [&](const TLineList &ALines, const QByteArray &AUtf8CrLf) {
            ++prepared;
            workLines = ALines.Count();
            workBytes = AUtf8CrLf;
            workThread = std::this_thread::get_id();
        },
        [&] {
            pieces.push_back(int(pieces.size()));
            return pieces.size() < 200;
        });
    ASSERT_TRUE(load.WaitForLines().IsOk());
    EXPECT_EQ(load.Lines().Count(), plain.Script().Count());
    EXPECT_EQ(load.Utf8CrLf(), EverySectionScript());
    load.HelpLinking();
    const std::unique_ptr<TInnoScript> taken = load.TakeScript();
    // Whether prepare ran depends on timing, so it is checked against what ShareAfterRead
    // returned.
    EXPECT_EQ(prepared, accepted ? 1 : 0);
    if (accepted) {
        EXPECT_EQ(workLines, plain.Script().Count());
        EXPECT_EQ(workBytes, EverySectionScript());
        EXPECT_NE(workThread, std::this_thread::get_id());
        std::vector<int> inOrder(200);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(pieces, inOrder);
    }
    // Once the script is taken, the load accepts no more work.
    EXPECT_FALSE(load.ShareAfterRead([&](const TLineList &, const QByteArray &) { ++prepared; },
                                     [] { return false; }));
    // Going to the root first shows that FinishLoad itself moves to the script's folder and sets
    // an absolute Filename.
    QDir::setCurrent(QDir::rootPath());
    taken->FinishLoad();
    EXPECT_EQ(QDir::currentPath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(taken->Filename(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(taken->Changed());
    ExpectSameEntries(*taken, plain);
}

// A load of a file that cannot be read says so, and leaves nothing to take.
TEST_F(ScriptTest, ALoadOfAMissingFileFails)
{
    bool ran = false;
    {
        // The load lives in this block, so it is destroyed before ran is checked.
        TScriptLoad load(Dir.filePath(QStringLiteral("missing.iss")));
        load.ShareAfterRead([&](const TLineList &, const QByteArray &) { ran = true; },
                            [&] {
                                ran = true;
                                return false;
                            });
        EXPECT_FALSE(load.WaitForLines().IsOk());
        EXPECT_FALSE(load.WaitForLines().IsOk()); // asked twice, the same answer
    }
    EXPECT_FALSE(ran); // no lines, no work
}
