// The release download as the user sees it: how often the progress bar moves and how late the
// window's own timers run while a large file arrives from a server on the loopback.

#include "TLoopbackHttp.h"

#include "environment/TInnoPreferences.h"
#include "environment/TfrmDownload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "ScriptGenerator.h"

#include <future>
#include <thread>

using namespace Kestrin;

namespace {

constexpr qint64 ReleaseBytes = 96LL * 1024 * 1024;

// The server runs on its own thread, as a remote one would: the window's event loop does not
// serve the bytes it waits for.
class TServerThread
{
public:
    TServerThread()
    {
        std::promise<QString> base;
        std::future<QString> ready = base.get_future();
        FThread = std::thread([this, &base] {
            QEventLoop loop;
            KestrinTest::TLoopbackHttp server;
            KestrinTest::TRoute route;
            route.Body = QByteArray(ReleaseBytes, 'k');
            route.PieceBytes = 256 * 1024;
            server.Routes[QStringLiteral("/k.deb")] = route;
            FLoop = &loop;
            base.set_value(server.Base() + QStringLiteral("/k.deb"));
            loop.exec();
        });
        FUrl = ready.get();
    }
    ~TServerThread()
    {
        QMetaObject::invokeMethod(FLoop, [loop = FLoop] { loop->quit(); });
        FThread.join();
    }
    const QString &Url() const { return FUrl; }

private:
    std::thread FThread;
    QEventLoop *FLoop = nullptr;
    QString FUrl;
};

void BM_DownloadResponsiveness(benchmark::State &state)
{
    TServerThread server;
    TInnoPreferences preferences;
    double maxGap = 0;
    double maxLag = 0;
    qint64 updates = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        QList<qint64> moves; // when the bar moved
        qint64 lastTick = 0;
        // The window's own 10 ms timer: how late it fires is how long the window was deaf.
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const qint64 now = clock.elapsed();
            maxLag = std::max(maxLag, double(now - lastTick - 10));
            lastTick = now;
        });
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            auto *dialog = qobject_cast<TfrmDownload *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watch.stop();
            QObject::connect(dialog->ProgressBar(), &QProgressBar::valueChanged, dialog,
                             [&](int) { moves.append(clock.elapsed()); });
        });
        watch.start();
        tick.start();
        clock.start();
        QByteArray data;
        const int result = DownloadFile(server.Url(), data, preferences, nullptr);
        if (result != QDialog::Accepted || data.size() != ReleaseBytes) {
            state.SkipWithError("the download did not complete");
            return;
        }
        double gap = 0;
        for (qsizetype i = 1; i < moves.size(); ++i)
            gap = std::max(gap, double(moves[i] - moves[i - 1]));
        maxGap = std::max(maxGap, gap);
        updates += moves.size();
    }
    state.SetBytesProcessed(state.iterations() * ReleaseBytes);
    state.counters["max_progress_gap_ms"] = maxGap;
    state.counters["max_timer_lag_ms"] = maxLag;
    state.counters["progress_updates"] = double(updates) / double(state.iterations());
}

BENCHMARK(BM_DownloadResponsiveness)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return KestrinBench::RunBenchmarks(argc, argv);
}
