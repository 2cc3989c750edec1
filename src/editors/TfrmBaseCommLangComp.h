#pragma once

#include "editors/TfrmBaseCommLang.h"

namespace Kestrin {

class TInnoCommonSectionComponentList;

// Adds the page "组件": one box per component of the script above the Components text,
// which a click on a box rewrites and which the user may also type (an expression of names).
class TfrmBaseCommLangComp : public TfrmBaseCommLang
{
    Q_OBJECT

public:
    TInnoCommonSectionComponentList &CommLangCompRecords() const;
    const QList<QCheckBox *> &ComponentBoxes() const { return FComponents; }
    QLineEdit *ComponentField() const { return FComponent; }
    // The captions of the checked component boxes, into the Components field.
    void RebuildComponentsText();

protected:
    TfrmBaseCommLangComp(std::unique_ptr<TInnoSectionList> ARecords,
                         QList<TInnoSectionListItem *> &AList, QWidget *AParent);

    void PrepareLists() override;
    void LoadEntries() override;
    void SaveEntries() override;

private:
    QVBoxLayout *FComponentLayout = nullptr;
    QList<QCheckBox *> FComponents;
    QLineEdit *FComponent = nullptr;
};

} // namespace Kestrin
