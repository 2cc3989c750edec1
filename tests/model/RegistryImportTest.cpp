/*
 * Tests the conversion of registry export files into registry entries of the script. The Import
 * helper feeds bytes through a QBuffer, renders each entry with AsText and frees it, so most tests
 * compare whole script lines. windows-1252 is the code page passed with every buffer. The tests
 * cover each value kind in both export versions, key lines, deleted keys, the file-based entry
 * point, every text encoding, rejected input, and streaming with progress and cancel.
 */
#include "model/RegistryImport.h"

#include "model/SectionEntries.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

// Built on the first call and shared by every test. The code page case in ReadsEveryEncoding
// encodes its bytes with this same object, so they read back with the code page the import is
// given.
const TCodePage &Latin()
{
    static const TCodePage codePage(QStringLiteral("windows-1252"));
    return codePage;
}

const char *const Version5 = "Windows Registry Editor Version 5.00\r\n\r\n";
const char *const Version4 = "REGEDIT4\r\n\r\n";
const char *const TestKey = "[HKEY_CURRENT_USER\\Software\\Test]\r\n";
// The Root and Subkey parameters that TestKey yields. Every value entry under that key begins with
// this text, trailing space included.
const char *const TestKeyParameters = "Root: HKCU; Subkey: \"Software\\Test\"; ";

struct TImported
{
    TResult Result = TResult::Ok();
    QList<QString> Lines;
};

// Imports the bytes and gives every entry's line; the entries are freed.
TImported Import(const QByteArray &ABytes, const TRegistryImportProgress &AProgress = {})
{
    // The QBuffer stands in for a file, so the importer reads the bytes through the same device
    // interface it uses for files.
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    QList<TInnoScriptRegistryEntry *> entries;
    TImported imported;
    imported.Result =
        ImportRegistry(buffer, QStringLiteral("test.reg"), Latin(), entries, AProgress);
    for (const TInnoScriptRegistryEntry *entry : entries)
        imported.Lines.append(entry->AsText());
    // The caller owns the entries, so they are freed here once their text is taken.
    qDeleteAll(entries);
    return imported;
}

QByteArray Utf16(const QString &AText, QStringConverter::Encoding AEncoding, bool AMark)
{
    // With WriteBom the encoder puts a byte order mark in front. Default writes the text alone,
    // which gives the unmarked UTF-16 cases.
    QStringEncoder encoder(AEncoding, AMark ? QStringConverter::Flag::WriteBom
                                            : QStringConverter::Flag::Default);
    return encoder.encode(AText);
}

} // namespace

// Each value as the export writes it, and the entry it becomes.
TEST(RegistryImport, ConvertsEachKindOfValue)
{
    // Escaped quotes and backslashes in the export are unescaped, then each quote and each { is
    // doubled for the script line, so "{Id}" gives "{{Id}". Hex bytes are lowercased and joined
    // with spaces, lines that end in a backslash are joined first, and a bad pair such as xyz is
    // passed through. @ alone is the default value and gives no ValueName, while "@" in quotes is
    // an ordinary name. An = or ; inside quotes ends neither the name nor the data, and the type
    // word is read in any letter case, as DWORD shows.
    const struct
    {
        const char *Header;
        const char *Value;
        const char *Expected; // after the key's Root and Subkey; empty: no entry
    } cases[] = {
        {Version5, R"("Name"="a \"quoted\" C:\\dir\\")",
         R"(ValueName: "Name"; ValueData: "a ""quoted"" C:\dir\"; ValueType: string; )"},
        {Version4, R"("Name"="a \"quoted\" C:\\dir\\")",
         R"(ValueName: "Name"; ValueData: "a ""quoted"" C:\dir\"; ValueType: string; )"},
        {Version5, R"("semi;colon"="x;y")",
         R"(ValueName: "semi;colon"; ValueData: "x;y"; ValueType: string; )"},
        {Version5, R"("a=b"="c")", R"(ValueName: "a=b"; ValueData: "c"; ValueType: string; )"},
        {Version5, R"("Empty"="")", R"(ValueName: "Empty"; ValueData: ""; ValueType: string; )"},
        {Version5, R"("{Id}"="{1234-ABCD}")",
         R"(ValueName: "{{Id}"; ValueData: "{{1234-ABCD}"; ValueType: string; )"},
        {Version5, R"(@="default")", R"(ValueData: "default"; ValueType: string; )"},
        {Version5, R"("@"="named at")",
         R"(ValueName: "@"; ValueData: "named at"; ValueType: string; )"},
        {Version5, R"("Count"=dword:0000001f)",
         R"(ValueName: "Count"; ValueData: $0000001f; ValueType: dword; )"},
        {Version4, R"("Count"=DWORD:00000010)",
         R"(ValueName: "Count"; ValueData: $00000010; ValueType: dword; )"},
        {Version5, R"("Big"=qword:00000001ffffffff)",
         R"(ValueName: "Big"; ValueData: $00000001ffffffff; ValueType: qword; )"},
        {Version5, R"("Bin"=hex:01,AB,ff)",
         R"(ValueName: "Bin"; ValueData: "01 ab ff"; ValueType: binary; )"},
        {Version5, R"("Bin"=hex:)", R"(ValueName: "Bin"; ValueType: binary; )"},
        {Version5, "\"Bin\"=hex:01,\\\r\n  02,\\\r\n  03",
         R"(ValueName: "Bin"; ValueData: "01 02 03"; ValueType: binary; )"},
        // Long value names push the break right after the colon.
        {Version5, "\"Bin\"=hex:\\\r\n  01,02",
         R"(ValueName: "Bin"; ValueData: "01 02"; ValueType: binary; )"},
        {Version5, R"("Bad"=hex:01,xyz)",
         R"(ValueName: "Bad"; ValueData: "01 xyz"; ValueType: binary; )"},
        {Version5, "\"Path\"=hex(2):25,00,41,00,\\\r\n  25,00,5c,00,7b,00,00,00",
         R"(ValueName: "Path"; ValueData: "%A%\{{"; ValueType: expandsz; )"},
        {Version4, "\"Path\"=hex(2):25,41,25,\\\r\n  22,00",
         R"(ValueName: "Path"; ValueData: "%A%"""; ValueType: expandsz; )"},
        {Version5, R"("List"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00)",
         R"(ValueName: "List"; ValueData: "a{break}bc"; ValueType: multisz; )"},
        {Version4, R"("List"=hex(7):61,00,62,00,00)",
         R"(ValueName: "List"; ValueData: "a{break}b"; ValueType: multisz; )"},
        {Version5, R"("Sz"=hex(1):68,00,69,00,00,00)",
         R"(ValueName: "Sz"; ValueData: "hi"; ValueType: string; )"},
        {Version5, R"("Q"=hex(b):02,00,00,00,01,00,00,00)",
         R"(ValueName: "Q"; ValueData: $0000000100000002; ValueType: qword; )"},
        {Version5, R"("D"=hex(4):10,00,00,00)",
         R"(ValueName: "D"; ValueData: $00000010; ValueType: dword; )"},
        {Version5, R"("D"=hex(5):00,00,00,10)",
         R"(ValueName: "D"; ValueData: $00000010; ValueType: dword; )"},
        {Version5, R"("Q"=hex(b):01,02)",
         R"(ValueName: "Q"; ValueData: "01 02"; ValueType: binary; )"},
        {Version5, R"("None"=hex(0):)", R"(ValueName: "None"; ValueType: binary; )"},
        {Version5, R"("Res"=hex(8):01,02)",
         R"(ValueName: "Res"; ValueData: "01 02"; ValueType: binary; )"},
        {Version5, R"("Gone"=-)", R"(ValueName: "Gone"; ValueType: none; Flags: deletevalue; )"},
        {Version5, R"(@=-)", R"(ValueType: none; Flags: deletevalue; )"},
        {Version5, R"("Dash"="-")", R"(ValueName: "Dash"; ValueData: "-"; ValueType: string; )"},
        {Version5, R"(  "Spaced"  =  "x"  )",
         R"(ValueName: "Spaced"; ValueData: "x"; ValueType: string; )"},
        // A line break cannot stand inside a line of the script.
        {Version5, R"("Crlf"=hex(1):61,00,0d,00,0a,00,62,00,00,00)", ""},
        {Version5, R"("Open=1)", ""},
        {Version5, "no pair here", ""},
        {Version5, "; \"Commented\"=\"x\"", ""},
    };
    // For hex(2), hex(7) and hex(1), a Version 5 file takes two bytes per character and REGEDIT4
    // takes one, and hex(7) separates its strings with {break}. hex(b) and hex(4) are read
    // little-endian, so 02,00,00,00,01,00,00,00 gives $0000000100000002, while hex(5) is
    // big-endian, so 00,00,00,10 gives $00000010. A two-byte hex(b), hex(0) and hex(8) fall back
    // to binary. =- marks a deletion, but "-" in quotes is plain data.
    for (const auto &c : cases) {
        const TImported imported = Import(QByteArray(c.Header) + TestKey + c.Value + "\r\n");
        // Every case must succeed, including those that give no entry: a malformed or commented
        // value line is dropped, not reported as an error.
        ASSERT_TRUE(imported.Result.IsOk()) << c.Value;
        if (*c.Expected == 0) {
            EXPECT_TRUE(imported.Lines.isEmpty()) << c.Value;
        } else {
            EXPECT_EQ(imported.Lines,
                      QList<QString>{TestKeyParameters + QString::fromUtf8(c.Expected)})
                << c.Value;
        }
    }
}

// The root is matched regardless of case, and spaces inside the brackets are ignored. Only the
// first part of the key is taken as the root, so a later HKEY_USERS stays in the Subkey. A key
// with nothing but a root gives no Subkey, and an unknown root gives no Root while the rest of the
// path still becomes the Subkey.
TEST(RegistryImport, KeysGiveRootAndSubkey)
{
    const struct
    {
        const char *Key;
        const char *Expected;
    } cases[] = {
        {"[HKEY_CLASSES_ROOT\\.txt]", R"(Root: HKCR; Subkey: ".txt"; )"},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\HKEY_USERS]",
         R"(Root: HKLM; Subkey: "SOFTWARE\HKEY_USERS"; )"},
        {"[HKEY_USERS\\.DEFAULT\\A b]", R"(Root: HKU; Subkey: ".DEFAULT\A b"; )"},
        {"[ hkey_current_config\\System ]", R"(Root: HKCC; Subkey: "System"; )"},
        {"[HKEY_CURRENT_USER]", R"(Root: HKCU; )"},
        {"[HKEY_CLASSES_ROOT\\CLSID\\{0002-00}]", R"(Root: HKCR; Subkey: "CLSID\{{0002-00}"; )"},
        {"[HKEY_NOWHERE\\x]", R"(Subkey: "x"; )"},
    };
    for (const auto &c : cases) {
        const TImported imported = Import(QByteArray(Version5) + c.Key + "\r\n\"v\"=\"1\"\r\n");
        ASSERT_TRUE(imported.Result.IsOk()) << c.Key;
        EXPECT_EQ(imported.Lines,
                  QList<QString>{
                      QString::fromUtf8(c.Expected) +
                      QStringLiteral("ValueName: \"v\"; ValueData: \"1\"; ValueType: string; ")})
            << c.Key;
    }
}

// A value before any key gives no entry, and neither does a value under the removed key. The
// [-...] line itself becomes a deletekey entry, and the next ordinary key takes values again.
TEST(RegistryImport, DeletedKeyDeletesAndTakesNoValues)
{
    const TImported imported =
        Import(QByteArray(Version5) + "\"Orphan\"=\"before any key\"\r\n"
                                      "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
                                      "\"Ignored\"=\"x\"\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\New]\r\n"
                                      "\"Kept\"=\"y\"\r\n");
    ASSERT_TRUE(imported.Result.IsOk());
    EXPECT_EQ(
        imported.Lines,
        (QList<QString>{
            QStringLiteral(
                R"(Root: HKCU; Subkey: "Software\Old"; ValueType: none; Flags: deletekey; )"),
            QStringLiteral(
                R"(Root: HKCU; Subkey: "Software\New"; ValueName: "Kept"; ValueData: "y"; ValueType: string; )"),
        }));
}

// Four values under one key: a string with quotes, a number, an expandable string broken over
// two lines and a 64-bit number.
TEST(RegistryImport, FourValuesUnderOneKey)
{
    // This test writes a real UTF-16 LE file with a mark, reads it through ImportRegistryFile and
    // checks the entry accessors directly rather than through AsText.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("test.reg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        Utf16(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                             "\"Title\"=\"say \\\"hi\\\"\"\r\n"
                             "\"Count\"=dword:0000002a\r\n"
                             "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,\\\r\n"
                             "  78,00,00,00\r\n"
                             "\"Big\"=hex(b):2a,00,00,00,00,00,00,00\r\n"),
              QStringConverter::Utf16LE, true));
    file.close();

    QList<TInnoScriptRegistryEntry *> entries;
    ASSERT_TRUE(ImportRegistryFile(path, entries).IsOk());
    ASSERT_EQ(entries.size(), 4);
    const struct
    {
        const char *Name;
        const char *Type;
        const char *Data;
    } expected[] = {
        {"Title", "string", "say \"hi\""},
        {"Count", "dword", "$0000002a"},
        {"Path", "expandsz", "%TEMP%\\x"},
        {"Big", "qword", "$000000000000002a"},
    };
    // The accessors give the data unescaped: Title keeps single quotes, where AsText doubles them.
    // The hex(b) value gives all sixteen hex digits of $000000000000002a.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->Root(), QStringLiteral("HKCU"));
        EXPECT_EQ(entries[i]->SubKey(), QStringLiteral("Software\\Test"));
        EXPECT_EQ(entries[i]->ValueName(), QString::fromUtf8(expected[i].Name));
        EXPECT_EQ(entries[i]->ValueType(), QString::fromUtf8(expected[i].Type));
        EXPECT_EQ(entries[i]->ValueData(), QString::fromUtf8(expected[i].Data));
    }
    // The quote is doubled inside double quotes on the written line.
    EXPECT_TRUE(entries[0]->AsText().contains(QStringLiteral(R"(ValueData: "say ""hi""")")));
    qDeleteAll(entries);
}

// The same export in every encoding it may come in reads the same.
TEST(RegistryImport, ReadsEveryEncoding)
{
    // The accented letters in the key and in the data change under a wrong encoding, so equal
    // lines show that each case was decoded correctly.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Caf\u00e9]\r\n"
                                        "\"Name\"=\"d\u00e9j\u00e0\"\r\n"
                                        "\"Bin\"=hex:01,\\\r\n  02\r\n");
    const QList<QString> expected{
        QStringLiteral("Root: HKCU; Subkey: \"Software\\Caf\u00e9\"; ValueName: \"Name\"; "
                       "ValueData: \"d\u00e9j\u00e0\"; ValueType: string; "),
        QStringLiteral("Root: HKCU; Subkey: \"Software\\Caf\u00e9\"; ValueName: \"Bin\"; "
                       "ValueData: \"01 02\"; ValueType: binary; "),
    };
    QString lfOnly = text;
    lfOnly.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The LF-only copy also indents the continuation with a tab and spaces, so any mix of leading
    // blanks is expected before a continued line.
    lfOnly.replace(QStringLiteral("\n  02"), QStringLiteral("\n\t    02"));
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-16 LE with mark", Utf16(text, QStringConverter::Utf16LE, true)},
        {"UTF-16 LE without mark", Utf16(text, QStringConverter::Utf16LE, false)},
        {"UTF-16 BE with mark", Utf16(text, QStringConverter::Utf16BE, true)},
        {"UTF-16 BE without mark", Utf16(text, QStringConverter::Utf16BE, false)},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"code page", *Latin().Encode(text)},
        {"code page, LF only, other indents", *Latin().Encode(lfOnly)},
    };
    for (const auto &c : cases) {
        const TImported imported = Import(c.Bytes);
        ASSERT_TRUE(imported.Result.IsOk())
            << c.Name << ": " << imported.Result.ErrorText().toStdString();
        EXPECT_EQ(imported.Lines, expected) << c.Name;
    }
}

TEST(RegistryImport, RejectsWhatIsNoExportAndReturnsNothing)
{
    const QByteArray valid = QByteArray(Version5) + TestKey + "\"a\"=\"b\"\r\n";
    // A fixed formula fills 4096 bytes that come out the same on every run, so a failure can be
    // repeated.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // 8 << 20 makes a single line of 8,388,608 bytes with no break. The NUL case passes length 9
    // explicitly, because a literal with an embedded NUL would otherwise be cut there; the nine
    // bytes are quote, c, quote, equals, quote, NUL, quote, CR and LF. The two truncated cases end
    // inside a continuation, once with a final break and once without.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Error; // a part of the error text
    } cases[] = {
        {"empty", QByteArray(), "不是注册表导出文件"},
        {"blank lines only", QByteArray("\r\n  \r\n"), "不是注册表导出文件"},
        {"no header", QByteArray(TestKey) + "\"a\"=\"b\"\r\n", "不是注册表导出文件"},
        {"an ini file", QByteArray("[Setup]\r\nAppName=x\r\n"), "不是注册表导出文件"},
        {"binary garbage", garbage, "不是注册表导出文件"},
        {"one enormous line", QByteArray(8 << 20, 'a'), "不是注册表导出文件"},
        {"NUL in a code-page file", valid + QByteArray("\"c\"=\"\0\"\r\n", 9), "二进制数据"},
        {"NUL in a UTF-16 file",
         Utf16(QString::fromUtf8(valid) + QChar(u'\0'), QStringConverter::Utf16LE, true),
         "二进制数据"},
        {"truncated in a continuation", valid + "\"h\"=hex:01,02,\\\r\n", "不完整"},
        {"truncated, no final break", valid + "\"h\"=hex:01,\\", "不完整"},
    };
    for (const auto &c : cases) {
        QBuffer buffer;
        buffer.setData(c.Bytes);
        buffer.open(QIODevice::ReadOnly);
        // The list starts with one entry, which shows that a failed import neither appends partial
        // entries nor removes what the caller already had.
        auto *earlier = new TInnoScriptRegistryEntry();
        QList<TInnoScriptRegistryEntry *> entries{earlier};
        const TResult result = ImportRegistry(buffer, QStringLiteral("x.reg"), Latin(), entries);
        EXPECT_FALSE(result.IsOk()) << c.Name;
        EXPECT_TRUE(result.ErrorText().contains(QString::fromUtf8(c.Error)))
            << c.Name << ": " << result.ErrorText().toStdString();
        // Every error also names the file as it was given to ImportRegistry.
        EXPECT_TRUE(result.ErrorText().contains(QStringLiteral("x.reg"))) << c.Name;
        EXPECT_EQ(entries, QList<TInnoScriptRegistryEntry *>{earlier}) << c.Name;
        qDeleteAll(entries);
    }

    QList<TInnoScriptRegistryEntry *> entries;
    // A file that cannot be opened fails with its path in the error and adds nothing.
    const TResult missing = ImportRegistryFile(QStringLiteral("/nonexistent/x.reg"), entries);
    EXPECT_FALSE(missing.IsOk());
    EXPECT_TRUE(missing.ErrorText().contains(QStringLiteral("/nonexistent/x.reg")));
    EXPECT_TRUE(entries.isEmpty());
}

// Large enough to cross the reader's chunks: a line split between two reads, progress
// reported on the way, and a cancel that leaves nothing behind.
TEST(RegistryImport, StreamsLargeFilesReportsProgressAndCancels)
{
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    // 300 keys with 40 values each, and two entries per value, make 24,000 lines. The
    // 200-character strings push the UTF-16 size past the 4 MiB checked below.
    const int keys = 300;
    const int perKey = 40;
    for (int k = 0; k < keys; ++k) {
        text += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\\Key%1]\r\n").arg(k);
        for (int v = 0; v < perKey; ++v) {
            // %3 is v % 256 as two hex digits, so the last value, v = 39, gives 27, and the last
            // line is Bin39 with data 27 ff.
            text += QStringLiteral("\"Value%1\"=\"%2\"\r\n\"Bin%1\"=hex:%3,\\\r\n  ff\r\n")
                        .arg(v)
                        .arg(QString(200, QLatin1Char('x')))
                        .arg(v % 256, 2, 16, QLatin1Char('0'));
        }
    }
    const QByteArray bytes = Utf16(text, QStringConverter::Utf16LE, true);
    ASSERT_GT(bytes.size(), 4 << 20);

    QList<qint64> done;
    // The total must always be the full byte size. done must never exceed it or go down, must be
    // reported more than 20 times, and must end at exactly the total.
    TImported imported = Import(bytes, [&](qint64 ADone, qint64 ATotal) {
        EXPECT_EQ(ATotal, bytes.size());
        EXPECT_LE(ADone, ATotal);
        done.append(ADone);
        return true;
    });
    ASSERT_TRUE(imported.Result.IsOk());
    ASSERT_EQ(imported.Lines.size(), keys * perKey * 2);
    EXPECT_EQ(imported.Lines.last(),
              QStringLiteral("Root: HKLM; Subkey: \"SOFTWARE\\Bench\\Key299\"; ValueName: "
                             "\"Bin39\"; ValueData: \"27 ff\"; ValueType: binary; "));
    EXPECT_GT(done.size(), 20);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), bytes.size());

    // A line break that falls between two reads: CR LF split in two, and a lone CR.
    for (const QString &lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        const QString start = QStringLiteral("Windows Registry Editor Version 5.00") + lineBreak +
                              QString::fromLatin1(TestKey).trimmed() + lineBreak +
                              QStringLiteral("\"a\"=\"");
        // The first read holds the mark and 524,287 characters; the CR is the last of them.
        const qsizetype padding = ((1 << 20) - 2) / 2 - 1 - start.size() - 1;
        // The padding is 1,048,576 bytes, less 2 for the mark, halved to 524,287 characters, less
        // the closing quote, start and the CR. With CR LF the LF falls into the next read; with a
        // lone CR the next read begins with the second value. Both are expected to give exactly
        // two entries.
        const QByteArray split = Utf16(start + QString(padding, QLatin1Char('x')) + u'"' +
                                           lineBreak + QStringLiteral("\"b\"=\"2\"") + lineBreak,
                                       QStringConverter::Utf16LE, true);
        imported = Import(split);
        ASSERT_TRUE(imported.Result.IsOk());
        ASSERT_EQ(imported.Lines.size(), 2) << lineBreak.size();
        EXPECT_EQ(imported.Lines[1],
                  TestKeyParameters +
                      QStringLiteral(R"(ValueName: "b"; ValueData: "2"; ValueType: string; )"));
    }

    int calls = 0;
    // The callback returns true on calls 1 and 2 and false on call 3. Exactly three calls means no
    // progress is reported after a refusal, and no entries are kept after the cancel.
    imported = Import(bytes, [&](qint64, qint64) { return ++calls < 3; });
    EXPECT_FALSE(imported.Result.IsOk());
    EXPECT_TRUE(imported.Result.ErrorText().contains(QStringLiteral("取消")));
    EXPECT_TRUE(imported.Lines.isEmpty());
    EXPECT_EQ(calls, 3);
}
