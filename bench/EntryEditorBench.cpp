// The file editor on 10,000 [Files] entries of the generated 100,000-line script: opened,
// DestDir changed and OK pressed, against the same change made with SetCommonValue alone.

#include "ScriptGenerator.h"

#include "editors/TfrmFileEdit.h"
#include "environment/TInnoPreferences.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"
#include "widgets/TMainRequests.h"
#include "widgets/TQvLookupCombo.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

#include <malloc.h>

using namespace Kestrin;

namespace {

constexpr int Lines = 100'000;
constexpr int Selected = 10'000;

// Stands in for the main window the editor asks: it holds the loaded script, default preferences
// and the first Selected [Files] entries, and its other requests do nothing or return empty lists.
class TBenchMain : public TMainRequests
{
public:
    TBenchMain()
    {
        // qFatal ends the whole program, so no benchmark runs on a script that failed to load.
        if (!FScript.LoadFromFile(KestrinBench::GeneratedScriptFile(Lines)).IsOk())
            qFatal("the generated script could not be read");
        // The list is refreshed before entries are taken from it.
        FScript.ScriptFiles().Refresh();
        // Bounded by Count as well, in case the script holds fewer than Selected entries.
        for (qsizetype i = 0; i < Selected && i < FScript.ScriptFiles().Count(); ++i)
            Entries.append(FScript.ScriptFiles().ItemAt(i));
    }

    TInnoScript &Script() override { return FScript; }
    TInnoPreferences &Preferences() override { return FPreferences; }
    void SetSetupProgram(const QStringList &) override {}
    void GotoScriptPosition(int, int) override {}
    void FillCheckFunctions(QStringList &AList) override { AList.clear(); }
    void FillProcedures(QStringList &AList) override { AList.clear(); }

    QList<TInnoSectionListItem *> Entries;

private:
    TInnoScript FScript;
    TInnoPreferences FPreferences;
};

TBenchMain &Main()
{
    // Built on the first call and registered on every call, so whichever benchmark runs first
    // finds it installed.
    static TBenchMain main;
    SetMainRequests(&main);
    return main;
}

// A different value on every run, so that each one really changes every line.
QString NextDestDir()
{
    // Alternates: the first call gives "{app}\bench1", the second "{app}\bench0", and so on.
    static int count = 0;
    return QStringLiteral("{app}\\bench%1").arg(++count % 2);
}

void BM_FileEditorDestDir(benchmark::State &AState)
{
    TBenchMain &main = Main();
    for (auto _ : AState) {
        const QString value = NextDestDir();
        // The queued call runs inside the event loop that is active while the dialog is open,
        // finds the dialog as the active modal widget, and confirms it with the new value.
        QTimer::singleShot(0, qApp, [value] {
            auto *editor = qobject_cast<TfrmFileEdit *>(QApplication::activeModalWidget());
            editor->DestDirField()->SetText(value);
            editor->OkButton()->click();
        });
        // range(0) entries: 1 for the bare dialog cost, Selected for the full change.
        QList<TInnoSectionListItem *> list = main.Entries.mid(0, AState.range(0));
        // 1 is QDialog::Accepted, so any other result means the change was not confirmed.
        if (EditFileEntries(list) != 1)
            AState.SkipWithError("the editor was not confirmed");
    }
}

void BM_SetCommonValueDestDir(benchmark::State &AState)
{
    TBenchMain &main = Main();
    // A separate list given the same entries, so SetCommonValue edits the same items the dialog
    // does.
    TInnoScriptFiles records(nullptr, false);
    records.Assign(main.Entries.mid(0, AState.range(0)));
    for (auto _ : AState)
        records.SetCommonValue(u"DestDir", NextDestDir());
}

// Both in turns within each iteration, so that the machine's drift touches both alike; the
// ratio counter is the figure to quote.
void BM_FileEditorAgainstSetCommonValue(benchmark::State &AState)
{
    TBenchMain &main = Main();
    TInnoScriptFiles records(nullptr, false);
    records.Assign(main.Entries);
    double editor = 0;
    double bare = 0;
    for (auto _ : AState) {
        auto start = std::chrono::steady_clock::now();
        // Only this call is inside the bare timing.
        records.SetCommonValue(u"DestDir", NextDestDir());
        bare += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const QString value = NextDestDir();
        QTimer::singleShot(0, qApp, [value] {
            auto *dialog = qobject_cast<TfrmFileEdit *>(QApplication::activeModalWidget());
            dialog->DestDirField()->SetText(value);
            dialog->OkButton()->click();
        });
        QList<TInnoSectionListItem *> list = main.Entries;
        // The clock starts after the confirmation is queued, so only the dialog's run, from
        // opening to OK, is timed.
        start = std::chrono::steady_clock::now();
        if (EditFileEntries(list) != 1)
            AState.SkipWithError("the editor was not confirmed");
        editor += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // editor / bare, for example 0.5 s against 0.1 s gives 5; 0 if the bare time was never
    // measured.
    AState.counters["ratio"] = bare > 0 ? editor / bare : 0;
}

// One entry shows what the dialog itself costs.
BENCHMARK(BM_SetCommonValueDestDir)->Arg(Selected)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileEditorDestDir)
    ->Arg(1)
    ->Arg(Selected)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// No argument: the round uses every stored entry, up to Selected.
BENCHMARK(BM_FileEditorAgainstSetCommonValue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Same heap settings as DocumentBench: no mmap blocks and no shrinking, so page faults stay
    // out of the measure.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's configuration location on Linux follows XDG_CONFIG_HOME, so settings go to a temporary
    // folder that is deleted when main returns.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    // Icons are set up after QApplication exists, before any dialog is built.
    InitIcons();
    return KestrinBench::RunBenchmarks(argc, argv);
}
