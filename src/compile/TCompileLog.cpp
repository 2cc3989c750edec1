/*
 * Turns the compiler's progress reports into log lines and into the outcome of the run, and writes
 * the log to the file a script names. HandleProgress is fed each report in order. It records the
 * progress position, the setup program's name, the first error and the end marker, and passes
 * ordinary text to Append, which splits it into lines and hands each line to OnLine. After the
 * first error every later report is ignored. CompileExitStatus reads the outcome afterwards.
 */
#include "compile/TCompileLog.h"

#include "model/TInnoScript.h"
#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"
#include "platform/WinePaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace Kestrin {

// The date part follows the locale, which supplies the day name; the time part does not depend on
// the locale. For example, 14:05 appears as "14:05" after the date.
QString CompileTimeText(const QDateTime &ATime)
{
    return QLocale().toString(ATime, QStringLiteral("yyyy年MM月dd日，ddd")) + QStringLiteral("，") +
           ATime.toString(QStringLiteral("hh:mm"));
}

void TCompileLog::Append(const QString &AText)
{
    // Text with several lines becomes several log lines, and each one is reported to OnLine on its
    // own.
    for (const QString &line : SplitLines(AText)) {
        FLines.append(line);
        if (OnLine)
            OnLine(line);
    }
}

void TCompileLog::HandleProgress(const QString &AMsg, int AProgress, int AMax)
{
    // Once an error is recorded, everything that follows is dropped, including FINISHED, so
    // Finished stays false.
    if (FErrorFound)
        return;
    // Reports with no real maximum (0 or -1) leave the progress alone. A negative position keeps
    // the previous position but still takes the new maximum.
    if (AMax > 0) {
        FProgressMax = AMax;
        if (AProgress >= 0)
            FProgress = AProgress;
    }
    QString message = AMsg;
    // The rest of the report is the setup program's name, and only the bare name is logged.
    if (message.startsWith(QLatin1StringView("EXE="))) {
        FExeFilename = message.mid(4);
        message = FExeFilename;
    } else if (message.startsWith(QLatin1StringView("ERROR|"))) {
        const QList<QString> parts = message.split(u'|');
        FErrorLine = parts.value(1).toInt();
        // "Column 12: ..." as the first line of the message gives the column.
        QString column = parts.value(2).section(u' ', 1, 1);
        if (column.endsWith(u':'))
            column.chop(1);
        bool isNumber = false;
        FErrorColumn = Trim(column).toInt(&isNumber);
        if (!isNumber)
            FErrorColumn = 0;
        FErrorFound = true;
        return;
    }
    if (message == QLatin1StringView("FINISHED")) {
        FFinished = true;
        return;
    }
    // Blank reports and a lone "-" are not logged.
    if (TrimView(message).isEmpty() || message == QLatin1StringView("-"))
        return;
    Append(message);
}

void TCompileLog::AppendCompletion()
{
    // An empty line: SplitLines gives none for an empty text.
    FLines.append(QString());
    if (OnLine)
        OnLine(QString());
    Append(QStringLiteral("---"));
    Append(QStringLiteral("编译已完成：") + CompileTimeText(QDateTime::currentDateTime()));
    Append(QStringLiteral("---"));
    Append(QStringLiteral("按 F9 键运行安装文件"));
}

TResult TCompileLog::WriteLogFile(const TInnoScript &AScript) const
{
    // The setting may be quoted. For example, "out\log.txt" with its quotes becomes out\log.txt
    // before the path is mapped.
    QString file = AScript.SettingValue(u"logfile");
    if (file.startsWith(u'"'))
        file.remove(0, 1);
    if (file.endsWith(u'"'))
        file.chop(1);
    if (file.isEmpty())
        return TResult::Ok();
    // A script path: backslashes, perhaps a drive, relative to the script's folder.
    file = ScriptPathToHost(file, AScript.SourceDir());
    // Only the value "false", in any case, appends; any other value, or none, overwrites.
    const bool append =
        LowerAscii(AScript.SettingValue(u"logfileoverwrite")) == QLatin1StringView("false");
    QList<QString> lines;
    TTextEncoding encoding = TTextEncoding::Ansi;
    // When appending, the old lines and their encoding are kept. A new or overwritten file starts
    // as Ansi.
    if (append && QFileInfo::exists(file)) {
        TDecodedText old;
        TResult read = ReadTextFile(file, AScript.CodePage(), old);
        if (!read)
            return TResult::Fail(file + QStringLiteral("\n\n") + read.ErrorText());
        lines = old.Lines;
        encoding = old.Encoding;
    }
    lines.append(FLines);
    // Two empty lines separate this run from the next one appended.
    lines.append(QString());
    lines.append(QString());
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return TResult::Fail(file);
    // Every line, including the last, ends with CR LF.
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    // The code page when everything fits it, else marked UTF-8: a log must not lose text.
    TResult written =
        WriteFileAtomically(file, EncodeForSaving(text, encoding, AScript.CodePage()));
    if (!written)
        return TResult::Fail(file + QStringLiteral("\n\n") + written.ErrorText());
    return TResult::Ok();
}

// An error wins over cancellation. A run that is neither cancelled nor finished gives 3.
int CompileExitStatus(const TCompileLog &ALog, bool ACancelled)
{
    if (ALog.ErrorFound())
        return 1;
    if (ACancelled)
        return 2;
    return ALog.Finished() ? 0 : 3;
}

} // namespace Kestrin
