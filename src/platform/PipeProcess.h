#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace Kestrin {

// A child process talked to through pipes, usable from whichever thread holds it (unlike
// QProcess, which belongs to the thread that made it): the compiler bridge outlives the
// compile runs that use it.
class TPipeProcess
{
public:
    TPipeProcess() = default;
    ~TPipeProcess();
    TPipeProcess(const TPipeProcess &) = delete;
    TPipeProcess &operator=(const TPipeProcess &) = delete;

    TResult Start(const QString &AProgram, const QStringList &AArguments,
                  const QProcessEnvironment &AEnvironment);
    bool IsRunning();
    // Queues bytes for the child's input; Pump writes them as the pipe takes them.
    void Write(QByteArrayView ABytes) { FToWrite += ABytes; }
    qsizetype BytesToWrite() const { return FToWrite.size(); }
    // Moves data both ways for at most AMsecs; false when the child has ended and nothing
    // more can be read.
    bool Pump(int AMsecs);
    // What the child wrote to its standard output and error, not yet taken.
    QByteArray &Output() { return FOutput; }
    QByteArray &Errors() { return FErrors; }
    // Closes the child's input, waits up to AMsecs for it to end, then kills it.
    void Stop(int AMsecs);

private:
    void CloseAll();

    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    int FErr = -1;
    QByteArray FToWrite;
    QByteArray FOutput;
    QByteArray FErrors;
};

} // namespace Kestrin
