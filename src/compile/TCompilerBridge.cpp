#include "compile/TCompilerBridge.h"

#include "compile/BridgeProtocol.h"
#include "compile/CompilerSetup.h"
#include "compile/TCompilerCallback.h"

#include <QDeadlineTimer>
#include <QDir>

#include <map>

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

QString TCompilerBridge::TakeErrors()
{
    FProcess.Pump(200);
    const QString errors = QString::fromUtf8(FProcess.Errors()).trimmed();
    FProcess.Stop(1000);
    return errors;
}

TResult TCompilerBridge::Died()
{
    const QString errors = TakeErrors();
    QString message = QStringLiteral("Inno Setup 编译器在编译过程中意外结束，编译没有完成；下一次编译会"
                                     "重新启动它。");
    if (!errors.isEmpty())
        message += u'\n' + errors;
    return TResult::Fail(message);
}

bool TCompilerBridge::ReadLine(QList<QString> &AFields, int AMsecs)
{
    const QDeadlineTimer deadline(AMsecs);
    QByteArray &output = FProcess.Output();
    for (;;) {
        const qsizetype newline = output.indexOf('\n');
        if (newline >= 0) {
            AFields = DecodeBridgeLine(QByteArrayView(output).first(newline));
            output.remove(0, newline + 1);
            return true;
        }
        if (deadline.hasExpired())
            return false;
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
    if (!ReadLine(reply, FStartMsecs)) {
        const bool timedOut = FProcess.IsRunning();
        return TResult::Fail(DescribeBridgeStartFailure(TakeErrors(), timedOut));
    }
    if (reply.value(0) == QLatin1StringView("FAIL")) {
        FProcess.Stop(1000);
        return TResult::Fail(DescribeBridgeStartFailure(reply.value(1), false));
    }
    if (reply.value(0) != QLatin1StringView("VERSION"))
        return TResult::Fail(QStringLiteral("编译器桥接程序的应答无效：") + reply.join(u' '));
    ATitle = reply.value(1);
    AVersion = reply.value(2);
    return TResult::Ok();
}

TResult TCompilerBridge::Compile(const QString &ASourceDir, const QStringList &AOptions,
                                 const QStringList &ALines, const TEventHandler &AOnEvent,
                                 int &AResult)
{
    TResult started = EnsureStarted();
    if (!started)
        return started;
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

    QDeadlineTimer abortDeadline(QDeadlineTimer::Forever);
    const auto abort = [&] {
        if (abortDeadline.isForever()) {
            FProcess.Write(EncodeBridgeLine({QStringLiteral("ABORT")}));
            abortDeadline.setRemainingTime(AbortMsecs);
        }
    };
    QDeadlineTimer silence(SilenceMsecs);
    for (;;) {
        if (CompileCancelRequested())
            abort();
        QList<QString> event;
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
                return TResult::Fail(QStringLiteral("Inno Setup 编译器 %1 分钟没有任何响应，Kestrin "
                                                    "已结束它。")
                                         .arg(SilenceMsecs / 60'000));
            }
            continue;
        }
        silence.setRemainingTime(SilenceMsecs);
        const QString &kind = event.value(0);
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

TBridgeLease AcquireBridge(const TBridgeCommand &ACommand)
{
    struct TShared
    {
        std::mutex InUse;
        std::unique_ptr<TCompilerBridge> Bridge;
    };
    static std::mutex registryLock;
    static std::map<QString, std::unique_ptr<TShared>> registry;
    const QString key = ACommand.Program + QLatin1Char('\n') +
                        ACommand.Arguments.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                        ACommand.Environment.value(QStringLiteral("WINEPREFIX"));
    TShared *shared = nullptr;
    {
        const std::lock_guard<std::mutex> guard(registryLock);
        std::unique_ptr<TShared> &slot = registry[key];
        if (!slot) {
            slot = std::make_unique<TShared>();
            slot->Bridge = std::make_unique<TCompilerBridge>(ACommand);
        }
        shared = slot.get();
    }
    return TBridgeLease(shared->Bridge.get(), std::unique_lock<std::mutex>(shared->InUse));
}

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
