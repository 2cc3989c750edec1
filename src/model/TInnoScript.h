#pragma once

#include "compile/TCompileProgress.h"
#include "model/ScriptHelpers.h"
#include "model/SectionLists.h"
#include "model/TLineList.h"
#include "platform/Result.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace Kestrin {

class TCodePage;
class TCompileThread;
class TClipboardText;
class TInnoSectionListItem;

// The script document: the lines of one Inno Setup script exactly as they stand in the file.
// The lines are the single source of truth; entry lists are views re-derived from them.
class TInnoScript
{
public:
    using TChangeHandler = std::function<void(TInnoScript *)>;

    TInnoScript();
    ~TInnoScript();
    TInnoScript(const TInnoScript &) = delete;
    TInnoScript &operator=(const TInnoScript &) = delete;

    void New();
    // Reads the file, makes its folder the current directory and leaves Changed true (the
    // owner clears it). The error text is the platform's.
    TResult LoadFromFile(const QString &AFileName);
    // The same, running AAlongside on the calling thread while the entry lists are refreshed on
    // another one. AAlongside may read the lines' text and nothing else of the document.
    TResult LoadFromFile(const QString &AFileName, const std::function<void()> &AAlongside);
    // The three steps of LoadFromFile, for a load that runs on a thread of its own and is
    // finished by the owner's thread. LinkEntries takes the entry lists one at a time until
    // none is left, and may run on several threads at once, which share them out. After
    // ReadFile the lines may be read, and only read, while the entries are linked; nobody
    // hears of either until FinishLoad, which runs once every LinkEntries has returned.
    // ARoom as for ReadTextFile. ALinesRead, when given, runs once the lines and
    // LoadedUtf8CrLf are in place and before the lists are made ready to link: from then on
    // the read cannot fail, and other threads may read the lines.
    TResult ReadFile(const QString &AFileName, QByteArray ARoom = QByteArray(),
                     const std::function<void()> &ALinesRead = {});
    void LinkEntries();
    // One list of LinkEntries, or after the lists the look-up of UsesRelativePaths: false
    // when nothing was left to take.
    bool LinkNextList();
    void FinishLoad();
    // From ReadFile to FinishLoad: the file's bytes when they are exactly the lines in UTF-8,
    // each ended by CR LF, as an editor can take them; else empty.
    const QByteArray &LoadedUtf8CrLf() const { return FLoadedUtf8CrLf; }
    bool ModifiedSinceLoad() const;
    TResult Save();
    // Nothing is touched on failure: the file, Filename, the time stamp and Changed.
    TResult SaveToFile(const QString &AFilename);

    TLineList &Script() { return FScript; }
    const TLineList &Script() const { return FScript; }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AFilename) { FFilename = AFilename; }
    // The folder of Filename with a trailing separator; a lone backslash for an unsaved script.
    QString FilePath() const;
    // The folder that relative paths of the script are taken against: Filename's folder, or the
    // working folder for an unsaved script.
    QString SourceDir() const;
    const QString &InnoSetupDir() const { return FInnoSetupDir; }
    void SetInnoSetupDir(const QString &ADir) { FInnoSetupDir = ADir; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool AChanged) { FChanged = AChanged; }
    // While true, changes of the lines neither mark the document changed nor notify.
    bool Updating() const { return FUpdating; }
    void SetUpdating(bool AUpdating) { FUpdating = AUpdating; }
    const TCompileProgress &OnCompileProgress() const { return FOnCompileProgress; }
    void SetOnCompileProgress(TCompileProgress AHandler)
    {
        FOnCompileProgress = std::move(AHandler);
    }
    const TChangeHandler &OnChange() const { return FOnChange; }
    void SetOnChange(TChangeHandler AHandler) { FOnChange = std::move(AHandler); }
    // How the file was stored when it was read; decides how it is written back.
    TTextEncoding Encoding() const { return FEncoding; }
    const TCodePage &CodePage() const { return *FCodePage; }
    void SetCodePage(const TCodePage &ACodePage) { FCodePage = &ACodePage; }
    // The code page the user chose for this script: files without a byte-order mark are read
    // in it (LoadFromFile) and saved in it; false goes back to detecting UTF-8.
    void SetCodePageChosen(bool AChosen) { FCodePageChosen = AChosen; }
    bool CodePageChosen() const { return FCodePageChosen; }
    // Refreshed on every read.
    const TLineList &ISPP_Defines();

    TInnoScriptDirs &ScriptDirs() { return *FScriptDirs; }
    TInnoScriptFiles &ScriptFiles() { return *FScriptFiles; }
    TInnoScriptIcons &Icons() { return *FIcons; }
    TInnoScriptIniEntries &IniEntries() { return *FIniEntries; }
    TInnoScriptRegistryEntries &RegistryEntries() { return *FRegistryEntries; }
    TInnoScriptStandardMessages &Messages() { return *FMessages; }
    TInnoScriptCustomMessages &CustomMessages() { return *FCustomMessages; }
    TInnoScriptLanguages &Languages() { return *FLanguages; }
    TInnoScriptTypes &Types() { return *FTypes; }
    TInnoScriptComponents &Components() { return *FComponents; }
    TInnoScriptTasks &Tasks() { return *FTasks; }
    TInnoScriptInstallDeleteActions &InstallDeleteActions() { return *FInstallDeleteActions; }
    TInnoScriptInstallRunActions &InstallRunActions() { return *FInstallRunActions; }
    TInnoScriptUninstallDeleteActions &UninstallDeleteActions() { return *FUninstallDeleteActions; }
    TInnoScriptUninstallRunActions &UninstallRunActions() { return *FUninstallRunActions; }
    TInnoScriptPreCompileActions &PreCompileActions() { return *FPreCompileActions; }
    TInnoScriptPostCompileActions &PostCompileActions() { return *FPostCompileActions; }

    void RefreshAll();
    void RefreshFilesAndDirs();
    void RefreshInstallActions();
    void RefreshUninstallActions();
    // Empties [Files], [Messages], [CustomMessages], [Languages], [Types], [Components] and
    // [Tasks] when their list, as it stands, holds no entry.
    void RemoveEmptySections();

    // Writes a new entry into its section, creating the section when needed. The entry is not
    // adopted. The whole text is reassigned, so every line link is gone afterwards.
    void AddItem(const TInnoSectionListItem *AItem);
    // AddItem for several entries at once, in one pass over the lines; the result is the same
    // as adding them one after the other. Entries must compose to non-blank lines.
    void AddItems(const QList<const TInnoSectionListItem *> &AItems);
    void UpdateItem(const TInnoSectionListItem *AItem);
    void DeleteItems(const QList<TInnoSectionListItem *> &AList);
    void SwapItems(TInnoSectionListItem *AItem1, TInnoSectionListItem *AItem2);
    // ASection is a page key such as "[files]" or "[installactions]".
    void PasteFromClipboard(const QString &ASection, const TClipboardText &AClipboard);
    void ConvertFilePaths(bool AAbsolute);
    void SetSetupValue(const QString &ASection, const QString &AName, const QString &AValue);
    int CountSetupValues(const QString &AName) const;

    int SectionStrings(QStringView ASection, TNumberedLines &AStrings) const;
    void GetSections(TNumberedLines &ASections) const;
    bool LineInSection(int ALineNum, const QString &ASection) const;
    int LineFromScriptObj(const TInnoSectionListItem *AScriptObj) const;
    int SectionIndexOfLine(int ALine) const;
    bool HasSection(QStringView ASection) const;
    QString ScriptValue(QStringView AName) const;
    // The script's UseRelativePaths line says "true", in any case.
    bool UsesRelativePaths() const;
    QString SettingValue(QStringView AName) const;

    // Replaces the body of every occurrence of ASection with ANewSection (modified on the
    // way), creating the section at the end when it is missing.
    void ReplaceSection(const QString &ASection, QList<QString> &ANewSection);

    void RefreshISPPDefines();
    QString ParseStrConstants(const QString &AStr);
    // The argument of every #include line, as a path where it can be made one, with the
    // line's 0-based index.
    void GetIncludes(TNumberedLines &AIncludes) const;
    QString IncludesFileFromLine(int ALine) const;

    // A compile run of this document (a copy of its lines); the caller attaches its end handler
    // and starts it.
    std::unique_ptr<TCompileThread> Compile();
    void DoCompileProgress(QObject *ASender, const QString &AMsg, int AProgress, int AMax);

private:
    void ScriptChanged();
    void UpdateFileDateTime();
    // Refreshes the lists in order over one scan of the lines.
    void RefreshLists(std::initializer_list<TInnoSectionList *> ALists);

    bool FChanged = false;
    QString FFilename;
    QDateTime FFileDateTime;
    // The folder that becomes the current directory when the load is finished.
    QString FLoadFolder;
    QByteArray FLoadedUtf8CrLf;
    struct TEntryLinking
    {
        std::vector<TInnoSectionList *> Lists;
        TSectionIndex Index;
        std::atomic<std::size_t> Next = 0;
    };
    // The lists a load has still to link, from ReadFile to FinishLoad.
    std::unique_ptr<TEntryLinking> FLinking;
    TLineList FScript;
    // The section headers of FScript at one header generation: most look-ups of a section then
    // read its own lines only. The compile thread reads sections too, hence the lock.
    mutable std::mutex FSectionIndexLock;
    mutable TSectionIndex FSectionIndex;
    mutable quint64 FSectionIndexGeneration = ~quint64(0);
    TLineList FISPP_Defines;
    std::unique_ptr<TInnoScriptStandardMessages> FMessages;
    std::unique_ptr<TInnoScriptCustomMessages> FCustomMessages;
    std::unique_ptr<TInnoScriptFiles> FScriptFiles;
    std::unique_ptr<TInnoScriptLanguages> FLanguages;
    std::unique_ptr<TInnoScriptTypes> FTypes;
    TCompileProgress FOnCompileProgress;
    std::unique_ptr<TInnoScriptComponents> FComponents;
    std::unique_ptr<TInnoScriptTasks> FTasks;
    std::unique_ptr<TInnoScriptIcons> FIcons;
    bool FUpdating = false;
    std::unique_ptr<TInnoScriptIniEntries> FIniEntries;
    std::unique_ptr<TInnoScriptRegistryEntries> FRegistryEntries;
    TChangeHandler FOnChange;
    std::unique_ptr<TInnoScriptDirs> FScriptDirs;
    std::unique_ptr<TInnoScriptInstallDeleteActions> FInstallDeleteActions;
    std::unique_ptr<TInnoScriptUninstallDeleteActions> FUninstallDeleteActions;
    std::unique_ptr<TInnoScriptInstallRunActions> FInstallRunActions;
    std::unique_ptr<TInnoScriptUninstallRunActions> FUninstallRunActions;
    std::unique_ptr<TInnoScriptPreCompileActions> FPreCompileActions;
    std::unique_ptr<TInnoScriptPostCompileActions> FPostCompileActions;
    QString FInnoSetupDir;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    const TCodePage *FCodePage;
    bool FCodePageChosen = false;
};

} // namespace Kestrin
