#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Kestrin {

// The process-wide cancel request of a compile run: set by the compile window's abort command,
// cleared when a run is created, read on every compiler event.
void RequestCompileCancel();
void ClearCompileCancel();
bool CompileCancelRequested();

// Turns the compiler's notifications, as the bridge relays them, into the progress reports the
// compile window reads. One instance per run; it hands out nothing itself, because the script
// lines travel to the bridge ahead of the compiler asking for them.
class TCompilerCallback
{
public:
    // AReport(message, progress, maximum); text reports pass -1 for both numbers.
    using TReport = std::function<void(const QString &AMsg, int AProgress, int AMax)>;

    explicit TCompilerCallback(TReport AReport);

    // One relayed event (its fields, the first naming it: STATUS, IDLE, SUCCESS, ERROR).
    // Answers 1 when the compiler is to abort, as the library's callback would, else 0.
    int HandleEvent(const QList<QString> &AEvent);

    bool Cancelled() const { return FCancelled; }
    void Cancel() { FCancelled = true; }

private:
    void Text(const QString &AMsg) { FReport(AMsg, -1, -1); }

    TReport FReport;
    bool FCancelled = false;
};

} // namespace Kestrin
