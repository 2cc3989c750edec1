/*
 * Presents one list page of a script as a flat table whose rows are the page's section lists one
 * after another, in SectionsOf's order. So the Files page shows its directories before its files,
 * and the action pages their delete entries before their run entries. Column 0 holds only an icon;
 * columns from 1 show the page's captions, filled by parameter name per section. Refill reloads
 * the lists from the script and caches their counts, and Locate maps a row through those cached
 * counts to a section and an entry, so rows stay fixed until the next Refill.
 */
#include "mainwindow/TEntryListModel.h"

#include "mainwindow/TFilesListModel.h"

#include "model/TInnoScript.h"
#include "widgets/Icons.h"

namespace Kestrin {

namespace {

// The parameter each text column shows, per section list of the page; null stands for the
// kind of action ("Delete" or "Run") of the action pages.
QList<const char16_t *> Parameters(TPageTag APage, int ASection)
{
    // Entry i is the parameter of model column i + 1, and each list has as many entries as the
    // page has captions in Columns. The delete list is the exception: its three entries leave its
    // working-directory and flags columns blank. Pages not named here get no parameters, and
    // message pages are served by Text apart from these.
    switch (APage) {
    case TPageTag::Icons:
        return {u"Name", u"Filename", u"WorkingDir", u"Flags"};
    case TPageTag::Ini:
        return {u"Filename", u"Section", u"Key", u"String", u"Flags"};
    case TPageTag::Registry:
        return {u"Root", u"Subkey", u"ValueType", u"ValueName", u"ValueData", u"Flags"};
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions:
        // A delete entry's Type stands in the parameters column.
        if (ASection == 0)
            return {u"Name", nullptr, u"Type"};
        // Section 1 of the action pages is the run list, as SectionsOf orders them.
        return {u"Filename", nullptr, u"Parameters", u"WorkingDir", u"Flags"};
    case TPageTag::Types:
        return {u"Name", u"Description", u"Flags"};
    case TPageTag::Components:
        return {u"Name", u"Description", u"ExtraDiskSpaceRequired", u"Types", u"Flags"};
    case TPageTag::Tasks:
        return {u"Name", u"Description", u"GroupDescription", u"Flags", u"Components"};
    case TPageTag::Languages:
        return {u"Name", u"MessagesFile", u"LicenseFile", u"InfoBeforeFile", u"InfoAfterFile"};
    case TPageTag::PreCompile:
    case TPageTag::PostCompile:
        return {u"Name", u"Parameters", u"Flags"};
    default:
        return {};
    }
}

const char *ImageName(TPageTag APage, int ASection)
{
    // Section 0 of the action pages is the delete list; every other page shows one icon for all
    // its rows, and pages not named, the compile pages among them, fall back to the run icon.
    switch (APage) {
    case TPageTag::Files:
        return "row-folder";
    case TPageTag::Icons:
        return "row-icon";
    case TPageTag::Ini:
        return "row-ini";
    case TPageTag::Registry:
        return "row-registry";
    case TPageTag::Messages:
    case TPageTag::CustomMessages:
        return "row-message";
    case TPageTag::Types:
    case TPageTag::Components:
        return "row-type";
    case TPageTag::Tasks:
        return "row-task";
    case TPageTag::Languages:
        return "row-language";
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions:
        return ASection == 0 ? "row-delete" : "row-run";
    default:
        return "row-run";
    }
}

QList<TInnoSectionList *> SectionsOf(TPageTag APage, TInnoScript &AScript)
{
    // The order here fixes the section numbers that Parameters, ImageName and Text test, so it
    // must match them: on the action pages, delete first, run second.
    switch (APage) {
    case TPageTag::Files:
        return {&AScript.ScriptDirs(), &AScript.ScriptFiles()};
    case TPageTag::Icons:
        return {&AScript.Icons()};
    case TPageTag::Ini:
        return {&AScript.IniEntries()};
    case TPageTag::Registry:
        return {&AScript.RegistryEntries()};
    case TPageTag::Messages:
        return {&AScript.Messages()};
    case TPageTag::CustomMessages:
        return {&AScript.CustomMessages()};
    case TPageTag::Types:
        return {&AScript.Types()};
    case TPageTag::Components:
        return {&AScript.Components()};
    case TPageTag::Tasks:
        return {&AScript.Tasks()};
    case TPageTag::Languages:
        return {&AScript.Languages()};
    case TPageTag::InstallActions:
        return {&AScript.InstallDeleteActions(), &AScript.InstallRunActions()};
    case TPageTag::UninstallActions:
        return {&AScript.UninstallDeleteActions(), &AScript.UninstallRunActions()};
    case TPageTag::PreCompile:
        return {&AScript.PreCompileActions()};
    case TPageTag::PostCompile:
        return {&AScript.PostCompileActions()};
    default:
        return {};
    }
}

} // namespace

QList<TListColumn> TEntryListModel::Columns(TPageTag APage)
{
    // Captions with their widths; the model places these from column 1 on, column 0 being the icon
    // column, so Icons, with four captions, has five model columns.
    const auto columns = [](std::initializer_list<std::pair<const char16_t *, int>> AColumns) {
        QList<TListColumn> result;
        for (const auto &[caption, width] : AColumns)
            result.append({QString::fromUtf16(caption), width});
        return result;
    };
    switch (APage) {
    case TPageTag::Files:
        return columns({{u"源文件名", 140},
                        {u"目标文件名", 140},
                        {u"文件类型", 120},
                        {u"源文件夹", 200},
                        {u"目标文件夹", 120},
                        {u"标志", 300}});
    case TPageTag::Icons:
        return columns({{u"Name", 200}, {u"文件名", 150}, {u"工作目录", 150}, {u"标志", 300}});
    case TPageTag::Ini:
        return columns(
            {{u"文件名", 150}, {u"区段", 130}, {u"键", 120}, {u"值", 130}, {u"标志", 300}});
    case TPageTag::Registry:
        return columns({{u"根键", 100},
                        {u"子键", 250},
                        {u"值类型", 100},
                        {u"值名", 100},
                        {u"值数据", 100},
                        {u"标志", 300}});
    case TPageTag::InstallActions:
    case TPageTag::UninstallActions:
        return columns(
            {{u"文件名", 200}, {u"操作", 81}, {u"参数", 150}, {u"工作目录", 100}, {u"标志", 150}});
    case TPageTag::Messages:
    case TPageTag::CustomMessages:
        return columns({{u"名称", 100}, {u"语言", 120}, {u"消息", 300}});
    case TPageTag::Types:
        return columns({{u"名称", 175}, {u"描述", 300}, {u"标志", 150}});
    case TPageTag::Components:
        return columns(
            {{u"名称", 150}, {u"描述", 175}, {u"空间需求", 130}, {u"类型", 150}, {u"标志", 200}});
    case TPageTag::Tasks:
        return columns(
            {{u"名称", 150}, {u"描述", 175}, {u"组描述", 130}, {u"标志", 150}, {u"组件", 200}});
    case TPageTag::Languages:
        return columns({{u"名称", 150},
                        {u"消息文件", 150},
                        {u"许可文件", 150},
                        {u"Inno 之前文件", 150},
                        {u"Inno 之后文件", 150}});
    case TPageTag::PreCompile:
    case TPageTag::PostCompile:
        return columns({{u"名称", 150}, {u"参数", 200}, {u"标志", 200}});
    default:
        return {};
    }
}

TEntryListModel::TEntryListModel(TPageTag APage, TInnoScript &AScript, QObject *AParent)
    : QAbstractTableModel(AParent),
      FPage(APage),
      FScript(AScript),
      FSections(SectionsOf(APage, AScript)),
      FCounts(FSections.size(), 0),
      FColumns(Columns(APage))
{
    // Parameters are looked up once per section, as the page never changes; the counts stay zero,
    // and the table empty, until Refill.
    for (qsizetype i = 0; i < FSections.size(); ++i)
        FParameters.append(Parameters(APage, int(i)));
}

std::unique_ptr<TEntryListModel> TEntryListModel::Create(TPageTag APage, TInnoScript &AScript,
                                                         QObject *AParent)
{
    // The Files page gets its own model type; every other page uses this one.
    if (APage == TPageTag::Files)
        return std::make_unique<TFilesListModel>(AScript, AParent);
    return std::make_unique<TEntryListModel>(APage, AScript, AParent);
}

void TEntryListModel::Refill()
{
    // The reset begins before the lists are rebuilt, so no view reads entries while they are being
    // replaced.
    beginResetModel();
    // Re-linking the lines to new entries changes no text: nobody needs to hear of it.
    const bool updating = FScript.Updating();
    FScript.SetUpdating(true);
    // Files and the action pages refresh their two lists through one script call; other pages
    // refresh each list on its own.
    switch (FPage) {
    case TPageTag::Files:
        FScript.RefreshFilesAndDirs();
        break;
    case TPageTag::InstallActions:
        FScript.RefreshInstallActions();
        break;
    case TPageTag::UninstallActions:
        FScript.RefreshUninstallActions();
        break;
    default:
        for (TInnoSectionList *list : std::as_const(FSections))
            list->Refresh();
        break;
    }
    // Restores the flag as it was rather than clearing it, so a caller that was already updating
    // stays so.
    FScript.SetUpdating(updating);
    FRowCount = 0;
    // The counts are cached here; Locate works from them, not from the lists' live sizes.
    for (qsizetype i = 0; i < FSections.size(); ++i) {
        FCounts[i] = FSections[i]->Count();
        FRowCount += int(FCounts[i]);
    }
    endResetModel();
}

TInnoSectionListItem *TEntryListModel::Locate(int ARow, int &ASection) const
{
    if (ARow < 0)
        return nullptr;
    // Example with counts {2, 3}: row 3 passes section 0, leaving row 1, which falls in section 1.
    // ASection is set even when the entry has since gone from a list that shrank after Refill, and
    // left as it was for rows past the end.
    qsizetype row = ARow;
    for (qsizetype i = 0; i < FSections.size(); ++i) {
        if (row < FCounts[i]) {
            ASection = int(i);
            return row < FSections[i]->Count() ? FSections[i]->ItemAt(row) : nullptr;
        }
        row -= FCounts[i];
    }
    return nullptr;
}

TInnoSectionListItem *TEntryListModel::Entry(int ARow) const
{
    int section = 0;
    return Locate(ARow, section);
}

int TEntryListModel::FirstRowOfLastSection() const
{
    // With counts {2, 3} this is 5 - 3 = 2; -1 when there is no section or the last one is empty.
    if (FCounts.isEmpty() || FCounts.constLast() == 0)
        return -1;
    return FRowCount - int(FCounts.constLast());
}

bool TEntryListModel::ExchangeRows(int ARow)
{
    int section = -1;
    int below = -1;
    TInnoSectionListItem *entry = Locate(ARow, section);
    // Only neighbours in the same section swap: with counts {2, 3}, rows 1 and 2 lie in different
    // lists and the call answers false, and the last row has no neighbour below.
    if (!entry || !Locate(ARow + 1, below) || below != section)
        return false;
    FSections[section]->MoveItemDown(entry);
    // The row count stays the same, so a change of both rows' data across all columns is enough,
    // with no reset.
    Q_EMIT dataChanged(index(ARow, 0), index(ARow + 1, columnCount() - 1));
    return true;
}

int TEntryListModel::rowCount(const QModelIndex &AParent) const
{
    // A flat table: no index has children.
    return AParent.isValid() ? 0 : FRowCount;
}

int TEntryListModel::columnCount(const QModelIndex &AParent) const
{
    // One more than the captions, for the icon column.
    return AParent.isValid() ? 0 : int(FColumns.size()) + 1;
}

QVariant TEntryListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (ARole != Qt::DisplayRole && ARole != Qt::DecorationRole)
        return {};
    int section = 0;
    const TInnoSectionListItem *entry = Locate(AIndex.row(), section);
    if (!entry)
        return {};
    // Column 0 answers only with the icon, text columns only with text.
    if (AIndex.column() == 0)
        return ARole == Qt::DecorationRole ? QVariant(Image(*entry, section)) : QVariant();
    if (ARole != Qt::DisplayRole)
        return {};
    return Text(*entry, section, AIndex.column());
}

QVariant TEntryListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Section 0, the icon column, has no caption, so captions are read one place back.
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 1 ||
        ASection > FColumns.size())
        return {};
    return FColumns[ASection - 1].Caption;
}

QString TEntryListModel::Text(const TInnoSectionListItem &AEntry, int ASection, int AColumn) const
{
    // Message pages read fixed fields: column 1 the ID, 2 the language, and any other the message
    // text.
    if (FPage == TPageTag::Messages || FPage == TPageTag::CustomMessages) {
        const auto &message = static_cast<const TInnoScriptMessage &>(AEntry);
        switch (AColumn) {
        case 1:
            return message.MessageID();
        case 2:
            return message.Language();
        default:
            return message.MessageText();
        }
    }
    // Built once and shared by every call.
    static const QString deleteText = QStringLiteral("Delete");
    static const QString runText = QStringLiteral("Run");
    const QList<const char16_t *> &parameters = FParameters[ASection];
    // Columns past the section's parameters, such as a delete entry's fourth and fifth, stay
    // blank.
    if (AColumn > parameters.size())
        return {};
    const char16_t *parameter = parameters[AColumn - 1];
    // A null parameter marks the action column, named after the section: 0 the delete list, 1 the
    // run list.
    if (!parameter)
        return ASection == 0 ? deleteText : runText;
    return AEntry.GetValue(QStringView(parameter));
}

// The entry plays no part: every row of a section shares one icon.
QIcon TEntryListModel::Image(const TInnoSectionListItem &, int ASection) const
{
    return AppIcon(ImageName(FPage, ASection));
}

} // namespace Kestrin
