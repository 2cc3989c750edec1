#pragma once

#include "model/ScriptHelpers.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory_resource>

namespace Kestrin {

class TLineList;
class TInnoSectionListItem;

// The parsed entries of one section, re-derived from the document's lines by Refresh. The list
// is each entry's change receiver and rewrites the entry's linked line when it changes.
class TInnoSectionList
{
public:
    // AScript may be null for a working list of the editors; such lists usually do not own
    // their entries.
    explicit TInnoSectionList(TLineList *AScript, bool AOwnsItems = true);
    virtual ~TInnoSectionList();
    TInnoSectionList(const TInnoSectionList &) = delete;
    TInnoSectionList &operator=(const TInnoSectionList &) = delete;

    virtual TInnoSectionListItem *CreateItem() const = 0;
    // Builds an entry of the list's class in AMemory, which holds ItemSize() bytes.
    virtual TInnoSectionListItem *ConstructItem(void *AMemory) const = 0;
    virtual std::size_t ItemSize() const = 0;
    virtual QString GetSection() const = 0;
    // The entry filter of the section.
    virtual bool IsEntryLine(QStringView ALine) const = 0;
    virtual void Populate(const TNumberedLines &AStrings);

    qsizetype Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    TInnoSectionListItem *ItemAt(qsizetype AIndex) const { return FItems[AIndex]; }
    const QList<TInnoSectionListItem *> &Items() const { return FItems; }
    qsizetype IndexOf(const TInnoSectionListItem *AItem) const;
    bool OwnsItems() const { return FOwnsItems; }
    TLineList *Script() const { return FScript; }
    int StartLine() const { return FStartLine; }

    // Creates an entry at 0-based script line ALine, appends it and receives its changes.
    TInnoSectionListItem *AddItem(int ALine);
    // A new entry of the list's class, neither added nor connected. The caller owns it.
    TInnoSectionListItem *NewItem() const { return CreateItem(); }
    // Appends an existing entry (for working lists and Assign).
    void Append(TInnoSectionListItem *AItem);
    void Clear();

    void MoveItemUp(TInnoSectionListItem *AItem);
    void MoveItemDown(TInnoSectionListItem *AItem);

    bool IsCommonProperty(QStringView AName) const;
    QString GetCommonValue(QStringView AName) const;
    // GetCommonValue of each name, visiting every entry once.
    QList<QString> GetCommonValues(const QList<QString> &ANames) const;
    void SetCommonValue(QStringView AName, const QString &AValue);
    void SetIfCommonProperty(QStringView AName, const QString &AValue);
    void PopulateStrings(QList<QString> &AStrings, QStringView AName, bool AUnique) const;
    void Assign(const QList<TInnoSectionListItem *> &AList);

    void Refresh();
    // The same, over a section index of the current lines built once for several lists.
    void Refresh(const TSectionIndex &AIndex);
    int SectionStrings(QStringView ASection, TNumberedLines &AStrings) const;

    void ItemChanged(TInnoSectionListItem *ASender);

private:
    void PopulateLine(int ALine, const QString &AText);

    TLineList *FScript;
    int FStartLine = -1;
    bool FOwnsItems;
    QList<TInnoSectionListItem *> FItems;
    // Entries made by AddItem live in the arena until the next Clear: a refresh of tens of
    // thousands of entries then costs a few block allocations instead of one per entry.
    std::pmr::monotonic_buffer_resource FArena;
    // Entries appended from outside; only these are deleted one by one (when owned). Tracked
    // only once the list also holds arena entries: an editor's working list of thousands of
    // appended entries then needs no set at all.
    QSet<const TInnoSectionListItem *> FExternal;
    qsizetype FArenaItems = 0;
};

// Lists whose entries have the common parameters, flags and version pairs.
class TInnoCommonSectionList : public TInnoSectionList
{
public:
    using TInnoSectionList::TInnoSectionList;

    bool IsCommonDelimitedProperty(QStringView AName, QStringView AValue,
                                   QStringView ADelimiter) const;
    TInnoPropertyState CommonDelimitedPropertyState(QStringView AName, QStringView AValue,
                                                    QStringView ADelimiter) const;
    // The state of each of AValues, reading every entry's list once: an editor with dozens of
    // flag boxes open on thousands of entries would otherwise parse each list once per box.
    QList<TInnoPropertyState> CommonDelimitedPropertyStates(QStringView AName,
                                                            const QList<QString> &AValues,
                                                            QStringView ADelimiter) const;
    void AddDelimitedProperty(QStringView AName, const QString &AValue, QStringView ADelimiter);
    void RemoveDelimitedProperty(QStringView AName, QStringView AValue, QStringView ADelimiter);
    void SetDelimitedPoperty(QStringView AName, const QString &AValue, QStringView ADelimiter,
                             TInnoPropertyState AState);
};

class TInnoCommonSectionComponentList : public TInnoCommonSectionList
{
public:
    using TInnoCommonSectionList::TInnoCommonSectionList;
};

class TInnoCommonSectionComponentTaskList : public TInnoCommonSectionComponentList
{
public:
    using TInnoCommonSectionComponentList::TInnoCommonSectionComponentList;
};

} // namespace Kestrin
