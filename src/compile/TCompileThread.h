#pragma once

#include "compile/TCompileProgress.h"
#include "compile/TCompilerBridge.h"
#include "platform/WineRoute.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace Kestrin {

class TInnoScript;
class TInnoScriptBaseCompileAction;

// One compile run on its own thread: the script's pre-compile actions, the compiler through the
// bridge, the post-compile actions. Everything it has to say goes out as progress reports, in
// order, on the compile thread; "FINISHED" ends a run that was neither cancelled nor aborted.
class TCompileThread : public QThread
{
public:
    explicit TCompileThread(TCompileProgress ACallBack);
    ~TCompileThread() override;

    bool Cancelled() const { return FCancelled; }
    bool Complete() const { return FComplete; }
    int Line() const { return FLine; }
    const QStringList &Script() const { return FScript; }
    void SetScript(const QStringList &AScript) { FScript = AScript; }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AFilename) { FFilename = AFilename; }
    const QString &InnoSetupDir() const { return FInnoSetupDir; }
    void SetInnoSetupDir(const QString &ADir) { FInnoSetupDir = ADir; }
    TInnoScript *InnoScript() const { return FInnoScript; }
    void SetInnoScript(TInnoScript *AScript) { FInnoScript = AScript; }
    bool Unicode() const { return FUnicode; }
    // Why the run could not reach its end (no compiler, no Wine, a bridge that died), in the
    // user's words; empty when it could. The same text is the run's last report.
    const QString &Failure() const { return FFailure; }
    // How the bridge to the compiler in InnoSetupDir is started; by default under Wine.
    void SetBridgeCommand(const TBridgeCommand &ACommand) { FBridgeCommand = ACommand; }

    void Cancel() { FCancelled = true; }
    void DoProgress(const QString &AMsg, int AProgress = -1, int AMax = -1);
    // The run itself; QThread::run calls it, a console program may call it directly.
    void Execute();

protected:
    void run() override { Execute(); }

private:
    // False when the action ended the run.
    bool RunAction(const TInnoScriptBaseCompileAction &AAction);
    int RunCaptured(const QString &AProgram, const QStringList &AArguments,
                    const QString &AWorkingDir, QString &AOutput);
    void LoadSignTools();
    void Fail(const QString &AReason);

    bool FCancelled = false;
    int FLine = 0;
    QStringList FScript;
    TCompileProgress FOnProgress;
    QString FFilename;
    QString FInnoSetupDir;
    bool FComplete = false;
    TInnoScript *FInnoScript = nullptr;
    bool FUnicode = true;
    QStringList FSignTools;
    std::optional<TBridgeCommand> FBridgeCommand;
    QString FFailure;
};

// Clears the cancel request and prepares a run of the given document; the caller starts it.
std::unique_ptr<TCompileThread> CreateCompileThread(const QString &AFilename,
                                                    const QString &AInnoSetupDir,
                                                    const QStringList &AScript,
                                                    TCompileProgress ACallBack,
                                                    TInnoScript *AInnoScript);

// How a run reaches the compiler: AOverride when given (another program that speaks the
// bridge's protocol), else the bridge under Wine for ACompilerDir, once the route, Wine, the
// bridge and the compiler library have been checked and the prefix exists. ARoute tells how
// Wine runs here (none for an override); AReport hears about a prefix being created.
TResult PrepareBridge(const std::optional<TBridgeCommand> &AOverride, const QString &ACompilerDir,
                      TBridgeCommand &ACommand, std::optional<TWineRoute> &ARoute,
                      const std::function<void(const QString &)> &AReport);

// Starts the bridge of PrepareBridge in the background, so that the first compile of an opened
// script finds the compiler loaded.
void WarmUpCompiler(const QString &ACompilerDir, const std::optional<TBridgeCommand> &AOverride);

} // namespace Kestrin
