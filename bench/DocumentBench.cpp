// The script document against the plain floors it is held to.

#include "ScriptGenerator.h"

#include "model/ScriptHelpers.h"
#include "model/TInnoCommonSectionItem.h"
#include "model/TInnoScript.h"
#include "platform/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace Kestrin;

namespace {

// Gives TInnoCommonSectionItem a concrete subclass tied to "[Files]", so the parse and compose
// benchmarks can create standalone entries outside any script.
class TBenchEntry : public TInnoCommonSectionItem
{
public:
    QString GetSection() const override { return QStringLiteral("[Files]"); }
};

// The floor: read the file, decode it and split it into a QStringList in a plain loop.
void BM_LoadFloor(benchmark::State &state)
{
    // The path is fetched before the timed loop, so only opening, reading, decoding and splitting
    // are measured.
    const QString path = KestrinBench::GeneratedScriptFile(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        QStringList lines;
        qsizetype start = 0;
        // Each '\n' ends a line; for "a\r\nb" the newline at index 2 gives end 1, so "a" is kept
        // without its '\r', and start moves to 3.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                // The i > start test keeps an empty line from looking back at the previous line's
                // newline, or before index 0 when the text opens with '\n'.
                const qsizetype end = (i > start && text[i - 1] == u'\r') ? i - 1 : i;
                lines.append(text.sliced(start, end - start));
                start = i + 1;
            }
        }
        // A last line with no newline is still kept, and a text that ends in a newline gets no
        // empty trailing line.
        if (start < text.size())
            lines.append(text.sliced(start));
        benchmark::DoNotOptimize(lines.size());
    }
    // Throughput is counted in file bytes, so the figure compares directly with BM_LoadFromFile on
    // the same file.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadFloor)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State &state)
{
    const QString path = KestrinBench::GeneratedScriptFile(int(state.range(0)));
    for (auto _ : state) {
        TInnoScript script;
        // A failed load marks the run as errored, but the loop still runs to the end.
        if (!script.LoadFromFile(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(script.Script().Count());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LoadFromFile)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

TInnoScript &LoadedScript(int ALines)
{
    // One loaded script per line count, kept for the whole process; operator[] inserts a null
    // pointer the first time a count is asked for, which triggers the load below.
    static std::map<int, std::unique_ptr<TInnoScript>> scripts;
    auto &script = scripts[ALines];
    // The load result is ignored, so a failed load leaves an empty script that later benchmarks
    // measure silently.
    if (!script) {
        script = std::make_unique<TInnoScript>();
        (void)script->LoadFromFile(KestrinBench::GeneratedScriptFile(ALines));
    }
    return *script;
}

// The floor for the section finder: one pass that trims every line once.
void BM_TrimEveryLine(benchmark::State &state)
{
    const TLineList &lines = LoadedScript(int(state.range(0))).Script();
    for (auto _ : state) {
        qsizetype total = 0;
        for (qsizetype i = 0; i < lines.Count(); ++i) {
            // trimmed() builds a new string for each line, which is the cost any section search by
            // trimmed headers pays at least once.
            const QString trimmed = lines[i].trimmed();
            total += trimmed.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TrimEveryLine)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

void BM_SectionStringsFiles(benchmark::State &state)
{
    const TInnoScript &script = LoadedScript(int(state.range(0)));
    for (auto _ : state) {
        // A fresh body each iteration, so no run starts with the lines of a previous one.
        TNumberedLines body;
        benchmark::DoNotOptimize(script.SectionStrings(u"[Files]", body));
        benchmark::DoNotOptimize(body.size());
    }
}
BENCHMARK(BM_SectionStringsFiles)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

QList<QString> FilesLines()
{
    TNumberedLines body;
    // Always taken from the 100,000-line script, which is why the parse and compose benchmarks
    // take no argument.
    LoadedScript(100'000).SectionStrings(u"[Files]", body);
    QList<QString> lines;
    for (const TNumberedLine &line : body) {
        // Blank and whitespace-only lines are left out, so every line given to the parsers is an
        // entry.
        if (!TrimView(line.Text).isEmpty())
            lines.append(line.Text);
    }
    return lines;
}

// The floor for parsing: split at semicolons outside quotes and at the first colon.
void BM_ParseFloor(benchmark::State &state)
{
    const QList<QString> lines = FilesLines();
    for (auto _ : state) {
        for (const QString &line : lines) {
            QList<std::pair<QString, QString>> pairs;
            // quoted flips on every double quote, so a ';' inside "..." does not split, and a
            // doubled quote flips twice and leaves the state as it was.
            bool quoted = false;
            qsizetype start = 0;
            // For Source: "a;b"; DestDir: x the quoted ';' is skipped and the pieces give (Source,
            // "a;b") and (DestDir, x); only the first colon splits, and a piece with no colon is
            // dropped.
            const auto piece = [&](qsizetype AEnd) {
                const QStringView text = QStringView(line).sliced(start, AEnd - start);
                const qsizetype colon = text.indexOf(u':');
                if (colon >= 0)
                    pairs.append({TrimView(text.first(colon)).toString(),
                                  TrimView(text.sliced(colon + 1)).toString()});
            };
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line[i] == u'"')
                    quoted = !quoted;
                else if (line[i] == u';' && !quoted) {
                    piece(i);
                    start = i + 1;
                }
            }
            // The text after the last ';' is a piece too; a trailing "; " leaves only a blank
            // piece, which has no colon and adds nothing.
            piece(line.size());
            benchmark::DoNotOptimize(pairs.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ParseFloor)->Unit(benchmark::kMillisecond);

void BM_SetAsText(benchmark::State &state)
{
    const QList<QString> lines = FilesLines();
    // One entry is reused for every line and every iteration, so creating entries is not part of
    // the measure.
    TBenchEntry entry;
    for (auto _ : state) {
        for (const QString &line : lines) {
            entry.SetAsText(line);
            benchmark::DoNotOptimize(entry.ParameterCount());
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_SetAsText)->Unit(benchmark::kMillisecond);

// The floor for composing: "name: value; " for every pair.
void BM_ComposeFloor(benchmark::State &state)
{
    const QList<QString> lines = FilesLines();
    // The pairs come from the entry's own parse, before timing, so the floor composes exactly what
    // AsText has to compose.
    QList<QList<std::pair<QString, QString>>> parsed;
    for (const QString &line : lines) {
        TBenchEntry entry;
        entry.SetAsText(line);
        QList<std::pair<QString, QString>> pairs;
        for (qsizetype i = 0; i < entry.ParameterCount(); ++i)
            pairs.append({entry.ParameterName(i).toString(), entry.RawValue(i).toString()});
        parsed.append(pairs);
    }
    for (auto _ : state) {
        for (const auto &pairs : parsed) {
            // Each entry gives text such as "Source: x; DestDir: y; ", trailing separator
            // included.
            QString text;
            for (const auto &[name, value] : pairs) {
                text += name;
                text += u": ";
                text += value;
                text += u"; ";
            }
            benchmark::DoNotOptimize(text.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ComposeFloor)->Unit(benchmark::kMillisecond);

void BM_AsText(benchmark::State &state)
{
    const QList<QString> lines = FilesLines();
    // All entries are parsed before the timed loop, so only AsText is measured.
    std::vector<std::unique_ptr<TBenchEntry>> entries;
    for (const QString &line : lines) {
        entries.push_back(std::make_unique<TBenchEntry>());
        entries.back()->SetAsText(line);
    }
    for (auto _ : state) {
        for (const auto &entry : entries)
            benchmark::DoNotOptimize(entry->AsText().size());
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_AsText)->Unit(benchmark::kMillisecond);

} // namespace

// Large blocks would otherwise come and go through mmap, and on a virtual machine the page
// faults of fresh memory swamp the work being measured (and depend on what ran before). Keep
// every block on the heap and the heap from shrinking, for the floors and for us alike.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_MAX, 0);
    // 1 << 30 bytes, 1 GiB, of free memory at the top of the heap are kept before any is handed
    // back.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return KestrinBench::RunBenchmarks(argc, argv);
}
