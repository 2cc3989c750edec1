// Colouring a whole script: the script tokenizer alone, and with the [Code] switch on top.

#include "ScriptGenerator.h"

#include "highlight/TScriptHighlighter.h"
#include "highlight/TSynInnoSyn.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

// Text owns the characters and Lines holds non-owning views into them, so the two are kept in one
// object that must outlive every read of the views.
struct TScriptLines
{
    QString Text;
    QList<QStringView> Lines;
};

const TScriptLines &Script()
{
    // The static is built on the first call only and every benchmark after shares it, so
    // generating and splitting the 100,000 lines never falls inside a timed loop.
    static const TScriptLines script = [] {
        TScriptLines s;
        s.Text = QString::fromUtf8(KestrinBench::GenerateScript(100'000));
        s.Lines = TScriptHighlighter::SplitLines(s.Text);
        return s;
    }();
    return script;
}

void BM_HighlightInnoSyn(benchmark::State &state)
{
    const QList<QStringView> &lines = Script().Lines;
    TSynInnoSyn inno;
    for (auto _ : state) {
        qsizetype tokens = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Each line is set with its own index and its tokens are counted until end of line;
            // the total goes to DoNotOptimize so the tokenizing is kept.
            for (inno.SetLine(lines[i], int(i)); !inno.GetEol(); inno.Next())
                ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_HighlightInnoSyn)->Unit(benchmark::kMillisecond);

// What an editor does on opening the script: every line's [Code] state, then every token.
void BM_HighlightScript(benchmark::State &state)
{
    const QList<QStringView> &lines = Script().Lines;
    TScriptHighlighter highlighter;
    for (auto _ : state) {
        qsizetype tokens = 0;
        bool inCode = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // inCode carries the [Code] state from line to line: read after SetLine, it is the
            // state the next line starts in, and each iteration starts again from false.
            highlighter.SetLine(lines[i], int(i), inCode);
            inCode = highlighter.GetNextLineInCode();
            for (; !highlighter.GetEol(); highlighter.Next())
                ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_HighlightScript)->Unit(benchmark::kMillisecond);

} // namespace
