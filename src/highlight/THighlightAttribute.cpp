/*
 * Finds attributes by storage name and fills the case-folded word tables whose hash keys are views
 * into their own stored copies of each list.
 */
#include "highlight/THighlightAttribute.h"

#include "platform/StringUtils.h"

namespace Kestrin {

THighlightAttribute *FindAttribute(const QList<THighlightAttribute *> &AAttributes,
                                   QStringView AStorageName)
{
    for (THighlightAttribute *attribute : AAttributes) {
        // The comparison is exact and case-sensitive.
        if (attribute->GetStorageName() == AStorageName)
            return attribute;
    }
    return nullptr;
}

void TWordTable::Add(QStringView AWordList, int AValue)
{
    // FStore owns the folded text and the keys in FWords are views into it, so the stored strings
    // must live as long as the table.
    FStore.append(LowerAscii(AWordList));
    const QStringView folded = FStore.constLast();
    qsizetype start = 0;
    const auto addWord = [&](qsizetype AEnd) {
        if (AEnd > start) {
            const QStringView word = folded.sliced(start, AEnd - start);
            // A word already present keeps its first value; FMaxLength still grows, which only
            // widens Find's early reject.
            if (!FWords.contains(word))
                FWords.insert(word, AValue);
            FMaxLength = qMax(FMaxLength, word.size());
        }
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // Example: "begin,end" adds "begin" when the comma at 5 is met and "end" in the final
        // call; a doubled comma gives an empty span that addWord skips.
        if (!IsIdentChar(folded[i].unicode())) {
            addWord(i);
            start = i + 1;
        }
    }
    addWord(folded.size());
}

int TWordTable::Find(QStringView AWord, int ANotFound) const
{
    if (AWord.size() > FMaxLength || AWord.isEmpty())
        return ANotFound;
    char16_t buffer[64];
    const qsizetype length = qMin<qsizetype>(AWord.size(), std::size(buffer));
    // Words longer than the 64-unit buffer cannot be folded into it, so they count as not found.
    if (length != AWord.size())
        return ANotFound;
    const char16_t *source = AWord.utf16();
    for (qsizetype i = 0; i < length; ++i)
        buffer[i] = AsciiLower(source[i]);
    return FWords.value(QStringView(buffer, length), ANotFound);
}

} // namespace Kestrin
