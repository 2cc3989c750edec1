/*
 * Decides whether a script line is an entry of a given section kind. Most filters name their
 * required parameters and let HasRequiredParameters scan the line's semicolon-separated pieces for
 * them; the messages filter only wants a non-comment line holding an equals sign.
 */
#include "model/EntryFilters.h"

#include "model/ScriptHelpers.h"
#include "platform/StringUtils.h"

namespace Kestrin {

bool HasRequiredParameters(QStringView ALine, std::initializer_list<QStringView> ARequired)
{
    // An empty list yields false, so a line never qualifies without a name.
    if (ARequired.size() == 0 || IsCommentLine(ALine))
        return false;
    // One bit per required name, set when a piece begins with it. The names hold no
    // semicolon, so a piece's start is tested before its end is looked for.
    unsigned found = 0;
    // With two names, all is 3 (binary 11); each bit stands for the name at that position.
    const unsigned all = (1u << ARequired.size()) - 1;
    const char16_t *data = ALine.utf16();
    const qsizetype size = ALine.size();
    qsizetype start = 0;
    while (start >= 0) {
        // Blanks and control characters opening a piece are skipped before the names are compared.
        while (start < size && data[start] <= u' ')
            ++start;
        const QStringView rest = ALine.sliced(start);
        unsigned bit = 1;
        for (const QStringView required : ARequired) {
            if (!(found & bit) && StartsWithAsciiCI(rest, required))
                found |= bit;
            bit <<= 1;
        }
        // For "Name: a; FileName: b" with both names wanted, the pieces set bits 1 and 2, reaching
        // 3.
        if (found == all)
            return true;
        // The next piece begins after this piece's semicolon; with none left, -1 ends the loop.
        start = ALine.indexOf(u';', start);
        if (start >= 0)
            ++start;
    }
    return false;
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
