// The real compiler under Wine, on this machine's route: a 2,000-entry script compiled through
// our bridge, warm and cold, against the compiler's own console program (ISCC.exe /O-) under
// the same Wine; and the time it takes to create a prefix. Needs the set-up of ./test.sh.

#include "ScriptGenerator.h"

#include "compile/CompilerSetup.h"
#include "compile/TCompilerBridge.h"
#include "compile/TCompilerCallback.h"
#include "platform/WinePaths.h"
#include "platform/WineRoute.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Kestrin;

namespace {

constexpr int Entries = 2000;

// A script of AEntries [Files] entries over 20 small files, with output switched off as
// ISCC's /O- does, so that both sides do the same work.
struct TCompileFixture
{
    TCompileFixture()
    {
        QByteArray script = "[Setup]\r\nAppName=Bench\r\nAppVersion=1.0\r\n"
                            "DefaultDirName={autopf}\\Bench\r\nOutput=no\r\n[Files]\r\n";
        for (int i = 0; i < 20; ++i) {
            QFile file(Dir.filePath(QStringLiteral("file%1.txt").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(4096, char('a' + i)));
        }
        for (int i = 0; i < Entries; ++i)
            script += "Source: \"file" + QByteArray::number(i % 20) + ".txt\"; DestDir: \"{app}\\" +
                      QByteArray::number(i % 100) + "\"; DestName: \"f" + QByteArray::number(i) +
                      ".txt\"\r\n";
        Script = Dir.filePath(QStringLiteral("bench.iss"));
        QFile file(Script);
        file.open(QIODevice::WriteOnly);
        file.write(script);
        Lines = QString::fromUtf8(script).split(QStringLiteral("\r\n"));
        CompilerDir = BundledCompilerDir();
        Command = WineBridgeCommand(BridgeExe(), CompilerDir, WinePrefix());
    }

    QTemporaryDir Dir;
    QString Script;
    QStringList Lines;
    QString CompilerDir;
    TBridgeCommand Command;
};

TCompileFixture &Fixture()
{
    static TCompileFixture fixture;
    return fixture;
}

// One compile through ABridge, as a compile run makes it; false with the reason on failure.
bool CompileThrough(TCompilerBridge &ABridge, benchmark::State &AState)
{
    QString title, version;
    TResult result = ABridge.CachedVersion(title, version);
    int status = -1;
    bool success = false;
    if (result) {
        TCompilerCallback callback([&](const QString &AMsg, int, int) {
            if (AMsg == QLatin1StringView("***"))
                success = true;
        });
        result = ABridge.Compile(
            Fixture().Dir.path(), {}, Fixture().Lines,
            [&](const QList<QString> &AEvent) { return callback.HandleEvent(AEvent); }, status);
    }
    if (!result || status != 0 || !success) {
        AState.SkipWithError(qPrintable(QStringLiteral("compile failed: ") + result.ErrorText()));
        return false;
    }
    return true;
}

bool RunIscc(benchmark::State &AState)
{
    QProcess iscc;
    iscc.setProcessEnvironment(WineEnvironment(WinePrefix()));
    iscc.setWorkingDirectory(Fixture().Dir.path());
    iscc.start(QStringLiteral("wine"),
               {QDir(Fixture().CompilerDir).filePath(QStringLiteral("ISCC.exe")),
                QStringLiteral("/O-"), QStringLiteral("/Q"), HostToDosPath(Fixture().Script)});
    if (!iscc.waitForFinished(300'000) || iscc.exitCode() != 0) {
        AState.SkipWithError(
            qPrintable(QStringLiteral("ISCC failed: ") + QString::fromLocal8Bit(iscc.readAll())));
        return false;
    }
    return true;
}

qint64 Msecs(const QElapsedTimer &ATimer)
{
    return ATimer.nsecsElapsed() / 1'000'000;
}

void BM_IsccOutputDisabled(benchmark::State &AState)
{
    for (auto _ : AState) {
        if (!RunIscc(AState))
            return;
    }
}
BENCHMARK(BM_IsccOutputDisabled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The bridge as the program keeps it: started once, every compile after the first.
void BM_BridgeCompileWarm(benchmark::State &AState)
{
    TCompilerBridge bridge(Fixture().Command);
    if (!CompileThrough(bridge, AState))
        return;
    for (auto _ : AState) {
        if (!CompileThrough(bridge, AState))
            return;
    }
}
BENCHMARK(BM_BridgeCompileWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first compile after a script is opened, before the bridge has started: Wine starts the
// bridge, which loads the compiler library, then compiles.
void BM_BridgeCompileCold(benchmark::State &AState)
{
    for (auto _ : AState) {
        auto bridge = std::make_unique<TCompilerBridge>(Fixture().Command);
        if (!CompileThrough(*bridge, AState))
            return;
        AState.PauseTiming();
        bridge.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_BridgeCompileCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The three in turns within each iteration, so that the machine's drift hits them alike: the
// ratios are the figures to quote.
void BM_BridgeAgainstIscc(benchmark::State &AState)
{
    TCompilerBridge warm(Fixture().Command);
    if (!CompileThrough(warm, AState))
        return;
    qint64 iscc = 0, warmMsecs = 0, cold = 0;
    for (auto _ : AState) {
        QElapsedTimer timer;
        timer.start();
        if (!RunIscc(AState))
            return;
        iscc += Msecs(timer);
        timer.restart();
        if (!CompileThrough(warm, AState))
            return;
        warmMsecs += Msecs(timer);
        timer.restart();
        {
            TCompilerBridge fresh(Fixture().Command);
            if (!CompileThrough(fresh, AState))
                return;
            cold += Msecs(timer);
        }
    }
    const double n = double(AState.iterations());
    AState.counters["iscc_ms"] = double(iscc) / n;
    AState.counters["warm_ms"] = double(warmMsecs) / n;
    AState.counters["cold_ms"] = double(cold) / n;
    AState.counters["warm_vs_iscc"] = double(warmMsecs) / double(iscc);
    AState.counters["cold_vs_iscc"] = double(cold) / double(iscc);
}
BENCHMARK(BM_BridgeAgainstIscc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A new prefix, as the set-up or the first compile makes it.
void BM_CreatePrefix(benchmark::State &AState)
{
    for (auto _ : AState) {
        QTemporaryDir dir;
        const TResult made = EnsureWinePrefix(dir.filePath(QStringLiteral("prefix")), {});
        if (!made) {
            AState.SkipWithError(qPrintable(made.ErrorText()));
            return;
        }
        AState.PauseTiming();
        // Its server goes with it, before the folder does.
        QProcess::execute(QStringLiteral("env"),
                          {QStringLiteral("WINEPREFIX=") + dir.filePath(QStringLiteral("prefix")),
                           QStringLiteral("wineserver"), QStringLiteral("-k")});
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_CreatePrefix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
        qputenv("WINEPREFIX", KESTRIN_BENCH_WINEPREFIX);
    std::printf("%s\n", qPrintable(WineRoute().Description()));
    // One server for the whole run, as a program that keeps Wine warm has.
    QProcess::startDetached(QStringLiteral("env"),
                            {QStringLiteral("WINEPREFIX=") + qEnvironmentVariable("WINEPREFIX"),
                             QStringLiteral("wineserver"), QStringLiteral("-p60")});
    return KestrinBench::RunBenchmarks(argc, argv);
}
