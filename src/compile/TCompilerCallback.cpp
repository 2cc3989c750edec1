#include "compile/TCompilerCallback.h"

#include <QRegularExpression>

#include <atomic>

namespace Kestrin {

namespace {

// Written by the UI thread, read by the compile thread; one flag per run suffices.
std::atomic<bool> CancelRequested{false};

const QString Rule = QStringLiteral("---------------------");

} // namespace

void RequestCompileCancel()
{
    CancelRequested = true;
}

void ClearCompileCancel()
{
    CancelRequested = false;
}

bool CompileCancelRequested()
{
    return CancelRequested;
}

TCompilerCallback::TCompilerCallback(TReport AReport)
    : FReport(std::move(AReport))
{
}

int TCompilerCallback::HandleEvent(const QList<QString> &AEvent)
{
    // After a cancel the compiler still reports its abort (an error without a message): that
    // is not for the user.
    if (FCancelled)
        return 0;
    if (CompileCancelRequested()) {
        Text(Rule);
        Text(QStringLiteral("编译已取消。"));
        FCancelled = true;
        return 1;
    }
    const QString &kind = AEvent.value(0);
    if (kind == QLatin1StringView("STATUS")) {
        Text(AEvent.value(2));
    } else if (kind == QLatin1StringView("IDLE")) {
        const int done = AEvent.value(1).toInt();
        if (done != 0)
            FReport(QString(), done, AEvent.value(2).toInt());
    } else if (kind == QLatin1StringView("SUCCESS")) {
        Text(QStringLiteral("EXE=") + AEvent.value(1));
        Text(QStringLiteral("***"));
    } else if (kind == QLatin1StringView("ERROR")) {
        const QString message = AEvent.value(2);
        const QString file = AEvent.value(3);
        const QString line = AEvent.value(4);
        Text(Rule);
        Text(QStringLiteral("编译错误！"));
        if (!file.isEmpty())
            Text(QStringLiteral("文件：") + file);
        Text(QStringLiteral("行：") + line);
        Text(QStringLiteral("错误：") + message);
        Text(QStringLiteral("ERROR|") + line + QLatin1Char('|') +
             message.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0));
        Text(Rule);
        Text(message);
    }
    return 0;
}

} // namespace Kestrin
