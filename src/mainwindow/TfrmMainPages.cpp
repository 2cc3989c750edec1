// The main window's pages: the navigator, the page control, the script page and the lists.
#include "mainwindow/TfrmMain.h"

#include "environment/TInnoPreferences.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TEditorLoad.h"
#include "mainwindow/TEntryListModel.h"
#include "mainwindow/TEntryListView.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "model/TInnoScript.h"
#include "model/TScriptLoad.h"
#include "settings/SetupDirectives.h"
#include "widgets/Icons.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

// Only these pages' lists allow more than one selected row; the flag goes to the list view when
// its page is built.
bool MultiSelect(TPageTag ATag)
{
    switch (ATag) {
    case TPageTag::Files:
    case TPageTag::Icons:
    case TPageTag::Ini:
    case TPageTag::Registry:
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions:
        return true;
    default:
        return false;
    }
}

// One item of the page menu: a command, a separator (an empty name) or a submenu of commands.
// Commands the window does not have (yet) are left out, and so are separators they would
// leave doubled or at an end.
struct TMenuItem
{
    // The command's name. An empty name is a separator, and a submenu item also leaves it empty.
    const char *Action;
    // Non-null marks a submenu, whose caption this is and whose commands are listed in Children.
    const char16_t *Submenu = nullptr;
    QList<const char *> Children = {};
};

// Every page starts with the clipboard commands and Select All. Pages without a case of their own
// take their New commands, a separator, their Edit command and the shared tail from PageCommands.
// A page that has no command set gets only the common start.
QList<TMenuItem> PageMenuItems(TPageTag APage)
{
    QList<TMenuItem> items;
    const auto add = [&items](std::initializer_list<const char *> ANames) {
        for (const char *name : ANames)
            items.append({name});
    };
    // The shared tail: the Files page and the pages driven by PageCommands end with it.
    const auto tail = [&add] {
        add({"actDeleteItem", "", "actFindInScript", "", "actMoveUp", "actMoveDown"});
    };
    add({"actCut", "actCopy", "actPaste", "", "actSelectAll", ""});
    switch (APage) {
    case TPageTag::Script:
        add({"actGotoLine", "", "actInsertGuid", "", "actOpenIncludeFile", "", "actEditorOptions",
             "", "actScriptSyntaxHighlighting"});
        break;
    case TPageTag::Code:
        add({"actGotoLine", "", "actInsertGuid", ""});
        items.append({"", u"缩进...", {"actBlockIndent", "actBlockUnindent"}});
        items.append({"", u"代码专家...", {"actExpertMessageBox"}});
        add({"", "actCommentUnComment", "", "actEditorOptions", "", "actCodeSyntaxHighlighting"});
        break;
    case TPageTag::Files:
        add({"actAddFiles", "actAddMultipleFiles", ""});
        items.append({"", u"转换文件路径...", {"actConvertToRelative", "actConvertToAbsolute"}});
        add({"", "actCreateDirectory", "", "actEditFiles"});
        tail();
        add({"", "actOpenFileSourceFiler", "", "actVerifyFiles"});
        break;
    default:
        if (const TPageCommands *commands = PageCommands(APage)) {
            for (const TNewCommand &command : commands->New)
                add({command.Name});
            add({"", commands->Edit});
            tail();
        }
        break;
    }
    return items;
}

// A pending separator is placed only before the next item that is actually added, and only if the
// menu already has actions. This drops separators at the start, at the end and in pairs. Example:
// "actCut", "", "actX", with actX missing, gives a menu holding only actCut.
template <typename TLookup>
void AddMenuItems(QMenu &AMenu, const QList<TMenuItem> &AItems, TLookup AAction)
{
    bool separator = false;
    const auto place = [&] {
        if (separator && !AMenu.actions().isEmpty())
            AMenu.addSeparator();
        separator = false;
    };
    for (const TMenuItem &item : AItems) {
        if (item.Submenu) {
            QList<QAction *> children;
            for (const char *name : item.Children) {
                if (QAction *action = AAction(name))
                    children.append(action);
            }
            // A submenu with none of its commands available is skipped, and any pending separator
            // stays pending.
            if (children.isEmpty())
                continue;
            place();
            // The submenu is a child of AMenu; RebuildDynamicMenu deletes these children before it
            // refills the menu.
            auto *submenu = new QMenu(QString::fromUtf16(item.Submenu), &AMenu);
            submenu->addActions(children);
            AMenu.addMenu(submenu);
        } else if (!*item.Action) {
            separator = true;
        } else if (QAction *action = AAction(item.Action)) {
            place();
            AMenu.addAction(action);
        }
    }
}

// A link label underlined while the mouse is over it.
class TLinkLabel : public QLabel
{
public:
    // Dark blue text with a pointing-hand cursor. Any mouse release opens the website through the
    // desktop's default handler.
    TLinkLabel(const QString &AText, QWidget *AParent)
        : QLabel(AText, AParent)
    {
        setCursor(Qt::PointingHandCursor);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 160));
        setPalette(palette);
    }

protected:
    void enterEvent(QEnterEvent *AEvent) override
    {
        SetUnderline(true);
        QLabel::enterEvent(AEvent);
    }
    void leaveEvent(QEvent *AEvent) override
    {
        SetUnderline(false);
        QLabel::leaveEvent(AEvent);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        QDesktopServices::openUrl(QUrl(QStringLiteral(KESTRIN_WEBSITE)));
    }

private:
    void SetUnderline(bool AOn)
    {
        QFont font = this->font();
        font.setUnderline(AOn);
        setFont(font);
    }
};

} // namespace

void TfrmMain::ConnectScript()
{
    // Any change the document reports makes the editor count as out of step, so the next
    // ReloadScriptEditor compares the two again.
    FScript->SetOnChange([this](TInnoScript *) { FEditorInStep = false; });
    // Every change of the lines passes here, whichever way it was made, before the document
    // hears of it. During a load the count moves on the thread that links the entries, while
    // this thread only reads the lines' text.
    TLineList &lines = FScript->Script();
    // The lines' existing handler is kept and called after the version is raised.
    lines.OnChange = [this, document = std::move(lines.OnChange)] {
        ++FLinesVersion;
        if (document)
            document();
    };
    // Raised once more for the new document, so that no list's ReadAt can match it and every list
    // refills from it.
    ++FLinesVersion;
}

// Each navigator page gets a holder with its title bar in FPages. Only the script and code pages
// get their content here; ShowPage adds a list page's content on first show.
void TfrmMain::CreatePages()
{
    FNavigator = new TNavigator(this);
    connect(FNavigator, &TNavigator::PanelClicked, this, &TfrmMain::SelectNavigatorPanel);

    FPageControl = new QStackedWidget(this);
    for (const TPageInfo &page : NavigatorPages()) {
        auto *holder = new QWidget(FPageControl);
        holder->setObjectName(QStringLiteral("page%1").arg(int(page.Tag)));
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(CreateTitleBar(page));
        // A list page gets its list when it is first shown: most runs never show most pages.
        if (page.Tag == TPageTag::Script)
            layout->addWidget(CreateScriptPage(), 1);
        else if (page.Tag == TPageTag::Code)
            layout->addWidget(CreateCodePage(), 1);
        FPageControl->addWidget(holder);
        FPages.insert(page.Tag, holder);
    }

    FMainSplitter = new QSplitter(Qt::Horizontal, this);
    FMainSplitter->addWidget(FNavigator);
    FMainSplitter->addWidget(FPageControl);
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setSizes({170, 830});
    FMainSplitter->setChildrenCollapsible(false);
    setCentralWidget(FMainSplitter);
    FNavigator->Select(FNavigator->Panels().constFirst());
}

// A white bar with the bold page title, 3 points larger than the default, and the website link and
// picture on the right. The picture runs the actVisitWebsite command, while the label opens the
// site itself.
QWidget *TfrmMain::CreateTitleBar(const TPageInfo &AInfo)
{
    auto *bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(palette);
    auto *title = new QLabel(AInfo.Title, bar);
    title->setObjectName(QStringLiteral("PageTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    title->setFont(font);
    auto *picture = new QToolButton(bar);
    picture->setIcon(AppIcon("kestrin"));
    picture->setIconSize(QSize(28, 28));
    picture->setAutoRaise(true);
    picture->setToolTip(QStringLiteral(KESTRIN_WEBSITE));
    connect(picture, &QToolButton::clicked, this,
            [this] { Action(QStringLiteral("actVisitWebsite"))->trigger(); });
    auto *link = new TLinkLabel(QStringLiteral(KESTRIN_WEBSITE_NAME), bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(link);
    layout->addWidget(picture);
    return bar;
}

// Builds the include menu and toolbar, the section and function lists, the script editor, the
// editor stack and the tab bar.
QWidget *TfrmMain::CreateScriptPage()
{
    auto *page = new QWidget(this);
    auto *toolbar = new QToolBar(page);
    toolbar->setIconSize(QSize(18, 18));
    FIncludesButton = new QToolButton(toolbar);
    FIncludesButton->setText(QStringLiteral("# includes"));
    FIncludesButton->setIcon(AppIcon("includes"));
    FIncludesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FIncludesButton->setPopupMode(QToolButton::InstantPopup);
    FIncludeMenu = new QMenu(FIncludesButton);
    // The include menu is filled anew each time it is about to show.
    connect(FIncludeMenu, &QMenu::aboutToShow, this, &TfrmMain::BuildIncludeMenu);
    FIncludesButton->setMenu(FIncludeMenu);
    toolbar->addWidget(FIncludesButton);
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actScriptUndo")));
    toolbar->addAction(Action(QStringLiteral("actScriptRedo")));
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actCut")));
    toolbar->addAction(Action(QStringLiteral("actCopy")));
    toolbar->addAction(Action(QStringLiteral("actPaste")));
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actScriptFind")));

    FListInnoSections = new QListWidget(page);
    FListInnoCodeFunctions = new QListWidget(page);
    FSideSplitter = new QSplitter(Qt::Vertical, page);
    FSideSplitter->addWidget(FListInnoSections);
    FSideSplitter->addWidget(FListInnoCodeFunctions);
    FSideSplitter->setSizes({173, 400});

    FSynEditInno = new QsciScintilla(page);
    FSynEditInno->setObjectName(QStringLiteral("SynEditInno"));
    if (FPreload) {
        // Once the preload's thread has the lines, it and this thread, when free, share the
        // pieces of the editor's fill and the entry lists. The room is the file's size: a UTF-8
        // script, the usual kind, takes in the editor what it takes on disk.
        auto load =
            std::make_shared<TEditorLoad>(*FSynEditInno, QFileInfo(FPreload->FileName()).size());
        // ShareAfterRead is given the two pieces of work: preparing the fill from the read lines,
        // and filling one piece.
        const bool taken = FPreload->ShareAfterRead(
            [load](const TLineList &ALines, const QByteArray &AUtf8CrLf) {
                load->Prepare(ALines, AUtf8CrLf);
            },
            [load] { return load->FillPiece(); });
        // Kept for LoadScript to attach only if the preload took the share; otherwise the fill
        // object is dropped here.
        if (taken)
            FEditorLoad = std::move(load);
    }
    FScriptLexer = new TScriptLexerAdapter(*FHighlighter, this);
    FSynEditInno->setUtf8(true);
    FSynEditInno->setEolMode(QsciScintilla::EolWindows);
    FSynEditInno->setLexer(FScriptLexer);
    // Each Scintilla change reaches ScriptEditorModified with its position, modification flags and
    // count of added lines.
    connect(FSynEditInno,
            QOverload<int, int, const char *, int, int, int, int, int, int, int>::of(
                &QsciScintillaBase::SCN_MODIFIED),
            this,
            [this](int APosition, int AModification, const char *, int, int ALinesAdded, int, int,
                   int, int, int) { ScriptEditorModified(APosition, AModification, ALinesAdded); });
    AttachEditor(*FSynEditInno);
    // Undoing back to the saved text is no change (Scintilla's save point). Leaving it needs
    // no handler: the edit itself changes the document.
    connect(FSynEditInno, &QsciScintilla::modificationChanged, this, [this](bool AModified) {
        // The flag is cleared only on a return to the save point, outside updates, with the editor
        // in step with the document, and only while the script is marked changed.
        if (AModified || FUpdating > 0 || !FEditorInStep || !FScript->Changed())
            return;
        FScript->SetChanged(false);
        UpdateActionStates();
    });
    connect(FListInnoSections, &QListWidget::itemClicked, this, &TfrmMain::SectionListClicked);
    connect(FListInnoCodeFunctions, &QListWidget::itemClicked, this,
            &TfrmMain::FunctionListClicked);

    auto *stack = new QStackedWidget(page);
    stack->addWidget(FSynEditInno);
    FEditorArea = stack;
    FTabsMain = new QTabBar(page);
    FTabsMain->setTabsClosable(true);
    FTabsMain->setExpanding(false);
    FTabsMain->setDocumentMode(true);
    connect(FTabsMain, &QTabBar::currentChanged, this, &TfrmMain::TabSelected);
    connect(FTabsMain, &QTabBar::tabCloseRequested, this, [this](int AIndex) {
        // The tab bar must not lose a tab under its own signal.
        Post([this, AIndex] { TabCloseRequested(AIndex); });
    });
    // The stack and the tab bar share a vertical layout, which ApplyTabPosition reorders.
    auto *editors = new QWidget(page);
    auto *editorsLayout = new QVBoxLayout(editors);
    editorsLayout->setContentsMargins(0, 0, 0, 0);
    editorsLayout->setSpacing(0);
    editorsLayout->addWidget(stack, 1);
    editorsLayout->addWidget(FTabsMain);

    FScriptSplitter = new QSplitter(Qt::Horizontal, page);
    FScriptSplitter->addWidget(FSideSplitter);
    FScriptSplitter->addWidget(editors);
    FScriptSplitter->setStretchFactor(1, 1);
    FScriptSplitter->setSizes({138, 700});

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(FScriptSplitter, 1);
    // Builds the first tabs and selects the script's tab.
    RebuildTabs(-1);
    return page;
}

QWidget *TfrmMain::CreateListPage(TPageTag ATag)
{
    auto *page = new QWidget(this);
    // The model is created with page as its parent; release() leaves its deletion to that parent.
    TEntryListModel *model = TEntryListModel::Create(ATag, *FScript, page).release();
    auto *list = new TEntryListView(model, MultiSelect(ATag), page);
    list->setObjectName(QStringLiteral("list%1").arg(int(ATag)));
    // Clicking a header sorts nothing; only these two lists take the click at all.
    list->horizontalHeader()->setSectionsClickable(ATag == TPageTag::Files ||
                                                   ATag == TPageTag::Icons);
    list->SetFontSize(FPreferences->ListViewFontSize);
    connect(list, &TEntryListView::MousePressed, this,
            [this, list](const QPoint &APoint) { ListMouseDown(*list, APoint); });
    connect(list, &TEntryListView::Clicked, this, [this, list] { ListClick(*list); });
    connect(list, &TEntryListView::DoubleClicked, this, [this, ATag] { EditEntries(ATag); });
    // Keys move the selection too.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateActionStates(); });
    // The CustomMessages list gets no context menu.
    if (ATag != TPageTag::CustomMessages) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &APos) {
            UpdateActionStates();
            FEntryPopup->exec(list->viewport()->mapToGlobal(APos));
        });
    }

    auto *toolbar = new QToolBar(page);
    toolbar->setIconSize(QSize(18, 18));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const TPageCommands &commands = *PageCommands(ATag);
    // The first of the page's New commands is the button's default action.
    if (ATag == TPageTag::InstallActions || ATag == TPageTag::UninstallActions) {
        // One New button: the run variant, with both variants on its drop-down.
        auto *button = new QToolButton(toolbar);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto *variants = new QMenu(button);
        for (const TNewCommand &command : commands.New)
            variants->addAction(Action(QLatin1StringView(command.Name)));
        button->setMenu(variants);
        button->setDefaultAction(Action(QLatin1StringView(commands.New.constFirst().Name)));
        toolbar->addWidget(button);
    } else {
        for (const TNewCommand &command : commands.New)
            toolbar->addAction(Action(QLatin1StringView(command.Name)));
    }
    if (ATag == TPageTag::Ini) {
        // The Ini page gets the import command only when the window has it.
        if (QAction *import = Action(QStringLiteral("actImportIniFromFile")))
            toolbar->addAction(import);
    }
    toolbar->addAction(Action(QLatin1StringView(commands.Edit)));
    toolbar->addAction(Action(QStringLiteral("actDeleteItem")));
    toolbar->addSeparator();
    for (const char *name : {"actCut", "actCopy", "actPaste"})
        toolbar->addAction(Action(QLatin1StringView(name)));
    toolbar->addSeparator();
    toolbar->addAction(Action(QStringLiteral("actMoveUp")));
    toolbar->addAction(Action(QStringLiteral("actMoveDown")));

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(list, 1);
    // Once any list page exists, LoadScript no longer adopts the preload.
    FLists.insert(ATag, list);
    return page;
}

// Null on the script and code pages and on list pages not shown yet.
TEntryListView *TfrmMain::ActiveListView() const
{
    return FLists.value(FShownPage);
}

void TfrmMain::ApplyListFontSize()
{
    // Only lists already built are updated; a later list takes the size when its page is created.
    for (TEntryListView *list : std::as_const(FLists))
        list->SetFontSize(FPreferences->ListViewFontSize);
}

// Skips the refill while ReadAt matches FLinesVersion. Other pages refill with painting paused and
// go back to the old current row. The Files list keeps its top row, and keeps its selection while
// the row count stays the same. Example: with 500 rows and rows 10–12 selected, an edit keeps them
// selected, but a deletion leaving 499 restores the current row instead.
void TfrmMain::FillList(TEntryListView &AList)
{
    TEntryListModel &model = *AList.EntryModel();
    // Lines unchanged since the last reading would be read into the same rows: the rows and
    // their selection stay. A script of tens of thousands of files is then shown at once.
    if (model.ReadAt() == FLinesVersion) {
        UpdateActionStates();
        return;
    }
    const int old = AList.CurrentRow();
    if (AList.Page() != TPageTag::Files) {
        AList.setUpdatesEnabled(false);
        model.Refill();
        model.SetReadAt(FLinesVersion);
        AList.setUpdatesEnabled(true);
        RestoreItemIndex(AList, old);
        UpdateActionStates();
        return;
    }
    // The Files list comes back where it was: the same top row, and while the number of rows
    // stays the same (an edit, a move) the same selection.
    const int top = std::max(AList.TopRow(), 0);
    const int rows = AList.RowCount();
    const QList<int> selection = AList.SelectedRows();
    model.Refill();
    model.SetReadAt(FLinesVersion);
    if (AList.RowCount() == rows)
        AList.SelectRows(selection);
    else
        RestoreItemIndex(AList, old);
    AList.ScrollToTop(top);
    UpdateActionStates();
}

// One command per settings page, in both the toolbar button's drop-down and the Project menu's
// submenu. The caption passed on is always the page's own, even where the drop-down shows another
// text.
void TfrmMain::CreateSettingsCommands(QMenu &AProject, QToolBar &AToolBar)
{
    const auto fill = [this](QMenu &AMenu, bool ADropDown) {
        for (const TSettingsPage &page : SettingsPages()) {
            const QString caption = page.Caption.toString();
            // The toolbar's drop-down names the disk spanning page by what it makes.
            const QString text = ADropDown && caption == QStringLiteral("磁盘延伸")
                                     ? QStringLiteral("磁盘生成")
                                     : caption;
            connect(AMenu.addAction(text), &QAction::triggered, this,
                    [this, caption] { ShowSetupSettings(caption); });
        }
    };
    auto *button = new QToolButton(&AToolBar);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *dropDown = new QMenu(button);
    fill(*dropDown, true);
    button->setMenu(dropDown);
    button->setDefaultAction(Action(QStringLiteral("actSettings")));
    AToolBar.addSeparator();
    AToolBar.addWidget(button);

    AProject.addSeparator();
    QMenu *setup = AProject.addMenu(QStringLiteral("安装选项..."));
    fill(*setup, false);
    QAction *logFile = AProject.addAction(QStringLiteral("日志文件"));
    connect(logFile, &QAction::triggered, this,
            [this] { ShowSetupSettings(QStringLiteral("日志文件")); });
    // The Project menu's settings submenu and its log file command are kept together here.
    FSettingsCommands = {setup->menuAction(), logFile};
}

void TfrmMain::SetSettingsLauncher(TSettingsLauncher ALauncher)
{
    FSettingsLauncher = ALauncher;
    // The action states are refreshed as soon as the launcher changes.
    UpdateActionStates();
}

void TfrmMain::ShowSetupSettings(const QString &ACaption)
{
    // Without a launcher the command does nothing.
    if (!FSettingsLauncher)
        return;
    const auto body = [this](QStringView ASection) {
        TNumberedLines lines;
        FScript->SectionStrings(ASection, lines);
        QList<QString> texts;
        texts.reserve(lines.size());
        for (const TNumberedLine &line : std::as_const(lines))
            texts.append(line.Text);
        return texts;
    };
    QList<QString> setup = body(u"[setup]");
    QList<QString> settings = body(u"[kestrin_settings]");
    // Only a result of 1 writes back; any other result leaves both sections untouched.
    if (FSettingsLauncher(setup, settings, ACaption, this) != 1)
        return;
    // Both bodies lose their blank lines before they replace the sections, and the page is then
    // refreshed.
    RemoveBlankLines(setup, false);
    RemoveBlankLines(settings, false);
    FScript->ReplaceSection(QStringLiteral("[Setup]"), setup);
    FScript->ReplaceSection(QStringLiteral("[Kestrin_Settings]"), settings);
    RefreshPage(FShownPage);
}

void TfrmMain::SelectNavigatorPanel(TNavigatorPanel *APanel)
{
    // Pending [Code] edits reach the document before any page changes.
    FlushCodeEditor();
    FNavigator->Select(APanel);
    ShowPage(APanel->Info().Tag);
}

// A tag that no navigator panel shows changes nothing.
void TfrmMain::SelectPage(TPageTag ATag)
{
    for (TNavigatorPanel *panel : FNavigator->Panels()) {
        if (panel->Info().Tag == ATag) {
            SelectNavigatorPanel(panel);
            return;
        }
    }
}

void TfrmMain::ShowPage(TPageTag APage)
{
    if (FShownPage == TPageTag::Code && APage != TPageTag::Code)
        FlushCodeEditor();
    // Taken after the code flush, so flushed edits count. It is restored at the end, so copying
    // the editor text back and refreshing leave the flag as it was.
    const bool changed = FScript->Changed();
    // Leaving the script page: the text goes back to the document if it is not there already.
    if (FShownPage == TPageTag::Script && APage != TPageTag::Script && !FEditorInStep &&
        !TEditorLineSync::InStep(*FSynEditInno, FScript->Script())) {
        TEditorLineSync::AssignAll(*FSynEditInno, FScript->Script());
    }
    FShownPage = APage;
    QWidget *page = FPages.value(APage);
    // A list page gets its list the first time it is shown.
    if (APage != TPageTag::Script && APage != TPageTag::Code && !FLists.contains(APage))
        static_cast<QVBoxLayout *>(page->layout())->addWidget(CreateListPage(APage), 1);
    FPageControl->setCurrentWidget(page);
    RefreshPage(APage);
    UpdateUndoRedoActions();
    FScript->SetChanged(changed);
    if (APage == TPageTag::Script || APage == TPageTag::Code) {
        // Focus is set later, and only if the active editor is still visible then.
        Post([this] {
            if (QsciScintilla *editor = ActiveSynEdit(); editor && editor->isVisible())
                editor->setFocus();
        });
    }
    if (APage == TPageTag::Code)
        FRebuildFunctions = true;
}

void TfrmMain::RefreshPage(TPageTag APage)
{
    UpdateCaption();
    // Kept so that reloading an editor or refilling a list does not leave the script marked
    // changed.
    const bool changed = FScript->Changed();
    TEntryListView *list = FLists.value(APage);
    if (APage == TPageTag::Script) {
        ReloadScriptEditor();
    } else if (APage == TPageTag::Code) {
        // Edits not yet in the document are its newest text: they go there first.
        if (FCodeDirty)
            FlushCodeEditor();
        ReloadCodeEditor();
    } else if (list) {
        FillList(*list);
    }
    Post([this] { UpdateActionStates(); });
    Post([this] { RebuildDynamicMenu(); });
    FScript->SetChanged(changed);
    // The script page, when the user turns to it, starts just above the page's first entry
    // (on the Files page its first file).
    if (list && list->RowCount() > 0) {
        const TEntryListModel &model = *list->EntryModel();
        // On the Files page the start is the first row of the last section; a negative row is
        // taken as 0.
        const int first = APage == TPageTag::Files ? std::max(model.FirstRowOfLastSection(), 0) : 0;
        if (const TInnoSectionListItem *entry = model.Entry(first)) {
            const int line = FScript->LineFromScriptObj(entry);
            if (line >= 0) {
                FSynEditInno->setCursorPosition(std::max(line - 1, 0), 0);
                FSynEditInno->setFirstVisibleLine(std::max(line - 4, 0));
            }
        }
    }
}

// The code page gives the code editor and the other list pages give null. The script page gives
// the editor of the current tab: an include's editor, or the script's own.
QsciScintilla *TfrmMain::ActiveSynEdit() const
{
    if (FShownPage == TPageTag::Code)
        return FCodeEditor;
    if (FShownPage != TPageTag::Script)
        return nullptr;
    const int tab = FTabsMain->currentIndex();
    if (tab > 0 && tab <= FIncludes->Count())
        return (*FIncludes)[tab - 1]->SynEdit();
    return FSynEditInno;
}

// Keeps the caret and top line. The editor is reloaded only when neither the flag nor a comparison
// finds it in step, and afterwards it counts as in step.
void TfrmMain::ReloadScriptEditor()
{
    // The update bracket makes ScriptEditorModified ignore the reload, so it is not written back
    // into the document.
    BeginUpdating();
    int line = 0;
    int column = 0;
    FSynEditInno->getCursorPosition(&line, &column);
    const int top = FSynEditInno->firstVisibleLine();
    if (!FEditorInStep && !TEditorLineSync::InStep(*FSynEditInno, FScript->Script())) {
        // Loading is not an edit the user could undo.
        TEditorLineSync::LoadEditor(*FSynEditInno, FScript->Script());
        FRebuildFunctions = true;
        FRebuildSections = true;
    }
    FEditorInStep = true;
    FSynEditInno->setCursorPosition(line, column);
    FSynEditInno->setFirstVisibleLine(top);
    UpdateUndoRedoActions();
    EndUpdating();
}

void TfrmMain::ScriptEditorModified(int APosition, int AModification, int ALinesAdded)
{
    // Only inserted or deleted text is carried into the document; other notices are ignored.
    if (!(AModification &
          (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    // Changes made while the window itself updates the editor are ignored.
    if (FUpdating > 0)
        return;
    TInnoScript &script = *FScript;
    // One edit, one change: the document hears of it once, not once per line touched.
    script.SetUpdating(true);
    TEditorLineSync::ApplyEdit(*FSynEditInno, script.Script(), APosition, ALinesAdded);
    script.SetUpdating(false);
    // The document was just updated from the editor, so the two are in step.
    FEditorInStep = true;
    script.SetChanged(true);
    UpdateActionStates();
    FRebuildSections = true;
    FRebuildFunctions = true;
    // The caret moves after the text has changed.
    Post([this] { UpdateStatusBar(); });
}

// Both the page menu and the entry popup are refilled from the same items for the shown page. The
// page menu also takes the page's caption as its title.
void TfrmMain::RebuildDynamicMenu()
{
    FPageMenu->setTitle(PageInfo(FShownPage).PageCaption);
    for (QMenu *menu : {FPageMenu, FEntryPopup}) {
        // Submenus are the menu's children and outlive clear().
        for (QMenu *submenu : menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            submenu->deleteLater();
        menu->clear();
        AddMenuItems(*menu, PageMenuItems(FShownPage),
                     [this](const char *AName) { return Action(QLatin1StringView(AName)); });
    }
}

} // namespace Kestrin
