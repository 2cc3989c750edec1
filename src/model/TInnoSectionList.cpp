/*
 * Keeps the entries of one script section as objects tied to the script's lines, and offers the
 * multi-entry reads and writes an editor needs. Refresh clears the list, finds the section's body
 * lines and turns each entry line into an arena-built entry that the script line then links to.
 * Each such entry reports its changes through ItemChanged, which rewrites the linked line from the
 * entry's text. Entries can also be appended from outside, and Clear tells them apart from arena
 * entries to decide which to delete, which only to destroy and which to leave alone. The
 * common-value and delimited-property methods compare one parameter across all entries to report
 * or set a shared state.
 */
#include "model/TInnoSectionList.h"

#include "model/TInnoCommonSectionItem.h"
#include "model/TLineList.h"
#include "platform/StringUtils.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace Kestrin {

// Without a script the list only holds entries: Refresh stops right after Clear, SectionStrings
// returns -1, and neither Clear nor ItemChanged touches any line.
TInnoSectionList::TInnoSectionList(TLineList *AScript, bool AOwnsItems)
    : FScript(AScript),
      FOwnsItems(AOwnsItems)
{
}

TInnoSectionList::~TInnoSectionList()
{
    // Clearing unlinks the entries from the script and frees the ones the list owns before the
    // arena itself goes.
    Clear();
}

void TInnoSectionList::Clear()
{
    for (TInnoSectionListItem *item : std::as_const(FItems)) {
        // With no arena entries FExternal is not kept up, so every entry counts as appended from
        // outside; otherwise only those recorded in FExternal do. Unowned external entries are
        // skipped entirely, links included.
        const bool external = FArenaItems == 0 || FExternal.contains(item);
        if (external && !FOwnsItems)
            continue;
        // A line must never link to a destroyed entry.
        if (FScript) {
            const qsizetype line = FScript->IndexOfLink(item);
            if (line >= 0)
                FScript->SetLink(line, nullptr);
        }
        // Arena entries were built in place by ConstructItem, so only their destructor runs; their
        // memory returns to the arena all at once below.
        if (external)
            delete item;
        else
            item->~TInnoSectionListItem();
    }
    FItems.clear();
    FExternal.clear();
    FArenaItems = 0;
    // The arena is released only after every arena entry has been destroyed, so no destructor runs
    // on released memory.
    FArena.release();
}

qsizetype TInnoSectionList::IndexOf(const TInnoSectionListItem *AItem) const
{
    return FItems.indexOf(const_cast<TInnoSectionListItem *>(AItem));
}

TInnoSectionListItem *TInnoSectionList::AddItem(int ALine)
{
    // The entries appended so far were all external and not tracked one by one.
    if (FArenaItems++ == 0) {
        for (const TInnoSectionListItem *item : std::as_const(FItems))
            FExternal.insert(item);
    }
    TInnoSectionListItem *item =
        ConstructItem(FArena.allocate(ItemSize(), alignof(std::max_align_t)));
    item->SetLine(ALine);
    FItems.append(item);
    // Only arena entries get this handler here; entries passed to Append keep whatever handler
    // they already had.
    item->SetOnChange([this](TInnoSectionListItem *ASender) { ItemChanged(ASender); });
    return item;
}

void TInnoSectionList::Append(TInnoSectionListItem *AItem)
{
    FItems.append(AItem);
    // Before any arena entry exists nothing is recorded; AddItem records these entries in one pass
    // when the first arena entry comes.
    if (FArenaItems > 0)
        FExternal.insert(AItem);
}

void TInnoSectionList::MoveItemUp(TInnoSectionListItem *AItem)
{
    const qsizetype index = IndexOf(AItem);
    // Only the list order changes; script lines and links stay where they are. An unknown entry
    // (index -1) or the first one stays put.
    if (index > 0)
        FItems.swapItemsAt(index, index - 1);
}

void TInnoSectionList::MoveItemDown(TInnoSectionListItem *AItem)
{
    const qsizetype index = IndexOf(AItem);
    if (index >= 0 && index + 1 < FItems.size())
        FItems.swapItemsAt(index, index + 1);
}

bool TInnoSectionList::IsCommonProperty(QStringView AName) const
{
    // With fewer than two entries, none included, every parameter counts as common.
    if (FItems.size() < 2)
        return true;
    // Equal raw texts are equal values; only differing ones need unquoting to compare.
    const QStringView firstRaw = FItems.first()->RawValue(AName);
    // The first entry's unquoted value is computed at most once, on the first raw mismatch.
    std::optional<QString> first;
    for (qsizetype i = 1; i < FItems.size(); ++i) {
        const QStringView raw = FItems[i]->RawValue(AName);
        if (raw == firstRaw)
            continue;
        if (!first)
            first = UnquoteValue(firstRaw);
        if (UnquoteValue(raw) != *first)
            return false;
    }
    return true;
}

QString TInnoSectionList::GetCommonValue(QStringView AName) const
{
    // An absent parameter also yields an empty string, so an empty result does not tell "absent
    // everywhere" from "not common".
    if (FItems.isEmpty() || !IsCommonProperty(AName))
        return {};
    return FItems.first()->GetValue(AName);
}

QList<QString> TInnoSectionList::GetCommonValues(const QList<QString> &ANames) const
{
    QList<QString> values(ANames.size());
    if (FItems.isEmpty())
        return values;
    // An editor opened on thousands of entries asks for a dozen parameters: walking the
    // entries once keeps each entry in the cache for all of them.
    QVarLengthArray<QStringView, 16> firstRaw;
    QVarLengthArray<bool, 16> common(ANames.size(), true);
    for (const QString &name : ANames)
        firstRaw.append(FItems.first()->RawValue(name));
    // undecided counts the names still common; once every name has differed, the remaining entries
    // are skipped. With one entry the loop never runs and each name takes the first entry's
    // unquoted value.
    qsizetype undecided = ANames.size();
    for (qsizetype i = 1; i < FItems.size() && undecided > 0; ++i) {
        const TInnoSectionListItem *item = FItems[i];
        for (qsizetype n = 0; n < ANames.size(); ++n) {
            if (!common[n])
                continue;
            const QStringView raw = item->RawValue(ANames[n]);
            if (raw == firstRaw[n] || UnquoteValue(raw) == UnquoteValue(firstRaw[n]))
                continue;
            common[n] = false;
            --undecided;
        }
    }
    for (qsizetype n = 0; n < ANames.size(); ++n) {
        if (common[n])
            values[n] = UnquoteValue(firstRaw[n]);
    }
    return values;
}

void TInnoSectionList::SetCommonValue(QStringView AName, const QString &AValue)
{
    // An empty field in a multi-entry editor leaves differing values alone.
    if (AValue.isEmpty() && !IsCommonProperty(AName))
        return;
    // Each SetValue notifies only when its text changes, so with a script each changed entry's
    // linked line is rewritten through ItemChanged; an empty common value removes the parameter
    // from every entry.
    for (TInnoSectionListItem *item : std::as_const(FItems))
        item->SetValue(AName, AValue);
}

void TInnoSectionList::SetIfCommonProperty(QStringView AName, const QString &AValue)
{
    // Unlike SetCommonValue, this ignores a non-empty value too when the entries differ.
    if (IsCommonProperty(AName))
        SetCommonValue(AName, AValue);
}

void TInnoSectionList::PopulateStrings(QList<QString> &AStrings, QStringView AName,
                                       bool AUnique) const
{
    AStrings.clear();
    QSet<QString> seen;
    // Duplicates are dropped by exact string equality and the first occurrence keeps its place;
    // without AUnique there is one string per entry, in list order.
    for (const TInnoSectionListItem *item : FItems) {
        const QString value = UnquoteValue(item->GetValue(AName));
        if (AUnique) {
            if (seen.contains(value))
                continue;
            seen.insert(value);
        }
        AStrings.append(value);
    }
}

void TInnoSectionList::Assign(const QList<TInnoSectionListItem *> &AList)
{
    // After Clear no arena entries remain, so the appended entries go untracked and whether Clear
    // later deletes them follows FOwnsItems alone.
    Clear();
    for (TInnoSectionListItem *item : AList)
        Append(item);
}

void TInnoSectionList::Refresh()
{
    Clear();
    if (!FScript)
        return;
    TNumberedLines body;
    // FStartLine is whatever SectionLines returns for the section; the body lines are then parsed
    // in their order.
    FStartLine = SectionLines(GetSection(), *FScript, body);
    Populate(body);
}

void TInnoSectionList::Refresh(const TSectionIndex &AIndex)
{
    Clear();
    if (!FScript)
        return;
    // The body lines are read straight from the script rather than collected first.
    FStartLine = -1;
    const QString section = GetSection();
    // Every header that matches the section adds its body, up to the next indexed header or the
    // script's end, so repeated sections merge into one list. FStartLine is the first matching
    // header, or -1 when none matches.
    for (qsizetype h = 0; h < AIndex.Headers.size(); ++h) {
        const int header = AIndex.Headers[h];
        if (!HeaderMatches((*FScript)[header], section))
            continue;
        if (FStartLine < 0)
            FStartLine = header;
        const qsizetype end =
            h + 1 < AIndex.Headers.size() ? AIndex.Headers[h + 1] : FScript->Count();
        for (qsizetype i = header + 1; i < end; ++i)
            PopulateLine(int(i), (*FScript)[i]);
    }
}

int TInnoSectionList::SectionStrings(QStringView ASection, TNumberedLines &AStrings) const
{
    return FScript ? SectionLines(ASection, *FScript, AStrings) : -1;
}

void TInnoSectionList::Populate(const TNumberedLines &AStrings)
{
    // Number - 1 turns each numbered line into the 0-based script index that AddItem and SetLink
    // take.
    for (const TNumberedLine &line : AStrings)
        PopulateLine(line.Number - 1, line.Text);
}

void TInnoSectionList::PopulateLine(int ALine, const QString &AText)
{
    // Lines the section's filter rejects get no entry and keep no link.
    if (!IsEntryLine(AText))
        return;
    TInnoSectionListItem *item = AddItem(ALine);
    item->SetAsText(AText);
    if (FScript)
        FScript->SetLink(ALine, item);
}

void TInnoSectionList::ItemChanged(TInnoSectionListItem *ASender)
{
    if (!FScript)
        return;
    // An entry that no line links to, such as one of a working list, leaves the script unchanged.
    const qsizetype line = FScript->IndexOfLink(ASender);
    if (line >= 0)
        FScript->Replace(line, ASender->AsText());
}

bool TInnoCommonSectionList::IsCommonDelimitedProperty(QStringView AName, QStringView AValue,
                                                       QStringView ADelimiter) const
{
    if (IsEmpty())
        return false;
    // has asks one entry whether its delimited list under AName holds AValue.
    const auto has = [&](qsizetype AIndex) {
        return static_cast<const TInnoCommonSectionItem *>(ItemAt(AIndex))
            ->HasDelimitedProperty(AName, AValue, ADelimiter);
    };
    // The property is common when every entry answers like the first one; an empty list is never
    // common.
    const bool first = has(0);
    for (qsizetype i = 1; i < Count(); ++i) {
        if (has(i) != first)
            return false;
    }
    return true;
}

TInnoPropertyState
TInnoCommonSectionList::CommonDelimitedPropertyState(QStringView AName, QStringView AValue,
                                                     QStringView ADelimiter) const
{
    // Mixed answers and an empty list both give psBoth; otherwise the first entry's answer
    // decides.
    if (!IsCommonDelimitedProperty(AName, AValue, ADelimiter))
        return psBoth;
    return static_cast<const TInnoCommonSectionItem *>(ItemAt(0))->HasDelimitedProperty(
               AName, AValue, ADelimiter)
               ? psSelected
               : psUnselected;
}

QList<TInnoPropertyState> TInnoCommonSectionList::CommonDelimitedPropertyStates(
    QStringView AName, const QList<QString> &AValues, QStringView ADelimiter) const
{
    QList<qsizetype> counts(AValues.size(), 0);
    // Only the delimiter's first character splits the lists; an empty delimiter splits on blanks.
    const QChar delimiter = ADelimiter.isEmpty() ? QChar(u' ') : ADelimiter.front();
    QVarLengthArray<bool, 64> seen(AValues.size());
    for (const TInnoSectionListItem *item : Items()) {
        const QString value = item->GetValue(AName);
        if (value.isEmpty())
            continue;
        // seen is reset for each entry so a value repeated in one entry's list counts once;
        // counts[v] ends as the number of entries holding AValues[v].
        std::fill(seen.begin(), seen.end(), false);
        for (const QStringView word : QStringView(value).tokenize(delimiter)) {
            for (qsizetype v = 0; v < AValues.size(); ++v) {
                if (!seen[v] && SameTextAscii(word, AValues[v])) {
                    seen[v] = true;
                    ++counts[v];
                }
            }
        }
    }
    QList<TInnoPropertyState> states;
    states.reserve(AValues.size());
    for (const qsizetype count : std::as_const(counts)) {
        // Example with 4 entries: a count of 4 gives psSelected, 0 gives psUnselected and 2 gives
        // psBoth. An empty list gives psBoth for every value, as CommonDelimitedPropertyState
        // does.
        if (IsEmpty() || (count > 0 && count < Count()))
            states.append(psBoth);
        else
            states.append(count > 0 ? psSelected : psUnselected);
    }
    return states;
}

void TInnoCommonSectionList::AddDelimitedProperty(QStringView AName, const QString &AValue,
                                                  QStringView ADelimiter)
{
    for (TInnoSectionListItem *item : Items())
        static_cast<TInnoCommonSectionItem *>(item)->AddDelimitedProperty(AName, AValue,
                                                                          ADelimiter);
}

void TInnoCommonSectionList::RemoveDelimitedProperty(QStringView AName, QStringView AValue,
                                                     QStringView ADelimiter)
{
    for (TInnoSectionListItem *item : Items())
        static_cast<TInnoCommonSectionItem *>(item)->RemoveDelimitedProperty(AName, AValue,
                                                                             ADelimiter);
}

void TInnoCommonSectionList::SetDelimitedPoperty(QStringView AName, const QString &AValue,
                                                 QStringView ADelimiter, TInnoPropertyState AState)
{
    // psBoth changes nothing, so entries that differ keep their own lists.
    if (AState == psSelected)
        AddDelimitedProperty(AName, AValue, ADelimiter);
    else if (AState == psUnselected)
        RemoveDelimitedProperty(AName, AValue, ADelimiter);
}

} // namespace Kestrin
