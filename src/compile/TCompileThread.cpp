/*
 * Runs one compile. It checks and prepares the bridge, leases a running bridge and asks for its
 * version, runs the script's pre-compile actions, sends the script to the compiler, then runs the
 * post-compile actions, and reports all of it through DoProgress. Execute stops at the first
 * failure, which Fail records in Failure and reports. A pre- or post-compile action with
 * AbortOnError that exits with a positive code marks the run cancelled. An action is either handed
 * to the shell, or, for native programs and Windows console programs, run with its output captured
 * and streamed in pieces. WarmUpCompiler goes through the same PrepareBridge and AcquireBridge in
 * the background.
 */
#include "compile/TCompileThread.h"

#include "compile/CompilerSetup.h"
#include "compile/TCompileLog.h"
#include "compile/TCompilerCallback.h"
#include "model/TInnoScript.h"
#include "platform/PeFile.h"
#include "platform/StringUtils.h"
#include "platform/WinePaths.h"
#include "platform/WineRegistry.h"
#include "platform/WineRoute.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

namespace Kestrin {

namespace {

// Captured output is read and reported in pieces of at most this many bytes.
constexpr qint64 ChunkSize = 2400;

enum class TCommandKind { Native, Windows, Other };

// What a compile action's command is: a program of this machine (an ELF file, or a "#!"
// script with its run bit, or a name found on PATH), a Windows console program to run under
// Wine, or something to hand to the desktop.
TCommandKind KindOf(const QString &APath)
{
    // A path that does not exist is looked up on PATH. A bare name found there counts as native;
    // anything else goes to the shell.
    const QFileInfo info(APath);
    if (!info.exists())
        return QStandardPaths::findExecutable(APath).isEmpty() ? TCommandKind::Other
                                                               : TCommandKind::Native;
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return TCommandKind::Other;
    // Four bytes are enough for both the ELF signature and "#!".
    const QByteArray head = file.read(4);
    // A "#!" script without its run bit cannot be started directly, so it counts as Other and goes
    // to the shell.
    if (head == QByteArrayLiteral("\x7F"
                                  "ELF") ||
        (head.startsWith("#!") && info.isExecutable()))
        return TCommandKind::Native;
    bool console = false;
    // Only Windows console programs run under Wine with captured output. A Windows program with a
    // window counts as Other and is handed to the shell.
    if (head.startsWith("MZ") && IsConsoleApplication(APath, console) && console)
        return TCommandKind::Windows;
    return TCommandKind::Other;
}

} // namespace

// An override skips the route and setup checks and leaves ARoute untouched, but a prefix is still
// created when the override runs under Wine. The prefix comes from the command's WINEPREFIX
// variable.
TResult PrepareBridge(const std::optional<TBridgeCommand> &AOverride, const QString &ACompilerDir,
                      TBridgeCommand &ACommand, std::optional<TWineRoute> &ARoute,
                      const std::function<void(const QString &)> &AReport)
{
    if (AOverride) {
        ACommand = *AOverride;
    } else {
        ARoute = WineRoute();
        const QString bridgeExe = BridgeExe();
        const TResult usable = CheckCompilerSetup(ACompilerDir, bridgeExe, *ARoute);
        if (!usable)
            return usable;
        ACommand = WineBridgeCommand(bridgeExe, ACompilerDir, WinePrefix());
    }
    // A command that does not run under Wine needs no prefix.
    if (!ACommand.Wine)
        return TResult::Ok();
    return EnsureWinePrefix(ACommand.Environment.value(QStringLiteral("WINEPREFIX")), AReport);
}

void WarmUpCompiler(const QString &ACompilerDir, const std::optional<TBridgeCommand> &AOverride)
{
    // The directory and override are captured by copy. A failure is dropped here, because a
    // compile calls PrepareBridge again and reports it.
    RunInBackground([ACompilerDir, AOverride] {
        TBridgeCommand command;
        std::optional<TWineRoute> route;
        if (!PrepareBridge(AOverride, ACompilerDir, command, route, {}))
            return; // the compile reports it
        TBridgeLease lease = AcquireBridge(command);
        QString title, version;
        // Only starting the bridge and getting its version matters here; the result and the texts
        // are discarded.
        const TResult started = lease.Bridge().CachedVersion(title, version);
        Q_UNUSED(started);
    });
}

TCompileThread::TCompileThread(TCompileProgress ACallBack)
    : FOnProgress(std::move(ACallBack))
{
}

TCompileThread::~TCompileThread()
{
    // A QThread object must not be destroyed while its thread runs, so the destructor blocks until
    // Execute returns.
    wait();
}

void TCompileThread::DoProgress(const QString &AMsg, int AProgress, int AMax)
{
    if (FOnProgress)
        FOnProgress(this, AMsg, AProgress, AMax);
}

void TCompileThread::LoadSignTools()
{
    FSignTools.clear();
    const QString key = QStringLiteral("Software\\Jordan Russell\\Inno Setup\\SignTools");
    // Reads SignTool0, SignTool1 and so on until the first missing or empty value. A gap ends the
    // list, so with only SignTool0 and SignTool2 set, just SignTool0 is loaded.
    for (int i = 0;; ++i) {
        const std::optional<QString> tool = ReadRegistryString(TRegistryRoot::CurrentUser, key,
                                                               QStringLiteral("SignTool%1").arg(i));
        if (!tool || tool->isEmpty())
            return;
        FSignTools.append(*tool);
    }
}

int TCompileThread::RunCaptured(const QString &AProgram, const QStringList &AArguments,
                                const QString &AWorkingDir, QString &AOutput)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(AWorkingDir);
    process.start(AProgram, AArguments);
    process.closeWriteChannel(); // nothing is ever written to its input
    // With -1 this waits without a time limit. A program that cannot start gives -1 and its error
    // text as a report.
    if (!process.waitForStarted(-1)) {
        DoProgress(process.errorString());
        return -1;
    }
    // A multi-byte character may be split between two pieces; the decoder carries it over.
    QStringDecoder decoder(QStringConverter::Utf8);
    for (;;) {
        // The loop polls in 100 ms steps and ends only when the process has stopped and all its
        // output has been read. A running process that is merely quiet is polled again.
        if (process.bytesAvailable() == 0 && !process.waitForReadyRead(100)) {
            if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
                break;
            continue;
        }
        while (process.bytesAvailable() > 0) {
            const QString piece = decoder.decode(process.read(ChunkSize));
            if (piece.isEmpty())
                continue;
            AOutput += piece;
            DoProgress(piece);
        }
    }
    process.waitForFinished(-1);
    // A crash gives -1, just like a failed start.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool TCompileThread::RunAction(const TInnoScriptBaseCompileAction &AAction)
{
    // RunMinimized has no counterpart here: how a started program's window shows is the
    // desktop's business.
    const QString command = FInnoScript->ParseStrConstants(AAction.Name());
    // Doubled quotes become literal quotes and single quotes stay quotes, while plain double
    // quotes are dropped. For example, a "b c" ""d"" becomes a b c "d".
    QString parameters = FInnoScript->ParseStrConstants(AAction.Parameters());
    parameters.replace(QStringLiteral("\"\""), QStringLiteral("'"));
    parameters.remove(u'"');
    parameters.replace(u'\'', u'"');
    DoProgress(QStringLiteral("  ") + command + QLatin1Char(' ') + parameters);

    const QString scriptDir =
        FFilename.isEmpty() ? QDir::currentPath() : QFileInfo(FFilename).absolutePath();
    // A command that exists as given, or has no backslash, is used unchanged. Otherwise it is
    // taken as a script path with backslashes and is mapped to the host relative to the script's
    // folder.
    const QString hostCommand = QFileInfo::exists(command) || !command.contains(u'\\')
                                    ? command
                                    : ScriptPathToHost(command, scriptDir);
    const TCommandKind kind = KindOf(hostCommand);
    int exitCode = 0;
    // CmdPrompt actions, and anything not recognised as a program, go to /bin/sh -c with the
    // command and parameters joined. Their output is not captured and exitCode stays 0, so
    // AbortOnError has no effect on them.
    if (AAction.HasDelimitedProperty(u"Flags", u"CmdPrompt", u" ") || kind == TCommandKind::Other) {
        // Handed to the shell and waited for; its exit code counts as 0.
        QProcess shell;
        shell.setWorkingDirectory(scriptDir);
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), hostCommand + QLatin1Char(' ') + parameters});
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
    } else {
        QString output;
        QStringList arguments = QProcess::splitCommand(parameters);
        QString program = hostCommand;
        // A Windows console program runs as wine with its host path as the first argument.
        if (kind == TCommandKind::Windows) {
            arguments.prepend(hostCommand);
            program = QStringLiteral("wine");
        }
        // A program given by an absolute path runs in its own folder; anything else runs in the
        // script's folder.
        const QString workingDir =
            QFileInfo(hostCommand).isAbsolute() ? QFileInfo(hostCommand).absolutePath() : scriptDir;
        exitCode = RunCaptured(program, arguments, workingDir, output);
        DoProgress(output);
    }
    DoProgress(QStringLiteral("进程退出代码：") + QString::number(qint32(exitCode)));
    // Only a positive exit code together with AbortOnError ends the run, and the run then counts
    // as cancelled. A -1 from RunCaptured does not end it.
    if (exitCode > 0 && AAction.HasDelimitedProperty(u"Flags", u"AbortOnError", u" ")) {
        FCancelled = true;
        return false;
    }
    return true;
}

void TCompileThread::Fail(const QString &AReason)
{
    // The reason is kept for Failure and is also the run's last report, since every caller returns
    // right after.
    FFailure = AReason;
    DoProgress(AReason);
}

void TCompileThread::Execute()
{
    // The state is reset first, so the same object can run again.
    FUnicode = true;
    FComplete = false;
    FCancelled = false;
    FFailure.clear();
    FLine = 0;

    // What can be found wrong without starting Wine is found before any action runs.
    std::optional<TWineRoute> route;
    TBridgeCommand command;
    const TResult prepared = PrepareBridge(FBridgeCommand, FInnoSetupDir, command, route,
                                           [this](const QString &AMsg) { DoProgress(AMsg); });
    // A failed check ends the run before any action runs.
    if (!prepared)
        return Fail(prepared.ErrorText());
    // The bridge (and so Wine) stays up between runs; each run has it to itself.
    TBridgeLease lease = AcquireBridge(command);
    TCompilerBridge &bridge = lease.Bridge();
    QString title, version;
    // Both texts appear in the compile header below, and a failure here means the bridge did not
    // come up.
    const TResult loaded = bridge.CachedVersion(title, version);
    if (!loaded)
        return Fail(loaded.ErrorText());

    // Refreshing the action lists can set the script's changed flag. The flag is saved and
    // restored so that compiling alone does not make the document look edited.
    const bool changed = FInnoScript->Changed();
    FInnoScript->PreCompileActions().Refresh();
    FInnoScript->PostCompileActions().Refresh();
    FInnoScript->SetChanged(changed);

    TInnoScriptPreCompileActions &pre = FInnoScript->PreCompileActions();
    if (!pre.IsEmpty()) {
        DoProgress(QStringLiteral("正在运行预编译操作..."));
        // The first action that returns false ends the run without any further reports and without
        // FINISHED.
        for (qsizetype i = 0; i < pre.Count(); ++i) {
            if (!RunAction(*pre[i]))
                return;
        }
        DoProgress(QStringLiteral("---"));
        DoProgress(QStringLiteral("--- 预编译操作结束 ---"));
        DoProgress(QStringLiteral("---"));
    }

    DoProgress(QStringLiteral("编译已开始：") + CompileTimeText(QDateTime::currentDateTime()));
    DoProgress(QStringLiteral("---"));
    DoProgress(QStringLiteral("正在编译脚本") + title + QLatin1Char(' ') + version);
    // There is a route only when no override was given.
    if (route)
        DoProgress(route->Description());
    DoProgress(QStringLiteral("---"));

    // The sign tools are read again on each run, so registry changes made between runs take
    // effect.
    LoadSignTools();
    QStringList options;
    for (const QString &tool : std::as_const(FSignTools))
        options.append(QStringLiteral("SignTool-") + tool);
    TCompilerCallback callback([this](const QString &AMsg, int AProgress, int AMax) {
        DoProgress(AMsg, AProgress, AMax);
    });
    const QString sourceDir = FFilename.isEmpty() ? QString() : QFileInfo(FFilename).absolutePath();
    int result = 0;
    const TResult compiled = bridge.Compile(
        sourceDir, options, FScript,
        [&](const QList<QString> &AEvent) { return callback.HandleEvent(AEvent); }, result);
    // Set to the script's line count once the compiler returns, whatever the outcome.
    FLine = int(FScript.size());
    if (callback.Cancelled())
        FCancelled = true;
    // A bridge failure is reported even when the run was also cancelled.
    if (!compiled)
        return Fail(compiled.ErrorText());
    // A cancelled compile skips the post-compile actions and ends without FINISHED.
    if (FCancelled)
        return;

    TInnoScriptPostCompileActions &post = FInnoScript->PostCompileActions();
    if (!post.IsEmpty()) {
        DoProgress(QStringLiteral("正在运行编译后操作..."));
        for (qsizetype i = 0; i < post.Count(); ++i) {
            // Unlike pre-compile actions, each post-compile action's name is reported before it
            // runs.
            DoProgress(QStringLiteral("  ") + post[i]->Name());
            if (!RunAction(*post[i]))
                return;
        }
        DoProgress(QStringLiteral("---"));
        DoProgress(QStringLiteral("--- 编译后操作结束 ---"));
        DoProgress(QStringLiteral("---"));
    }
    FComplete = true;
    DoProgress(QStringLiteral("FINISHED"));
}

std::unique_ptr<TCompileThread> CreateCompileThread(const QString &AFilename,
                                                    const QString &AInnoSetupDir,
                                                    const QStringList &AScript,
                                                    TCompileProgress ACallBack,
                                                    TInnoScript *AInnoScript)
{
    // The shared cancel request is cleared before the thread exists. The thread is returned
    // unstarted.
    ClearCompileCancel();
    auto thread = std::make_unique<TCompileThread>(std::move(ACallBack));
    thread->SetFilename(AFilename);
    thread->SetInnoSetupDir(AInnoSetupDir);
    thread->SetScript(AScript);
    thread->SetInnoScript(AInnoScript);
    return thread;
}

} // namespace Kestrin
