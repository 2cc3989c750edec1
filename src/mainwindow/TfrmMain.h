#pragma once

#include "compile/TCompilerBridge.h"
#include "mainwindow/TEntryLaunchers.h"
#include "mainwindow/TNavigator.h"
#include "model/ScriptHelpers.h"
#include "widgets/TMainRequests.h"
#include "widgets/TfrmInnoBase.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace Kestrin {

class TCodePage;
class TEntryListView;
class TInnoIncludeFileList;
class TInnoPreferences;
class TInnoScript;
class TScriptLoad;
class TEditorLoad;
class TScriptHighlighter;
class TScriptLexerAdapter;

// The program's one main window: it owns the script, the preferences and the open include
// files for the whole run, hosts every page of the workspace and answers the other windows'
// requests.
class TfrmMain : public QMainWindow, public TfrmInnoBase, public TMainRequests
{
    Q_OBJECT

public:
    // AArguments: the command line without the program name.
    explicit TfrmMain(const QStringList &AArguments, QWidget *AParent = nullptr);
    ~TfrmMain() override;

    // Requests of the other windows.
    TInnoScript &Script() override { return *FScript; }
    TInnoPreferences &Preferences() override { return *FPreferences; }
    void SetSetupProgram(const QStringList &AFiles) override;
    void GotoScriptPosition(int ALine, int AColumn) override;
    void FillCheckFunctions(QStringList &AList) override;
    void FillProcedures(QStringList &AList) override;

    TInnoScript &SelectedScript() { return *FScript; }
    TInnoIncludeFileList &Includes() { return *FIncludes; }
    // The editor the text commands act on; null on the list pages.
    QsciScintilla *ActiveSynEdit() const;
    QsciScintilla *ScriptEditor() const { return FSynEditInno; }
    TNavigator *Navigator() const { return FNavigator; }
    QTabBar *Tabs() const { return FTabsMain; }
    TPageTag ShownPage() const { return FShownPage; }
    QWidget *Page(TPageTag ATag) const { return FPages.value(ATag); }
    QString OutputExeFilename() const { return FOutputExeFilename; }
    QString StatusText(int APanel) const;
    QMenu *RecentMenu() const { return FRecentMenu; }
    QMenu *IncludeMenu() const { return FIncludeMenu; }
    QAction *Action(const QString &AName) const;
    // The window's commands by name, in order, "" for a separator, added to a menu or toolbar.
    template <typename TTarget>
    void AddActions(TTarget &ATarget, std::initializer_list<const char *> ANames) const
    {
        for (const char *name : ANames) {
            if (*name)
                ATarget.addAction(Action(QString::fromLatin1(name)));
            else
                ATarget.addSeparator();
        }
    }
    bool StartupDone() const { return FStartupDone; }
    // The start-up sequence; runs once, at the first show or, for a batch compile without a
    // visible window, when called.
    void Start();
    // A batch compile of an existing script: the program calls Start() instead of showing the
    // window, so that only the compile window is seen.
    bool StartsHidden() const { return FStartsHidden; }
    // A program speaking the bridge protocol in place of the compiler under Wine.
    void SetBridgeCommand(const TBridgeCommand &ACommand) { FBridgeCommand = ACommand; }

    void BeginUpdating() { ++FUpdating; }
    void EndUpdating() { --FUpdating; }

    // Files and include files.
    bool CheckSaveChanges();
    void OpenScript(const QString &APath);
    // Reads the script again in another code page (a codec name of TCodePage::Choices),
    // after the save question; saving then keeps that code page.
    void ReopenWithCodePage(const QString &ACodec);
    // How the script's file is encoded, as the status bar shows it.
    QString EncodingText() const;
    void NewScript(bool AForce);
    void OpenIncludeFile(const QString &APath);
    void OpenRecentScript(const QString &APath);
    void Save();
    void SaveAs();
    void RebuildTabs(int ASelectIndex);
    void ApplyTabPosition();
    QString ExpandIncludeMacros(const QString &APath) const;
    void CheckOutsideChanges();
    void ImportLegacySettings();

    // Pages.
    void SelectNavigatorPanel(TNavigatorPanel *APanel);
    void SelectPage(TPageTag ATag);
    void ShowPage(TPageTag APage);
    void RefreshPage(TPageTag APage);
    void ShowStartupSection();

    // Entry lists.
    // The list of the shown page; null on the script and [Code] pages.
    TEntryListView *ActiveListView() const;
    // A page's list, once the page has been shown.
    TEntryListView *ListView(TPageTag APage) const { return FLists.value(APage); }
    // The entries of AList's selected rows in row order; after a double click first the row
    // under the mouse is selected.
    void SelectedEntries(TEntryListView &AList, QList<TInnoSectionListItem *> &AResult);
    // Whether all entries are of one entry class.
    static bool SameEntryKind(const QList<TInnoSectionListItem *> &AEntries);
    void RestoreItemIndex(TEntryListView &AList, int AOld);
    void ListClick(TEntryListView &AList);
    void ListMouseDown(TEntryListView &AList, const QPoint &APoint);
    void NewEntries(TEntryDialog ADialog);
    // A page's Edit command, which a double click also runs: with no selected entry its
    // first New command instead.
    void EditEntries(TPageTag APage);
    void DeleteSelectedEntries(TEntryListView &AList, bool AConfirm);
    void MoveEntriesUp(TEntryListView &AList);
    void MoveEntriesDown(TEntryListView &AList);
    // Shows the current row's entry in the script text.
    void FindInScript();
    void ApplyListFontSize();
    // The dialog an entry kind's New and Edit commands open; null disables them.
    void SetEntryLauncher(TEntryDialog ADialog, TEntryLauncher ALauncher);
    // The [Setup] settings editor at the page of caption ACaption (empty: its first page).
    void ShowSetupSettings(const QString &ACaption);
    void SetSettingsLauncher(TSettingsLauncher ALauncher);

    void UpdateActionStates();
    void UpdateCaption();
    QString TabCaption(int AIndex) const;
    void ScriptSaved();
    void ScriptNotFound(const QString &APath);
    void UpdateStatusBar();
    void BuildRecentMenu();
    void ApplyAllEditorSettings();
    // The editors' font size one step up (1) or down (-1), or back to the default (0).
    void Zoom(int AStep);
    void LoadHighlighters();
    void ReloadScriptEditor();
    // Puts the document's text, without leading and trailing blank space, into the script
    // editor as an edit: the document takes it back and counts as changed.
    void ReloadScriptText();
    void CommentUncomment(QsciScintilla &AEditor);
    void GotoLine();
    void InsertGuid();
    void RebuildSectionList();
    void RebuildFunctionList(QsciScintilla &AEditor, QListWidget &AList);
    QListWidget *SectionList() const { return FListInnoSections; }
    QListWidget *FunctionList() const { return FListInnoCodeFunctions; }
    void Compile(bool ACloseOnComplete);

    // The [Code] page.
    // Document to editor: the bodies of every [Code] section, in script order, without the
    // blank lines they start with.
    void ReloadCodeEditor();
    // Editor to document, while the [Code] page is shown; the document's changed mark stays.
    void FlushCodeEditor();
    // The [Code] functions an entry's Check can call (no parameters, Boolean result), by name
    // with their line in the [Code] editor, in text order.
    void CollectCheckFunctions(TNumberedLines &AResult);
    // Shifts the lines of the selection (or the caret's line) by one tab width of blanks.
    void BlockIndent(bool AIndent);
    // Inserts AText into AEditor character by character, as if typed; a CR starts a line as
    // indented as the one above (one less when a backspace follows); the first "<" to ">"
    // ends up selected.
    void TypeIntoEditor(QsciScintilla &AEditor, const QString &AText);
    void ExpertMessageBox();

    // Workspace tools.
    void AddMultipleFiles();
    // New [Files] entries for the files, installed to {app}.
    void AddFileEntries(const QStringList &AFiles);
    void ImportIniFromFile();
    void CreateInternetShortcut();
    void CreateUninstallIcon();
    void VerifyFiles();
    void ConvertSelectedPaths(bool AAbsolute);
    void UseRelativePaths(bool AChecked);
    void OpenSourceFolder();
    void RunWizard();
    void OpenInnoSetup();
    void OpenInInnoSetup();
    // Each .reg file as [Registry] entries; a file that cannot be read ends the import with a
    // message, the files before it imported.
    void ImportRegistryFiles(const QStringList &AFiles);
    // Folders through the folder import, other files as [Files] entries.
    void ImportDroppedFiles(const QStringList &APaths);
    void ImportDirectory(const QString &AFolder);
    // The compiler's folder, ending with a separator.
    QString InnoSetupDir() const;
    // Where the Inno Tools Downloader is installed in the Wine prefix; empty when it is not.
    static QString InnoToolsDownloaderDir();
    // "检查更新"; the window closes when a verified release went to the package installer.
    void CheckForUpdate();
    // The site that answers the version check and the key its releases are signed with; the
    // build's own unless set.
    void SetUpdateSource(const QString &AHost, const QByteArray &APublicKey);
    QsciScintilla *CodeEditor() const { return FCodeEditor; }
    QListWidget *CodeRoutineList() const { return FCodeRoutines; }
    // The routine name under the mouse while Ctrl is held, or empty.
    const QString &CodeLink() const { return FCodeLink; }
    // The pause after each character TypeIntoEditor types, in milliseconds.
    void SetTypingDelay(int AMsecs) { FTypingDelay = AMsecs; }
    // The script editor's change handler: the document follows every edit of the text.
    void ScriptEditorModified(int APosition, int AModification, int ALinesAdded);
    void RunSetup();

Q_SIGNALS:
    // A batch compile has ended; the program ends with AStatus (as the console compiler's).
    void BatchFinished(int AStatus);

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void CreateActions();
    // A command of the window that Action() finds by AName; AIcon may be null.
    QAction *NewAction(const char *AName, const QString &ACaption, const char *AIcon,
                       const QKeySequence &AShortcut);
    template <typename F>
    QAction *AddAction(const char *AName, const QString &ACaption, const char *AIcon,
                       const QKeySequence &AShortcut, F AHandler)
    {
        QAction *action = NewAction(AName, ACaption, AIcon, AShortcut);
        connect(action, &QAction::triggered, this, AHandler);
        return action;
    }
    void OpenScript(const QString &APath, const TCodePage *ACodePage);
    // Reads the script into the document with the editor filled alongside, from the preload
    // when it is of this file.
    TResult LoadScript(const QString &APath, std::unique_ptr<TScriptLoad> APreload,
                       std::shared_ptr<TEditorLoad> AEditorLoad, bool &AFilled);
    // The window's hooks on the document; again when the document is replaced.
    void ConnectScript();
    void RestoreSplits();
    void CreateMenus();
    void CreatePages();
    QWidget *CreateTitleBar(const TPageInfo &AInfo);
    QWidget *CreateScriptPage();
    QWidget *CreateCodePage();
    void CodeEditorModified();
    void CodeRoutineClicked(QListWidgetItem *AItem);
    // Ctrl+hover and Ctrl+click on a routine name; true when the event was used.
    bool CodeViewportEvent(QEvent *AEvent);
    void SetCodeLink(const QString &ALink, long AStart, long AEnd);
    QWidget *CreateListPage(TPageTag ATag);
    void CreateEntryActions();
    void CreateToolActions();
    void CreatePreferencesActions();
    // The preferences commands at the end of the Tools menu.
    void CreatePreferencesMenu(QMenu &ATools);
    void CreateToolMenus(QMenu &AProject, QMenu &ATools, QMenu &AHelp);
    void OpenHelp(const QString &AFile);
    void OpenHelpFile(const QString &APath);
    bool RunCompil32(const QStringList &AArguments, bool AWait);
    // Drags and drops of files over the window; true when the event was used.
    bool DropEvent(QObject *AObject, QEvent *AEvent);
    void CreateSettingsCommands(QMenu &AProject, QToolBar &AToolBar);
    void UpdateEntryActionStates(TEntryListView *AList, bool AHasSelection);
    void FillList(TEntryListView &AList);
    void MoveEntries(TEntryListView &AList, bool AUp);
    // The clipboard commands on the shown list.
    void CopyEntries();
    void CutEntries();
    void PasteEntries();
    void SelectAllEntries();
    void RunBatch(bool ACompileTest);
    void UpdateUndoRedoActions();
    void TabSelected(int AIndex);
    void TabCloseRequested(int AIndex);
    void BuildIncludeMenu();
    void RebuildDynamicMenu();
    void TimerTick();
    void ApplyEditorSettings(QsciScintilla &AEditor, bool ACodeEditor);
    // Connects an editor's menus, keys and status once.
    void AttachEditor(QsciScintilla &AEditor);
    // Whether AObject is one of this window's text editors (attached by AttachEditor).
    static QsciScintilla *OwnEditor(QObject *AObject);
    // The key handlers of the text editors; true when the key was dealt with.
    bool EditorKeyPress(QsciScintilla &AEditor, QKeyEvent &AEvent);
    void SectionListClicked(QListWidgetItem *AItem);
    void FunctionListClicked(QListWidgetItem *AItem);
    QString SettingsFile() const;
    QString FormsFile() const;
    void SavePlacementNow();
    // Posts a request: it runs after the current handler has returned.
    template <typename F> void Post(F &&AFunction)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(AFunction), Qt::QueuedConnection);
    }

    QStringList FArguments;
    // The script on the command line, read while the window is being built; taken by the
    // first opening.
    std::unique_ptr<TScriptLoad> FPreload;
    // The script editor's document, which the preload's thread fills once it has the lines.
    std::shared_ptr<TEditorLoad> FEditorLoad;
    std::unique_ptr<TInnoScript> FScript;
    std::unique_ptr<TInnoPreferences> FPreferences;
    std::unique_ptr<TInnoIncludeFileList> FIncludes;
    std::unique_ptr<TScriptHighlighter> FHighlighter;
    // The [Code] editor's plain Pascal colours.
    std::unique_ptr<TScriptHighlighter> FPascalHighlighter;
    QString FOutputExeFilename;
    int FUpdating = 0;
    bool FRebuildFunctions = true;
    bool FRebuildSections = true;
    bool FSearchFromCaret = false;
    bool FStorePlacement = true;
    bool FBatch = false;
    bool FStartsHidden = false;
    bool FShown = false;
    bool FStartupDone = false;
    bool FCheckingOutside = false;
    bool FInEditorKey = false;
    bool FClipboardHasText = false;
    // The script editor holds exactly the document's lines: set when one was filled from the
    // other, cleared by any change of the lines the editor did not make.
    bool FEditorInStep = false;
    // The navigator width, side panel width, section list height and routine list width of
    // forms.ini, applied once the window is laid out.
    std::array<int, 4> FSavedSplits{};
    std::optional<TBridgeCommand> FBridgeCommand;
    QString FUpdateHost;
    // The user has already saved or discarded the changes for the closing that follows.
    bool FChangesSettled = false;
    QByteArray FReleaseKey;

    TNavigator *FNavigator = nullptr;
    QStackedWidget *FPageControl = nullptr;
    QHash<TPageTag, QWidget *> FPages;
    QHash<TPageTag, TEntryListView *> FLists;
    std::array<TEntryLauncher, EntryDialogCount> FLaunchers{};
    // Where the last mouse press in a list was, for the double click that follows it;
    // (-1, -1) when there is none.
    QPoint FDoubleClickPoint{-1, -1};
    // Counts every change of the document's lines, text and links alike: a list read at one
    // count still shows what the lines hold while the count stays the same. A load links the
    // entries on another thread, hence atomic.
    std::atomic<quint64> FLinesVersion = 0;
    TSettingsLauncher FSettingsLauncher = nullptr;
    // The settings editor's entries of the Project menu.
    QList<QAction *> FSettingsCommands;
    TPageTag FShownPage = TPageTag::Script;
    QSplitter *FMainSplitter = nullptr;
    QSplitter *FScriptSplitter = nullptr;
    QSplitter *FSideSplitter = nullptr;
    QStackedWidget *FEditorArea = nullptr;
    QsciScintilla *FSynEditInno = nullptr;
    QsciScintilla *FCodeEditor = nullptr;
    QListWidget *FCodeRoutines = nullptr;
    QSplitter *FCodeSplitter = nullptr;
    TScriptLexerAdapter *FCodeLexer = nullptr;
    QString FCodeLink;
    // The [Code] editor holds edits the document does not have yet.
    bool FCodeDirty = false;
    int FTypingDelay = 15;
    TScriptLexerAdapter *FScriptLexer = nullptr;
    QTabBar *FTabsMain = nullptr;
    QListWidget *FListInnoSections = nullptr;
    QListWidget *FListInnoCodeFunctions = nullptr;
    QToolButton *FIncludesButton = nullptr;
    QTimer *FTimer = nullptr;
    // Position, changed mark, an empty one, and the script's encoding.
    QLabel *FStatusPanels[4] = {};

    QMenu *FRecentMenu = nullptr;
    QMenu *FIncludeMenu = nullptr;
    QMenu *FPageMenu = nullptr;
    QMenu *FEntryPopup = nullptr;
    QHash<QString, QAction *> FActions;
};

} // namespace Kestrin
