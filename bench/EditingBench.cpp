// Editing at scale: changing one parameter on many entries, deleting and pasting many.

#include "ScriptGenerator.h"

#include "model/TClipboardText.h"
#include "model/TInnoScript.h"

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

QString FilesScript(int AEntries)
{
    QString text = QStringLiteral("[Setup]\r\nAppName=Bench\r\n\r\n[Files]\r\n");
    for (int i = 0; i < AEntries; ++i) {
        text += QStringLiteral("Source: \"bin\\sub dir\\file%1.dll\"; DestDir: \"{app}\\lib\"; "
                               "Flags: ignoreversion recursesubdirs; Components: main\r\n")
                    .arg(i);
    }
    return text;
}

// The baseline for changing a parameter on every entry: one refresh of that list.
void BM_RefreshFiles(benchmark::State &state)
{
    TInnoScript script;
    // SetText fills the script straight from memory, so only Refresh is timed.
    script.Script().SetText(FilesScript(int(state.range(0))));
    for (auto _ : state)
        script.ScriptFiles().Refresh();
}
BENCHMARK(BM_RefreshFiles)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_SetCommonValue(benchmark::State &state)
{
    TInnoScript script;
    script.Script().SetText(FilesScript(int(state.range(0))));
    script.ScriptFiles().Refresh();
    // values[turn++ % 2] alternates, so no call sets the value that is already there.
    const QString values[] = {QStringLiteral("{app}\\bin"), QStringLiteral("{app}\\lib")};
    int turn = 0;
    for (auto _ : state)
        script.ScriptFiles().SetCommonValue(u"DestDir", values[turn++ % 2]);
}
BENCHMARK(BM_SetCommonValue)->Arg(50'000)->Unit(benchmark::kMillisecond);

// Deleting the first 10,000 [Files] entries of the generated scripts.
void BM_DeleteItems(benchmark::State &state)
{
    const QString path = KestrinBench::GeneratedScriptFile(int(state.range(0)));
    TInnoScript script;
    for (auto _ : state) {
        // Reloading is paused; the first 10,000 items are taken from the list as it stands after
        // each reload, and first() requires the list to hold at least that many.
        state.PauseTiming();
        (void)script.LoadFromFile(path);
        const QList<TInnoSectionListItem *> items = script.ScriptFiles().Items().first(10'000);
        state.ResumeTiming();
        script.DeleteItems(items);
    }
}
BENCHMARK(BM_DeleteItems)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

class TBenchClipboard : public TClipboardText
{
public:
    // The text comes from FText in memory, so pasting never touches the system clipboard.
    QString Text() const override { return FText; }
    QString FText;
};

// Pasting 10,000 [Files] and [Dirs] lines into the generated scripts.
void BM_PasteFromClipboard(benchmark::State &state)
{
    const QString path = KestrinBench::GeneratedScriptFile(int(state.range(0)));
    TBenchClipboard clipboard;
    for (int i = 0; i < 10'000; ++i) {
        // Every tenth line is a Name entry and the rest are Source entries, 1,000 and 9,000 lines
        // out of 10,000.
        clipboard.FText += i % 10 == 0 ? QStringLiteral("Name: \"{app}\\data%1\"\r\n").arg(i)
                                       : QStringLiteral("Source: \"pasted\\file%1.txt\"; "
                                                        "DestDir: \"{app}\"\r\n")
                                             .arg(i);
    }
    TInnoScript script;
    for (auto _ : state) {
        state.PauseTiming();
        (void)script.LoadFromFile(path);
        state.ResumeTiming();
        script.PasteFromClipboard(QStringLiteral("[files]"), clipboard);
    }
}
BENCHMARK(BM_PasteFromClipboard)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

} // namespace
