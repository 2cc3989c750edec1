/*
 * Checks include-path evaluation. TfrmPasScript, built from a TIncludePathContext of source and
 * compiler folders, evaluates a preprocessor string expression. ResolveIncludePath keeps an
 * argument that names an existing file, otherwise evaluates it, and falls back to the argument as
 * written when evaluation fails. The tests cover the existence check, expression forms, folder
 * forms, rejected input and the nesting bound.
 */
#include "model/TfrmPasScript.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// The source folder has no trailing separator and the compiler folder has one. The cases show
// SourcePath adding a separator, CompilerPath keeping its own, and {#compilerpath} substituting
// the folder without one, as in "/tmp/src/a//opt/is6".
const TIncludePathContext Folders{QStringLiteral("/tmp/src"), QStringLiteral("/opt/is6/")};

// An argument that fails to evaluate gives an empty string, which the rejection tests rely on.
QString Evaluate(const QString &AText, const TIncludePathContext &AContext = Folders)
{
    return TfrmPasScript(AContext).EvaluateIncludesPath(AText);
}

} // namespace

TEST(TfrmPasScript, ExistingFileIsTakenAsIsAndOtherwiseEvaluated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The current directory is switched to the temporary one so that the relative name is looked
    // up there. The scope guard restores it even when an ASSERT returns early.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

    // The name is itself a valid expression with another value, so only the existence check
    // can keep it as written.
    const QString name = QStringLiteral("'common.iss'");
    EXPECT_EQ(ResolveIncludePath(name, Folders), QStringLiteral("common.iss"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ResolveIncludePath(name, Folders), name);
}

TEST(TfrmPasScript, EvaluatesIncludeArguments)
{
    // Identifiers and {#...} names ignore case, a function without arguments may take empty
    // parentheses, #nn codes join adjacent literals, and {#...} is replaced inside both quote
    // styles. Copy counts from 1, treats a start of 0 like 1, clips the count and gives nothing
    // past the end. Length yields an integer that is usable in Copy arguments. RemoveBackslash
    // strips one separator but keeps a root or drive root. ExpandFileName resolves against the
    // source folder, writes '/' and drops '..' above the root.
    const struct
    {
        const char *Argument;
        const char *Expected;
    } cases[] = {
        // What the document passes: the preprocessor's own quoting.
        {R"("/tmp/x/common.iss")", "/tmp/x/common.iss"},
        {R"(AddBackslash(SourcePath) + "common.iss")", "/tmp/src/common.iss"},
        {R"("{#SOURCEPATH}\inc.iss")", "/tmp/src\\inc.iss"},
        {R"("{#SourcePath}/a/" + '{#compilerpath}')", "/tmp/src/a//opt/is6"},
        {R"(CompilerPath + "Builtins.iss")", "/opt/is6/Builtins.iss"},
        {"sourcepath()", "/tmp/src/"},
        {" ( 'a' + ( 'b' ) ) +\t'c' ", "abc"},
        // Literals.
        {"'it''s.iss'", "it's.iss"},
        {"''''", "'"},
        {"'a'#66'c' + #68", "aBcD"},
        {"'(' + '+' + ''')'", "(+')"},
        // The string functions.
        {R"(ExtractFilePath('C:\dir\file.iss'))", "C:\\dir\\"},
        {"ExtractFileName('/a.b/c.iss') + ExtractFileName('C:x')", "c.issx"},
        {"ExtractFileExt('x.tar.gz')", ".gz"},
        {"'[' + ExtractFileExt('/a.b/c') + ']'", "[]"},
        {"ChangeFileExt('/a.b/c', '.iss') + ' ' + ChangeFileExt('x.txt', '.iss')",
         "/a.b/c.iss x.iss"},
        {R"(RemoveBackslash('/a/') + RemoveBackslash('C:\') + RemoveBackslash('/'))", "/aC:\\/"},
        {R"(RemoveBackslash('a\\'))", "a\\"},
        {R"(AddBackslash('a') + AddBackslash('b/') + '[' + AddBackslash('') + ']')", "a\\b/[]"},
        {"SetupSetting('dir')", "dir\\"},
        {R"(ExpandFileName('..\inc\.\x.iss'))", "/tmp/inc/x.iss"},
        {"ExpandFileName('/a/b/../c') + ' ' + ExpandFileName('/../x')", "/a/c /x"},
        {R"(ExpandFileName('C:\a\..\..\b\'))", "C:/b"},
        {"UpperCase('ab\xC3\xA9') + LowerCase('CD\xC3\x89')", "AB\xC3\xA9"
                                                              "cd\xC3\x89"},
        {"Trim(#9' a b '#13)", "a b"},
        {"UPPERCASE(trim(' x '))", "X"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Copy('abc', 2, 100) + Copy('abc', 0, 2)", "bcab"},
        {"'[' + Copy('abc', 4, 1) + ']'", "[]"},
        {"Copy('abcdef', Length('ab') + 1, (Length('abcdef')))", "cdef"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Evaluate(QString::fromUtf8(c.Argument)), QString::fromUtf8(c.Expected))
            << c.Argument;
}

// SourcePath follows the folder's own separator style when adding one, and a root folder
// substitutes as nothing. The substituted folder is not quoted or rescanned, so an apostrophe or a
// "{#compilerpath}" inside it survives as plain text.
TEST(TfrmPasScript, FolderForms)
{
    const struct
    {
        const char *Source;
        const char *Argument;
        const char *Expected;
    } cases[] = {
        // SourcePath always ends in a separator, the substituted folder never does.
        {"/tmp/src/", "SourcePath + '|' + '{#sourcepath}'", "/tmp/src/|/tmp/src"},
        {"C:\\src", "SourcePath + '|' + '{#sourcepath}'", "C:\\src\\|C:\\src"},
        {"/", R"("{#sourcepath}/x.iss")", "/x.iss"},
        // The folder stays intact inside the literal it lands in.
        {"/home/o'brien", R"("{#sourcepath}/x.iss")", "/home/o'brien/x.iss"},
        {"/tmp/{#compilerpath}", "'{#sourcepath}'", "/tmp/{#compilerpath}"},
        {"C:\\src", "ExpandFileName('..\\x')", "C:/x"},
    };
    for (const auto &c : cases) {
        const TIncludePathContext context{QString::fromUtf8(c.Source), QStringLiteral("/opt")};
        EXPECT_EQ(Evaluate(QString::fromUtf8(c.Argument), context), QString::fromUtf8(c.Expected))
            << c.Source << " " << c.Argument;
    }
}

TEST(TfrmPasScript, InvalidArgumentsAreLeftAlone)
{
    // Each case must evaluate to empty and leave ResolveIncludePath returning the argument as
    // given. The cases include broken quoting or parentheses, dangling or juxtaposed operands,
    // other operators, commas, braces, member access and unknown functions such as Exec. They also
    // include wrong argument counts or types, an integer where a string is needed, integers past
    // 2147483647 whether written or reached by addition, negative or fractional Copy arguments,
    // "#65536" and a bare '#'.
    const char *cases[] = {
        "",
        "   ",
        R"("/tmp/x/common.iss)",
        "'a' + ",
        "+ 'a'",
        "'a' 'b'",
        "'a'); Exec('rm'); ('",
        "Exec('rm')",
        "SourcePath.Foo",
        "{ comment } 'a'",
        "()",
        "('a'",
        "'a')",
        "'a' - 'b'",
        "'a', 'b'",
        // Argument counts and types.
        "AddBackslash",
        "AddBackslash()",
        "AddBackslash('a', 'b')",
        "CompilerPath('a')",
        "Copy('abc', 1)",
        "Copy('abc', '1', 2)",
        "UpperCase(1)",
        "Length('abc')",
        "'a' + Length('b')",
        "Length('a') + 'b'",
        "Copy('abc', 1, 1 + 'a')",
        "Copy('abc', 1, 2147483648)",
        "Copy('abc', 1, 2147483647 + 1)",
        "Copy('abc', -1, 2)",
        "Copy('abc', 1.5, 2)",
        "#65536",
        "#",
        "'a'#",
        "12",
    };
    for (const char *c : cases) {
        const QString argument = QString::fromUtf8(c);
        EXPECT_EQ(Evaluate(argument), QString()) << c;
        EXPECT_EQ(ResolveIncludePath(argument, Folders), argument) << c;
    }
}

TEST(TfrmPasScript, NestingIsBoundedNotFatal)
{
    // Wraps 'a' in ACount copies of the opening text and ACount closing texts.
    const auto nested = [](const QString &AOpen, int ACount, const QString &AClose) -> QString {
        return AOpen.repeated(ACount) + QStringLiteral("'a'") + AClose.repeated(ACount);
    };
    EXPECT_EQ(Evaluate(nested(QStringLiteral("("), 40, QStringLiteral(")"))), QStringLiteral("a"));
    EXPECT_EQ(Evaluate(nested(QStringLiteral("UpperCase("), 40, QStringLiteral(")"))),
              QStringLiteral("A"));
    // Ten thousand levels of parentheses, calls, Copy arguments or bracketed sums exceed the
    // nesting limit. Evaluation must then return empty and ResolveIncludePath must keep the
    // argument, instead of aborting.
    for (const char *open : {"(", "Trim(", "Copy('x', 1, ", "'b' + ("}) {
        const QString deep = nested(QString::fromUtf8(open), 10000, QStringLiteral(")"));
        EXPECT_EQ(Evaluate(deep), QString()) << open;
        EXPECT_EQ(ResolveIncludePath(deep, Folders), deep) << open;
    }
    // Long flat expressions are not nesting and must still work.
    const QString flat = QStringLiteral("'a' + ").repeated(100000) + QStringLiteral("'a'");
    EXPECT_EQ(Evaluate(flat), QString(100001, u'a'));
}
