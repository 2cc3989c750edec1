// The settings form opened on a [Setup] section that holds every directive of the form, against
// the same form built and shown with nothing to read.

#include "ScriptGenerator.h"

#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"
#include "settings/SetupDirectives.h"
#include "settings/TfrmSettings.h"
#include "widgets/Icons.h"
#include "widgets/TMainRequests.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Kestrin;

namespace {

// Main requests whose script holds a [Setup] and two [Files] entries, and which, on construction,
// builds one Name=Value line per entry of SetupDirectives, split into Setup or Kestrin by the
// directive's KestrinSettings flag; its other requests do nothing or return empty lists.
class TBenchMain : public TMainRequests
{
public:
    TBenchMain()
    {
        // The uninstall icon is a real program, so that reading it loads its icons.
        FScript.Script().SetText(
            QStringLiteral("[Setup]\n[Files]\nSource: \"%1\"; DestDir: \"{app}\"; DestName: "
                           "\"MyProg.exe\"\nSource: \"readme.txt\"; DestDir: \"{app}\"\n")
                .arg(QStringLiteral(KESTRIN_BENCH_COMPILER_DIR "/Compil32.exe")));
        // Each row lands in exactly one of the two lists, with the value Value chooses for its
        // kind.
        for (const TSetupDirective &row : SetupDirectives()) {
            QList<QString> &lines = row.KestrinSettings ? Kestrin : Setup;
            lines.append(row.Name + u'=' + Value(row));
        }
    }
    TInnoScript &Script() override { return FScript; }
    TInnoPreferences &Preferences() override { return FPreferences; }
    void SetSetupProgram(const QStringList &) override {}
    void GotoScriptPosition(int, int) override {}
    void FillCheckFunctions(QStringList &AList) override { AList.clear(); }
    void FillProcedures(QStringList &AList) override { AList.clear(); }

    QList<QString> Setup;
    QList<QString> Kestrin;

private:
    // A value each control shows, other than its default where the kind allows.
    static QString Value(const TSetupDirective &ARow)
    {
        // CheckBox and LogMode give the opposite of a true default: default "true" yields "no",
        // any other default "yes". Choice takes the last option, e.g. "a|b|c" gives "c". Kinds not
        // listed give "Value of " plus the name.
        switch (ARow.Kind) {
        case TSettingKind::CheckBox:
        case TSettingKind::LogMode:
            return ARow.Default == u"true" ? QStringLiteral("no") : QStringLiteral("yes");
        case TSettingKind::Number:
            return QStringLiteral("4096");
        case TSettingKind::Choice:
            return ARow.Choices.toString().section(u'|', -1);
        case TSettingKind::Colour:
            return QStringLiteral("$00123456");
        case TSettingKind::Direction:
            return QStringLiteral("lefttoright");
        case TSettingKind::Compression:
            return QStringLiteral("zip/5");
        case TSettingKind::WindowsVersions:
            return QStringLiteral("0,6.1sp1");
        case TSettingKind::UninstallIcon:
            return QStringLiteral("{app}\\MyProg.exe,1");
        default:
            return QStringLiteral("Value of ") + ARow.Name;
        }
    }

    TInnoScript FScript;
    TInnoPreferences FPreferences;
};

// Static, so the directive lists are built once per process; SetMainRequests still runs on each
// call.
TBenchMain &Main()
{
    static TBenchMain main;
    SetMainRequests(&main);
    return main;
}

// The lists are assigned before show so the shown form reads them; the time covers construction,
// show, hide and destruction, since the braces close before the clock is read. Empty lists give
// the baseline.
double Open(const QList<QString> &ASetup, const QList<QString> &AKestrin)
{
    const auto start = std::chrono::steady_clock::now();
    {
        TfrmSettings form;
        form.CurrentSettings() = ASetup;
        form.KestrinSettings() = AKestrin;
        form.show();
        form.hide();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SettingsFormEmpty(benchmark::State &AState)
{
    // Called so the main requests are registered before the first form is built, as in the loaded
    // benchmarks.
    Main();
    for (auto _ : AState)
        Open({}, {});
}

void BM_SettingsFormLoaded(benchmark::State &AState)
{
    TBenchMain &main = Main();
    for (auto _ : AState)
        Open(main.Setup, main.Kestrin);
}

// Both in turns within each iteration, so that the machine's drift touches both alike; the
// ratio counter is the figure to quote.
void BM_SettingsFormLoadedAgainstEmpty(benchmark::State &AState)
{
    TBenchMain &main = Main();
    double empty = 0;
    double loaded = 0;
    for (auto _ : AState) {
        empty += Open({}, {});
        loaded += Open(main.Setup, main.Kestrin);
    }
    // Total loaded time over total empty time, e.g. 0.3 s against 0.2 s gives 1.5; 0 when no empty
    // time was summed.
    AState.counters["ratio"] = empty > 0 ? loaded / empty : 0;
}

BENCHMARK(BM_SettingsFormEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SettingsFormLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SettingsFormLoadedAgainstEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until main returns, so anything resolved through XDG_CONFIG_HOME during the run stays
    // in a folder deleted at exit.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    // Needs the QApplication above and runs before any form is built.
    InitIcons();
    return KestrinBench::RunBenchmarks(argc, argv);
}
