// The registry file and folder imports against the plain readers they are held to.

#include "ScriptGenerator.h"

#include "model/FolderImport.h"
#include "model/RegistryImport.h"
#include "model/SectionEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Kestrin;

namespace {

// Values written into the export; ImportRegistryOnce expects exactly this many entries back, and
// the count is also part of the file name.
constexpr int RegistryValues = 50000;
// Must equal 20 × 10 × 100, the loops of FolderTree, since ImportFolderOnce compares the import's
// file count to it.
constexpr int TreeFiles = 20000;

// An export as the registry editor writes it (UTF-16 LE with its mark): keys of twenty values,
// mostly strings and numbers, some binary and expandable values broken over lines.
QString RegistryFile()
{
    // An existing file of the same count is reused as it stands, without being read or checked.
    const QString path =
        QDir::temp().filePath(QStringLiteral("kestrin-bench-registry-%1.reg").arg(RegistryValues));
    if (QFileInfo::exists(path))
        return path;
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n");
    for (int i = 0; i < RegistryValues; ++i) {
        // Every twentieth value opens a new key: value 0 goes under Product 0 and value 20 under
        // Product 1, so 50,000 values give 2,500 keys.
        if (i % 20 == 0) {
            text += QStringLiteral("\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin Bench\\Product "
                                   "%1\\Settings]\r\n")
                        .arg(i / 20);
        }
        // i % 10 picks the kind: 0 to 3 string paths, 4 and 5 dword, 6 the default "@" value, 7
        // binary, 8 expandable, 9 a string with escaped quotes.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            text += QStringLiteral("\"InstallPath%1\"=\"C:\\\\Program Files\\\\Kestrin "
                                   "Bench\\\\%1\\\\bin\"\r\n")
                        .arg(i);
            break;
        case 4:
        case 5:
            // The dword is i in eight zero-padded hex digits: i = 45 gives dword:0000002d.
            text +=
                QStringLiteral("\"Option%1\"=dword:%2\r\n").arg(i).arg(i, 8, 16, QLatin1Char('0'));
            break;
        case 6:
            text += QStringLiteral("@=\"Default value %1\"\r\n").arg(i);
            break;
        case 7:
            // The backslash ends the physical line and the value goes on, indented, on the next;
            // that second line has no "=", so the line reader skips it.
            text += QStringLiteral("\"Blob%1\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,"
                                   "0f,10,11,12,13,14,15,16,17,\\\r\n  18,19,1a,1b,1c,1d,1e,1f\r\n")
                        .arg(i);
            break;
        case 8:
            text += QStringLiteral("\"Expand%1\"=hex(2):25,00,50,00,52,00,4f,00,47,00,52,00,41,00,"
                                   "4d,00,46,00,49,00,4c,00,\\\r\n  45,00,53,00,25,00,5c,00,"
                                   "78,00,00,00\r\n")
                        .arg(i);
            break;
        default:
            text += QStringLiteral("\"Title%1\"=\"A \\\"quoted\\\" title\"\r\n").arg(i);
            break;
        }
    }
    // QSaveFile writes to a temporary file and replaces the path only on commit, so an interrupted
    // run leaves no half-written export for the exists check to reuse.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // WriteBom puts the UTF-16 LE byte order mark first, as the registry editor's exports
        // have.
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        file.write(encoder.encode(text));
        file.commit();
    }
    return path;
}

// A tree of 20,000 files: 20 folders of 10 subfolders of 100 files each.
QString FolderTree()
{
    const QString root =
        QDir::temp().filePath(QStringLiteral("kestrin-bench-tree-%1/Product").arg(TreeFiles));
    // The marker is made only after every file, so a tree left half built is built again rather
    // than reused.
    const QString done = root + QStringLiteral("/.complete");
    if (QFileInfo::exists(done))
        return root;
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 10; ++b) {
            const QString folder = root + QStringLiteral("/module%1/part%2").arg(a).arg(b);
            QDir().mkpath(folder);
            for (int c = 0; c < 100; ++c) {
                QFile file(folder + QStringLiteral("/file%1.dat").arg(c));
                // Opening for writing creates an empty file; the QFile closes it when it goes out
                // of scope at the end of each pass.
                file.open(QIODevice::WriteOnly);
            }
        }
    }
    // mkpath makes the marker a folder, which QFileInfo::exists accepts as readily as a file.
    QDir(root).mkpath(QStringLiteral(".complete"));
    return root;
}

// Times one whole import, freeing the entries included; the caller deletes the heap entries the
// import hands back.
double ImportRegistryOnce(const QString &APath, benchmark::State &AState)
{
    const auto start = std::chrono::steady_clock::now();
    QList<TInnoScriptRegistryEntry *> entries;
    // SkipWithError only marks the run: the function still goes on to delete the entries and
    // return its time.
    if (!ImportRegistryFile(APath, entries))
        AState.SkipWithError("the import failed");
    if (entries.size() != RegistryValues)
        AState.SkipWithError("the import did not give one entry per value");
    qDeleteAll(entries);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the file read line by line and each line split at its first "=".
double ReadRegistryLinesOnce(const QString &APath)
{
    const auto start = std::chrono::steady_clock::now();
    QFile file(APath);
    file.open(QIODevice::ReadOnly);
    QTextStream stream(&file);
    QList<std::pair<QString, QString>> pairs;
    QString line;
    // QTextStream detects the UTF-16 LE mark and decodes by it; the header, key and continuation
    // lines have no "=", so each value gives exactly one pair, 50,000 in all, as the import is to
    // give.
    while (stream.readLineInto(&line)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0)
            pairs.append({line.first(equals), line.sliced(equals + 1)});
    }
    benchmark::DoNotOptimize(pairs.size());
    // Freeing is timed here as the import's qDeleteAll is, so both sides pay for releasing what
    // they built.
    pairs.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ImportFolderOnce(const QString &ARoot, const QString &APrefix, benchmark::State &AState)
{
    const auto start = std::chrono::steady_clock::now();
    TFolderImport result;
    if (!ImportFolder(ARoot, {}, result, {}, APrefix))
        AState.SkipWithError("the import failed");
    if (result.Files.size() != TreeFiles)
        AState.SkipWithError("the import did not list every file");
    // Resetting the result before the clock stops times the freeing of its lists, as in the
    // registry import.
    result = TFolderImport();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: every folder and file of the tree walked with QDirIterator alone.
double WalkFolderOnce(const QString &ARoot)
{
    const auto start = std::chrono::steady_clock::now();
    QStringList paths;
    // Folders are listed as well as files, so the walk does at least the directory work the import
    // must do.
    QDirIterator it(ARoot, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    benchmark::DoNotOptimize(paths.size());
    paths.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportRegistryFile(benchmark::State &AState)
{
    const QString path = RegistryFile();
    for (auto _ : AState)
        ImportRegistryOnce(path, AState);
}

void BM_RegistryLineReader(benchmark::State &AState)
{
    const QString path = RegistryFile();
    for (auto _ : AState)
        ReadRegistryLinesOnce(path);
}

// Both in turns within each iteration, so that the machine's drift touches both alike; the
// ratio counter is the figure to quote.
void BM_ImportRegistryAgainstLineReader(benchmark::State &AState)
{
    const QString path = RegistryFile();
    double import = 0;
    double floor = 0;
    for (auto _ : AState) {
        floor += ReadRegistryLinesOnce(path);
        import += ImportRegistryOnce(path, AState);
    }
    // The guard keeps a run with no measured floor at 0; otherwise a ratio of 2.5 means the import
    // took two and a half times the plain reader.
    AState.counters["ratio"] = floor > 0 ? import / floor : 0;
}

void BM_ImportFolder(benchmark::State &AState)
{
    const QString root = FolderTree();
    // One temporary folder serves every iteration and is removed when it goes out of scope after
    // the loop.
    const QTemporaryDir prefix;
    for (auto _ : AState)
        ImportFolderOnce(root, prefix.path(), AState);
}

void BM_FolderWalk(benchmark::State &AState)
{
    const QString root = FolderTree();
    for (auto _ : AState)
        WalkFolderOnce(root);
}

void BM_ImportFolderAgainstWalk(benchmark::State &AState)
{
    const QString root = FolderTree();
    const QTemporaryDir prefix;
    double import = 0;
    double floor = 0;
    for (auto _ : AState) {
        floor += WalkFolderOnce(root);
        import += ImportFolderOnce(root, prefix.path(), AState);
    }
    AState.counters["ratio"] = floor > 0 ? import / floor : 0;
}

// Real time is reported because reading files can wait on the disk, which CPU time would not
// count.
BENCHMARK(BM_ImportRegistryFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegistryLineReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportRegistryAgainstLineReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFolderAgainstWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // With mmap allocations off every block comes from the heap, and a trim threshold of 1 << 30
    // bytes (1 GiB) keeps freed memory in the process rather than handing it back.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return KestrinBench::RunBenchmarks(argc, argv);
}
