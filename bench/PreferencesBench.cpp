// Loading and saving settings.ini as the recent-files list and the unknown sections grow.

#include "environment/TInnoPreferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

// Builds settings.ini text with CR LF line ends: a [settings] section whose recent_files value is
// ARecentFiles quoted paths joined by commas, then AUnknownSections sections of ten keys each. For
// example, (2, 1) gives two paths ending in setup 0.iss and setup 1.iss, then one [plugin0]
// section holding key0 to key9.
QByteArray SettingsFile(int ARecentFiles, int AUnknownSections)
{
    QByteArray text = "[settings]\r\nfont_size=10\r\nrecent_files=";
    for (int i = 0; i < ARecentFiles; ++i)
        text += (i ? "," : "") + QByteArray("\"/home/u/scripts/setup ") + QByteArray::number(i) +
                ".iss\"";
    text += "\r\n\r\n";
    for (int s = 0; s < AUnknownSections; ++s) {
        text += "[plugin" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 10; ++k)
            text += "key" + QByteArray::number(k) + "=value " + QByteArray::number(k) + "\r\n";
        text += "\r\n";
    }
    return text;
}

// Arguments: recent files, unknown sections.
void BM_PreferencesLoadSave(benchmark::State &state)
{
    // Points XDG_DATA_HOME at a folder under the temporary path, so anything resolved through that
    // variable stays out of the user's own data.
    qputenv("XDG_DATA_HOME",
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/kestrin-bench-data")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray content = SettingsFile(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // Rewriting the file happens with timing paused, so each load starts from the same input
        // rather than the previous save, and only the load plus save is measured.
        state.PauseTiming();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        state.ResumeTiming();
        TInnoPreferences preferences;
        (void)preferences.LoadPreferences(path);
        (void)preferences.SavePreferences(path);
    }
    // Counts the input once per iteration, so the rate is settings text per load-and-save.
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_PreferencesLoadSave)
    ->Args({1'000, 100})
    ->Args({10'000, 1'000})
    ->Unit(benchmark::kMillisecond);

} // namespace
