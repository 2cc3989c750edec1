/*
 * Tests ImportFolder, which turns a dropped folder into script folder entries and file entries.
 * The fixture builds one fixed tree under a temporary base folder, with dot names, mixed letter
 * case, a brace in a name and two links to folders, and every test imports that tree. Sources are
 * rewritten so the temporary base reads as <base>, which keeps machine-specific paths out of the
 * expected lists. The tests cover listing order, the three flags and the wildcard, entries that
 * cannot be read, and progress, cancel and missing-folder errors.
 */
#include "model/FolderImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// Creates an empty file at the path. A failed ASSERT here only leaves this helper, not the calling
// test, so the test keeps running after a failed create; the failure is still recorded.
void Touch(const QString &APath)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
}

// MyApp/                      the dropped folder
//   .env  a.txt  B.exe  c.TXT  README
//   .git/config               hidden folder
//   sub1/x.txt
//   sub1/deep/y.txt
//   sub1/up -> ..             a link back up the tree
//   Sub1Link -> sub1          a second way into sub1
//   sub2/z.dat
//   {brace}/w.txt
class FolderImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Base.isValid());
        Root = Base.filePath(QStringLiteral("MyApp"));
        QDir base(Base.path());
        for (const char *dir : {"MyApp/.git", "MyApp/sub1/deep", "MyApp/sub2", "MyApp/{brace}"})
            ASSERT_TRUE(base.mkpath(QString::fromUtf8(dir)));
        for (const char *file :
             {"MyApp/.env", "MyApp/a.txt", "MyApp/B.exe", "MyApp/c.TXT", "MyApp/README",
              "MyApp/.git/config", "MyApp/sub1/x.txt", "MyApp/sub1/deep/y.txt", "MyApp/sub2/z.dat",
              "MyApp/{brace}/w.txt"})
            Touch(Base.filePath(QString::fromUtf8(file)));
        // The links are made after the files. The link up points back to MyApp and so closes a
        // loop, and Sub1Link reaches sub1 a second time; neither appears in any expected list
        // below.
        ASSERT_TRUE(QFile::link(QStringLiteral(".."), Root + QStringLiteral("/sub1/up")));
        ASSERT_TRUE(QFile::link(QStringLiteral("sub1"), Root + QStringLiteral("/Sub1Link")));
        // The Windows form of the base folder: an empty prefix maps everything to Z:.
        Dos = QStringLiteral("Z:") + QDir::cleanPath(Base.path()).replace(u'/', u'\\');
    }

    // Imports Root with the given options and no progress callback, mapping against the empty
    // Prefix folder. EXPECT is used rather than ASSERT because a fatal assertion cannot stand in a
    // function that returns a value; on failure the result is returned as it is.
    TFolderImport Import(const TFolderImportOptions &AOptions)
    {
        TFolderImport result;
        const TResult ok = ImportFolder(Root, AOptions, result, {}, Prefix.path());
        EXPECT_TRUE(ok.IsOk()) << ok.ErrorText().toStdString();
        return result;
    }

    QList<QString> Sources(const TFolderImport &AImport) const
    {
        QList<QString> sources;
        for (const TFolderImportFile &file : AImport.Files)
            sources.append(QString(file.Source).replace(Dos, QStringLiteral("<base>")));
        return sources;
    }

    // DestDir already holds only {app} paths, so unlike Sources it needs no rewriting.
    static QList<QString> DestDirs(const TFolderImport &AImport)
    {
        QList<QString> dirs;
        for (const TFolderImportFile &file : AImport.Files)
            dirs.append(file.DestDir);
        return dirs;
    }

    // Both temporary folders are removed with their contents when the fixture ends. Prefix is
    // never written to, so it stays empty.
    QTemporaryDir Base;
    QTemporaryDir Prefix;
    QString Root;
    QString Dos;
};

} // namespace

// Entries come in name order regardless of letter case, so a.txt, B.exe, c.TXT and README keep
// that order, and a folder's own files come before those of its subfolders. .env is listed but
// nothing from .git is, and neither link adds an entry. In Dirs and DestDir a { is doubled to {{,
// while Source keeps the name as it is on disk; DestDir also ends in a backslash that Dirs lacks.
TEST_F(FolderImportTest, ListsTheTreeDepthFirstInNameOrder)
{
    const TFolderImport all = Import({});
    EXPECT_EQ(all.Dirs, (QStringList{
                            QStringLiteral("{app}\\MyApp"),
                            QStringLiteral("{app}\\MyApp\\sub1"),
                            QStringLiteral("{app}\\MyApp\\sub1\\deep"),
                            QStringLiteral("{app}\\MyApp\\sub2"),
                            QStringLiteral("{app}\\MyApp\\{{brace}"),
                        }));
    EXPECT_EQ(Sources(all), (QList<QString>{
                                QStringLiteral("<base>\\MyApp\\.env"),
                                QStringLiteral("<base>\\MyApp\\a.txt"),
                                QStringLiteral("<base>\\MyApp\\B.exe"),
                                QStringLiteral("<base>\\MyApp\\c.TXT"),
                                QStringLiteral("<base>\\MyApp\\README"),
                                QStringLiteral("<base>\\MyApp\\sub1\\x.txt"),
                                QStringLiteral("<base>\\MyApp\\sub1\\deep\\y.txt"),
                                QStringLiteral("<base>\\MyApp\\sub2\\z.dat"),
                                QStringLiteral("<base>\\MyApp\\{brace}\\w.txt"),
                            }));
    EXPECT_EQ(DestDirs(all), (QList<QString>{
                                 QStringLiteral("{app}\\MyApp\\"),
                                 QStringLiteral("{app}\\MyApp\\"),
                                 QStringLiteral("{app}\\MyApp\\"),
                                 QStringLiteral("{app}\\MyApp\\"),
                                 QStringLiteral("{app}\\MyApp\\"),
                                 QStringLiteral("{app}\\MyApp\\sub1\\"),
                                 QStringLiteral("{app}\\MyApp\\sub1\\deep\\"),
                                 QStringLiteral("{app}\\MyApp\\sub2\\"),
                                 QStringLiteral("{app}\\MyApp\\{{brace}\\"),
                             }));
    // The two links are not reported as unreadable either.
    EXPECT_TRUE(all.Unreadable.isEmpty()) << all.Unreadable.join(u' ').toStdString();
    // A trailing separator on the dropped path changes nothing.
    TFolderImport again;
    ASSERT_TRUE(ImportFolder(Root + u'/', {}, again, {}, Prefix.path()).IsOk());
    EXPECT_EQ(again.Dirs, all.Dirs);
    EXPECT_EQ(Sources(again), Sources(all));
}

// The three flags of TFolderImportOptions are given in declaration order, matching the labels of
// the case names, then the wildcard. An empty wildcard takes every file, as the second case shows.
// With ?.TXT only one-character base names with a txt extension match, in any letter case, so
// README and z.dat drop out.
TEST_F(FolderImportTest, OptionsAndWildcards)
{
    const struct
    {
        const char *Name;
        TFolderImportOptions Options;
        QList<QString> Dirs;
        QList<QString> Sources;
    } cases[] = {
        {"添加目录 off: no entry for the folder itself, its files still come",
         {false, true, true, QStringLiteral("*.dat")},
         {QStringLiteral("{app}\\MyApp\\sub1"), QStringLiteral("{app}\\MyApp\\sub1\\deep"),
          QStringLiteral("{app}\\MyApp\\sub2"), QStringLiteral("{app}\\MyApp\\{{brace}")},
         {QStringLiteral("<base>\\MyApp\\sub2\\z.dat")}},
        {"添加子目录 off: the folder and its own files only",
         {true, false, true, QString()},
         {QStringLiteral("{app}\\MyApp")},
         {QStringLiteral("<base>\\MyApp\\.env"), QStringLiteral("<base>\\MyApp\\a.txt"),
          QStringLiteral("<base>\\MyApp\\B.exe"), QStringLiteral("<base>\\MyApp\\c.TXT"),
          QStringLiteral("<base>\\MyApp\\README")}},
        {"添加文件 off",
         {true, true, false, QStringLiteral("*.*")},
         {QStringLiteral("{app}\\MyApp"), QStringLiteral("{app}\\MyApp\\sub1"),
          QStringLiteral("{app}\\MyApp\\sub1\\deep"), QStringLiteral("{app}\\MyApp\\sub2"),
          QStringLiteral("{app}\\MyApp\\{{brace}")},
         {}},
        {"nothing but files of the folder itself",
         {false, false, true, QStringLiteral("*.txt")},
         {},
         {QStringLiteral("<base>\\MyApp\\a.txt"), QStringLiteral("<base>\\MyApp\\c.TXT")}},
        {"letter case does not count, ? is one character",
         {false, true, true, QStringLiteral("?.TXT")},
         {QStringLiteral("{app}\\MyApp\\sub1"), QStringLiteral("{app}\\MyApp\\sub1\\deep"),
          QStringLiteral("{app}\\MyApp\\sub2"), QStringLiteral("{app}\\MyApp\\{{brace}")},
         {QStringLiteral("<base>\\MyApp\\a.txt"), QStringLiteral("<base>\\MyApp\\c.TXT"),
          QStringLiteral("<base>\\MyApp\\sub1\\x.txt"),
          QStringLiteral("<base>\\MyApp\\sub1\\deep\\y.txt"),
          QStringLiteral("<base>\\MyApp\\{brace}\\w.txt")}},
        {"a pattern ending in .* takes names without an extension",
         {true, false, true, QStringLiteral("read*.*")},
         {QStringLiteral("{app}\\MyApp")},
         {QStringLiteral("<base>\\MyApp\\README")}},
    };
    for (const auto &c : cases) {
        const TFolderImport result = Import(c.Options);
        EXPECT_EQ(result.Dirs, c.Dirs) << c.Name;
        EXPECT_EQ(Sources(result), c.Sources) << c.Name;
    }
}

// A folder with no permissions and a link to a missing target are added under sub2. The locked
// folder's own entry is still expected in Dirs. Whether its file is listed depends on whether this
// process can read the folder, so that is measured before the import rather than assumed.
TEST_F(FolderImportTest, UnreadableEntriesAreLeftOutAndNamed)
{
    const QString locked = Root + QStringLiteral("/sub2/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    Touch(locked + QStringLiteral("/secret.txt"));
    const QString dangling = Root + QStringLiteral("/sub2/dangling.txt");
    ASSERT_TRUE(QFile::link(Root + QStringLiteral("/missing"), dangling));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Root reads the folder all the same: then it is imported as any other.
    const bool lockedReadable = QFileInfo(locked).isReadable();

    const TFolderImport result = Import({});
    // Permissions are restored right after the import so the temporary base can be emptied and
    // removed when the fixture ends.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(result.Dirs.contains(QStringLiteral("{app}\\MyApp\\sub2\\locked")));
    const QString secret = QStringLiteral("<base>\\MyApp\\sub2\\locked\\secret.txt");
    EXPECT_EQ(Sources(result).contains(secret), lockedReadable);
    // Unreadable holds the on-disk path, not a <base> or {app} form.
    EXPECT_EQ(result.Unreadable.contains(locked), !lockedReadable);
    EXPECT_TRUE(result.Unreadable.contains(dangling));
    EXPECT_FALSE(Sources(result).contains(QStringLiteral("<base>\\MyApp\\sub2\\dangling.txt")));
    // A name the wildcard does not take is not reported either.
    TFolderImportOptions exe;
    exe.Wildcard = QStringLiteral("*.exe");
    EXPECT_FALSE(Import(exe).Unreadable.contains(dangling));
}

TEST_F(FolderImportTest, ProgressAndCancel)
{
    QDir(Root).mkpath(QStringLiteral("many"));
    // The four-digit zero padding makes name order match number order, f0000 to f0999.
    for (int i = 0; i < 1000; ++i)
        Touch(Root + QStringLiteral("/many/f%1.bin").arg(i, 4, 10, QLatin1Char('0')));

    QList<qint64> counts;
    TFolderImport result;
    ASSERT_TRUE(ImportFolder(
                    Root, {}, result,
                    [&](qint64 AFound) {
                        counts.append(AFound);
                        return true;
                    },
                    Prefix.path())
                    .IsOk());
    // The 9 fixture files plus 1000 give 1009. many sorts before sub1, so after the five files of
    // MyApp itself (indexes 0 to 4) its first file is at index 5.
    EXPECT_EQ(result.Files.size(), 1009);
    EXPECT_EQ(Sources(result)[5], QStringLiteral("<base>\\MyApp\\many\\f0000.bin"));
    // The callback gets a running count of found entries. At least four calls are expected, and
    // the counts never go down.
    EXPECT_GE(counts.size(), 4);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));

    // result still holds the 1009 files of the first import. A callback that refuses at once must
    // leave it empty, not partly refilled.
    const TResult cancelled = ImportFolder(
        Root, {}, result, [](qint64) { return false; }, Prefix.path());
    EXPECT_FALSE(cancelled.IsOk());
    EXPECT_TRUE(cancelled.ErrorText().contains(QStringLiteral("取消")));
    EXPECT_TRUE(result.Dirs.isEmpty());
    EXPECT_TRUE(result.Files.isEmpty());

    // A folder that does not exist fails with an error that names it.
    const TResult missing =
        ImportFolder(Root + QStringLiteral("/nothing"), {}, result, {}, Prefix.path());
    EXPECT_FALSE(missing.IsOk());
    EXPECT_TRUE(missing.ErrorText().contains(QStringLiteral("nothing")));
}
