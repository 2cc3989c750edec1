/*
 * Exercises the entry classes of single sections: values derived from a file entry's Source,
 * splitting a directory name, parsing message lines, and converting source paths between relative
 * and absolute forms. It also tests the list queries that resolve destinations, check sources on
 * disk, import an INI file and gather INI file names. Entries are either built on their own or
 * bound to a TLineList through their section list.
 */
#include "model/SectionLists.h"
#include "model/TLineList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(SectionEntries, FileDerivedValues)
{
    const struct
    {
        const char *Source;
        const char *FileName;
        const char *FileExt;
    } cases[] = {
        {R"(bin\sub dir\App.EXE)", "App.EXE", ".exe"},
        {R"(C:readme.txt)", "readme.txt", ".txt"},
        {R"(bin\)", "", ""},
        {"noext", "noext", ""},
        {R"(a.b\c)", "c", ""},
    };
    for (const auto &c : cases) {
        TInnoScriptFile file;
        file.SetSource(QString::fromUtf8(c.Source));
        EXPECT_EQ(file.FileName(), QString::fromUtf8(c.FileName)) << c.Source;
        EXPECT_EQ(file.FileExt(), QString::fromUtf8(c.FileExt)) << c.Source;
    }

    TInnoScriptFile unknown;
    unknown.SetSource(QStringLiteral("data.zzqqx"));
    // For an extension the lookup does not know, the type text is the upper-cased extension plus a
    // fixed suffix; a known one like .txt gives some other, non-empty text.
    EXPECT_EQ(unknown.FileType(), QStringLiteral("ZZQQX 文件"));
    TInnoScriptFile text;
    text.SetSource(QStringLiteral("readme.txt"));
    EXPECT_FALSE(text.FileType().isEmpty());
    EXPECT_NE(text.FileType(), QStringLiteral("TXT 文件"));

    TInnoScriptDir dir;
    dir.SetName(QStringLiteral("{app}"));
    EXPECT_EQ(dir.DestDir(), QStringLiteral("{app}"));
    EXPECT_EQ(dir.DirName(), QStringLiteral("{app}"));
    // A name with one part is its own DestDir and DirName. With backslashes, the last part is the
    // DirName and the rest the DestDir.
    dir.SetName(QStringLiteral("{app}\\data\\logs"));
    EXPECT_EQ(dir.DestDir(), QStringLiteral("{app}\\data"));
    EXPECT_EQ(dir.DirName(), QStringLiteral("logs"));

    EXPECT_EQ(TInnoScriptIcon().AsText(), QStringLiteral("Name: {group}\\; "));
}

TEST(SectionEntries, Messages)
{
    TInnoScriptCustomMessage custom;
    // A custom message keeps the blanks around its ID, and with no dot before the equals sign
    // there is no language part.
    custom.SetAsText(QStringLiteral(" Greeting = Hello, world "));
    EXPECT_EQ(custom.Language(), QString());
    EXPECT_EQ(custom.MessageID(), QStringLiteral(" Greeting "));
    EXPECT_EQ(custom.AsText(), QStringLiteral(" Greeting = Hello, world "));
    EXPECT_EQ(custom.GetMessageType(), QStringLiteral("Custom"));

    TInnoScriptStandardMessage standard;
    // The part before the first dot is the language, and only the first equals sign splits the ID
    // from the text.
    standard.SetAsText(QStringLiteral("en.WelcomeLabel1=Welcome=yes"));
    EXPECT_EQ(standard.Language(), QStringLiteral("en"));
    EXPECT_EQ(standard.MessageID(), QStringLiteral("WelcomeLabel1"));
    EXPECT_EQ(standard.MessageText(), QStringLiteral("Welcome=yes"));
    EXPECT_EQ(standard.AsText(), QStringLiteral("en.WelcomeLabel1=Welcome=yes"));
}

TEST(SectionEntries, ConvertFilePath)
{
    // The rows stand Z: plus backslashes for this Unix project directory. Relative results are
    // taken against it, with .. where the file lies outside, and paths starting with a constant
    // such as {app} or {#SourcePath} stay as written in both directions.
    const QString dir = QStringLiteral("/home/u/proj");
    const struct
    {
        const char *Source;
        bool Absolute;
        const char *Expected;
    } cases[] = {
        {R"(Z:\home\u\proj\bin\a.dll)", false, R"(bin\a.dll)"},
        {R"(Z:\home\u\other\b.dll)", false, R"(..\other\b.dll)"},
        {R"(bin\a.dll)", false, R"(bin\a.dll)"},
        {R"({app}\x.dll)", false, R"({app}\x.dll)"},
        {R"(bin\a.dll)", true, R"(Z:\home\u\proj\bin\a.dll)"},
        {R"(..\lib\c.dll)", true, R"(Z:\home\u\lib\c.dll)"},
        {R"({#SourcePath}\x.dll)", true, R"({#SourcePath}\x.dll)"},
    };
    for (const auto &c : cases) {
        TInnoScriptFile file;
        file.SetSource(QString::fromUtf8(c.Source));
        file.ConvertFilePath(c.Absolute, dir);
        EXPECT_EQ(file.Source(), QString::fromUtf8(c.Expected)) << c.Source;
    }
}

TEST(SectionEntries, FilesQueries)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    for (const char *name : {"bin/a.dll", "bin/b.dll", "readme.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TLineList script;
    script.SetText(u"[Files]\n"
                   u"Source: \"bin\\*.dll\"; DestDir: \"{app}\\bin\"\n"
                   u"Source: {#Docs}\\readme.txt; DestDir: {app}; DestName: LIESMICH.txt\n"
                   u"Source: missing.txt; DestDir: {app}\n"
                   u"Source: bin\\*.exe; DestDir: {app}\n");
    TInnoScriptFiles files(&script);
    QList<std::pair<QString, TInnoScriptFile *>> dest;
    // Each entry yields its DestDir joined with DestName if given, otherwise with the file name
    // from Source, wildcards kept, paired with the entry itself.
    files.PopulateDestFiles(dest);
    ASSERT_EQ(dest.size(), 4);
    EXPECT_EQ(dest[0].first, QStringLiteral("{app}\\bin\\*.dll"));
    EXPECT_EQ(dest[1].first, QStringLiteral("{app}\\LIESMICH.txt"));
    EXPECT_EQ(dest[1].second, files[1]);

    TLineList defines;
    defines.SetText(u"Docs=\".\"");
    QList<QString> unknown;
    // Verify expands {#Docs} through the defines list and checks sources against the temporary
    // directory. It fails and lists, in script order, each source that matched no file.
    EXPECT_FALSE(files.Verify(defines, unknown, dir.path()));
    EXPECT_EQ(unknown, (QList<QString>{"missing.txt", "bin\\*.exe"}));
}

TEST(SectionEntries, IniImportAndFilenames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "orphan=1\r\n[Main]\r\nPath=C:\\x;y\r\nnot a pair\r\n\r\n[Empty]\r\n[Other]\r\nK=\r\n");
    file.close();

    QList<TInnoScriptIniEntry *> entries;
    ASSERT_TRUE(TInnoScriptIniEntries::Import(path, entries).IsOk());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->Section(), QStringLiteral("Main"));
    EXPECT_EQ(entries[0]->StringValue(), QStringLiteral("C:\\x;y"));
    EXPECT_EQ(entries[0]->Filename(), path);
    EXPECT_EQ(entries[1]->Key(), QStringLiteral("K"));
    qDeleteAll(entries);
    entries.clear();
    EXPECT_FALSE(
        TInnoScriptIniEntries::Import(dir.filePath(QStringLiteral("none.ini")), entries).IsOk());

    TLineList script;
    script.SetText(u"[Ini]\nFilename: b.ini; Section: s\nFilename: A.ini; Section: s\n"
                   u"Filename: B.INI; Section: t\n");
    TInnoScriptIniEntries ini(&script);
    ini.Refresh();
    QList<QString> names;
    ini.PopulateFilenames(names);
    // B.INI is dropped as a duplicate of b.ini, so names are compared without regard to case and
    // the first spelling is kept.
    EXPECT_EQ(names, (QList<QString>{"A.ini", "b.ini"}));
}
