#include "editors/TfrmTypeDetails.h"

#include "editors/EditorRules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// The compiler knows one type flag; anything else in Flags does not make a custom type.
bool IsCustomType(const TInnoSectionListItem *AItem)
{
    return AItem->GetValue(u"Flags").trimmed().toLower() == u"iscustom";
}

} // namespace

TfrmTypeDetails::TfrmTypeDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLang(std::make_unique<TInnoScriptTypes>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"安装类型"_s);
    MainTitle()->setText(u"安装类型详情"_s);
    SubTitle()->setText(u"添加/编辑 安装类型详情"_s);

    QWidget *page = AddOwnPage(u"安装类型"_s);
    auto *group = new QGroupBox(u"详情"_s, page);
    auto *form = new QFormLayout(group);
    FName = new QLineEdit(group);
    FName->setObjectName(u"edtName"_s);
    AttachEditMenu(FName);
    form->addRow(u"名称："_s, FName);
    FDescription = new QLineEdit(group);
    FDescription->setObjectName(u"edtDescription"_s);
    FDescription->setMinimumWidth(300);
    AttachEditMenu(FDescription);
    form->addRow(u"描述："_s, FDescription);
    FIsCustom = new QCheckBox(u"是自定义安装类型"_s, group);
    FIsCustom->setObjectName(u"cbIsCustom"_s);
    form->addRow(u"标志："_s, FIsCustom);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);

    DisableInstallProcedures(*this);
}

TfrmTypeDetails::~TfrmTypeDetails() = default;

TInnoScriptTypes &TfrmTypeDetails::TypesList() const
{
    return static_cast<TInnoScriptTypes &>(Records());
}

void TfrmTypeDetails::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLang::ValidateEntries(AMessages);
    if (RequiredFieldMissing(FName, u"Name"))
        AMessages.append(u"Please enter a Type \"Name\" value"_s);
    if (RequiredFieldMissing(FDescription, u"Description"))
        AMessages.append(u"Please enter a Type \"Description\" value"_s);
}

void TfrmTypeDetails::LoadEntries()
{
    LoadTexts({{FName, u"Name"_s}, {FDescription, u"Description"_s}});
    // Judged entry by entry: "iscustom" and "IsCustom" are the same flag, and a box shown
    // mixed over two custom types would only say that their spellings differ.
    qsizetype custom = 0;
    for (const TInnoSectionListItem *item : Records().Items())
        custom += IsCustomType(item) ? 1 : 0;
    FLoadedIsCustom = custom == 0                   ? Qt::Unchecked
                      : custom == Records().Count() ? Qt::Checked
                                                    : Qt::PartiallyChecked;
    // Three-state only when mixed; a click may then bring mixed back, leaving every entry
    // as it was.
    FIsCustom->setTristate(FLoadedIsCustom == Qt::PartiallyChecked);
    FIsCustom->setCheckState(FLoadedIsCustom);
    TfrmBaseCommLang::LoadEntries();
}

void TfrmTypeDetails::SaveEntries()
{
    SaveText(FName, u"Name"_s);
    SaveText(FDescription, u"Description"_s);
    const Qt::CheckState state = FIsCustom->checkState();
    if (state != FLoadedIsCustom && state != Qt::PartiallyChecked) {
        // Only the entries whose state changes are written: a custom type keeps its spelling.
        const bool custom = state == Qt::Checked;
        for (TInnoSectionListItem *item : Records().Items()) {
            if (IsCustomType(item) != custom)
                item->SetValue(u"Flags", custom ? u"IsCustom"_s : QString());
        }
    }
    TfrmBaseCommLang::SaveEntries();
}

int EditTypes(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmTypeDetails editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
