/*
 * Runs the compiler bridge as a child process and talks to it in encoded lines. EnsureStarted
 * starts it on demand, Version and CachedVersion ask for the compiler's title and version, and
 * Compile sends the script and relays events until RESULT or FAIL. ReadLine is the only reader: it
 * takes complete lines from FProcess's buffered output. A process-wide pool keeps one bridge per
 * command, lends it under a mutex through AcquireBridge and closes idle bridges at exit.
 * RunInBackground runs one warm-up at a time on a detached thread.
 */
#include "compile/TCompilerBridge.h"

#include "compile/BridgeProtocol.h"
#include "compile/CompilerSetup.h"
#include "compile/TCompilerCallback.h"

#include <QDeadlineTimer>
#include <QDir>

#include <atomic>
#include <map>
#include <thread>

namespace Kestrin {

namespace {

// How often a silent compile looks for a cancel request.
constexpr int PollMsecs = 50;
// A compiler that has not stopped this long after an abort request is not going to.
constexpr int AbortMsecs = 4000;
// The compiler reports progress while it compresses; this much silence means it hangs.
constexpr int SilenceMsecs = 600'000;

} // namespace

TCompilerBridge::TCompilerBridge(TBridgeCommand ACommand)
    : FCommand(std::move(ACommand))
{
}

// A running bridge is asked to QUIT and given one 100 ms pump to act on it before Stop is called
// with a 2000 ms limit.
TCompilerBridge::~TCompilerBridge()
{
    if (FProcess.IsRunning()) {
        FProcess.Write(EncodeBridgeLine({QStringLiteral("QUIT")}));
        FProcess.Pump(100);
    }
    FProcess.Stop(2000);
}

TResult TCompilerBridge::EnsureStarted()
{
    if (FProcess.IsRunning())
        return TResult::Ok();
    return FProcess.Start(FCommand.Program, FCommand.Arguments, FCommand.Environment);
}

// One more 200 ms pump collects late error output before the process is stopped, so the bridge is
// never left running after this call.
QString TCompilerBridge::TakeErrors()
{
    FProcess.Pump(200);
    const QString errors = QString::fromUtf8(FProcess.Errors()).trimmed();
    FProcess.Stop(1000);
    return errors;
}

// TakeErrors has already stopped the process, so the next EnsureStarted starts a new one.
TResult TCompilerBridge::Died()
{
    const QString errors = TakeErrors();
    QString message =
        QStringLiteral("Inno Setup 编译器在编译过程中意外结束，编译没有完成；下一次编译会"
                       "重新启动它。");
    if (!errors.isEmpty())
        message += u'\n' + errors;
    return TResult::Fail(message);
}

// A full line that is already buffered is returned without pumping. Otherwise the process is
// pumped for the time left until a LF arrives, the deadline passes or Pump reports failure. Only
// the consumed line and its LF are removed, so a partial line stays for the next call.
bool TCompilerBridge::ReadLine(QList<QString> &AFields, int AMsecs)
{
    const QDeadlineTimer deadline(AMsecs);
    QByteArray &output = FProcess.Output();
    for (;;) {
        const qsizetype newline = output.indexOf('\n');
        if (newline >= 0) {
            // A CR inside a field travels escaped: one before the LF is a line end written in
            // text mode.
            const qsizetype end =
                newline > 0 && output[newline - 1] == '\r' ? newline - 1 : newline;
            AFields = DecodeBridgeLine(QByteArrayView(output).first(end));
            output.remove(0, newline + 1);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        // The remaining time is clamped to 0, so a deadline that runs out between the two checks
        // never passes a negative wait.
        if (!FProcess.Pump(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
    }
}

TResult TCompilerBridge::Version(QString &ATitle, QString &AVersion)
{
    TResult started = EnsureStarted();
    if (!started)
        return started;
    FProcess.Write(EncodeBridgeLine({QStringLiteral("VERSION")}));
    QList<QString> reply;
    // A bridge still running here gave no line within FStartMsecs, and one not running has exited.
    // In both cases TakeErrors stops it and supplies its error output.
    if (!ReadLine(reply, FStartMsecs)) {
        const bool timedOut = FProcess.IsRunning();
        return TResult::Fail(DescribeBridgeStartFailure(TakeErrors(), timedOut));
    }
    // A FAIL reply carries its reason in the second field. The bridge is stopped so that the next
    // call starts afresh.
    if (reply.value(0) == QLatin1StringView("FAIL")) {
        FProcess.Stop(1000);
        return TResult::Fail(DescribeBridgeStartFailure(reply.value(1), false));
    }
    // Any other reply leaves the process running and is reported with its fields joined by blanks.
    if (reply.value(0) != QLatin1StringView("VERSION"))
        return TResult::Fail(QStringLiteral("编译器桥接程序的应答无效：") + reply.join(u' '));
    ATitle = reply.value(1);
    AVersion = reply.value(2);
    return TResult::Ok();
}

// A dead process clears the cache, so a restarted bridge is asked again. An empty title also
// counts as not yet asked, so a bridge that answers with an empty title is asked on every call. A
// failed ask leaves the cache empty.
TResult TCompilerBridge::CachedVersion(QString &ATitle, QString &AVersion)
{
    if (!FProcess.IsRunning())
        FTitle.clear();
    if (FTitle.isEmpty()) {
        const TResult asked = Version(FTitle, FVersion);
        if (!asked) {
            FTitle.clear();
            return asked;
        }
    }
    ATitle = FTitle;
    AVersion = FVersion;
    return TResult::Ok();
}

TResult TCompilerBridge::Compile(const QString &ASourceDir, const QStringList &AOptions,
                                 const QStringList &ALines, const TEventHandler &AOnEvent,
                                 int &AResult)
{
    TResult started = EnsureStarted();
    if (!started)
        return started;
    // The request is the COMPILE header with the source folder and options, then each script line
    // as its own encoded line behind an L prefix, closed by END.
    QList<QString> header{QStringLiteral("COMPILE"), ASourceDir};
    header.append(AOptions);
    QByteArray request = EncodeBridgeLine(header);
    for (const QString &line : ALines) {
        request += "L\t";
        request += EncodeBridgeLine({line});
    }
    request += "END\n";
    // The lines are written while the bridge's output is read: both pipes are only 64 KB.
    FProcess.Write(request);

    // Forever marks that no ABORT has been sent yet. The lambda sends ABORT at most once, and from
    // then on the bridge has AbortMsecs to end with RESULT or FAIL before it is stopped.
    QDeadlineTimer abortDeadline(QDeadlineTimer::Forever);
    const auto abort = [&] {
        if (abortDeadline.isForever()) {
            FProcess.Write(EncodeBridgeLine({QStringLiteral("ABORT")}));
            abortDeadline.setRemainingTime(AbortMsecs);
        }
    };
    // Reset by every line received, so only 600,000 ms without any line ends the compile. The
    // message reports this as 600,000 / 60,000 = 10 minutes.
    QDeadlineTimer silence(SilenceMsecs);
    for (;;) {
        if (CompileCancelRequested())
            abort();
        QList<QString> event;
        // Each wait lasts at most PollMsecs, so a cancel request reaches the bridge within about
        // 50 ms even while the compiler reports nothing.
        if (!ReadLine(event, PollMsecs)) {
            if (!FProcess.IsRunning())
                return Died();
            if (abortDeadline.hasExpired()) {
                FProcess.Stop(0);
                return TResult::Fail(QStringLiteral("Inno Setup 编译器没有响应终止请求，Kestrin "
                                                    "已结束它。"));
            }
            if (silence.hasExpired()) {
                FProcess.Stop(0);
                return TResult::Fail(
                    QStringLiteral("Inno Setup 编译器 %1 分钟没有任何响应，Kestrin "
                                   "已结束它。")
                        .arg(SilenceMsecs / 60'000));
            }
            continue;
        }
        silence.setRemainingTime(SilenceMsecs);
        const QString &kind = event.value(0);
        // RESULT and FAIL are the only lines that end the compile. Every other kind goes to
        // AOnEvent, and an answer of 1 sends ABORT while reading goes on until the result.
        if (kind == QLatin1StringView("RESULT")) {
            AResult = event.value(1).toInt();
            return TResult::Ok();
        }
        if (kind == QLatin1StringView("FAIL"))
            return TResult::Fail(event.value(1));
        if (AOnEvent(event) == 1)
            abort();
    }
}

namespace {

// Every bridge of the program, each lent to one run at a time, and the thread that warms one
// up. Never destroyed: a warm-up may still be starting Wine when the program ends, and must
// not find its bridge gone (a bridge whose program has ended sees its input close and quits).
struct TBridgePool
{
    struct TShared
    {
        std::mutex InUse;
        std::unique_ptr<TCompilerBridge> Bridge;
    };

    // At exit: the bridges nobody uses are told to quit and waited for, so that Wine is left
    // as it was.
    void CloseIdle()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        for (auto &[key, shared] : Bridges) {
            // try_lock skips bridges lent to a run. Resetting an idle one runs its destructor,
            // which sends QUIT.
            if (shared->InUse.try_lock()) {
                shared->Bridge.reset();
                shared->InUse.unlock();
            }
        }
    }

    // The key joins program, arguments and WINEPREFIX, so commands that differ only in other
    // environment variables share one bridge. A bridge reset by CloseIdle is made again here. Map
    // entries are never erased, so the returned reference stays valid after Lock is released.
    TShared &Shared(const TBridgeCommand &ACommand)
    {
        const QString key = ACommand.Program + QLatin1Char('\n') +
                            ACommand.Arguments.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                            ACommand.Environment.value(QStringLiteral("WINEPREFIX"));
        const std::lock_guard<std::mutex> guard(Lock);
        std::unique_ptr<TShared> &slot = Bridges[key];
        if (!slot)
            slot = std::make_unique<TShared>();
        if (!slot->Bridge)
            slot->Bridge = std::make_unique<TCompilerBridge>(ACommand);
        return *slot;
    }

    std::mutex Lock;
    std::map<QString, std::unique_ptr<TShared>> Bridges;
    std::mutex WarmUpLock;
    std::atomic<bool> WarmUpBusy = false;
};

TBridgePool &Pool()
{
    // Allocated on the first call and never freed, so the closer and a detached warm-up thread can
    // still reach it during static destruction.
    static TBridgePool *const pool = new TBridgePool;
    return *pool;
}

// Its destructor runs during static destruction and closes the pool's idle bridges.
struct TBridgeCloser
{
    ~TBridgeCloser() { Pool().CloseIdle(); }
} BridgeCloser;

} // namespace

// Blocks until no other lease holds this bridge's InUse mutex, and the lease keeps it locked until
// the lease is destroyed. The pool's Lock is not held while waiting, so acquiring other commands'
// bridges is not held up.
TBridgeLease AcquireBridge(const TBridgeCommand &ACommand)
{
    TBridgePool::TShared &shared = Pool().Shared(ACommand);
    return TBridgeLease(shared.Bridge.get(), std::unique_lock<std::mutex>(shared.InUse));
}

void RunInBackground(std::function<void()> AWork)
{
    TBridgePool &pool = Pool();
    const std::lock_guard<std::mutex> guard(pool.WarmUpLock);
    // The check and the set happen under WarmUpLock, so two callers cannot both start a thread.
    // The thread clears the flag itself, without the lock.
    if (pool.WarmUpBusy)
        return;
    pool.WarmUpBusy = true;
    // The detached thread holds pool by reference, which works because Pool is never freed.
    std::thread([&pool, work = std::move(AWork)] {
        work();
        pool.WarmUpBusy = false;
    }).detach();
}

// The library path is ISCmplr.dll inside ACompilerDir, passed after the bridge executable. The
// environment comes from WineEnvironment for AWinePrefix.
TBridgeCommand WineBridgeCommand(const QString &ABridgeExe, const QString &ACompilerDir,
                                 const QString &AWinePrefix)
{
    TBridgeCommand command;
    command.Program = QStringLiteral("wine");
    command.Arguments = {ABridgeExe, QDir(ACompilerDir).filePath(QStringLiteral("ISCmplr.dll"))};
    command.Environment = WineEnvironment(AWinePrefix);
    command.Wine = true;
    return command;
}

} // namespace Kestrin
