/*
 * Reads and writes the list of signing tools as numbered registry string values, and splits one
 * tool line into its name and its command.
 */
#include "environment/SignToolStore.h"

#include "platform/WineRegistry.h"

namespace Kestrin {

namespace {

QString ValueName(qsizetype AIndex)
{
    return QStringLiteral("SignTool") + QString::number(AIndex);
}

} // namespace

QList<QString> ReadSignTools(const QString &APrefix)
{
    QList<QString> tools;
    const QString key = QString::fromLatin1(SignToolsKey);
    // Indexes count up from 0 and stop at the first missing or empty value: with SignTool0,
    // SignTool1 and SignTool3 set, two tools come back.
    for (;;) {
        const std::optional<QString> tool =
            ReadRegistryString(TRegistryRoot::CurrentUser, key, ValueName(tools.size()), APrefix);
        if (!tool || tool->isEmpty())
            return tools;
        tools.append(*tool);
    }
}

TResult WriteSignTools(const QList<QString> &ATools, const TRegistryWriteOptions &AOptions)
{
    QList<TRegistryString> values;
    for (const QString &tool : ATools) {
        // indexOf returns -1 when there is no "=" and 0 for a leading one, so both are rejected,
        // along with embedded NULs.
        if (tool.indexOf(u'=') <= 0 || tool.contains(QChar(u'\0')))
            return TResult::Fail(QStringLiteral("签名工具“") + tool +
                                 QStringLiteral("”不是“名称=命令”的形式。"));
        // Value names follow list position, so the written indexes always run from 0 with no gaps.
        values.append({ValueName(values.size()), tool});
    }
    return ReplaceUserKey(QString::fromLatin1(SignToolsKey), values, AOptions);
}

// "a=b=c" gives name "a" and command "b=c"; a line with no "=" is all name and has an empty
// command.
QString SignToolName(const QString &ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? ALine : ALine.first(equals);
}

QString SignToolCommand(const QString &ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? QString() : ALine.mid(equals + 1);
}

} // namespace Kestrin
