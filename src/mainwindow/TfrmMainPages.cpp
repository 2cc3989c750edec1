// The main window's pages: the navigator, the page control, the script page and the lists.
#include "mainwindow/TfrmMain.h"

#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "model/TInnoScript.h"
#include "widgets/Icons.h"

#include <Qsci/qsciscintilla.h>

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
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

struct TColumn
{
    const char16_t *Caption;
    int Width;
};

QList<TColumn> ListColumns(TPageTag ATag)
{
    const QList<TColumn> actions = {
        {u"文件名", 200}, {u"操作", 81}, {u"参数", 150}, {u"工作目录", 100}, {u"标志", 150}};
    const QList<TColumn> messages = {{u"名称", 100}, {u"语言", 120}, {u"消息", 300}};
    const QList<TColumn> compileActions = {{u"名称", 150}, {u"参数", 200}, {u"标志", 200}};
    switch (ATag) {
    case TPageTag::Files:
        return {{u"源文件名", 140}, {u"目标文件名", 140}, {u"文件类型", 120},
                {u"源文件夹", 200}, {u"目标文件夹", 120}, {u"标志", 300}};
    case TPageTag::Icons:
        return {{u"Name", 200}, {u"文件名", 150}, {u"工作目录", 150}, {u"标志", 300}};
    case TPageTag::Ini:
        return {{u"文件名", 150}, {u"区段", 130}, {u"键", 120}, {u"值", 130}, {u"标志", 300}};
    case TPageTag::Registry:
        return {{u"根键", 100}, {u"子键", 250},   {u"值类型", 100},
                {u"值名", 100}, {u"值数据", 100}, {u"标志", 300}};
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions:
        return actions;
    case TPageTag::Messages:
    case TPageTag::CustomMessages:
        return messages;
    case TPageTag::Types:
        return {{u"名称", 175}, {u"描述", 300}, {u"标志", 150}};
    case TPageTag::Components:
        return {{u"名称", 150}, {u"描述", 175}, {u"空间需求", 130}, {u"类型", 150}, {u"标志", 200}};
    case TPageTag::Tasks:
        return {{u"名称", 150}, {u"描述", 175}, {u"组描述", 130}, {u"标志", 150}, {u"组件", 200}};
    case TPageTag::Languages:
        return {{u"名称", 150},
                {u"消息文件", 150},
                {u"许可文件", 150},
                {u"Inno 之前文件", 150},
                {u"Inno 之后文件", 150}};
    case TPageTag::PreCompile:
    case TPageTag::PostCompile:
        return compileActions;
    default:
        return {};
    }
}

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

// A link label underlined while the mouse is over it.
class TLinkLabel : public QLabel
{
public:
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
            layout->addWidget(new QWidget(holder), 1); // the [Code] editor comes with its commands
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
    FScriptLexer = new TScriptLexerAdapter(*FHighlighter, this);
    FSynEditInno->setUtf8(true);
    FSynEditInno->setEolMode(QsciScintilla::EolWindows);
    FSynEditInno->setLexer(FScriptLexer);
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
    RebuildTabs(-1);
    return page;
}

QWidget *TfrmMain::CreateListPage(TPageTag ATag)
{
    auto *list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("list%1").arg(int(ATag)));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(MultiSelect(ATag) ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
    const QList<TColumn> columns = ListColumns(ATag);
    QStringList captions{QString()};
    for (const TColumn &column : columns)
        captions.append(QString::fromUtf16(column.Caption));
    list->setHeaderLabels(captions);
    list->setColumnWidth(0, 24);
    for (qsizetype i = 0; i < columns.size(); ++i)
        list->setColumnWidth(int(i + 1), columns[i].Width);
    list->header()->setSectionsClickable(ATag == TPageTag::Files || ATag == TPageTag::Icons);
    FLists.insert(ATag, list);
    return list;
}

void TfrmMain::SelectNavigatorPanel(TNavigatorPanel *APanel)
{
    FNavigator->Select(APanel);
    ShowPage(APanel->Info().Tag);
}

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
    const bool changed = FScript->Changed();
    // Leaving the script page: the text goes back to the document if it is not there already.
    if (FShownPage == TPageTag::Script && APage != TPageTag::Script && !FEditorInStep &&
        !TEditorLineSync::InStep(*FSynEditInno, FScript->Script())) {
        TEditorLineSync::AssignAll(*FSynEditInno, FScript->Script());
    }
    FShownPage = APage;
    QWidget *page = FPages.value(APage);
    if (APage != TPageTag::Script && APage != TPageTag::Code && !FLists.contains(APage))
        static_cast<QVBoxLayout *>(page->layout())->addWidget(CreateListPage(APage), 1);
    FPageControl->setCurrentWidget(page);
    RefreshPage(APage);
    UpdateUndoRedoActions();
    FScript->SetChanged(changed);
    if (APage == TPageTag::Script) {
        Post([this] {
            if (QsciScintilla *editor = ActiveSynEdit(); editor && editor->isVisible())
                editor->setFocus();
        });
    }
}

void TfrmMain::RefreshPage(TPageTag APage)
{
    UpdateCaption();
    const bool changed = FScript->Changed();
    if (APage == TPageTag::Script)
        ReloadScriptEditor();
    Post([this] { UpdateActionStates(); });
    Post([this] { RebuildDynamicMenu(); });
    FScript->SetChanged(changed);
}

QsciScintilla *TfrmMain::ActiveSynEdit() const
{
    if (FShownPage != TPageTag::Script)
        return nullptr;
    const int tab = FTabsMain->currentIndex();
    if (tab > 0 && tab <= FIncludes->Count())
        return (*FIncludes)[tab - 1]->SynEdit();
    return FSynEditInno;
}

void TfrmMain::ReloadScriptEditor()
{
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
    if (!(AModification &
          (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    if (FUpdating > 0)
        return;
    TInnoScript &script = *FScript;
    // One edit, one change: the document hears of it once, not once per line touched.
    script.SetUpdating(true);
    TEditorLineSync::ApplyEdit(*FSynEditInno, script.Script(), APosition, ALinesAdded);
    script.SetUpdating(false);
    FEditorInStep = true;
    script.SetChanged(true);
    UpdateActionStates();
    QAction *relative = Action(QStringLiteral("actUseRelativePaths"));
    if (relative)
        relative->setChecked(script.ScriptValue(u"userelativepaths").trimmed().toLower() ==
                             QLatin1StringView("true"));
    FRebuildSections = true;
    FRebuildFunctions = true;
    // The caret moves after the text has changed.
    Post([this] { UpdateStatusBar(); });
}

void TfrmMain::RebuildDynamicMenu()
{
    FPageMenu->setTitle(PageInfo(FShownPage).PageCaption);
    FPageMenu->clear();
    FEntryPopup->clear();
    for (QMenu *menu : {FPageMenu, FEntryPopup}) {
        menu->addAction(Action(QStringLiteral("actCut")));
        menu->addAction(Action(QStringLiteral("actCopy")));
        menu->addAction(Action(QStringLiteral("actPaste")));
        menu->addSeparator();
        menu->addAction(Action(QStringLiteral("actSelectAll")));
        if (FShownPage == TPageTag::Script) {
            for (const char *name : {"actGotoLine", "actInsertGuid", "actOpenIncludeFile"}) {
                menu->addSeparator();
                menu->addAction(Action(QLatin1StringView(name)));
            }
        }
    }
}

} // namespace Kestrin
