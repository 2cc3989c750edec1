// The console compiler: one compile run of a script exactly as the compile window does it,
// with every log line printed as it arrives.
//   kestrinc [--compiler-dir DIR] [--keep] SCRIPT.iss
//   kestrinc --version          the program's version and how Wine runs the compiler here
//   kestrinc --check            starts the compiler once (creating the Wine prefix if need be)
// Exit status: 0 finished without error, 1 the compiler reported an error, 2 cancelled or
// aborted by a compile action, 3 could not run (the reason on stderr).

#include "compile/CompilerSetup.h"
#include "compile/TCompileLog.h"
#include "compile/TCompileThread.h"
#include "compile/TCompilerCallback.h"
#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "platform/WineRegistry.h"
#include "platform/WineRoute.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>

using namespace Kestrin;

namespace {

void Print(FILE *AStream, const QString &AText)
{
    const QByteArray bytes = AText.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), AStream);
    std::fflush(AStream);
}

int CannotRun(const QString &AReason)
{
    Print(stderr, QStringLiteral("kestrinc: ") + AReason);
    return 3;
}

// --compiler-dir, else the installed compiler the Wine registry names, else the one that
// comes with Kestrin.
QString ChosenCompilerDir(const QString &AOption)
{
    QString dir = AOption;
    if (dir.isEmpty())
        dir = InnoSetupDirFromRegistry();
    if (dir.isEmpty())
        dir = BundledCompilerDir();
    return dir;
}

// Everything a compile needs before the script: the route, Wine, the bridge, the compiler
// library, the prefix, and the compiler answering under Wine.
int CheckCompiler(const QString &ACompilerDir)
{
    TBridgeCommand command;
    std::optional<TWineRoute> route;
    const TResult prepared = PrepareBridge(std::nullopt, ACompilerDir, command, route,
                                           [](const QString &AMsg) { Print(stdout, AMsg); });
    if (!prepared)
        return CannotRun(prepared.ErrorText());
    TBridgeLease lease = AcquireBridge(command);
    QString title, version;
    const TResult started = lease.Bridge().CachedVersion(title, version);
    if (!started)
        return CannotRun(started.ErrorText());
    Print(stdout, title + u' ' + version + QStringLiteral(" (") + ACompilerDir + u')');
    Print(stdout, route->Description());
    return 0;
}

extern "C" void OnInterrupt(int)
{
    RequestCompileCancel(); // an atomic store: safe in a signal handler
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compiles an Inno Setup script."));
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Shows the version and the Wine route."));
    const QCommandLineOption keep(
        QStringLiteral("keep"),
        QStringLiteral("Keeps Wine running for 10 minutes after the compile, so that the next "
                       "compile starts at once."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Starts the compiler once, creating the Wine prefix when it is missing, "
                       "and says whether it runs here."));
    // For the set-up: the probe's answer alone (native, emulated VERSION, old-emulator
    // VERSION or none).
    QCommandLineOption wineRoute(QStringLiteral("wine-route"));
    wineRoute.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(versionOption);
    parser.addOption(keep);
    parser.addOption(check);
    parser.addOption(wineRoute);
    const QCommandLineOption compilerDir(QStringLiteral("compiler-dir"),
                                         QStringLiteral("Folder of the Inno Setup compiler."),
                                         QStringLiteral("DIR"));
    // Another program that speaks the bridge's protocol, instead of the bridge under Wine.
    QCommandLineOption bridgeCommand(QStringLiteral("bridge-command"), QString(),
                                     QStringLiteral("COMMAND"));
    bridgeCommand.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(compilerDir);
    parser.addOption(bridgeCommand);
    parser.addPositionalArgument(QStringLiteral("script"),
                                 QStringLiteral("The script to compile."));
    parser.process(application);
    if (parser.isSet(wineRoute)) {
        Print(stdout, WineRoute().Token());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, QStringLiteral("kestrinc ") + GetAppVersionText());
        Print(stdout, WineRoute().Description());
        return 0;
    }
    if (parser.isSet(check))
        return CheckCompiler(ChosenCompilerDir(parser.value(compilerDir)));
    if (parser.positionalArguments().size() != 1)
        return CannotRun(QStringLiteral("usage: kestrinc [--compiler-dir DIR] SCRIPT.iss"));

    TInnoScript script;
    const QString file = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const TResult loaded = script.LoadFromFile(file);
    if (!loaded)
        return CannotRun(file + QStringLiteral(": ") + loaded.ErrorText());

    TBridgeCommand bridge;
    if (parser.isSet(bridgeCommand)) {
        const QStringList parts = QProcess::splitCommand(parser.value(bridgeCommand));
        if (parts.isEmpty())
            return CannotRun(QStringLiteral("empty bridge command"));
        bridge.Program = parts.first();
        bridge.Arguments = parts.mid(1);
    } else {
        script.SetInnoSetupDir(ChosenCompilerDir(parser.value(compilerDir)));
        if (parser.isSet(keep)) {
            // A server that is already up keeps its own timeout; this one stays 10 minutes.
            QProcess server;
            server.setProcessEnvironment(WineEnvironment(WinePrefix()));
            server.startDetached(QStringLiteral("wineserver"), {QStringLiteral("-p600")});
        }
    }

    TCompileLog log;
    log.OnLine = [](const QString &ALine) { Print(stdout, ALine); };
    script.SetOnCompileProgress([&log](QObject *, const QString &AMsg, int AProgress, int AMax) {
        log.HandleProgress(AMsg, AProgress, AMax);
    });
    std::unique_ptr<TCompileThread> run = script.Compile();
    if (parser.isSet(bridgeCommand))
        run->SetBridgeCommand(bridge);
    std::signal(SIGINT, OnInterrupt);
    run->start();
    run->wait();
    std::signal(SIGINT, SIG_DFL);

    if (log.Finished() && !log.ErrorFound())
        log.AppendCompletion();
    const TResult written = log.WriteLogFile(script);
    if (!written)
        Print(stderr, QStringLiteral("无法创建日志文件...\n\n") + written.ErrorText());

    const int status = CompileExitStatus(log, run->Cancelled());
    if (!run->Failure().isEmpty() && status != 2)
        return CannotRun(run->Failure());
    if (status != 3)
        return status;
    return CannotRun(log.Lines().isEmpty() ? QStringLiteral("the compile run ended early")
                                           : log.Lines().last());
}
