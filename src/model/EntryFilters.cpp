#include "model/EntryFilters.h"

#include "model/ScriptHelpers.h"
#include "platform/StringUtils.h"

namespace Kestrin {

bool HasRequiredParameters(QStringView ALine, std::initializer_list<QStringView> ARequired)
{
    if (IsCommentLine(ALine))
        return false;
    for (const QStringView required : ARequired) {
        bool found = false;
        qsizetype start = 0;
        while (!found && start <= ALine.size()) {
            qsizetype end = ALine.indexOf(u';', start);
            if (end < 0)
                end = ALine.size();
            found = StartsWithAsciiCI(TrimView(ALine.sliced(start, end - start)), required);
            start = end + 1;
        }
        if (!found)
            return false;
    }
    return ARequired.size() > 0;
}

bool IsTypesEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:"});
}

bool IsComponentsEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:"});
}

bool IsTasksEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:"});
}

bool IsLanguagesEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"messagesfile:"});
}

bool IsMessagesEntry(QStringView ALine)
{
    return !IsCommentLine(ALine) && ALine.contains(u'=');
}

bool IsDirsEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:"});
}

bool IsFilesEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"source:"});
}

bool IsIconsEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:", u"filename:"});
}

bool IsIniEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"filename:", u"section:"});
}

bool IsRegistryEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"root:", u"subkey:"});
}

bool IsDeleteEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:", u"type:"});
}

bool IsRunEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"filename:"});
}

bool IsCompileActionEntry(QStringView ALine)
{
    return HasRequiredParameters(ALine, {u"name:"});
}

} // namespace Kestrin
