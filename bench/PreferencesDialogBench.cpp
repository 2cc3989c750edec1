// The preferences dialog opened on a user's data (both highlighter files, a dozen sign tools in
// the Wine prefix's user.reg, preferences that differ from the defaults), against the same
// dialog built and shown with nothing to read.

#include "ScriptGenerator.h"

#include "environment/SignToolStore.h"
#include "environment/TInnoPreferences.h"
#include "environment/TfrmPreferences.h"
#include "highlight/HighlighterFiles.h"
#include "highlight/TScriptHighlighter.h"
#include "model/TInnoScript.h"
#include "platform/IniFile.h"
#include "widgets/Icons.h"
#include "widgets/TStandInMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Kestrin;

namespace {

using TBenchMain = KestrinTest::TStandInMain;

// The user.reg header written into every fixture's prefix; the filled fixture appends its
// sign-tool key after it, so both files start alike.
const QByteArray UserReg = "WINE REGISTRY Version 2\n"
                           ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                           "#arch=win64\n\n"
                           "[Software\\\\Wine] 1797371122\n#time=1dd8cdd966410d8\n"
                           "\"Version\"=\"win10\"\n";

// One setting of the environment the dialog reads from: where its files and its prefix are.
struct TUserData
{
    // Owns the folder holding config/Kestrin and prefix; it is deleted with the TUserData, so
    // fixtures last only for their benchmark.
    QTemporaryDir Dir;
    TInnoPreferences Preferences;

    // Writes the folders and user.reg, calls Use, then loads preferences from an empty TIniFile so
    // both fixtures start from the same values. With AFilled false it stops there; otherwise it
    // appends twelve sign tools, saves both highlighter files with every attribute changed, and
    // changes several preference fields.
    explicit TUserData(bool AFilled)
    {
        QDir().mkpath(Dir.filePath(QStringLiteral("config/Kestrin")));
        QDir().mkpath(Dir.filePath(QStringLiteral("prefix")));
        QFile reg(Dir.filePath(QStringLiteral("prefix/user.reg")));
        reg.open(QIODevice::WriteOnly);
        reg.write(UserReg);
        reg.close();
        Use();
        TIniFile none;
        Preferences.LoadFromIni(none);
        if (!AFilled)
            return;
        // The tools as Wine saves them (the store's own writing is measured by its tests).
        QByteArray tools = "\n[Software\\\\Jordan Russell\\\\Inno Setup\\\\SignTools] 1797371880\n";
        // SignTool0 to SignTool11; Loaded later requires ReadSignTools to return exactly these 12.
        for (int i = 0; i < 12; ++i)
            tools += "\"SignTool" + QByteArray::number(i) + "\"=\"tool" + QByteArray::number(i) +
                     "=\\\"C:\\\\Program Files\\\\Kits\\\\signtool.exe\\\" sign /f cert" +
                     QByteArray::number(i) + ".pfx /d \\\"\\x7a0b\\x5e8f " + QByteArray::number(i) +
                     "\\\" $f\"\n";
        // Append keeps the header above, so the tools follow it as a second section.
        reg.open(QIODevice::Append);
        reg.write(tools);
        reg.close();
        TScriptHighlighter highlighter;
        // Each script attribute gets one colour and bold, each code attribute another colour and
        // italic, before both lists are written to the config folder.
        for (THighlightAttribute *attribute : highlighter.Script().GetAttributes())
            attribute->Set(0x123456, fsBold);
        for (THighlightAttribute *attribute : highlighter.Code().GetAttributes())
            attribute->Set(0x654321, fsItalic);
        const QString config = Dir.filePath(QStringLiteral("config/Kestrin/"));
        (void)SaveAttributes(config + QStringLiteral("highlight_inno.ini"),
                             highlighter.Script().GetAttributes());
        (void)SaveAttributes(config + QStringLiteral("highlight_pas.ini"),
                             highlighter.Code().GetAttributes());
        Preferences.CompilerDir = QStringLiteral("C:\\Program Files (x86)\\Inno Setup 6\\");
        Preferences.StartupSection = QStringLiteral("文件和目录");
        Preferences.InnoColorBackground = 0xF0F0F0;
        Preferences.ProxyServer = QStringLiteral("proxy.example");
        Preferences.ProxyPort = 8080;
        Preferences.TabPosition = QStringLiteral("above script");
    }

    // Sets XDG_CONFIG_HOME and WINEPREFIX to this fixture's folders; Open calls it each time,
    // since with two fixtures alive in one benchmark the variables must follow whichever is
    // opened.
    void Use()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("config"))));
        qputenv("WINEPREFIX", QFile::encodeName(Dir.filePath(QStringLiteral("prefix"))));
    }
};

TBenchMain &Main()
{
    static TBenchMain main;
    SetMainRequests(&main);
    return main;
}

// Returns the seconds for building, showing, hiding and destroying one dialog; the inner braces
// make the destructor run before the clock is read. Switching environment and preferences happens
// before the start and is not counted.
double Open(TUserData &AData)
{
    AData.Use();
    Main().FPreferences = AData.Preferences;
    const auto start = std::chrono::steady_clock::now();
    {
        TfrmPreferences dialog;
        dialog.show();
        dialog.hide();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PreferencesDialogEmpty(benchmark::State &AState)
{
    TUserData empty(false);
    for (auto _ : AState)
        Open(empty);
}

// The loaded data really reaches the dialog.
bool Loaded(TUserData &AData, benchmark::State &AState)
{
    // Unless all twelve tools read back from the prefix, the benchmark is skipped rather than
    // timing a dialog with nothing to show.
    if (ReadSignTools(AData.Dir.filePath(QStringLiteral("prefix"))).size() == 12)
        return true;
    AState.SkipWithError("the sign tools of the fixture do not read back");
    return false;
}

void BM_PreferencesDialogLoaded(benchmark::State &AState)
{
    TUserData loaded(true);
    if (!Loaded(loaded, AState))
        return;
    for (auto _ : AState)
        Open(loaded);
}

// Both in turns within each iteration, so that the machine's drift touches both alike; the
// ratio counter is the figure to quote.
void BM_PreferencesDialogLoadedAgainstEmpty(benchmark::State &AState)
{
    // Both fixtures live at once; Open switches the environment between them on every call.
    TUserData empty(false);
    TUserData loaded(true);
    if (!Loaded(loaded, AState))
        return;
    double emptyTime = 0;
    double loadedTime = 0;
    for (auto _ : AState) {
        emptyTime += Open(empty);
        loadedTime += Open(loaded);
    }
    // Total loaded time over total empty time, e.g. 0.3 s against 0.2 s gives 1.5; 0 when no empty
    // time was summed.
    AState.counters["ratio"] = emptyTime > 0 ? loadedTime / emptyTime : 0;
}

BENCHMARK(BM_PreferencesDialogEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreferencesDialogLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreferencesDialogLoadedAgainstEmpty)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so dialogs show with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Needs the QApplication above and runs before any benchmark builds a dialog.
    InitIcons();
    return KestrinBench::RunBenchmarks(argc, argv);
}
