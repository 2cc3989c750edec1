// Resident memory of a loaded script against the size of its text as UTF-16. Run alone: the
// figures are read from the process's own peak resident size.

#include "ScriptGenerator.h"

#include "model/TInnoScript.h"

#include <QFile>
#include <QFileInfo>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

// VmRSS or VmHWM of this process, in bytes.
qint64 StatusBytes(const char *AField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(AField))
            return line.mid(qstrlen(AField) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Generating the script would raise this process's peak, so a child writes it.
QString ScriptFileWithoutTouchingThePeak(int ALines)
{
    if (fork() == 0) {
        KestrinBench::GeneratedScriptFile(ALines);
        _exit(0);
    }
    int status = 0;
    wait(&status);
    return KestrinBench::GeneratedScriptFile(ALines);
}

void BM_LoadedScriptMemory(benchmark::State &state)
{
    const QString path = ScriptFileWithoutTouchingThePeak(int(state.range(0)));
    const double utf16Size = 2.0 * double(QFileInfo(path).size()); // the file is ASCII
    for (auto _ : state) {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            state.SkipWithError("cannot reset the peak resident size");
        clear.close();
        const qint64 before = StatusBytes("VmRSS:");
        {
            TInnoScript script;
            if (!script.LoadFromFile(path))
                state.SkipWithError("load failed");
            const qint64 loaded = StatusBytes("VmRSS:");
            state.counters["resident_vs_utf16"] = double(loaded - before) / utf16Size;
        }
        state.counters["peak_vs_utf16"] = double(StatusBytes("VmHWM:") - before) / utf16Size;
    }
    state.counters["utf16_MB"] = utf16Size / 1e6;
}
BENCHMARK(BM_LoadedScriptMemory)->Arg(500'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
