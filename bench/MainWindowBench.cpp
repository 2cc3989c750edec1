// The main window on the generated 100,000-line script under the offscreen platform: start-up
// with the script as its argument, against loading the same text into a bare QScintilla
// editor; and the work one typed character costs, against the same insertion in a bare editor.

#include "ScriptGenerator.h"

#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Kestrin;

namespace {

constexpr int Lines = 100'000;

void Settle()
{
    // Posted requests of the start-up (start-up section, menus, action states) are part of it.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What a closed window left to be deleted later goes now, outside the timed part, not in the
// next load's event processing.
void DisposeOfTheRest()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The baseline: the file read and put into a bare editor, which is then shown.
std::unique_ptr<QsciScintilla> BareEditor(const QString &AScript)
{
    auto editor = std::make_unique<QsciScintilla>();
    editor->setUtf8(true);
    QFile file(AScript);
    if (file.open(QIODevice::ReadOnly))
        editor->setText(QString::fromUtf8(file.readAll()));
    editor->show();
    Settle();
    return editor;
}

// The main window started with the script as its argument, to the end of its start-up.
std::unique_ptr<TfrmMain> StartedWindow(const QString &AScript)
{
    auto window = std::make_unique<TfrmMain>(QStringList{AScript});
    window->show();
    while (!window->StartupDone())
        QCoreApplication::processEvents();
    Settle();
    return window;
}

void BM_MainWindowStartup(benchmark::State &state)
{
    const QString script = KestrinBench::GeneratedScriptFile(Lines);
    for (auto _ : state) {
        auto window = StartedWindow(script);
        benchmark::DoNotOptimize(window->SelectedScript().Script().Count());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_BareScintillaLoad(benchmark::State &state)
{
    const QString script = KestrinBench::GeneratedScriptFile(Lines);
    for (auto _ : state) {
        auto editor = BareEditor(script);
        benchmark::DoNotOptimize(editor->lines());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

// Both of the above in turns within each iteration, so that the drift of a shared machine
// falls on both alike; the ratio is the figure the start-up is held to.
void BM_StartupAgainstBareLoad(benchmark::State &state)
{
    const QString script = KestrinBench::GeneratedScriptFile(Lines);
    using Clock = std::chrono::steady_clock;
    double bare = 0;
    double window = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            auto editor = BareEditor(script);
            bare += std::chrono::duration<double>(Clock::now() - start).count();
            state.PauseTiming();
        }
        state.ResumeTiming();
        start = Clock::now();
        auto main = StartedWindow(script);
        window += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        main.reset();
        DisposeOfTheRest();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare / n * 1000;
    state.counters["window_ms"] = window / n * 1000;
    state.counters["ratio"] = window / bare;
}

// One character typed in the middle of the script and taken back again: two edits, each with
// the editor's own work and the document update.
void TypeAndTakeBack(QsciScintilla &AEditor, long APosition)
{
    AEditor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, APosition);
    AEditor.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1L, "x");
    AEditor.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
}

void BM_TypeInMainWindow(benchmark::State &state)
{
    const auto started = StartedWindow(KestrinBench::GeneratedScriptFile(Lines));
    TfrmMain &window = *started;
    QsciScintilla &editor = *window.ScriptEditor();
    const long middle = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, Lines / 2);
    for (auto _ : state)
        TypeAndTakeBack(editor, middle);
    if (window.SelectedScript().Script().Count() < Lines / 2)
        state.SkipWithError("the document lost its lines");
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_TypeInBareEditor(benchmark::State &state)
{
    const auto bare = BareEditor(KestrinBench::GeneratedScriptFile(Lines));
    QsciScintilla &editor = *bare;
    const long middle = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, Lines / 2);
    for (auto _ : state)
        TypeAndTakeBack(editor, middle);
    state.SetItemsProcessed(state.iterations() * 2);
}

// One character typed and taken back at line 10 and at line 99,000, in turns, so that the
// drift of a shared machine falls on both alike: an edit is to cost the same wherever it is
// made. The ratio counter is the figure to quote.
void TypeAtEndAgainstTop(benchmark::State &state, QsciScintilla &AEditor)
{
    using Clock = std::chrono::steady_clock;
    const auto lineStart = [&](int ALine) {
        return long(AEditor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, ALine - 1));
    };
    const long top = lineStart(10);
    const long end = lineStart(99'000);
    double topSeconds = 0;
    double endSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        TypeAndTakeBack(AEditor, top);
        topSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        TypeAndTakeBack(AEditor, end);
        endSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double n = double(state.iterations());
    state.counters["top_us"] = topSeconds / n * 1e6;
    state.counters["end_us"] = endSeconds / n * 1e6;
    state.counters["ratio"] = endSeconds / topSeconds;
}

void BM_TypeAtEndAgainstTopInMainWindow(benchmark::State &state)
{
    const auto started = StartedWindow(KestrinBench::GeneratedScriptFile(Lines));
    TfrmMain &window = *started;
    TypeAtEndAgainstTop(state, *window.ScriptEditor());
    if (!TEditorLineSync::InStep(*window.ScriptEditor(), window.SelectedScript().Script()))
        state.SkipWithError("the document is not in step with the editor");
}

// The same in a bare editor, for reference: what the editor component itself costs.
void BM_TypeAtEndAgainstTopInBareEditor(benchmark::State &state)
{
    const auto bare = BareEditor(KestrinBench::GeneratedScriptFile(Lines));
    TypeAtEndAgainstTop(state, *bare);
}

// The main window's own work per key, the document update alone: the edit is made with the
// window's change handler held off, then the handler runs and only it is timed.
void BM_DocumentUpdatePerKey(benchmark::State &state)
{
    const auto started = StartedWindow(KestrinBench::GeneratedScriptFile(Lines));
    TfrmMain &window = *started;
    QsciScintilla &editor = *window.ScriptEditor();
    const long middle = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, Lines / 2);
    const auto edit = [&](auto AEditorStep, int AModification) {
        window.BeginUpdating();
        AEditorStep();
        window.EndUpdating();
        const auto start = std::chrono::steady_clock::now();
        window.ScriptEditorModified(int(middle), AModification, 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        double seconds =
            edit([&] { editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, middle, "x"); },
                 QsciScintillaBase::SC_MOD_INSERTTEXT);
        seconds +=
            edit([&] { editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, middle, 1L); },
                 QsciScintillaBase::SC_MOD_DELETETEXT);
        state.SetIterationTime(seconds / 2);
    }
    if (window.SelectedScript().Script()[Lines / 2] != editor.text(Lines / 2).trimmed())
        state.SkipWithError("the document is not in step with the editor");
}

// One tick of the polling timer after an edit: the section list and the function list of the
// script page rebuilt from the editor's text.
void BM_SideListsTick(benchmark::State &state)
{
    const auto started = StartedWindow(KestrinBench::GeneratedScriptFile(int(state.range(0))));
    TfrmMain &window = *started;
    for (auto _ : state) {
        window.RebuildSectionList();
        window.RebuildFunctionList(*window.ScriptEditor(), *window.FunctionList());
    }
    if (window.FunctionList()->count() == 0)
        state.SkipWithError("no routines found");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BareScintillaLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime();
// A second of pairs per repetition: a repetition of one pair would mostly measure how warm
// the process happens to be.
BENCHMARK(BM_StartupAgainstBareLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SideListsTick)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeInBareEditor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeInMainWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAtEndAgainstTopInMainWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAtEndAgainstTopInBareEditor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DocumentUpdatePerKey)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200); // each edit also pays the editor's own cost, untimed

} // namespace

// As in the document benchmarks: every block stays on the heap and the heap does not shrink,
// so that page faults of fresh memory, dear on a virtual machine, do not decide the figures.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its settings here, not in the user's folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    InitIcons();
    return KestrinBench::RunBenchmarks(argc, argv);
}
