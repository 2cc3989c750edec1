#include "model/TInnoSectionList.h"

#include "model/TInnoCommonSectionItem.h"
#include "model/TLineList.h"

#include <QSet>

namespace Kestrin {

TInnoSectionList::TInnoSectionList(TLineList *AScript, bool AOwnsItems)
    : FScript(AScript)
    , FOwnsItems(AOwnsItems)
{}

TInnoSectionList::~TInnoSectionList()
{
    Clear();
}

void TInnoSectionList::Clear()
{
    if (FOwnsItems) {
        for (TInnoSectionListItem *item : std::as_const(FItems)) {
            // A line must never link to a destroyed entry.
            if (FScript) {
                const qsizetype line = FScript->IndexOfLink(item);
                if (line >= 0)
                    FScript->SetLink(line, nullptr);
            }
            delete item;
        }
    }
    FItems.clear();
}

qsizetype TInnoSectionList::IndexOf(const TInnoSectionListItem *AItem) const
{
    return FItems.indexOf(const_cast<TInnoSectionListItem *>(AItem));
}

TInnoSectionListItem *TInnoSectionList::AddItem(int ALine)
{
    TInnoSectionListItem *item = CreateItem();
    item->SetLine(ALine);
    Append(item);
    item->SetOnChange([this](TInnoSectionListItem *ASender) { ItemChanged(ASender); });
    return item;
}

void TInnoSectionList::Append(TInnoSectionListItem *AItem)
{
    FItems.append(AItem);
}

void TInnoSectionList::MoveItemUp(TInnoSectionListItem *AItem)
{
    const qsizetype index = IndexOf(AItem);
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
    if (FItems.size() < 2)
        return true;
    const QString first = FItems.first()->GetValue(AName);
    for (qsizetype i = 1; i < FItems.size(); ++i) {
        if (FItems[i]->GetValue(AName) != first)
            return false;
    }
    return true;
}

QString TInnoSectionList::GetCommonValue(QStringView AName) const
{
    if (FItems.isEmpty() || !IsCommonProperty(AName))
        return {};
    return FItems.first()->GetValue(AName);
}

void TInnoSectionList::SetCommonValue(QStringView AName, const QString &AValue)
{
    // An empty field in a multi-entry editor leaves differing values alone.
    if (AValue.isEmpty() && !IsCommonProperty(AName))
        return;
    for (TInnoSectionListItem *item : std::as_const(FItems))
        item->SetValue(AName, AValue);
}

void TInnoSectionList::SetIfCommonProperty(QStringView AName, const QString &AValue)
{
    if (IsCommonProperty(AName))
        SetCommonValue(AName, AValue);
}

void TInnoSectionList::PopulateStrings(QList<QString> &AStrings, QStringView AName,
                                       bool AUnique) const
{
    AStrings.clear();
    QSet<QString> seen;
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
    FStartLine = SectionLines(GetSection(), *FScript, body);
    Populate(body);
}

void TInnoSectionList::Refresh(const TSectionIndex &AIndex)
{
    Clear();
    if (!FScript)
        return;
    TNumberedLines body;
    FStartLine = SectionLines(GetSection(), *FScript, AIndex, body);
    Populate(body);
}

int TInnoSectionList::SectionStrings(QStringView ASection, TNumberedLines &AStrings) const
{
    return FScript ? SectionLines(ASection, *FScript, AStrings) : -1;
}

void TInnoSectionList::Populate(const TNumberedLines &AStrings)
{
    for (const TNumberedLine &line : AStrings) {
        if (!IsEntryLine(line.Text))
            continue;
        TInnoSectionListItem *item = AddItem(line.Number - 1);
        item->SetAsText(line.Text);
        if (FScript)
            FScript->SetLink(line.Number - 1, item);
    }
}

void TInnoSectionList::ItemChanged(TInnoSectionListItem *ASender)
{
    if (!FScript)
        return;
    const qsizetype line = FScript->IndexOfLink(ASender);
    if (line >= 0)
        FScript->Replace(line, ASender->AsText());
}

bool TInnoCommonSectionList::IsCommonDelimitedProperty(QStringView AName, QStringView AValue,
                                                       QStringView ADelimiter) const
{
    if (IsEmpty())
        return false;
    const auto has = [&](qsizetype AIndex) {
        return static_cast<const TInnoCommonSectionItem *>(ItemAt(AIndex))
            ->HasDelimitedProperty(AName, AValue, ADelimiter);
    };
    const bool first = has(0);
    for (qsizetype i = 1; i < Count(); ++i) {
        if (has(i) != first)
            return false;
    }
    return true;
}

TInnoPropertyState TInnoCommonSectionList::CommonDelimitedPropertyState(
    QStringView AName, QStringView AValue, QStringView ADelimiter) const
{
    if (!IsCommonDelimitedProperty(AName, AValue, ADelimiter))
        return psBoth;
    return static_cast<const TInnoCommonSectionItem *>(ItemAt(0))
                   ->HasDelimitedProperty(AName, AValue, ADelimiter)
               ? psSelected
               : psUnselected;
}

void TInnoCommonSectionList::AddDelimitedProperty(QStringView AName, const QString &AValue,
                                                  QStringView ADelimiter)
{
    for (TInnoSectionListItem *item : Items())
        static_cast<TInnoCommonSectionItem *>(item)->AddDelimitedProperty(AName, AValue, ADelimiter);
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
    if (AState == psSelected)
        AddDelimitedProperty(AName, AValue, ADelimiter);
    else if (AState == psUnselected)
        RemoveDelimitedProperty(AName, AValue, ADelimiter);
}

} // namespace Kestrin
