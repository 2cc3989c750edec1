/*
 * Implements the main window. The constructor starts reading a script named on the command line,
 * then builds the actions, pages, menus and status bar, and restores the saved placement. The
 * first show posts RestoreSplits and then Start. Start loads the preferences and colours, then
 * opens the script, runs a batch compile or reopens the most recent script. After that, an
 * application-wide event filter sends editor keys, drops, [Code] links and Ctrl+wheel zoom to
 * their handlers. UpdateActionStates derives every command's enabled state from the active editor
 * or list, FScript and FIncludes, and does nothing while FUpdating is above zero.
 */
#include "mainwindow/TfrmMain.h"

#include "environment/TInnoPreferences.h"
#include "highlight/HighlighterFiles.h"
#include "highlight/TScriptHighlighter.h"
#include "mainwindow/TEntryListView.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "mainwindow/TTextSearch.h"
#include "mainwindow/TfrmCompiling.h"
#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "model/TScriptLoad.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "widgets/Icons.h"
#include "widgets/TFormPlacement.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <cstdio>

namespace Kestrin {

namespace {

// Font sizes the Ctrl+wheel zoom keeps to.
constexpr int MinZoomFontSize = 6;
constexpr int MaxZoomFontSize = 20;
// What Ctrl+0 goes back to: the preferences' own default.
constexpr int DefaultZoomFontSize = 9;

// The script named on the command line is read, and its entries linked, on another core while
// the window builds itself: for a long script that is most of the start-up.
std::unique_ptr<TScriptLoad> PreloadArgument(const QStringList &AArguments)
{
    // Only the first argument is looked at, and only an existing file is preloaded: a lone
    // "/compile" or a missing path gives null.
    if (AArguments.isEmpty() || !QFileInfo(AArguments[0]).isFile())
        return nullptr;
    return std::make_unique<TScriptLoad>(AArguments[0]);
}

} // namespace

// Members are built in declaration order, so FPreload starts reading before the script,
// preferences, include list and highlighters are made and before any widget exists.
TfrmMain::TfrmMain(const QStringList &AArguments, QWidget *AParent)
    : QMainWindow(AParent),
      TfrmInnoBase(this),
      FArguments(AArguments),
      FPreload(PreloadArgument(AArguments)),
      FScript(std::make_unique<TInnoScript>()),
      FPreferences(std::make_unique<TInnoPreferences>()),
      FIncludes(std::make_unique<TInnoIncludeFileList>()),
      FHighlighter(std::make_unique<TScriptHighlighter>()),
      FPascalHighlighter(std::make_unique<TScriptHighlighter>())
{
    // Registers this window as the answerer of the other windows' requests; the destructor removes
    // it only if it is still the registered one.
    SetMainRequests(this);
    FPascalHighlighter->Code().ApplyMainWindowDefaults();
    // Gives comments in the [Code] editor's plain Pascal colours a green default; LoadHighlighters
    // in Start may replace it from the attribute file.
    FPascalHighlighter->Code().GetDefaultAttribute(THighlightRole::Comment)->Set(clGreen, 0);
    ConnectScript();
    setWindowIcon(AppIcon("kestrin"));
    setAcceptDrops(true);
    // Posted rather than called, so the action states are read after the include list has finished
    // its change; each change posts its own call.
    FIncludes->OnChanged = [this] { Post([this] { UpdateActionStates(); }); };

    // Nothing reacts to the controls while they are being made.
    BeginUpdating();
    // Actions come first: CreatePages and CreateMenus look commands up through Action(), which
    // gives null for a name not yet created.
    CreateActions();
    CreatePages();
    CreateMenus();

    FStatusPanels[0] = new QLabel(QStringLiteral("1:   1"), this);
    FStatusPanels[0]->setFixedWidth(80);
    FStatusPanels[0]->setAlignment(Qt::AlignCenter);
    FStatusPanels[1] = new QLabel(this);
    FStatusPanels[1]->setFixedWidth(80);
    FStatusPanels[1]->setAlignment(Qt::AlignCenter);
    FStatusPanels[2] = new QLabel(this);
    FStatusPanels[2]->setFixedWidth(50);
    // Panels 0 to 2 sit at the left in index order; panel 3 is added separately as a permanent
    // widget.
    for (int i = 0; i < 3; ++i)
        statusBar()->addWidget(FStatusPanels[i]);
    // The script's encoding, at the right as editors show it.
    FStatusPanels[3] = new QLabel(this);
    statusBar()->addPermanentWidget(FStatusPanels[3]);
    // Pairs with BeginUpdating; from here UpdateActionStates works again.
    EndUpdating();

    // Single-shot: the first tick comes 100 ms after construction, and Start restarts the count
    // when its start-up ends.
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TfrmMain::TimerTick);
    FTimer->start(100);

    // Asking the clipboard may be a round trip to the display server: it is asked when it
    // changes, not on every key.
    const auto clipboardChanged = [this] {
        // With no mime data at all, the clipboard counts as holding no text.
        const QMimeData *clipboard = QApplication::clipboard()->mimeData();
        FClipboardHasText = clipboard && clipboard->hasText();
        Action(QStringLiteral("actPaste"))->setEnabled(FClipboardHasText);
    };
    // Run once now so Paste starts in the right state before the clipboard first changes.
    clipboardChanged();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    // Installed on the application, so the filter sees events for every object, including editor
    // viewports; the destructor removes it first.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState AState) {
                // Activation before Start has run is ignored: there is no loaded script yet to
                // compare with its file.
                if (AState == Qt::ApplicationActive && FStartupDone)
                    CheckOutsideChanges();
            });

    // A default size that RestorePlacement below replaces when a stored place exists.
    resize(1000, 700);
    // A batch compile runs without a visible main window and leaves the stored place alone.
    if (FArguments.size() >= 2 && FArguments[1].toLower() == QLatin1StringView("/compile")) {
        FStorePlacement = false;
        // With no script to compile the start goes on as without arguments: the window opens.
        FStartsHidden = QFileInfo(FArguments[0]).isFile();
        if (FStartsHidden)
            resize(0, 0);
    }
    if (FStorePlacement) {
        RestorePlacement(*this, QStringLiteral("frmMain"), FormsFile());
        // A missing forms.ini gives an empty file, so each ReadInteger falls back to 0, which
        // RestoreSplits skips.
        const TIniFile forms = [this] {
            TIniFile ini;
            (void)ini.LoadIfPresent(FormsFile());
            return ini;
        }();
        const QString key = QStringLiteral("frmMain");
        // The order here is the order RestoreSplits applies the four values and SavePlacementNow
        // writes them back.
        FSavedSplits = {forms.ReadInteger(key, QStringLiteral("NavigatorWidth"), 0),
                        forms.ReadInteger(key, QStringLiteral("SidePanelWidth"), 0),
                        forms.ReadInteger(key, QStringLiteral("SectionListHeight"), 0),
                        forms.ReadInteger(key, QStringLiteral("CodeListWidth"), 0)};
    }
}

// Runs once, posted from the first show, when the splitters have their laid-out sizes.
void TfrmMain::RestoreSplits()
{
    // A splitter shares out what it is given in proportion to its own size: the saved first
    // parts hold exactly only once the splitters have their real sizes.
    const auto restore = [](QSplitter *ASplitter, int AFirst, int ALimit) {
        // Sizes beyond any screen are ignored rather than pushing the editor out of sight.
        if (AFirst <= 0 || AFirst >= ALimit)
            return;
        const int total =
            ASplitter->orientation() == Qt::Horizontal ? ASplitter->width() : ASplitter->height();
        // The second part takes the rest less the handle, at least 1. E.g. total 1000, first 250,
        // handle 5 gives {250, 745}.
        ASplitter->setSizes({AFirst, std::max(total - AFirst - ASplitter->handleWidth(), 1)});
    };
    restore(FMainSplitter, FSavedSplits[0], 2000);
    restore(FScriptSplitter, FSavedSplits[1], 2000);
    restore(FSideSplitter, FSavedSplits[2], 4000);
    restore(FCodeSplitter, FSavedSplits[3], 2000);
    // Zeroed so that any later call leaves the splitters as they are.
    FSavedSplits = {};
}

TfrmMain::~TfrmMain()
{
    // Removed first, so no event reaches the filter while members are being torn down.
    qApp->removeEventFilter(this);
    // Include editors are owned by their files, not by the widgets they sit in.
    FIncludes.reset();
    FSynEditInno->setLexer(nullptr);
    // Another window may have registered since; only this window's own registration is cleared.
    if (MainRequests() == this)
        SetMainRequests(nullptr);
}

QString TfrmMain::SettingsFile() const
{
    return CommonAppData() + QStringLiteral("settings.ini");
}

QString TfrmMain::FormsFile() const
{
    return CommonAppData() + QStringLiteral("forms.ini");
}

QAction *TfrmMain::Action(const QString &AName) const
{
    // Null for a name that was never created, as QHash::value returns a default.
    return FActions.value(AName);
}

// The name is both the object name and the FActions key; a second action with the same name
// replaces the first in the lookup.
QAction *TfrmMain::NewAction(const char *AName, const QString &ACaption, const char *AIcon,
                             const QKeySequence &AShortcut)
{
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QLatin1StringView(AName));
    if (AIcon)
        action->setIcon(AppIcon(AIcon));
    if (!AShortcut.isEmpty())
        action->setShortcut(AShortcut);
    FActions.insert(QLatin1StringView(AName), action);
    // Added to the window itself, so its shortcut works even when the action is in no visible menu
    // or toolbar.
    addAction(action);
    return action;
}

void TfrmMain::CreateActions()
{
    // Each call creates the named action and connects its triggered signal to the handler, through
    // AddAction.
    const auto add = [this](const char *AName, const QString &ACaption, const char *AIcon,
                            const QKeySequence &AShortcut, auto AHandler) {
        return AddAction(AName, ACaption, AIcon, AShortcut, AHandler);
    };
    add("actNewProject", QStringLiteral("新建脚本"), "new", {}, [this] { NewScript(false); });
    add("actOpen", QStringLiteral("打开脚本"), "open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        // The save question comes first; declining it aborts before the file dialog opens.
        if (!CheckSaveChanges())
            return;
        const QString file =
            UserDialogs().OpenFileName(this, QStringLiteral("打开 Inno Setup 脚本文件..."),
                                       QFileInfo(FScript->Filename()).path(),
                                       QStringLiteral("Inno Setup 脚本 (*.iss);;所有文件 (*)"));
        if (!file.isEmpty())
            OpenScript(file);
    });
    add("actSave", QStringLiteral("保存脚本"), "save", QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { Save(); });
    add("actSaveAs", QStringLiteral("另存为..."), "save-as", {}, [this] { SaveAs(); });
    // Closing is the same call as New: the window always holds one script.
    add("actCloseCurrent", QStringLiteral("关闭脚本"), nullptr, {}, [this] { NewScript(false); });
    add("actExit", QStringLiteral("退出(&X)"), nullptr, {}, [this] {
        if (CheckSaveChanges())
            close();
    });
    add("actOpenIncludeFile", QStringLiteral("打开 #Include 文件"), "includes", {}, [this] {
        QsciScintilla *editor = ActiveSynEdit();
        if (!editor)
            return;
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        // The editor's lines are 0-based; IncludesFileFromLine takes a 1-based line, hence the +1.
        OpenIncludeFile(FScript->IncludesFileFromLine(line + 1));
    });

    add("actScriptUndo", QStringLiteral("撤销(&U)"), "undo", QKeySequence(Qt::CTRL | Qt::Key_Z),
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                editor->undo();
            // The undo stack changed, so both undo commands are re-enabled from the editor's state
            // at once.
            UpdateUndoRedoActions();
        });
    add("actScriptRedo", QStringLiteral("重做(&R)"), "redo",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                editor->redo();
            UpdateUndoRedoActions();
        });
    add("actCut", QStringLiteral("剪切"), "cut", QKeySequence(Qt::CTRL | Qt::Key_X), [this] {
        if (QsciScintilla *editor = ActiveSynEdit()) {
            editor->cut();
            // Only the script page is refreshed after a cut, since the text changed; Copy changes
            // nothing and refreshes nothing.
            if (FShownPage == TPageTag::Script)
                RefreshPage(FShownPage);
        } else {
            // With no editor active, the clipboard commands act on the shown entry list.
            CutEntries();
        }
    });
    add("actCopy", QStringLiteral("复制"), "copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            editor->copy();
        else
            CopyEntries();
    });
    add("actPaste", QStringLiteral("粘贴"), "paste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            editor->paste();
        else
            PasteEntries();
    });
    add("actSelectAll", QStringLiteral("全选"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                editor->selectAll();
            else
                SelectAllEntries();
            // Selecting changes what Cut and Copy may do, so all states are recomputed.
            UpdateActionStates();
        });

    add("actGotoLine", QStringLiteral("跳转到行..."), "goto-line",
        QKeySequence(Qt::CTRL | Qt::Key_G), [this] { GotoLine(); });
    add("actInsertGuid", QStringLiteral("插入 GUID"), nullptr,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), [this] { InsertGuid(); });
    // Only the keypad slash, with Ctrl, triggers it.
    add("actCommentUnComment", QStringLiteral("注释/取消注释"), nullptr,
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Slash)),
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                CommentUncomment(*editor);
        });

    add("actBlockIndent", QStringLiteral("块缩进"), "block-indent",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), [this] { BlockIndent(true); });
    add("actBlockUnindent", QStringLiteral("取消块缩进"), "block-unindent",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), [this] { BlockIndent(false); });
    add("actExpertMessageBox", QStringLiteral("消息框"), "message-box",
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { ExpertMessageBox(); });

    // The editors' zoom is the font size of the preferences, as Ctrl+wheel changes it.
    add("actZoomIn", QStringLiteral("放大"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_Equal),
        [this] { Zoom(1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal),
                        QKeySequence(Qt::CTRL | Qt::Key_Plus),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    add("actZoomOut", QStringLiteral("缩小"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_Minus),
        [this] { Zoom(-1); });
    add("actZoomReset", QStringLiteral("重置缩放"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { Zoom(0); });

    add("actScriptFind", QStringLiteral("查找"), "find", QKeySequence(Qt::CTRL | Qt::Key_F),
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                FindOrReplace(this, *editor, false, FSearchFromCaret);
        });
    add("actScriptReplace", QStringLiteral("替换"), "replace", QKeySequence(Qt::CTRL | Qt::Key_H),
        [this] {
            QsciScintilla *editor = ActiveSynEdit();
            // The count is shown only when FindOrReplace reports a replace; the message stays 10
            // seconds.
            if (editor && FindOrReplace(this, *editor, true, FSearchFromCaret))
                statusBar()->showMessage(QStringLiteral("已替换 %1 处").arg(SearchState().Replaced),
                                         10'000);
        });
    add("actScriptFindNext", QStringLiteral("查找下一个"), "find-next", QKeySequence(Qt::Key_F3),
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                DoSearch(*editor, false, false, FSearchFromCaret);
        });

    add("actCompile", QStringLiteral("编译脚本"), "compile", QKeySequence(Qt::CTRL | Qt::Key_F9),
        [this] { Compile(false); });
    // RunSetup runs after Compile returns, with whatever FOutputExeFilename then holds; without an
    // output file it only informs.
    add("actCompileAndRun", QStringLiteral("编译并运行"), nullptr,
        QKeySequence(Qt::SHIFT | Qt::Key_F9), [this] {
            Compile(true);
            RunSetup();
        });
    add("actRunSetup", QStringLiteral("运行安装程序"), "run-setup", QKeySequence(Qt::Key_F9),
        [this] { RunSetup(); });
    add("actVisitWebsite", QStringLiteral("访问网站"), "web", {},
        [] { QDesktopServices::openUrl(QUrl(QStringLiteral(KESTRIN_WEBSITE))); });
    // Short labels for the toolbar, which shows text under the icons.
    FActions.value(QStringLiteral("actNewProject"))->setIconText(QStringLiteral("新建"));
    FActions.value(QStringLiteral("actOpen"))->setIconText(QStringLiteral("打开"));
    FActions.value(QStringLiteral("actSave"))->setIconText(QStringLiteral("保存"));
    FActions.value(QStringLiteral("actCompile"))->setIconText(QStringLiteral("编译"));
    // These add further commands, such as actWizard, which CreateMenus expects by name.
    CreateEntryActions();
    CreateToolActions();
    CreatePreferencesActions();
}

void TfrmMain::CreateMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(Action(QStringLiteral("actNewProject")));
    file->addAction(Action(QStringLiteral("actOpen")));
    FRecentMenu = file->addMenu(QStringLiteral("最近的方案(&R)..."));
    QMenu *reopen = file->addMenu(QStringLiteral("以其他编码重新打开"));
    // One entry per code page choice, each capturing its own codec name.
    for (const QString &codec : TCodePage::Choices())
        connect(reopen->addAction(codec), &QAction::triggered, this,
                [this, codec] { ReopenWithCodePage(codec); });
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actSave")));
    file->addAction(Action(QStringLiteral("actSaveAs")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actCloseCurrent")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actExit")));

    // Where a user looks for the editing commands and their keys.
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    // Each "" in the list becomes a separator.
    AddActions(*edit, {"actScriptUndo", "actScriptRedo", "", "actCut", "actCopy", "actPaste",
                       "actSelectAll", "", "actScriptFind", "actScriptReplace", "actScriptFindNext",
                       "actGotoLine", "", "actZoomIn", "actZoomOut", "actZoomReset"});

    QMenu *section = menuBar()->addMenu(QStringLiteral("区段(&S)"));
    for (const TPageInfo &page : NavigatorPages()) {
        if (page.Tag == TPageTag::PreCompile)
            section->addSeparator();
        QAction *item = section->addAction(AppIcon(page.Icon), page.MenuCaption);
        const TPageTag tag = page.Tag;
        connect(item, &QAction::triggered, this, [this, tag] { SelectPage(tag); });
    }
    // The script, files, ... order of the menu differs from the navigator's: Pascal comes
    // after the action pages.
    QList<QAction *> items = section->actions();
    // Fixed indices count separators too. Removing entry 11 and inserting it before the old entry
    // 14 moves Pascal past the next two entries, so the menu needs at least 15 entries in
    // NavigatorPages' order.
    QAction *pascal = items.at(11);
    section->removeAction(pascal);
    section->insertAction(items.at(14), pascal);

    // Created empty and kept in FPageMenu and FEntryPopup, to be filled elsewhere.
    FPageMenu = menuBar()->addMenu(QStringLiteral("<dynamic>"));
    FEntryPopup = new QMenu(this);

    QMenu *project = menuBar()->addMenu(QStringLiteral("方案"));
    project->addAction(Action(QStringLiteral("actCompile")));
    project->addAction(Action(QStringLiteral("actCompileAndRun")));
    project->addAction(Action(QStringLiteral("actRunSetup")));

    QMenu *tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));

    QToolBar *toolbar = addToolBar(QStringLiteral("标准"));
    toolbar->setObjectName(QStringLiteral("MainToolBar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    toolbar->addAction(Action(QStringLiteral("actNewProject")));
    toolbar->addAction(Action(QStringLiteral("actOpen")));
    toolbar->addAction(Action(QStringLiteral("actSave")));
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actCompile")));
    toolbar->addAction(Action(QStringLiteral("actRunSetup")));
    // Settings commands are added before the tools menus, so they follow Run on both the Project
    // menu and the toolbar.
    CreateSettingsCommands(*project, *toolbar);
    CreateToolMenus(*project, *tools, *help);
    CreatePreferencesMenu(*tools);
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actWizard")));
}

QString TfrmMain::StatusText(int APanel) const
{
    // Panel 0 is the caret position, 1 the changed mark, 2 empty and 3 the encoding.
    return FStatusPanels[APanel]->text();
}

void TfrmMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Later shows, such as after a minimise, skip the start-up work.
    if (FShown)
        return;
    FShown = true;
    UpdateCaption();
    // Laid out by the time the posted call runs.
    Post([this] { RestoreSplits(); });
    // Posted: the start-up may open modal windows, which must not run inside the show.
    Post([this] { Start(); });
}

void TfrmMain::Start()
{
    // Guards against a second run when Start is both called directly and posted.
    if (FStartupDone)
        return;
    // The guard runs on every return below, batch and recent-script paths included.
    const auto finish = qScopeGuard([this] {
        // Opening a script shows the include tabs and the editor's scroll bars. Laid out now,
        // they are in the window's first paint, instead of a second paint of the page after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The polling timer counts its first 100 ms from the end of the start-up: rebuilding
        // the side lists of a long script must not hold up the first sight of it.
        FTimer->start(100);
    });
    const TResult loaded = FPreferences->LoadPreferences(SettingsFile());
    Q_UNUSED(loaded); // an unreadable settings.ini gives the defaults
    // The script gets the stored compiler folder as it is; when that is empty, the registry
    // fallback fills only the preferences.
    FScript->SetInnoSetupDir(FPreferences->CompilerDir);
    if (FPreferences->CompilerDir.isEmpty())
        FPreferences->CompilerDir = InnoSetupDirFromRegistry();
    ApplyAllEditorSettings();
    LoadHighlighters();
    ShowPage(TPageTag::Script);
    BuildRecentMenu();
    ApplyTabPosition();
    // Set before any script opens, so activation checks and later Start calls see the start-up as
    // done.
    FStartupDone = true;

    // This is the same test PreloadArgument made, so FPreload belongs to this path.
    if (!FArguments.isEmpty() && QFileInfo(FArguments[0]).isFile()) {
        OpenScript(FArguments[0]);
        const QString mode = FArguments.value(1).toLower();
        // "/compiletest" also runs the batch, but with the window shown, since the constructor
        // hides it only for "/compile".
        if (mode == QLatin1StringView("/compile") || mode == QLatin1StringView("/compiletest")) {
            RunBatch(mode == QLatin1StringView("/compiletest"));
            return;
        }
        Post([this] { ShowStartupSection(); });
        return;
    }
    // A script named on the command line that is not there is said, as for a recent script;
    // the start then goes on as without one.
    const QString first = FArguments.value(0).toLower();
    // Reached only when the first argument is not an existing file. A switch given first gives no
    // message; "x.iss" missing does.
    if (!first.isEmpty() && first != QLatin1StringView("/compile") &&
        first != QLatin1StringView("/compiletest"))
        Post([this, path = FArguments[0]] { ScriptNotFound(path); });
    if (FPreferences->OpenLastProject && !FPreferences->RecentFiles.isEmpty()) {
        // The first recent entry is opened without checking that it exists.
        OpenScript(FPreferences->RecentFiles.constFirst());
        Post([this] { ShowStartupSection(); });
        return;
    }
    RefreshPage(TPageTag::Script);
    // With no script opened, the empty script page and its tabs are built here.
    RebuildTabs(-1);
}

void TfrmMain::RunBatch(bool ACompileTest)
{
    // FBatch makes closeEvent skip the save question and the preferences save.
    FBatch = true;
    // 3 is what the program ends with unless ShowCompileProgress writes another status.
    int status = 3;
    QString failure;
    // The compile window gets this window as parent only when it is visible.
    ShowCompileProgress(*FScript, true, this, isVisible() ? this : nullptr, FBridgeCommand, &status,
                        &failure);
    // Nobody may be looking at a window in the batch modes: the reason goes to the terminal.
    if (!failure.isEmpty())
        std::fprintf(stderr, "kestrin: %s\n", failure.toUtf8().constData());
    if (ACompileTest)
        RunSetup();
    Q_EMIT BatchFinished(status);
}

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
    // A batch closes without asking; so does a close the user has already settled; declining the
    // save question keeps the window open.
    if (!FBatch && !FChangesSettled && !CheckSaveChanges()) {
        AEvent->ignore();
        return;
    }
    if (!FBatch) {
        // Preferences are written on every interactive close; a failure is shown, but the close
        // still goes ahead.
        const TResult saved = FPreferences->SavePreferences(SettingsFile());
        if (!saved)
            UserDialogs().Error(this, saved.ErrorText());
    }
    // Also called in batch mode, where FStorePlacement decides whether anything is written.
    SavePlacementNow();
    AEvent->accept();
}

void TfrmMain::SavePlacementNow()
{
    if (!FStorePlacement)
        return;
    // SavePlacement writes first; the file is then reloaded so the split sizes are added to what
    // it wrote instead of overwriting it.
    SavePlacement(*this, QStringLiteral("frmMain"), FormsFile());
    TIniFile forms;
    (void)forms.LoadIfPresent(FormsFile());
    const QString key = QStringLiteral("frmMain");
    // value(0) gives 0 when a splitter has no parts.
    forms.WriteInteger(key, QStringLiteral("NavigatorWidth"), FMainSplitter->sizes().value(0));
    forms.WriteInteger(key, QStringLiteral("SidePanelWidth"), FScriptSplitter->sizes().value(0));
    forms.WriteInteger(key, QStringLiteral("SectionListHeight"), FSideSplitter->sizes().value(0));
    // The [Code] page may never have been laid out: its list keeps its width until it is.
    if (const int width = FCodeSplitter->sizes().value(0); width > 0 && FCodeSplitter->isVisible())
        forms.WriteInteger(key, QStringLiteral("CodeListWidth"), width);
    (void)forms.Save(FormsFile());
}

void TfrmMain::SetSetupProgram(const QStringList &AFiles)
{
    // Only the first file counts; an empty list clears the name, which disables Run.
    FOutputExeFilename = AFiles.value(0);
}

void TfrmMain::GotoScriptPosition(int ALine, int AColumn)
{
    SelectPage(TPageTag::Script);
    if (FTabsMain->currentIndex() != 0)
        FTabsMain->setCurrentIndex(0); // shows the script's editor
    const int line = std::max(ALine - 1, 0);
    FSynEditInno->setCursorPosition(line, std::max(AColumn - 1, 0));
    // Puts the target five lines below the top of the view when there is room.
    FSynEditInno->setFirstVisibleLine(std::max(line - 5, 0));
    FSynEditInno->setFocus();
}

void TfrmMain::ShowStartupSection()
{
    for (TNavigatorPanel *panel : FNavigator->Panels()) {
        // Captions are compared trimmed and exactly; with no match, nothing is selected.
        if (panel->Caption().trimmed() == FPreferences->StartupSection) {
            SelectNavigatorPanel(panel);
            return;
        }
    }
}

void TfrmMain::UpdateCaption()
{
    // "untitled.iss" stands for a script not yet saved to a file.
    const QString name =
        FScript->Filename().isEmpty() ? QStringLiteral("untitled.iss") : FScript->Filename();
    // "[*]" is where Qt shows the changed mark (setWindowModified).
    setWindowTitle(QStringLiteral("Kestrin ") + GetAppVersionText() + QStringLiteral(" - ") + name +
                   QStringLiteral("[*]"));
}

void TfrmMain::UpdateStatusBar()
{
    // Cleared first, so the mark disappears when the script is no longer changed.
    FStatusPanels[1]->clear();
    if (FScript->Changed())
        FStatusPanels[1]->setText(QStringLiteral("已修改"));
    setWindowModified(FScript->Changed());
    FStatusPanels[3]->setText(EncodingText());
    // Tab 0 is the script and tabs 1 to Count() are the include files; only captions that differ
    // are rewritten.
    for (int i = 0; i < FTabsMain->count() && i <= FIncludes->Count(); ++i) {
        const QString caption = TabCaption(i);
        if (FTabsMain->tabText(i) != caption)
            FTabsMain->setTabText(i, caption);
    }
    if (QsciScintilla *editor = ActiveSynEdit()) {
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        // Both are shown 1-based; caret (0, 0) gives "1:   1", the constructor's starting text.
        FStatusPanels[0]->setText(QStringLiteral("%1:   %2").arg(line + 1).arg(column + 1));
    }
}

void TfrmMain::UpdateUndoRedoActions()
{
    QsciScintilla *editor = ActiveSynEdit();
    Action(QStringLiteral("actScriptUndo"))->setEnabled(editor && editor->isUndoAvailable());
    Action(QStringLiteral("actScriptRedo"))->setEnabled(editor && editor->isRedoAvailable());
}

void TfrmMain::UpdateActionStates()
{
    // Skipped while controls are being built or updated in bulk.
    if (FUpdating > 0)
        return;
    QsciScintilla *editor = ActiveSynEdit();
    TEntryListView *list = ActiveListView();
    // In an editor, selected text counts; on a list, a current row does.
    const bool hasSelection = editor ? editor->hasSelectedText() : list && list->CurrentRow() >= 0;
    const int tab = FTabsMain->currentIndex();
    // Tab index minus one indexes the include list; e.g. tab 2 is include 1.
    const bool includeChanged =
        tab > 0 && tab <= FIncludes->Count() && (*FIncludes)[tab - 1]->Changed();
    Action(QStringLiteral("actSave"))->setEnabled(FScript->Changed() || includeChanged);
    for (const char *name : {"actCut", "actCopy"})
        Action(QLatin1StringView(name))->setEnabled(hasSelection);
    Action(QStringLiteral("actPaste"))->setEnabled(FClipboardHasText);
    Action(QStringLiteral("actSelectAll"))->setEnabled(editor || (list && list->RowCount() > 0));
    // Only a known output name is checked here; RunSetup checks the file exists.
    Action(QStringLiteral("actRunSetup"))->setEnabled(!FOutputExeFilename.isEmpty());
    for (const char *name :
         {"actOpenIncludeFile", "actGotoLine", "actInsertGuid", "actCommentUnComment",
          "actScriptFind", "actScriptReplace", "actScriptFindNext"})
        Action(QLatin1StringView(name))->setEnabled(editor != nullptr);
    // Include files are opened from the script's own lines.
    if (FShownPage == TPageTag::Code)
        Action(QStringLiteral("actOpenIncludeFile"))->setEnabled(false);
    // These three commands work only on the [Code] page.
    for (const char *name : {"actBlockIndent", "actBlockUnindent", "actExpertMessageBox"})
        Action(QLatin1StringView(name))->setEnabled(FShownPage == TPageTag::Code);
    QAction *relative = Action(QStringLiteral("actUseRelativePaths"));
    // Relative paths need the script to exist as a file to be relative to.
    relative->setEnabled(QFileInfo(FScript->Filename()).isFile());
    relative->setChecked(FScript->UsesRelativePaths());
    // Entry commands first, then undo and redo, then the status bar, which also follows the
    // changed mark.
    UpdateEntryActionStates(list, hasSelection);
    UpdateUndoRedoActions();
    UpdateStatusBar();
}

void TfrmMain::BuildRecentMenu()
{
    FRecentMenu->clear();
    for (const QString &path : std::as_const(FPreferences->RecentFiles)) {
        // "&" would become an accelerator: the path is shown as it is.
        QString caption = path;
        // E.g. "A&B" becomes "A&&B", shown as "A&B" with no accelerator.
        caption.replace(QLatin1Char('&'), QLatin1StringView("&&"));
        QAction *item = FRecentMenu->addAction(caption);
        item->setStatusTip(path);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { OpenRecentScript(path); });
    }
}

void TfrmMain::OpenRecentScript(const QString &APath)
{
    // The save question comes even when the recent file turns out to be missing.
    if (!CheckSaveChanges())
        return;
    if (QFileInfo(APath).isFile()) {
        OpenScript(APath);
        return;
    }
    ScriptNotFound(APath);
}

void TfrmMain::ScriptNotFound(const QString &APath)
{
    UserDialogs().Error(this, QStringLiteral("无法加载项目...\r\n\r\n") + APath +
                                  QStringLiteral("\r\n\r\n文件未找到。"));
}

bool TfrmMain::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Only keys for this window's own editors go to EditorKeyPress, whose answer decides whether
    // the key is consumed; nothing goes there while FInEditorKey is set.
    if (AEvent->type() == QEvent::KeyPress && !FInEditorKey) {
        if (QsciScintilla *editor = OwnEditor(AObject))
            return EditorKeyPress(*editor, *static_cast<QKeyEvent *>(AEvent));
    }
    if ((AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove ||
         AEvent->type() == QEvent::Drop) &&
        DropEvent(AObject, AEvent))
        return true;
    if (FCodeEditor && AObject == FCodeEditor->viewport() &&
        (AEvent->type() == QEvent::MouseMove || AEvent->type() == QEvent::MouseButtonRelease) &&
        CodeViewportEvent(AEvent))
        return true;
    // Leaving the [Code] editor hands its pending edits to the document before anything else reads
    // it.
    if (AEvent->type() == QEvent::FocusOut && FCodeEditor && FCodeDirty &&
        (AObject == FCodeEditor || AObject == FCodeEditor->viewport()))
        FlushCodeEditor();
    if (AEvent->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(AEvent);
        // The wheel reaches the editor's viewport, a child of the editor.
        const bool ours = OwnEditor(AObject) || (AObject && OwnEditor(AObject->parent()));
        if (ours && (wheel->modifiers() & Qt::ControlModifier)) {
            // Any y delta that is not positive, including a purely horizontal turn, zooms out;
            // returning true stops the editor from scrolling.
            Zoom(wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    return QMainWindow::eventFilter(AObject, AEvent);
}

void TfrmMain::Zoom(int AStep)
{
    // E.g. 19 with +1 gives 20, 20 with +1 stays 20, and a step of 0 gives 9.
    FPreferences->FontSize =
        AStep == 0 ? DefaultZoomFontSize
                   : std::clamp(FPreferences->FontSize + AStep, MinZoomFontSize, MaxZoomFontSize);
    // Each zoom step is written to settings.ini at once.
    const TResult saved = FPreferences->SavePreferences(SettingsFile());
    Q_UNUSED(saved); // zooming goes on; the next save reports a broken settings.ini
    ApplyAllEditorSettings();
}

void TfrmMain::ApplyAllEditorSettings()
{
    // The script editor, then each open include editor, then the [Code] editor as the only one
    // with ACodeEditor true.
    ApplyEditorSettings(*FSynEditInno, false);
    for (int i = 0; i < FIncludes->Count(); ++i)
        ApplyEditorSettings(*(*FIncludes)[i]->SynEdit(), false);
    ApplyEditorSettings(*FCodeEditor, true);
}

void TfrmMain::LoadHighlighters()
{
    // The script colours come from one attribute file; the Pascal file fills both the main
    // highlighter's code part and the plain Pascal highlighter.
    const TResult inno =
        LoadAttributes(HighlightInnoFile(), FHighlighter->Script().GetAttributes());
    const TResult pascal = LoadAttributes(HighlightPasFile(), FHighlighter->Code().GetAttributes());
    const TResult plain =
        LoadAttributes(HighlightPasFile(), FPascalHighlighter->Code().GetAttributes());
    // A broken attribute file leaves the colours as they are, as a missing one does.
    Q_UNUSED(inno);
    Q_UNUSED(pascal);
    Q_UNUSED(plain);
    // The lexers re-read their styles so the loaded colours show; include editors are refreshed
    // only when their lexer is a TScriptLexerAdapter.
    FScriptLexer->RefreshStyles();
    FCodeLexer->RefreshStyles();
    for (int i = 0; i < FIncludes->Count(); ++i) {
        if (auto *lexer = qobject_cast<TScriptLexerAdapter *>((*FIncludes)[i]->SynEdit()->lexer()))
            lexer->RefreshStyles();
    }
}

void TfrmMain::Compile(bool ACloseOnComplete)
{
    // Flushed first, so the compile sees [Code] edits not yet in the document.
    FlushCodeEditor();
    ShowCompileProgress(*FScript, ACloseOnComplete, this, this, FBridgeCommand, nullptr);
    UpdateActionStates();
    // Refreshed after the compile, as SetSetupProgram may have changed the output file.
    RefreshPage(FShownPage);
}

void TfrmMain::RunSetup()
{
    // A name that is empty or no longer on disk gets only the message.
    if (!QFileInfo(FOutputExeFilename).isFile()) {
        UserDialogs().Inform(this, QStringLiteral("找不到下列安装文件...\r\n\r\n") +
                                       FOutputExeFilename +
                                       QStringLiteral("\r\n\r\n请预编译您的脚本。"));
        return;
    }
    // A setup program is a Windows program: it runs under Wine.
    if (FOutputExeFilename.endsWith(QLatin1StringView(".exe"), Qt::CaseInsensitive))
        QProcess::startDetached(
            QStringLiteral("wine"),
            {QStringLiteral("start"), QStringLiteral("/unix"), FOutputExeFilename});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(FOutputExeFilename));
}

} // namespace Kestrin
