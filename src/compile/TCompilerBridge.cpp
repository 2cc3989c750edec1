#include "compile/TCompilerBridge.h"

#include "compile/BridgeProtocol.h"
#include "compile/TCompilerCallback.h"

#include <QDeadlineTimer>
#include <QDir>

namespace Kestrin {

namespace {

constexpr int StartMsecs = 30'000;
// How often a silent compile looks for a cancel request.
constexpr int PollMsecs = 50;

} // namespace

TCompilerBridge::TCompilerBridge(TBridgeCommand ACommand)
    : FCommand(std::move(ACommand))
{
}

TCompilerBridge::~TCompilerBridge()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.write(EncodeBridgeLine({QStringLiteral("QUIT")}));
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(2000)) {
            FProcess.kill();
            FProcess.waitForFinished(2000);
        }
    }
}

TResult TCompilerBridge::EnsureStarted()
{
    if (FProcess.state() == QProcess::Running)
        return TResult::Ok();
    FPending.clear();
    FProcess.setProcessEnvironment(FCommand.Environment);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(FCommand.Program, FCommand.Arguments);
    if (!FProcess.waitForStarted(StartMsecs))
        return TResult::Fail(FProcess.errorString());
    return TResult::Ok();
}

TResult TCompilerBridge::Died()
{
    FProcess.waitForFinished(1000);
    const QString errors = QString::fromUtf8(FProcess.readAllStandardError()).trimmed();
    return TResult::Fail(QStringLiteral("编译器桥接程序意外结束") +
                         (errors.isEmpty() ? QString() : QStringLiteral("：") + errors));
}

bool TCompilerBridge::ReadLine(QList<QString> &AFields, int AMsecs)
{
    const QDeadlineTimer deadline(AMsecs);
    for (;;) {
        const qsizetype newline = FPending.indexOf('\n');
        if (newline >= 0) {
            AFields = DecodeBridgeLine(QByteArrayView(FPending).first(newline));
            FPending.remove(0, newline + 1);
            return true;
        }
        if (FProcess.state() != QProcess::Running && FProcess.bytesAvailable() == 0)
            return false;
        if (FProcess.bytesAvailable() == 0 &&
            !FProcess.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
        FPending += FProcess.readAllStandardOutput();
        if (deadline.hasExpired() && FPending.indexOf('\n') < 0)
            return false;
    }
}

TResult TCompilerBridge::Version(QString &ATitle, QString &AVersion)
{
    TResult started = EnsureStarted();
    if (!started)
        return started;
    FProcess.write(EncodeBridgeLine({QStringLiteral("VERSION")}));
    QList<QString> reply;
    if (!ReadLine(reply, StartMsecs))
        return Died();
    if (reply.value(0) == QLatin1StringView("FAIL"))
        return TResult::Fail(reply.value(1));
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
    FProcess.write(request);

    bool abortSent = false;
    const auto abort = [&] {
        if (!abortSent) {
            FProcess.write(EncodeBridgeLine({QStringLiteral("ABORT")}));
            abortSent = true;
        }
    };
    for (;;) {
        if (FProcess.bytesToWrite() > 0)
            FProcess.waitForBytesWritten(0);
        if (CompileCancelRequested())
            abort();
        QList<QString> event;
        if (!ReadLine(event, PollMsecs)) {
            if (FProcess.state() != QProcess::Running)
                return Died();
            continue;
        }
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

TBridgeCommand WineBridgeCommand(const QString &ABridgeExe, const QString &ACompilerDir,
                                 const QString &AWinePrefix)
{
    TBridgeCommand command;
    command.Program = QStringLiteral("wine");
    command.Arguments = {ABridgeExe, QDir(ACompilerDir).filePath(QStringLiteral("ISCmplr.dll"))};
    command.Environment.insert(QStringLiteral("WINEPREFIX"), AWinePrefix);
    command.Environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    command.Environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                               QStringLiteral("mscoree,mshtml="));
    // Under LANG=C non-ASCII file names fail in Wine.
    command.Environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return command;
}

} // namespace Kestrin
