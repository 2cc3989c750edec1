#pragma once

#include "model/EntryFilters.h"
#include "model/SectionEntries.h"
#include "model/TInnoSectionList.h"

#include <new>

namespace Kestrin {

class TIniFile;

// A concrete list: its entry class, section and filter, and entries typed as that class.
template <typename TBase, typename TEntry, bool (*AFilter)(QStringView)>
class TInnoTypedSectionList : public TBase
{
public:
    using TBase::TBase;
    TInnoSectionListItem *CreateItem() const override { return new TEntry(); }
    TInnoSectionListItem *ConstructItem(void *AMemory) const override
    {
        return new (AMemory) TEntry();
    }
    std::size_t ItemSize() const override { return sizeof(TEntry); }
    QString GetSection() const override { return TEntry::SectionHeader(); }
    bool IsEntryLine(QStringView ALine) const override { return AFilter(ALine); }
    TEntry *operator[](qsizetype AIndex) const
    {
        return static_cast<TEntry *>(this->ItemAt(AIndex));
    }
};

using TInnoScriptTypes =
    TInnoTypedSectionList<TInnoCommonSectionList, TInnoScriptType, IsTypesEntry>;
using TInnoScriptComponents =
    TInnoTypedSectionList<TInnoCommonSectionList, TInnoScriptComponent, IsComponentsEntry>;
using TInnoScriptTasks =
    TInnoTypedSectionList<TInnoCommonSectionComponentList, TInnoScriptTask, IsTasksEntry>;
using TInnoScriptDirs =
    TInnoTypedSectionList<TInnoCommonSectionComponentTaskList, TInnoScriptDir, IsDirsEntry>;
using TInnoScriptIcons =
    TInnoTypedSectionList<TInnoCommonSectionComponentTaskList, TInnoScriptIcon, IsIconsEntry>;
using TInnoScriptRegistryEntries = TInnoTypedSectionList<TInnoCommonSectionComponentTaskList,
                                                         TInnoScriptRegistryEntry, IsRegistryEntry>;
using TInnoScriptInstallDeleteActions =
    TInnoTypedSectionList<TInnoCommonSectionComponentTaskList, TInnoScriptInstallDeleteAction,
                          IsDeleteEntry>;
using TInnoScriptUninstallDeleteActions =
    TInnoTypedSectionList<TInnoCommonSectionComponentTaskList, TInnoScriptUninstallDeleteAction,
                          IsDeleteEntry>;
using TInnoScriptInstallRunActions = TInnoTypedSectionList<TInnoCommonSectionComponentTaskList,
                                                           TInnoScriptInstallRunAction, IsRunEntry>;
using TInnoScriptUninstallRunActions =
    TInnoTypedSectionList<TInnoCommonSectionComponentTaskList, TInnoScriptUninstallRunAction,
                          IsRunEntry>;
using TInnoScriptPreCompileActions =
    TInnoTypedSectionList<TInnoCommonSectionList, TInnoScriptPreCompileAction,
                          IsCompileActionEntry>;
using TInnoScriptPostCompileActions =
    TInnoTypedSectionList<TInnoCommonSectionList, TInnoScriptPostCompileAction,
                          IsCompileActionEntry>;
using TInnoScriptStandardMessages =
    TInnoTypedSectionList<TInnoSectionList, TInnoScriptStandardMessage, IsMessagesEntry>;
using TInnoScriptCustomMessages =
    TInnoTypedSectionList<TInnoSectionList, TInnoScriptCustomMessage, IsMessagesEntry>;

class TInnoScriptLanguages
    : public TInnoTypedSectionList<TInnoSectionList, TInnoScriptLanguage, IsLanguagesEntry>
{
public:
    using TInnoTypedSectionList::TInnoTypedSectionList;
    // Refreshes, then lists every language's "Name" in order.
    void PopulateNames(QList<QString> &AStrings);
};

class TInnoScriptFiles : public TInnoTypedSectionList<TInnoCommonSectionComponentTaskList,
                                                      TInnoScriptFile, IsFilesEntry>
{
public:
    using TInnoTypedSectionList::TInnoTypedSectionList;
    // Refreshes, then lists "DestDir\DestName" (or the source's file name) with each entry.
    void PopulateDestFiles(QList<std::pair<QString, TInnoScriptFile *>> &AStrings);
    // Sources (with ADefines' "{#name}" references expanded, quotes removed) that name no
    // existing file or folder; the last part may hold wildcards. True when there is none.
    // Relative sources are taken against ABaseDir.
    bool Verify(const TLineList &ADefines, QList<QString> &AUnknownFiles,
                const QString &ABaseDir) const;
};

class TInnoScriptIniEntries : public TInnoTypedSectionList<TInnoCommonSectionComponentTaskList,
                                                           TInnoScriptIniEntry, IsIniEntry>
{
public:
    using TInnoTypedSectionList::TInnoTypedSectionList;
    // Appends one new entry per key of every section of the INI file; the caller owns them.
    // A reading error is returned; entries made before it stay in AList.
    static TResult Import(const QString &AFile, QList<TInnoScriptIniEntry *> &AList);
    // The distinct "Filename" values, case-insensitively, sorted case-insensitively.
    void PopulateFilenames(QList<QString> &AFilenames) const;
};

} // namespace Kestrin
