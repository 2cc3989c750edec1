#include "platform/LaunchArguments.h"

#include <QUrl>

namespace Kestrin {

namespace {

QString LocalPath(const QString &AArgument)
{
    if (!AArgument.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive))
        return AArgument;
    const QUrl url(AArgument);
    if (!url.isValid() || !url.isLocalFile())
        return AArgument;
    // file://localhost/x names this machine; any other host would come out as a //host path,
    // which is no file here, and is said as not found like any other missing script.
    if (url.host().compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0)
        return url.path();
    return url.toLocalFile();
}

bool IsBatchMode(const QString &AArgument)
{
    return AArgument.compare(QLatin1StringView("/compile"), Qt::CaseInsensitive) == 0 ||
           AArgument.compare(QLatin1StringView("/compiletest"), Qt::CaseInsensitive) == 0;
}

} // namespace

TLaunchArguments ParseLaunchArguments(const QStringList &AArguments)
{
    TLaunchArguments result;
    if (AArguments.isEmpty())
        return result;
    result.Arguments.append(LocalPath(AArguments[0]));
    qsizetype rest = 1;
    if (AArguments.size() > 1 && IsBatchMode(AArguments[1])) {
        result.Arguments.append(AArguments[1]);
        rest = 2;
    }
    for (qsizetype i = rest; i < AArguments.size(); ++i)
        result.Ignored.append(LocalPath(AArguments[i]));
    return result;
}

} // namespace Kestrin
