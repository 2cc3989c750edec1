#pragma once

#include "settings/ColourNames.h"

#include <QComboBox>

#include <optional>

namespace Kestrin {

// A colour list: the standard colours, the system colours, the colour last chosen that has no
// name, and "自定义..." which asks for any colour.
class TColourChooser : public QComboBox
{
    Q_OBJECT
public:
    explicit TColourChooser(QWidget *AParent = nullptr);

    // None when nothing is shown.
    std::optional<TScriptColour> Colour() const;
    void SetColour(TScriptColour AColour);
    // Shows nothing.
    void Clear();

signals:
    // The user chose a colour (not sent for SetColour or Clear).
    void ColourChosen();

private:
    void ItemActivated(int AIndex);
    int CustomItem() const;

    int FLastIndex = -1;
};

} // namespace Kestrin
