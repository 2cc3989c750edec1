/*
 * Builds the dialog for component entries: a page with name, description and disk space fields, a
 * scrolled column of type boxes and a grid of flag boxes. The type boxes are created in
 * PrepareLists from the script's types, not in the constructor. Loading and saving handle the
 * component's own fields first and the base class's shared ones last. The type boxes write the
 * parameter Types and the flag boxes the parameter Flags.
 */
#include "editors/TfrmComponentDetails.h"

#include "editors/EditorRules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Name is the box's object name, Caption its label, and Flag the lowercase word written into
// Flags.
struct TComponentFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
};

const QList<TComponentFlagRow> &ComponentFlagRows()
{
    static const QList<TComponentFlagRow> rows = {
        {"cbFixed", u"不可选择"_s, u"fixed"_s},
        {"cbRestart", u"设置重新启动"_s, u"restart"_s},
        {"cbDisableNoUninstallWarning", u"禁用不卸载警告"_s, u"disablenouninstallwarning"_s},
        {"cbExclusive", u"相互排斥"_s, u"exclusive"_s},
        {"cbDontInheritCheck", u"不继承上级状态"_s, u"dontinheritcheck"_s},
        {"cbCheckableAlone", u"可单独选择"_s, u"checkablealone"_s},
    };
    return rows;
}

} // namespace

TfrmComponentDetails::TfrmComponentDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLang(std::make_unique<TInnoScriptComponents>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"组件"_s);
    MainTitle()->setText(u"组件详情"_s);
    SubTitle()->setText(u"添加/编辑 组件详情..."_s);

    QWidget *page = AddOwnPage(u"组件"_s);
    auto *details = new QGroupBox(u"详情"_s, page);
    auto *form = new QFormLayout(details);
    FName = AddTextField(form, u"edtName"_s, u"名称："_s);
    FDescription = AddTextField(form, u"edtDescription"_s, u"描述："_s);
    FDescription->setMinimumWidth(300);
    FDiskSpace = AddTextField(form, u"edtDiskSpace"_s, u"所需额外磁盘空间："_s);

    auto *typesGroup = new QGroupBox(u"类型"_s, page);
    auto *scroll = new QScrollArea(typesGroup);
    scroll->setObjectName(u"sbTypes"_s);
    // With a resizable widget the box column is stretched to the viewport's width; content taller
    // than the viewport scrolls.
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(110);
    auto *boxes = new QWidget(scroll);
    // The white background needs autoFillBackground, without which the palette's Window colour is
    // not painted.
    boxes->setAutoFillBackground(true);
    QPalette palette = boxes->palette();
    palette.setColor(QPalette::Window, Qt::white);
    boxes->setPalette(palette);
    // Left without boxes here; PrepareLists fills it with one box per type.
    FTypesLayout = new QVBoxLayout(boxes);
    FTypesLayout->setContentsMargins(6, 6, 6, 6);
    FTypesLayout->setSpacing(4);
    FTypesLayout->addStretch(1);
    scroll->setWidget(boxes);
    (new QVBoxLayout(typesGroup))->addWidget(scroll);

    auto *flagGroup = new QGroupBox(u"标志"_s, page);
    auto *grid = new QGridLayout(flagGroup);
    for (const TComponentFlagRow &row : ComponentFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        // No click handler is connected, since this dialog shows no flag summary.
        FFlags.append({box, u"Flags"_s, row.Flag});
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(details);
    layout->addWidget(typesGroup, 1);
    layout->addWidget(flagGroup);

    DisableInstallProcedures(*this);
}

TfrmComponentDetails::~TfrmComponentDetails() = default;

TInnoScriptComponents &TfrmComponentDetails::ComponentsList() const
{
    // The cast is valid because the constructor hands the base a TInnoScriptComponents.
    return static_cast<TInnoScriptComponents &>(Records());
}

void TfrmComponentDetails::PrepareLists()
{
    // The boxes are built from a scratch types list, separate from the document's own, and they
    // exist before the base class prepares its lists.
    TInnoScriptTypes types(nullptr);
    BuildCheckBoxList(types, FTypesLayout, FTypes, {});
    TfrmBaseCommLang::PrepareLists();
}

void TfrmComponentDetails::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLang::ValidateEntries(AMessages);
    // Both checks run, so each missing value adds its own message after the base class's messages.
    if (RequiredFieldMissing(FName, u"Name"))
        AMessages.append(u"Please enter a component \"Name\" value"_s);
    if (RequiredFieldMissing(FDescription, u"Description"))
        AMessages.append(u"Please enter a component \"Description\" value"_s);
}

void TfrmComponentDetails::LoadEntries()
{
    LoadTexts({{FName, u"Name"_s},
               {FDescription, u"Description"_s},
               {FDiskSpace, u"ExtraDiskSpaceRequired"_s}});
    LoadFlags(FFlags, true);
    // Type names the script does not define have no box and stay in Types as they are.
    LoadFlags(ListFlags(FTypes, u"Types"_s), true);
    // The shared fields are loaded after the component's own, and SaveEntries keeps the same
    // order.
    TfrmBaseCommLang::LoadEntries();
}

void TfrmComponentDetails::SaveEntries()
{
    SaveText(FName, u"Name"_s);
    SaveText(FDescription, u"Description"_s);
    SaveText(FDiskSpace, u"ExtraDiskSpaceRequired"_s);
    SaveFlags(FFlags);
    SaveFlags(ListFlags(FTypes, u"Types"_s));
    TfrmBaseCommLang::SaveEntries();
}

int EditComponents(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    // The dialog is destroyed when Execute returns its 1 or 2.
    TfrmComponentDetails editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
