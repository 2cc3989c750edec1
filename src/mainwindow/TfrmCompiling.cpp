/*
 * Runs a script compile on a TCompileThread while showing its log and progress. The thread's
 * reports are handed to the GUI thread one at a time and wait there until HandleProgress has fed
 * each one into TCompileLog and updated the window. The run starts on a zero timer after the first
 * show; the thread's finished signal ends in ThreadTerminated. The captions of the two right-hand
 * buttons act as their state and decide what a click or shortcut does. A shared FDetached flag
 * lets the window stop taking reports, and done() cancels the run, waits for it, then saves
 * placement and writes the log.
 */
#include "mainwindow/TfrmCompiling.h"

#include "compile/CompilerSetup.h"
#include "compile/TCompileThread.h"
#include "compile/TCompilerCallback.h"
#include "environment/EnvironmentFolders.h"
#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"
#include "widgets/TFormPlacement.h"
#include "widgets/TMainRequests.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

// The click handlers and shortcuts compare button captions with these exact strings, so a button's
// text is also its current role.
const QString AbortText = QStringLiteral("终止");
const QString CloseText = QStringLiteral("关闭");
const QString RunSetupText = QStringLiteral("运行安装程序(F9)");
const QString FindErrorText = QStringLiteral("查找错误(F12)");

// The folder path and file name are joined with no separator, so the folder text must end in one
// for the file to land inside it.
QString FormsIni()
{
    return CommonAppData() + QStringLiteral("forms.ini");
}

} // namespace

TfrmCompiling::TfrmCompiling(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                             QWidget *AParent)
    : QDialog(AParent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      TfrmInnoBase(this),
      FScript(AScript),
      FCloseOnComplete(ACloseOnComplete),
      FMain(AMain)
{
    setWindowTitle(QStringLiteral("正在编译..."));
    resize(640, 440);

    auto *titlePanel = new QWidget(this);
    titlePanel->setAutoFillBackground(true);
    QPalette white = titlePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    titlePanel->setPalette(white);
    auto *title = new QLabel(QStringLiteral("正在编译 Inno Setup 脚本"), titlePanel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    FSubtitle = new QLabel(QStringLiteral("请稍候..."), titlePanel);
    // A failure's sentence is long: it wraps rather than widening the window off the screen.
    FSubtitle->setWordWrap(true);
    auto *titleLayout = new QVBoxLayout(titlePanel);
    titleLayout->addWidget(title);
    titleLayout->addWidget(FSubtitle);

    auto *pages = new QTabWidget(this);
    auto *page = new QWidget(pages);
    FLogView = new QPlainTextEdit(page);
    FLogView->setReadOnly(true);
    FLogView->setLineWrapMode(QPlainTextEdit::NoWrap);
    FProgress = new QProgressBar(page);
    FProgress->setTextVisible(false);
    FProgress->setMaximumHeight(8);
    FProgress->setValue(0);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(FLogView);
    pageLayout->addWidget(FProgress);
    pages->addTab(page, QStringLiteral("编译详情"));

    // Open Folder and Run Setup stay disabled until Finished or an error enables them; until then
    // the default button offers Abort.
    FOpenFolder = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                  QStringLiteral("打开文件夹"), this);
    FOpenFolder->setEnabled(false);
    FOtherButton = new QPushButton(RunSetupText, this);
    FOtherButton->setEnabled(false);
    FDefaultButton = new QPushButton(AbortText, this);
    FDefaultButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FOpenFolder);
    buttons->addStretch();
    buttons->addWidget(FOtherButton);
    buttons->addWidget(FDefaultButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titlePanel);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    connect(FDefaultButton, &QPushButton::clicked, this, &TfrmCompiling::DefaultButtonClicked);
    connect(FOtherButton, &QPushButton::clicked, this, &TfrmCompiling::OtherButtonClicked);
    connect(FOpenFolder, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QFileInfo(FLog.ExeFilename()).absolutePath()));
    });
    // F9 works only while the other button is enabled and offers Run Setup. While it offers Find
    // Error, F9 does nothing; F12 mirrors this for Find Error.
    auto *runSetup = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(runSetup, &QShortcut::activated, this, [this] {
        if (FOtherButton->isEnabled() && FOtherButton->text() == RunSetupText)
            OtherButtonClicked();
    });
    auto *findError = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(findError, &QShortcut::activated, this, [this] {
        if (FOtherButton->isEnabled() && FOtherButton->text() == FindErrorText)
            OtherButtonClicked();
    });

    // Placement is restored under the same key and file that done() saves to.
    RestorePlacement(*this, QStringLiteral("frmCompiling"), FormsIni());

    // Each log line is appended and the view is scrolled to its last line, so the newest output
    // stays in sight.
    FLog.OnLine = [this](const QString &ALine) {
        FLogView->appendPlainText(ALine);
        FLogView->verticalScrollBar()->setValue(FLogView->verticalScrollBar()->maximum());
    };
}

TfrmCompiling::~TfrmCompiling()
{
    // The run is stopped before the script's progress callback is cleared, so no report can arrive
    // for a window being destroyed.
    StopRun();
    FScript.SetOnCompileProgress({});
}

void TfrmCompiling::StopRun()
{
    // There is nothing to stop when the run never started or has already ended.
    if (!FCompileThread || FCompileThread->isFinished())
        return;
    // After cancel is asked, the flag is set so any report still in flight returns without
    // touching the window.
    RequestCompileCancel();
    *FDetached = true;
    // The run may be waiting for this thread to take a report: keep taking them (they are
    // dropped now) until it has stopped.
    while (!FCompileThread->wait(10))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmCompiling::DefaultButtonText() const
{
    return FDefaultButton->text();
}

QString TfrmCompiling::OtherButtonText() const
{
    return FOtherButton->text();
}

bool TfrmCompiling::RunSetupEnabled() const
{
    return FOtherButton->isEnabled() && FOtherButton->text() == RunSetupText;
}

bool TfrmCompiling::OpenFolderEnabled() const
{
    return FOpenFolder->isEnabled();
}

QString TfrmCompiling::Subtitle() const
{
    return FSubtitle->text();
}

int TfrmCompiling::ProgressValue() const
{
    return FProgress->value();
}

int TfrmCompiling::ProgressMaximum() const
{
    return FProgress->maximum();
}

QString TfrmCompiling::Failure() const
{
    // Empty before the run has started.
    return FCompileThread ? FCompileThread->Failure() : QString();
}

int TfrmCompiling::ExitStatus() const
{
    // The cancelled state counts as false when no thread was made.
    return CompileExitStatus(FLog, FCompileThread && FCompileThread->Cancelled());
}

void TfrmCompiling::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // FStarted makes only the first show start a run; a later show after a hide does not start
    // another.
    if (FStarted)
        return;
    FStarted = true;
    // Started once the window is on screen, so the first reports have somewhere to go.
    QTimer::singleShot(0, this, &TfrmCompiling::StartCompile);
}

void TfrmCompiling::StartCompile()
{
    // Guards a direct second call, which would otherwise start a second thread.
    if (FCompileThread)
        return;
    // Without FMain the script keeps its own compiler folder. An empty preference falls back to
    // the bundled compiler.
    if (FMain) {
        QString dir = FMain->Preferences().CompilerDir;
        if (dir.isEmpty())
            dir = BundledCompilerDir();
        FScript.SetInnoSetupDir(dir);
    }
    // Reports arrive on the compile thread, which waits until each one has been shown.
    FScript.SetOnCompileProgress(
        [this, detached = FDetached](QObject *, const QString &AMsg, int AProgress, int AMax) {
            if (*detached)
                return;
            QMetaObject::invokeMethod(
                this,
                [=, this] {
                    if (!*detached)
                        HandleProgress(AMsg, AProgress, AMax);
                },
                Qt::BlockingQueuedConnection);
        });
    // The bridge command and the finished connection are set up before start(), so a run that ends
    // at once still reaches ThreadTerminated.
    FCompileThread = FScript.Compile();
    if (FBridgeCommand)
        FCompileThread->SetBridgeCommand(*FBridgeCommand);
    connect(FCompileThread.get(), &QThread::finished, this, &TfrmCompiling::ThreadTerminated);
    FCompileThread->start();
}

void TfrmCompiling::HandleProgress(const QString &AMsg, int AProgress, int AMax)
{
    // Once an error is recorded, later reports still go into the log but no longer change the
    // window, so the Close / Find Error state stays.
    const bool hadError = FLog.ErrorFound();
    FLog.HandleProgress(AMsg, AProgress, AMax);
    if (hadError)
        return;
    // The bar is updated only while the log knows a positive maximum; a QProgressBar with maximum
    // 0 would show a busy indicator.
    if (FLog.ProgressMax() > 0) {
        FProgress->setMaximum(FLog.ProgressMax());
        FProgress->setValue(FLog.Progress());
    }
    // An "EXE=" report carries the output path, which is passed on to the main window.
    if (AMsg.startsWith(QLatin1StringView("EXE=")) && FMain)
        FMain->SetSetupProgram({FLog.ExeFilename()});
    if (FLog.ErrorFound()) {
        FDefaultButton->setText(CloseText);
        FOtherButton->setText(FindErrorText);
        FOtherButton->setEnabled(true);
    }
    // Only an error-free run reaches Finished, one second after the "FINISHED" report.
    if (AMsg == QLatin1StringView("FINISHED") && !FLog.ErrorFound())
        QTimer::singleShot(1000, this, &TfrmCompiling::Finished);
}

void TfrmCompiling::Finished()
{
    // The other button still reads Run Setup here, because that caption changes only on an error;
    // enabling it offers running the setup program.
    FLog.AppendCompletion();
    // The compiler's last report may stop short of its maximum; the compile is done.
    FProgress->setValue(FProgress->maximum());
    FOtherButton->setEnabled(true);
    FOpenFolder->setEnabled(true);
    FDefaultButton->setText(CloseText);
    FSubtitle->setText(QStringLiteral("编译完成"));
}

void TfrmCompiling::ThreadTerminated()
{
    // Only the failure's first line is shown: for "a\nb" the subtitle ends in "a".
    if (!FCompileThread->Failure().isEmpty())
        FSubtitle->setText(QStringLiteral("编译失败：") +
                           FCompileThread->Failure().section(u'\n', 0, 0));
    // With close-on-complete the window accepts as soon as the thread ends, whatever the outcome.
    if (FCloseOnComplete) {
        accept();
        return;
    }
    // A run that could not reach the compiler ends without "FINISHED" or an error: nothing is
    // left to abort.
    if (FDefaultButton->text() == AbortText)
        FDefaultButton->setText(CloseText);
}

void TfrmCompiling::DefaultButtonClicked()
{
    // Abort only asks the run to cancel and turns the button into Close; a later click closes the
    // window, and done() waits for the thread.
    if (FDefaultButton->text() == AbortText) {
        RequestCompileCancel();
        FDefaultButton->setText(CloseText);
        return;
    }
    reject();
}

void TfrmCompiling::OtherButtonClicked()
{
    // The error position is read now, while FLog still exists, and captured by value into the
    // posted call.
    if (FOtherButton->text() == FindErrorText) {
        if (FMain) {
            const int line = FLog.ErrorLine();
            const int column = FLog.ErrorColumn();
            // Posted past this window, which is gone by the time the request is handled; the
            // main window lives as long as the program.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [main = FMain, line, column] { main->GotoScriptPosition(line, column); },
                Qt::QueuedConnection);
        }
        accept();
        return;
    }
    // A setup program ending in ".exe" (in any letter case) is started through wine with "start
    // /unix"; any other file goes to the desktop's default handler. The window closes either way.
    const QString setup = FLog.ExeFilename();
    if (setup.endsWith(QLatin1StringView(".exe"), Qt::CaseInsensitive))
        QProcess::startDetached(QStringLiteral("wine"),
                                {QStringLiteral("start"), QStringLiteral("/unix"), setup});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(setup));
    accept();
}

void TfrmCompiling::done(int AResult)
{
    // Closing mid-run cancels it; the window goes once the run has stopped.
    StopRun();
    // Placement is saved and the log written only after StopRun, so the log holds the run's whole
    // output. A failed write shows an error, but the dialog still closes.
    SavePlacement(*this, QStringLiteral("frmCompiling"), FormsIni());
    const TResult written = FLog.WriteLogFile(FScript);
    if (!written)
        QMessageBox::critical(this, QStringLiteral("Kestrin"),
                              QStringLiteral("无法创建日志文件...\n\n") + written.ErrorText());
    QDialog::done(AResult);
}

int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                        QWidget *AParent)
{
    // Forwards with no bridge command and no exit-status or failure outputs.
    return ShowCompileProgress(AScript, ACloseOnComplete, AMain, AParent, std::nullopt, nullptr);
}

int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, TMainRequests *AMain,
                        QWidget *AParent, const std::optional<TBridgeCommand> &ABridge,
                        int *AExitStatus, QString *AFailure)
{
    // The window lives on the stack for the modal exec(). Exit status and failure are read after
    // exec() returns and before the window is destroyed.
    TfrmCompiling window(AScript, ACloseOnComplete, AMain, AParent);
    if (ABridge)
        window.SetBridgeCommand(*ABridge);
    const int result = window.exec();
    // Null output pointers are skipped.
    if (AExitStatus)
        *AExitStatus = window.ExitStatus();
    if (AFailure)
        *AFailure = window.Failure();
    return result;
}

} // namespace Kestrin
