#pragma once

#include "platform/PipeProcess.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace Kestrin {

// How the bridge is started: under Wine for the real compiler, or any program that speaks the
// same line protocol.
struct TBridgeCommand
{
    QString Program;
    QStringList Arguments;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // Started under Wine: the prefix has to exist first.
    bool Wine = false;
};

// The Linux side of the bridge to the compiler library. One process is kept for the life of
// the object and restarted when it has died. One thread at a time (see AcquireBridge).
class TCompilerBridge
{
public:
    // Answers 1 to abort the compile, as the library's callback would.
    using TEventHandler = std::function<int(const QList<QString> &AEvent)>;

    explicit TCompilerBridge(TBridgeCommand ACommand);
    ~TCompilerBridge();
    TCompilerBridge(const TCompilerBridge &) = delete;
    TCompilerBridge &operator=(const TCompilerBridge &) = delete;

    // Starts the bridge when it is not running and asks for the compiler's title and version;
    // a bridge that says nothing within the start limit is killed.
    TResult Version(QString &ATitle, QString &AVersion);
    // Asks for the version only once per process the bridge runs in.
    TResult CachedVersion(QString &ATitle, QString &AVersion);
    void SetStartTimeout(int AMsecs) { FStartMsecs = AMsecs; }
    bool IsRunning() { return FProcess.IsRunning(); }
    // Compiles ALines (sent ahead, while the compiler reads them); every event goes to
    // AOnEvent until the compiler's result, which goes to AResult. A cancel request
    // (CompileCancelRequested) reaches the compiler even while it reports nothing.
    TResult Compile(const QString &ASourceDir, const QStringList &AOptions,
                    const QStringList &ALines, const TEventHandler &AOnEvent, int &AResult);

private:
    TResult EnsureStarted();
    // The next line from the bridge; false when it died or AMsecs passed without one.
    bool ReadLine(QList<QString> &AFields, int AMsecs);
    TResult Died();
    // What the bridge wrote to its error output; the bridge is stopped.
    QString TakeErrors();

    TBridgeCommand FCommand;
    QString FTitle;
    QString FVersion;
    // A cold Wine under emulation takes a few seconds; half a minute means it hangs.
    int FStartMsecs = 30'000;
    TPipeProcess FProcess;
};

// The bridge for a command, shared by every compile run of the program (Wine then starts once)
// and lent to one run at a time.
class TBridgeLease
{
public:
    TCompilerBridge &Bridge() { return *FBridge; }

private:
    friend TBridgeLease AcquireBridge(const TBridgeCommand &ACommand);
    TBridgeLease(TCompilerBridge *ABridge, std::unique_lock<std::mutex> ALock)
        : FBridge(ABridge),
          FLock(std::move(ALock))
    {
    }

    TCompilerBridge *FBridge;
    std::unique_lock<std::mutex> FLock;
};
TBridgeLease AcquireBridge(const TBridgeCommand &ACommand);

// The real bridge for a compiler folder: wine kestrin-isbridge.exe <folder>/ISCmplr.dll.
TBridgeCommand WineBridgeCommand(const QString &ABridgeExe, const QString &ACompilerDir,
                                 const QString &AWinePrefix);

// Runs AWork (starting a bridge, so that the first compile finds Wine warm) on the program's
// one background thread for that; does nothing while earlier work still runs there. The work
// is waited for before the bridges go at exit.
void RunInBackground(std::function<void()> AWork);

} // namespace Kestrin
