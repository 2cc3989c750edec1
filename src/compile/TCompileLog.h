#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace Kestrin {

class TInnoScript;

// The date and time of a compile as the log shows it: "2026年12月15日，" with the locale's short
// day name, "，" and the time as hh:mm.
QString CompileTimeText(const QDateTime &ATime);

// What the compile window makes of a run's reports: the log lines, the setup program's name,
// the first error's line and column, the end of the run. The window and the console compiler
// share it, so both log exactly alike.
class TCompileLog
{
public:
    // Called with every line appended to the log.
    std::function<void(const QString &ALine)> OnLine;

    void HandleProgress(const QString &AMsg, int AProgress, int AMax);
    // The block the window shows after "FINISHED".
    void AppendCompletion();

    const QList<QString> &Lines() const { return FLines; }
    const QString &ExeFilename() const { return FExeFilename; }
    bool ErrorFound() const { return FErrorFound; }
    int ErrorLine() const { return FErrorLine; }
    int ErrorColumn() const { return FErrorColumn; }
    bool Finished() const { return FFinished; }
    int Progress() const { return FProgress; }
    int ProgressMax() const { return FProgressMax; }

    // Writes the log to the script's "LogFile" setting (appending when "LogFileOverwrite" is
    // false); nothing without the setting. The error names the file.
    TResult WriteLogFile(const TInnoScript &AScript) const;

private:
    void Append(const QString &AText);

    QList<QString> FLines;
    QString FExeFilename;
    bool FErrorFound = false;
    int FErrorLine = 0;
    int FErrorColumn = 0;
    bool FFinished = false;
    int FProgress = 0;
    int FProgressMax = 0;
};

// How a run ended, as the console compiler and the batch modes report it: 0 finished without
// error, 1 the compiler reported an error, 2 cancelled, 3 the run could not reach its end.
int CompileExitStatus(const TCompileLog &ALog, bool ACancelled);

} // namespace Kestrin
