/*
 * Adds a page of check boxes, one per component of the script, above a text field holding the
 * Components parameter. The boxes are built at show time in PrepareLists, and a change to them
 * rewrites the field through RebuildComponentsText. Only the field's text is saved back.
 */
#include "editors/TfrmBaseCommLangComp.h"

#include "model/SectionLists.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmBaseCommLangComp::TfrmBaseCommLangComp(std::unique_ptr<TInnoSectionList> ARecords,
                                           QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLang(std::move(ARecords), AList, AParent)
{
    QVBoxLayout *groupLayout = nullptr;
    AddListPage(u"组件"_s, u"选择组件"_s, FComponentLayout, groupLayout);
    FComponent = new QLineEdit(groupLayout->parentWidget());
    FComponent->setObjectName(u"edtComponent"_s);
    AttachEditMenu(FComponent);
    groupLayout->addWidget(FComponent);
}

TInnoCommonSectionComponentList &TfrmBaseCommLangComp::CommLangCompRecords() const
{
    // Valid only when the editor was built with a list of this class.
    return static_cast<TInnoCommonSectionComponentList &>(Records());
}

void TfrmBaseCommLangComp::RebuildComponentsText()
{
    FComponent->setText(CheckedCaptions(FComponents));
}

void TfrmBaseCommLangComp::PrepareLists()
{
    TInnoScriptComponents components(nullptr);
    // Components are listed before the inherited PrepareLists runs, so the boxes exist before
    // LoadEntries.
    BuildCheckBoxList(components, FComponentLayout, FComponents,
                      [this] { RebuildComponentsText(); });
    TfrmBaseCommLang::PrepareLists();
}

void TfrmBaseCommLangComp::LoadEntries()
{
    TfrmBaseCommLang::LoadEntries();
    // ACycle keeps mixed boxes three-state. The text is loaded after the boxes, so the field ends
    // up showing the entries' stored Components value and remembers it as loaded.
    LoadFlags(ListFlags(FComponents, u"Components"_s), true);
    LoadText(FComponent, u"Components"_s);
}

void TfrmBaseCommLangComp::SaveEntries()
{
    // The boxes are not saved as flags; what they chose reaches the entries only through this
    // field.
    SaveText(FComponent, u"Components"_s);
    TfrmBaseCommLang::SaveEntries();
}

} // namespace Kestrin
