// The commands of the entry lists: new and edit through the entry dialogs, delete, cut, copy,
// paste, select all, move up and down, and locating an entry in the script text.
#include "mainwindow/TfrmMain.h"

#include "editors/TfrmBaseCompileAction.h"
#include "editors/TfrmBaseDeleteActionEdit.h"
#include "editors/TfrmBaseRunActionEdit.h"
#include "editors/TfrmComponentDetails.h"
#include "editors/TfrmCustomMessageDetails.h"
#include "editors/TfrmDirectoryEdit.h"
#include "editors/TfrmFileEdit.h"
#include "editors/TfrmIconDetails.h"
#include "editors/TfrmIniEdit.h"
#include "editors/TfrmLanguageEdit.h"
#include "editors/TfrmMessageDetails.h"
#include "editors/TfrmRegistryEdit.h"
#include "editors/TfrmTaskDetails.h"
#include "editors/TfrmTypeDetails.h"
#include "environment/TInnoPreferences.h"
#include "mainwindow/TEntryListModel.h"
#include "mainwindow/TEntryListView.h"
#include "model/TClipboardText.h"
#include "model/TInnoScript.h"
#include "settings/TfrmSettings.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTabBar>

#include <memory>
#include <typeinfo>
#include <vector>

namespace Kestrin {

// Maps each dialog kind to the function that opens its editing dialog. CreateEntryActions fills
// FLaunchers with these, one per index below EntryDialogCount, and SetEntryLauncher can replace
// any of them later. A null launcher turns off the page's new command and makes NewEntries and
// EditEntries return without doing anything.
TEntryLauncher DefaultEntryLauncher(TEntryDialog ADialog)
{
    switch (ADialog) {
    case TEntryDialog::Files:
        return EditFileEntries;
    case TEntryDialog::Dirs:
        return EditDirEntries;
    case TEntryDialog::Icons:
        return EditIconEntries;
    case TEntryDialog::Ini:
        return EditIniEntries;
    case TEntryDialog::Registry:
        return EditRegistryEntries;
    case TEntryDialog::InstallRun:
        return EditInstallRunActions;
    case TEntryDialog::InstallDelete:
        return EditInstallDeleteActions;
    case TEntryDialog::UninstallRun:
        return EditUninstallRunActions;
    case TEntryDialog::UninstallDelete:
        return EditUninstallDeleteActions;
    // The message dialogs edit exactly one entry, which the list hands them.
    case TEntryDialog::Messages:
        // AList.value(0) yields a null pointer instead of failing when the list is empty.
        // NewEntries always passes one new message, and EditEntries cuts its selection down to the
        // first entry.
        return [](QList<TInnoSectionListItem *> &AList, QWidget *AParent) {
            return EditStandardMessage(static_cast<TInnoScriptMessage *>(AList.value(0)), AParent);
        };
    case TEntryDialog::CustomMessages:
        return [](QList<TInnoSectionListItem *> &AList, QWidget *AParent) {
            return EditCustomMessage(static_cast<TInnoScriptMessage *>(AList.value(0)), AParent);
        };
    case TEntryDialog::Types:
        return EditTypes;
    case TEntryDialog::Components:
        return EditComponents;
    case TEntryDialog::Tasks:
        return EditTasks;
    case TEntryDialog::Languages:
        return EditLanguages;
    case TEntryDialog::PreCompile:
        return EditPreCompileActions;
    case TEntryDialog::PostCompile:
        return EditPostCompileActions;
    }
    // Reached only for a dialog value that no case names.
    return nullptr;
}

// Stored in FSettingsLauncher. While that is null, actSettings and every command in
// FSettingsCommands stay disabled.
TSettingsLauncher DefaultSettingsLauncher()
{
    return &EditSetupSettings;
}

const QList<TPageCommands> &EntryPageCommands()
{
    using D = TEntryDialog;
    // Built once, on the first call, and shared by every caller. The order inside New matters:
    // EditEntries uses the first dialog as a page's default. On the install and uninstall action
    // pages it switches to the second dialog for delete actions, so run must come before delete in
    // those rows.
    static const QList<TPageCommands> commands = {
        {TPageTag::Files,
         {{"actAddFiles", u"添加文件", D::Files}, {"actCreateDirectory", u"创建目录", D::Dirs}},
         "actEditFiles",
         u"编辑文件"},
        {TPageTag::Icons, {{"actNewIcon", u"新建图标", D::Icons}}, "actEditIcons", u"编辑图标"},
        {TPageTag::Ini,
         {{"actNewIniEntry", u"新建 Ini 条目", D::Ini}},
         "actEditIniEntry",
         u"编辑 Ini 条目"},
        {TPageTag::Registry,
         {{"actNewRegisteyEntry", u"新建注册表条目", D::Registry}},
         "actEditRegistryEntry",
         u"编辑注册表条目"},
        {TPageTag::Messages,
         {{"actMessageNew", u"新建消息", D::Messages}},
         "actMessageEdit",
         u"编辑消息"},
        {TPageTag::CustomMessages,
         {{"actCustomMessageNew", u"新建自定义消息", D::CustomMessages}},
         "actCustomMessageEdit",
         u"编辑消息"},
        {TPageTag::Types, {{"actNewType", u"新建类型", D::Types}}, "actEditType", u"编辑类型"},
        {TPageTag::Components,
         {{"actComponentNew", u"新建组件", D::Components}},
         "actComponentEdit",
         u"编辑组件"},
        {TPageTag::Tasks, {{"actNewTask", u"新建任务", D::Tasks}}, "actEditTasks", u"编辑任务"},
        {TPageTag::Languages,
         {{"actLanguageAdd", u"新建语言", D::Languages}},
         "actLanguageEdit",
         u"编辑语言"},
        {TPageTag::InstallActions,
         {{"actInstallRunAction", u"新建安装运行操作", D::InstallRun},
          {"actInstallDeleteAction", u"新建安装删除操作", D::InstallDelete}},
         "actEditInstallAction",
         u"编辑安装删除操作"},
        {TPageTag::UninstallActions,
         {{"actNewUninstallRun", u"新建卸载运行操作", D::UninstallRun},
          {"actNewUninstallDelete", u"新建卸载删除操作", D::UninstallDelete}},
         "actEditUninstallDelete",
         u"编辑卸载删除操作"},
        {TPageTag::PreCompile,
         {{"actNewPreCompileAction", u"新建预编译操作", D::PreCompile}},
         "actEditPreCompileAction",
         u"编辑预编译操作"},
        {TPageTag::PostCompile,
         {{"actNewPostCompileAction", u"新建编译后操作", D::PostCompile}},
         "actEditPostCompileAction",
         u"编辑编译后操作"},
    };
    return commands;
}

// Searches the table in order. The pointer it returns points into the static table and stays
// valid; it is null for any page the table does not list.
const TPageCommands *PageCommands(TPageTag APage)
{
    for (const TPageCommands &commands : EntryPageCommands()) {
        if (commands.Page == APage)
            return &commands;
    }
    return nullptr;
}

namespace {

// The value of FDoubleClickPoint while no mouse press is waiting to be merged into the selection.
const QPoint NoPoint(-1, -1);

// The paste keys of the document, by page.
QString PasteKey(TPageTag APage)
{
    // Section keys passed to PasteFromClipboard, all in lower case. Any page without an entry list
    // gets an empty key.
    switch (APage) {
    case TPageTag::Files:
        return QStringLiteral("[files]");
    case TPageTag::Icons:
        return QStringLiteral("[icons]");
    case TPageTag::Ini:
        return QStringLiteral("[ini]");
    case TPageTag::Registry:
        return QStringLiteral("[registry]");
    case TPageTag::Messages:
        return QStringLiteral("[messages]");
    case TPageTag::CustomMessages:
        return QStringLiteral("[custommessages]");
    case TPageTag::Types:
        return QStringLiteral("[types]");
    case TPageTag::Components:
        return QStringLiteral("[components]");
    case TPageTag::Tasks:
        return QStringLiteral("[tasks]");
    case TPageTag::Languages:
        return QStringLiteral("[languages]");
    case TPageTag::InstallActions:
        return QStringLiteral("[installactions]");
    case TPageTag::UninstallActions:
        return QStringLiteral("[uninstallactions]");
    case TPageTag::PreCompile:
        return QStringLiteral("[kestrin_precompile]");
    case TPageTag::PostCompile:
        return QStringLiteral("[kestrin_postcompile]");
    default:
        return {};
    }
}

// Lets the document read the system clipboard through the TClipboardText interface. PasteEntries
// builds a temporary one for each paste.
class TSystemClipboard : public TClipboardText
{
public:
    QString Text() const override { return QApplication::clipboard()->text(); }
};

// The entry the document gets for an action the run and delete dialogs return.
std::unique_ptr<TInnoSectionListItem> ActionEntry(TEntryDialog ADialog)
{
    // Null for every other dialog. NewEntries calls this only for the four action dialogs, so the
    // entry it gets is never null.
    switch (ADialog) {
    case TEntryDialog::InstallRun:
        return std::make_unique<TInnoScriptInstallRunAction>();
    case TEntryDialog::InstallDelete:
        return std::make_unique<TInnoScriptInstallDeleteAction>();
    case TEntryDialog::UninstallRun:
        return std::make_unique<TInnoScriptUninstallRunAction>();
    case TEntryDialog::UninstallDelete:
        return std::make_unique<TInnoScriptUninstallDeleteAction>();
    default:
        return nullptr;
    }
}

// The script caret at the start of a 0-based line, the view starting ten lines above it.
void ShowScriptLine(QsciScintilla &AEditor, int ALine)
{
    AEditor.setCursorPosition(std::max(ALine, 0), 0);
    AEditor.setFirstVisibleLine(std::max(ALine - 10, 0));
}

} // namespace

void TfrmMain::CreateEntryActions()
{
    // Each handler clears FDoubleClickPoint before it runs, so SelectedEntries does not add the
    // row under an earlier press.
    const auto add = [this](const char *AName, const QString &ACaption, const char *AIcon,
                            const QKeySequence &AShortcut, auto AHandler) {
        // A command from a menu, a key or a toolbar acts on the selection as it is shown,
        // not on a row the mouse pressed some time before.
        return AddAction(AName, ACaption, AIcon, AShortcut, [this, AHandler] {
            FDoubleClickPoint = NoPoint;
            AHandler();
        });
    };
    // Turns a member that takes a list into a handler that runs on the active entry list. It does
    // nothing when no entry list is shown.
    const auto shown = [this](auto AOperation) {
        return [this, AOperation] {
            if (TEntryListView *list = ActiveListView())
                (this->*AOperation)(*list);
        };
    };
    add("actDeleteItem", QStringLiteral("删除项目"), "delete", QKeySequence(Qt::Key_Delete),
        [this] {
            if (TEntryListView *list = ActiveListView())
                DeleteSelectedEntries(*list, true);
        });
    add("actMoveUp", QStringLiteral("上移"), "move-up", QKeySequence(Qt::CTRL | Qt::Key_Up),
        shown(&TfrmMain::MoveEntriesUp));
    add("actMoveDown", QStringLiteral("下移"), "move-down", QKeySequence(Qt::CTRL | Qt::Key_Down),
        shown(&TfrmMain::MoveEntriesDown));
    add("actFindInScript", QStringLiteral("定位脚本行"), "locate",
        QKeySequence(Qt::CTRL | Qt::Key_L), [this] { FindInScript(); });
    // Makes one action for each new command and one edit action for each page. The directory
    // command gets the folder icon and all others get the plain add icon.
    for (const TPageCommands &page : EntryPageCommands()) {
        for (const TNewCommand &command : page.New) {
            const TEntryDialog dialog = command.Dialog;
            add(command.Name, QString::fromUtf16(command.Caption),
                dialog == TEntryDialog::Dirs ? "row-folder" : "add", {},
                [this, dialog] { NewEntries(dialog); });
        }
        const TPageTag tag = page.Page;
        add(page.Edit, QString::fromUtf16(page.EditCaption), "edit", {},
            [this, tag] { EditEntries(tag); });
    }
    // Every launcher is set before action states are first computed, because
    // UpdateEntryActionStates reads FLaunchers for each new command.
    for (int i = 0; i < EntryDialogCount; ++i)
        FLaunchers[std::size_t(i)] = DefaultEntryLauncher(TEntryDialog(i));
    add("actSettings", QStringLiteral("设置"), "settings", {}, [this] { ShowSetupSettings({}); });
    FSettingsLauncher = DefaultSettingsLauncher();
}

void TfrmMain::SetEntryLauncher(TEntryDialog ADialog, TEntryLauncher ALauncher)
{
    // Indexed by the enum's value, which must lie below EntryDialogCount. Passing null turns the
    // matching commands off at once through UpdateActionStates.
    FLaunchers[std::size_t(ADialog)] = ALauncher;
    UpdateActionStates();
}

void TfrmMain::UpdateEntryActionStates(TEntryListView *AList, bool AHasSelection)
{
    // A new command is enabled exactly when its launcher exists. A page's edit command also needs
    // that page's own list to have a current row, even when another page is shown.
    for (const TPageCommands &page : EntryPageCommands()) {
        bool anyDialog = false;
        for (const TNewCommand &command : page.New) {
            const bool present = FLaunchers[std::size_t(command.Dialog)] != nullptr;
            Action(QLatin1StringView(command.Name))->setEnabled(present);
            anyDialog = anyDialog || present;
        }
        const TEntryListView *own = FLists.value(page.Page);
        Action(QLatin1StringView(page.Edit))
            ->setEnabled(anyDialog && own && own->CurrentRow() >= 0);
    }
    // Delete, move and locate act only on the list passed in, so they need that list and a
    // selection in it.
    const bool listSelection = AList && AHasSelection;
    for (const char *name : {"actDeleteItem", "actMoveUp", "actMoveDown", "actFindInScript"})
        Action(QLatin1StringView(name))->setEnabled(listSelection);
    Action(QStringLiteral("actSettings"))->setEnabled(FSettingsLauncher != nullptr);
    for (QAction *command : std::as_const(FSettingsCommands))
        command->setEnabled(FSettingsLauncher != nullptr);
    // The source-folder action is looked up and skipped if it does not exist. It follows the Files
    // list's current row.
    if (QAction *sourceFolder = Action(QStringLiteral("actOpenFileSourceFiler"))) {
        const TEntryListView *files = FLists.value(TPageTag::Files);
        sourceFolder->setEnabled(files && files->CurrentRow() >= 0);
    }
}

void TfrmMain::SelectedEntries(TEntryListView &AList, QList<TInnoSectionListItem *> &AResult)
{
    // Any pending mouse press is handled first and then cleared, so it counts only once. A row
    // under the press that is not already selected is added to the selection, or replaces it in
    // single-selection mode. The rows stay sorted: for selected rows {2,5} and a press on row 4,
    // the rows become {2,4,5}.
    AResult.clear();
    if (FDoubleClickPoint != NoPoint) {
        const int row = AList.RowAtY(FDoubleClickPoint.y());
        if (row >= 0 && !AList.IsRowSelected(row)) {
            QList<int> rows;
            if (AList.selectionMode() != QAbstractItemView::SingleSelection)
                rows = AList.SelectedRows();
            rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
            AList.SelectRows(rows);
        }
        FDoubleClickPoint = NoPoint;
    }
    // Rows without an entry are skipped, so the result can be shorter than the selection.
    for (const int row : AList.SelectedRows()) {
        if (TInnoSectionListItem *entry = AList.EntryModel()->Entry(row))
            AResult.append(entry);
    }
}

bool TfrmMain::SameEntryKind(const QList<TInnoSectionListItem *> &AEntries)
{
    // Compares each entry's dynamic class with the first one's. An empty list returns true without
    // touching anything, and null entries must not appear.
    for (const TInnoSectionListItem *entry : AEntries) {
        if (typeid(*entry) != typeid(*AEntries.constFirst()))
            return false;
    }
    return true;
}

void TfrmMain::RestoreItemIndex(TEntryListView &AList, int AOld)
{
    // Keeps the old row within range: row 7 in a five-row list becomes row 4, and an empty list
    // selects nothing.
    AList.SelectOnly(AList.RowCount() == 0 ? -1 : std::min(AOld, AList.RowCount() - 1));
}

// The press point is read later by SelectedEntries, unless a command clears it first.
void TfrmMain::ListMouseDown(TEntryListView &, const QPoint &APoint)
{
    // The row under the press is selected by the list itself, beside the columns too.
    FDoubleClickPoint = APoint;
}

void TfrmMain::ListClick(TEntryListView &AList)
{
    // Clears the selected flag on every entry and then sets it for the selected rows, so the flags
    // match the list exactly.
    const TEntryListModel &model = *AList.EntryModel();
    for (int row = 0; row < AList.RowCount(); ++row) {
        if (TInnoSectionListItem *entry = model.Entry(row))
            entry->SetSelected(false);
    }
    const QList<int> rows = AList.SelectedRows();
    for (const int row : rows) {
        if (TInnoSectionListItem *entry = model.Entry(row))
            entry->SetSelected(true);
    }
    // The script editor follows the first selected row to its entry's line.
    if (!rows.isEmpty()) {
        if (const TInnoSectionListItem *entry = model.Entry(rows.constFirst()))
            ShowScriptLine(*FSynEditInno, entry->Line());
    }
    UpdateActionStates();
}

void TfrmMain::NewEntries(TEntryDialog ADialog)
{
    // A page with no launcher for this dialog ignores the command.
    const TEntryLauncher launcher = FLaunchers[std::size_t(ADialog)];
    if (!launcher)
        return;
    // The message dialogs edit one message, which is created here. It goes into the document only
    // when the dialog returns 1.
    if (ADialog == TEntryDialog::Messages || ADialog == TEntryDialog::CustomMessages) {
        std::unique_ptr<TInnoScriptMessage> message;
        if (ADialog == TEntryDialog::Messages)
            message = std::make_unique<TInnoScriptStandardMessage>();
        else
            message = std::make_unique<TInnoScriptCustomMessage>();
        QList<TInnoSectionListItem *> list{message.get()};
        if (launcher(list, this) != 1)
            return;
        FScript->AddItem(message.get());
        RefreshPage(FShownPage);
        return;
    }

    QList<TInnoSectionListItem *> list;
    // Other dialogs fill the list with entries they create themselves. The unique_ptrs destroy
    // those entries on every return below.
    const int result = launcher(list, this);
    // New entries are ours, whatever the answer.
    std::vector<std::unique_ptr<TInnoSectionListItem>> entries;
    for (TInnoSectionListItem *entry : std::as_const(list))
        entries.emplace_back(entry);
    // Any answer other than 1, or an empty list, adds nothing.
    if (result != 1 || entries.empty())
        return;
    // The list that told them apart is gone with the dialog.
    for (const auto &entry : entries)
        entry->SetOnChange(nullptr);

    switch (ADialog) {
    case TEntryDialog::Files: {
        // Each file entry's path is converted against the script's folder, following the
        // document's relative-path setting. This happens only when the script exists on disk as a
        // file.
        const QFileInfo scriptFile(FScript->Filename());
        // The document's setting, which the command's mark shows.
        const bool relative = FScript->UsesRelativePaths();
        for (const auto &entry : entries) {
            auto *file = dynamic_cast<TInnoScriptFile *>(entry.get());
            if (file && scriptFile.isFile())
                file->ConvertFilePath(!relative, scriptFile.absolutePath());
            FScript->AddItem(entry.get());
        }
        break;
    }
    case TEntryDialog::InstallRun:
    case TEntryDialog::InstallDelete:
    case TEntryDialog::UninstallRun:
    case TEntryDialog::UninstallDelete:
        // The run and delete dialogs of install and uninstall share their entries' classes:
        // the line goes into an entry of the section the command is for.
        for (const auto &entry : entries) {
            // The dialog's entry is used only for its text. A new entry of the section's own class
            // takes that text and is added in its place.
            const std::unique_ptr<TInnoSectionListItem> target = ActionEntry(ADialog);
            target->SetAsText(entry->AsText());
            FScript->AddItem(target.get());
        }
        break;
    case TEntryDialog::Types:
    case TEntryDialog::Components:
    case TEntryDialog::Tasks:
    case TEntryDialog::Languages:
    case TEntryDialog::PreCompile:
    case TEntryDialog::PostCompile:
        // For these dialogs only the first returned entry is added.
        FScript->AddItem(entries.front().get());
        break;
    default:
        for (const auto &entry : entries)
            FScript->AddItem(entry.get());
        break;
    }
    RefreshPage(FShownPage);
}

void TfrmMain::EditEntries(TPageTag APage)
{
    // Pages missing from the table, or without a list, are ignored.
    const TPageCommands *commands = PageCommands(APage);
    TEntryListView *list = FLists.value(APage);
    if (!commands || !list)
        return;
    QList<TInnoSectionListItem *> entries;
    SelectedEntries(*list, entries);
    // With nothing selected, the edit command opens the page's first new dialog instead.
    if (entries.isEmpty()) {
        NewEntries(commands->New.constFirst().Dialog);
        return;
    }
    TEntryDialog dialog = commands->New.constFirst().Dialog;
    switch (APage) {
    case TPageTag::Files:
        // Files and directories share one page but not one dialog. A mixed selection is refused,
        // and a selection of directories gets the Dirs dialog.
        if (!SameEntryKind(entries)) {
            UserDialogs().Inform(this,
                                 QStringLiteral("您只能编辑一个或多个文件，或者一个或多个目录，"
                                                "但不能混合文件和目录。"));
            return;
        }
        if (dynamic_cast<const TInnoScriptDir *>(entries.constFirst()))
            dialog = TEntryDialog::Dirs;
        break;
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions: {
        // Run and delete actions also need separate dialogs. On the uninstall page the refusal is
        // shown as a warning instead of a notice.
        if (!SameEntryKind(entries)) {
            const QString text = QStringLiteral("您只能编辑一个或多个删除操作，或者一个或多个运行操"
                                                "作，而不能混合运行和删除操作。");
            if (APage == TPageTag::InstallActions)
                UserDialogs().Inform(this, text);
            else
                UserDialogs().Warn(this, text);
            return;
        }
        if (dynamic_cast<const TInnoScriptBaseDeleteAction *>(entries.constFirst()))
            dialog = commands->New.at(1).Dialog;
        break;
    }
    case TPageTag::Messages:
    case TPageTag::CustomMessages:
        // Only the first selected message is edited.
        entries = {entries.constFirst()};
        break;
    default:
        break;
    }
    const TEntryLauncher launcher = FLaunchers[std::size_t(dialog)];
    if (!launcher)
        return;
    // Taken before the dialog runs, because the dialog receives the list by reference and may
    // change it.
    TInnoSectionListItem *first = entries.constFirst();
    if (launcher(entries, this) != 1)
        return;
    // Message entries keep their fields to themselves: their line is written here.
    if (APage == TPageTag::Messages || APage == TPageTag::CustomMessages)
        FScript->UpdateItem(first);
    RefreshPage(FShownPage);
}

void TfrmMain::DeleteSelectedEntries(TEntryListView &AList, bool AConfirm)
{
    // Only the list that is currently shown can be deleted from. Any answer other than Yes
    // cancels.
    if (&AList != ActiveListView())
        return;
    if (AConfirm &&
        UserDialogs().Ask(this, QStringLiteral("即将删除选定的列表项...\r\n\r\n您确定吗？"),
                          false) != TUserDialogs::TAnswer::Yes)
        return;
    QList<TInnoSectionListItem *> entries;
    // Entries are gathered after the question is answered, so a pending press still adds its row.
    SelectedEntries(AList, entries);
    FScript->DeleteItems(entries);
    RefreshPage(FShownPage);
}

void TfrmMain::CopyEntries()
{
    // Cleared so that only the selection already shown is copied.
    FDoubleClickPoint = NoPoint;
    TEntryListView *list = ActiveListView();
    if (!list)
        return;
    QList<TInnoSectionListItem *> entries;
    SelectedEntries(*list, entries);
    if (entries.isEmpty())
        return;
    QString text;
    // Each entry becomes one text line ending in CR LF.
    for (const TInnoSectionListItem *entry : std::as_const(entries))
        text += entry->AsText() + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

void TfrmMain::CutEntries()
{
    FDoubleClickPoint = NoPoint;
    TEntryListView *list = ActiveListView();
    // Needs a current row. The copied entries are deleted without asking.
    if (!list || list->CurrentRow() < 0)
        return;
    CopyEntries();
    DeleteSelectedEntries(*list, false);
}

void TfrmMain::PasteEntries()
{
    if (!ActiveListView())
        return;
    // The page's section key tells the document where pasted lines belong. An empty key is passed
    // for pages without one.
    FScript->PasteFromClipboard(PasteKey(FShownPage), TSystemClipboard());
    RefreshPage(FShownPage);
}

void TfrmMain::SelectAllEntries()
{
    TEntryListView *list = ActiveListView();
    if (!list)
        return;
    // In single-selection mode the current row is kept, or row 0 when there is none.
    if (list->selectionMode() == QAbstractItemView::SingleSelection)
        list->SelectOnly(list->CurrentRow() >= 0 ? list->CurrentRow() : 0);
    else
        list->selectAll();
    UpdateActionStates();
}

void TfrmMain::MoveEntriesUp(TEntryListView &AList)
{
    MoveEntries(AList, true);
}

void TfrmMain::MoveEntriesDown(TEntryListView &AList)
{
    MoveEntries(AList, false);
}

// Each selected row whose neighbour in the direction of the move is not selected and holds an
// entry of the same class changes places with it: a selected block moves as a whole, and
// never across the boundary between directories and files or deletes and runs. The rows are
// swapped in the document and in the section list alike, so the page is re-read once at the
// end. On every page but Files the list keeps only one row selected once a row has moved, as
// it would after refilling the list.
void TfrmMain::MoveEntries(TEntryListView &AList, bool AUp)
{
    // Needs at least two rows and a current row. An entry is skipped if the document has no line
    // for it, or if the model refuses to exchange its row.
    const int rows = AList.RowCount();
    if (rows < 2 || AList.CurrentRow() < 0)
        return;
    TEntryListModel &model = *AList.EntryModel();
    // One flag per row. Each flag follows its entry as entries move.
    QList<bool> selected(rows, false);
    for (const int row : AList.SelectedRows())
        selected[row] = true;
    const bool keepsBlock = AList.Page() == TPageTag::Files;
    bool moved = false;
    const auto visit = [&](int ARow, int ANeighbour) {
        if (!selected[ARow] || selected[ANeighbour])
            return;
        TInnoSectionListItem *entry = model.Entry(ARow);
        TInnoSectionListItem *neighbour = model.Entry(ANeighbour);
        // Entries of different classes never trade places. This keeps directories apart from files
        // and deletes apart from runs.
        if (!entry || !neighbour || typeid(*entry) != typeid(*neighbour) ||
            FScript->LineFromScriptObj(entry) < 0 || FScript->LineFromScriptObj(neighbour) < 0 ||
            !model.ExchangeRows(std::min(ARow, ANeighbour)))
            return;
        FScript->SwapItems(entry, neighbour);
        // The selection moves along with the entry, so the row it has just left can take the next
        // selected row.
        selected[ANeighbour] = true;
        selected[ARow] = false;
        moved = true;
        // Every page except Files keeps only the first selected row once any row has moved.
        if (!keepsBlock) {
            const int current = int(selected.indexOf(true));
            selected.fill(false);
            selected[current] = true;
        }
    };
    AList.setUpdatesEnabled(false);
    // Upward moves scan from the top and downward moves from the bottom. This lets a block move as
    // a whole: with rows 2 and 3 selected, moving up puts row 2 at 1, and then row 3 at 2, leaving
    // {1,2} selected.
    if (AUp) {
        for (int row = 1; row < rows; ++row)
            visit(row, row - 1);
    } else {
        for (int row = rows - 2; row >= 0; --row)
            visit(row, row + 1);
    }
    if (moved) {
        // The page is read again only once, after every swap. Then the saved selection is
        // restored, limited to rows that still exist.
        RefreshPage(FShownPage);
        QList<int> selection;
        for (int row = 0; row < rows && row < AList.RowCount(); ++row) {
            if (selected[row])
                selection.append(row);
        }
        AList.SelectRows(selection);
    }
    AList.setUpdatesEnabled(true);
    UpdateActionStates();
}

void TfrmMain::FindInScript()
{
    TEntryListView *list = ActiveListView();
    if (!list || list->CurrentRow() < 0)
        return;
    const TInnoSectionListItem *entry = list->EntryModel()->Entry(list->CurrentRow());
    if (!entry)
        return;
    // Uses the line the document links to the entry, or the entry's own line when there is none.
    const int linked = FScript->LineFromScriptObj(entry);
    const int line = linked >= 0 ? linked : entry->Line();
    // Switches to the script page and its first tab, which holds FSynEditInno, before moving the
    // caret there.
    SelectPage(TPageTag::Script);
    if (FTabsMain->currentIndex() != 0)
        FTabsMain->setCurrentIndex(0); // the script's own editor
    ShowScriptLine(*FSynEditInno, line);
}

} // namespace Kestrin
