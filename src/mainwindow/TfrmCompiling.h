#pragma once

#include "compile/TCompileLog.h"
#include "compile/TCompilerBridge.h"
#include "widgets/TfrmInnoBase.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace Kestrin {

class TCompileThread;
class TInnoScript;
class TMainRequests;

// The window shown while a script compiles: the log of the run, its progress, abort, and
// afterwards the way to the error, the output folder or the setup program.
class TfrmCompiling : public QDialog, public TfrmInnoBase
{
    Q_OBJECT

public:
    TfrmCompiling(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                  QWidget *AParent = nullptr);
    ~TfrmCompiling() override;

    // Another program speaking the bridge protocol instead of the bridge under Wine.
    void SetBridgeCommand(const TBridgeCommand &ACommand) { FBridgeCommand = ACommand; }
    bool CloseOnComplete() const { return FCloseOnComplete; }
    const TCompileLog &Log() const { return FLog; }
    QString Subtitle() const;
    // The progress bar's position and maximum.
    int ProgressValue() const;
    int ProgressMaximum() const;
    QString DefaultButtonText() const;
    QString OtherButtonText() const;
    bool RunSetupEnabled() const;
    bool OpenFolderEnabled() const;
    // As the console compiler's (CompileExitStatus).
    int ExitStatus() const;
    // Why the run could not reach its end, in the user's words; empty when it could.
    QString Failure() const;

    // Starts the run: called once the window shows.
    void StartCompile();
    // Aborts a run in progress, or closes the window when none is.
    void DefaultButtonClicked();
    void OtherButtonClicked();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void done(int AResult) override;

private:
    void HandleProgress(const QString &AMsg, int AProgress, int AMax);
    void ThreadTerminated();
    void Finished();
    // Cancels a run still going and waits for it without blocking its last reports.
    void StopRun();

    TInnoScript &FScript;
    bool FCloseOnComplete;
    TMainRequests *FMain;
    std::optional<TBridgeCommand> FBridgeCommand;
    std::unique_ptr<TCompileThread> FCompileThread;
    TCompileLog FLog;
    bool FStarted = false;
    // Set when the window no longer wants reports; shared with the compile thread.
    std::shared_ptr<std::atomic<bool>> FDetached = std::make_shared<std::atomic<bool>>(false);

    QLabel *FSubtitle;
    QPlainTextEdit *FLogView;
    QProgressBar *FProgress;
    QPushButton *FOpenFolder;
    QPushButton *FOtherButton;
    QPushButton *FDefaultButton;
};

// Shows the compile window modally for AScript; its result when it closes.
int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                        QWidget *AParent = nullptr);
// The same, with another bridge when given, and the run's exit status.
int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                        QWidget *AParent, const std::optional<TBridgeCommand> &ABridge,
                        int *AExitStatus, QString *AFailure = nullptr);

} // namespace Kestrin
