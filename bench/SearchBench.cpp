// Replace all on the generated 100,000-line script under the offscreen platform: every
// "ignoreversion" of its [Files] section replaced as one edit and one undo step, against
// QScintilla's own find loop (findFirst, then findNext to the last match) over the same text,
// which only selects each match and changes nothing.

#include "ScriptGenerator.h"

#include "mainwindow/TTextSearch.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Kestrin;

namespace {

constexpr int Lines = 100'000;
constexpr int LeastMatches = 50'000;
const QString Pattern = QStringLiteral("ignoreversion");

std::unique_ptr<QsciScintilla> LoadedEditor(benchmark::State &AState)
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->setUtf8(true);
    QFile file(KestrinBench::GeneratedScriptFile(Lines));
    if (!file.open(QIODevice::ReadOnly))
        AState.SkipWithError("cannot read the script");
    editor->setText(QString::fromUtf8(file.readAll()));
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->show();
    QCoreApplication::processEvents();
    return editor;
}

int CountByFindLoop(QsciScintilla &AEditor)
{
    int count = 0;
    if (AEditor.findFirst(Pattern, false, false, false, false, true, 0, 0)) {
        do
            ++count;
        while (AEditor.findNext());
    }
    return count;
}

// Returns the number of matches replaced; the text is restored afterwards by one undo.
int ReplaceAllOnce(QsciScintilla &AEditor)
{
    TSearchState &search = SearchState();
    search = TSearchState{};
    search.SearchText = Pattern;
    search.ReplaceText = QStringLiteral("replacesameversion");
    const int before = AEditor.text().count(QStringLiteral("replacesameversion"));
    if (!DoSearch(AEditor, true, false, false))
        return 0;
    return AEditor.text().count(QStringLiteral("replacesameversion")) - before;
}

bool RestoredByOneUndo(QsciScintilla &AEditor, const QString &AText)
{
    AEditor.undo();
    return !AEditor.isUndoAvailable() && AEditor.text() == AText;
}

void BM_ScintillaFindLoop(benchmark::State &state)
{
    auto editor = LoadedEditor(state);
    int count = 0;
    for (auto _ : state)
        count = CountByFindLoop(*editor);
    if (count < LeastMatches)
        state.SkipWithError("too few matches in the generated script");
    state.counters["matches"] = count;
}

void BM_ReplaceAll(benchmark::State &state)
{
    auto editor = LoadedEditor(state);
    const QString text = editor->text();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DoSearch(*editor, true, false, false));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!RestoredByOneUndo(*editor, text))
            state.SkipWithError("one undo did not restore the text");
    }
    state.counters["matches"] = ReplaceAllOnce(*editor);
    if (!RestoredByOneUndo(*editor, text))
        state.SkipWithError("one undo did not restore the text");
}

// Both of the above in turns within each iteration, so that the drift of a shared machine
// falls on both alike; the ratio is the figure replace all is held to.
void BM_ReplaceAgainstFindLoop(benchmark::State &state)
{
    auto editor = LoadedEditor(state);
    const QString text = editor->text();
    using Clock = std::chrono::steady_clock;
    double find = 0;
    double replace = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(CountByFindLoop(*editor));
        find += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        benchmark::DoNotOptimize(DoSearch(*editor, true, false, false));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        replace += seconds;
        state.SetIterationTime(seconds);
        if (!RestoredByOneUndo(*editor, text))
            state.SkipWithError("one undo did not restore the text");
    }
    const double n = double(state.iterations());
    state.counters["find_loop_ms"] = find / n * 1000;
    state.counters["replace_ms"] = replace / n * 1000;
    state.counters["ratio"] = replace / find;
}

void SetUpSearch(const benchmark::State &)
{
    SearchState() = TSearchState{};
    SearchState().SearchText = Pattern;
    SearchState().ReplaceText = QStringLiteral("replacesameversion");
}

BENCHMARK(BM_ScintillaFindLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceAll)->Setup(SetUpSearch)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReplaceAgainstFindLoop)
    ->Setup(SetUpSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

// As in the other editor benchmarks: every block stays on the heap and the heap does not
// shrink, so that page faults of fresh memory do not decide the figures.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return KestrinBench::RunBenchmarks(argc, argv);
}
