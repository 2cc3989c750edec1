/*
 * Builds the dialog for directory entries: a name field with a folder browser, permissions with a
 * menu, a summary line, and boxes for both the Flags and the Attribs parameter. FBoxes and
 * FSummaryWords are filled from DirFlagRows in the same pass, so the summary words line up with
 * the first boxes. Every click refreshes the summary and keeps the two uninstall flags from both
 * being checked.
 */
#include "editors/TfrmDirectoryEdit.h"

#include "model/SectionLists.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Parameter names the entry parameter a box writes, Flags or Attribs, and Flag is the word written
// into it.
struct TDirFlagRow
{
    const char *Name;
    QString Caption;
    QString Parameter;
    QString Flag;
};

// In the order they are written; the first five are the flags of the summary.
const QList<TDirFlagRow> &DirFlagRows()
{
    // FlagSummary pairs FSummaryWords[i] with FBoxes[i], which holds only while every Flags row
    // comes before the Attribs rows.
    static const QList<TDirFlagRow> rows = {
        {"cbDeleteAfterInstallation", u"删除安装时创建目录"_s, u"Flags"_s, u"DeleteAfterInstall"_s},
        {"cbNeverUninstall", u"卸载后不删除"_s, u"Flags"_s, u"UninsNeverUninstall"_s},
        {"cbAlwaysUninstall", u"卸载后删除"_s, u"Flags"_s, u"UninsAlwaysUninstall"_s},
        {"cbSetNtfsCompression", u"启用 NTFS 压缩"_s, u"Flags"_s, u"SetNtfsCompression"_s},
        {"cbUnsetNtfsCompression", u"禁用 NTFS 压缩"_s, u"Flags"_s, u"unsetntfscompression"_s},
        {"cbReadOnly", u"只读"_s, u"Attribs"_s, u"ReadOnly"_s},
        {"cbSystem", u"系统"_s, u"Attribs"_s, u"System"_s},
        {"cbHidden", u"隐藏"_s, u"Attribs"_s, u"Hidden"_s},
    };
    return rows;
}

} // namespace

TfrmDirectoryEdit::TfrmDirectoryEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::make_unique<TInnoScriptDirs>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"目录"_s);
    MainTitle()->setText(u"目录详情"_s);
    SubTitle()->setText(u"添加/编辑 目录详情"_s);

    QWidget *details = AddOwnPage(u"详情"_s);
    auto *dirGroup = new QGroupBox(u"目录"_s, details);
    auto *form = new QFormLayout(dirGroup);
    FName = new QLineEdit(dirGroup);
    FName->setObjectName(u"edtName"_s);
    // The browse icon sits inside the name field and opens the folder chooser through BrowseName.
    QAction *browse = FName->addAction(AppIcon("folder-open"), QLineEdit::TrailingPosition);
    browse->setObjectName(u"actBrowseName"_s);
    connect(browse, &QAction::triggered, this, &TfrmDirectoryEdit::BrowseName);
    AttachEditMenu(FName);
    form->addRow(u"名称："_s, FName);
    FPermissions = new TQvLookupCombo(dirGroup);
    FPermissions->setObjectName(u"edtPermissions"_s);
    FPermissions->SetAllowInput(true);
    FPermissions->SetCustomMenu(PermissionsMenu());
    AttachEditMenu(FPermissions);
    form->addRow(u"权限："_s, FPermissions);
    FSelectedFlags = AddFlagSummary(form, 360);

    auto *flagGroup = new QGroupBox(u"标志/属性"_s, details);
    auto *grid = new QGridLayout(flagGroup);
    for (const TDirFlagRow &row : DirFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        // The lambda hands the clicked box to BoxClicked, which needs it to find the partner box.
        connect(box, &QCheckBox::clicked, this, [this, box] { BoxClicked(box); });
        FBoxes.append({box, row.Parameter, row.Flag});
        if (row.Parameter == u"Flags")
            FSummaryWords.append(row.Flag);
    }

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(dirGroup);
    layout->addWidget(flagGroup);
    layout->addStretch(1);
}

TfrmDirectoryEdit::~TfrmDirectoryEdit() = default;

TInnoScriptDirs &TfrmDirectoryEdit::DirRecords() const
{
    return static_cast<TInnoScriptDirs &>(Records());
}

QString TfrmDirectoryEdit::FlagSummary() const
{
    QStringList words;
    for (qsizetype i = 0; i < FSummaryWords.size(); ++i) {
        // Attribs boxes are never read: with cbDeleteAfterInstallation and cbHidden checked, the
        // summary is just "DeleteAfterInstall".
        if (FBoxes[i].Box->checkState() == Qt::Checked)
            words.append(FSummaryWords[i]);
    }
    return words.join(u", "_s);
}

void TfrmDirectoryEdit::BoxClicked(QCheckBox *ABox)
{
    FSelectedFlags->setText(FlagSummary());
    // Deleting and keeping the folder on uninstall exclude each other.
    QCheckBox *always = Box(u"cbAlwaysUninstall"_s);
    QCheckBox *never = Box(u"cbNeverUninstall"_s);
    QCheckBox *other = ABox == always ? never : ABox == never ? always : nullptr;
    // Example: checking cbAlwaysUninstall while cbNeverUninstall is checked or partial unchecks
    // cbNeverUninstall. The recursive call then rewrites the summary, which was set above with the
    // old state, and stops because that box is now unchecked.
    if (other && ABox->checkState() == Qt::Checked && other->checkState() != Qt::Unchecked) {
        other->setCheckState(Qt::Unchecked);
        BoxClicked(other);
    }
}

void TfrmDirectoryEdit::BrowseName()
{
    const QString dir = UserDialogs().ExistingDirectory(this, QString(), QString());
    // A cancelled chooser gives an empty string and the name stays as it was; a chosen host path
    // is turned into its DOS form first.
    if (!dir.isEmpty())
        FName->setText(HostToDosPath(dir));
}

void TfrmDirectoryEdit::PermissionSelected(const QString &APermission)
{
    // Puts the picked permission into the combo's text.
    FPermissions->SetText(APermission);
}

void TfrmDirectoryEdit::LoadEntries()
{
    TfrmBaseCommLangCompTask::LoadEntries();
    LoadText(FName, u"Name"_s);
    LoadText(FPermissions, u"Permissions"_s);
    LoadFlags(FBoxes);
    // Loaded states send no clicked signal, so the summary is set here directly.
    FSelectedFlags->setText(FlagSummary());
}

void TfrmDirectoryEdit::SaveEntries()
{
    // The base step runs first in both loading and saving, so the shared fields come before the
    // name, the permissions and the boxes.
    TfrmBaseCommLangCompTask::SaveEntries();
    SaveText(FName, u"Name"_s);
    SaveText(FPermissions, u"Permissions"_s);
    SaveFlags(FBoxes);
}

int EditDirEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmDirectoryEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
