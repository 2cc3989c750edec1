/*
 * A combo box of colours. Each named colour carries its value as item data under ColourRole, and
 * the last item opens a colour dialog. A colour without a name is shown in one extra item,
 * inserted before that last item and marked by true under ColourRole + 1; SetColour reuses that
 * item for each later unnamed colour. FLastIndex remembers the item to return to when the dialog
 * is cancelled.
 */
#include "settings/TColourChooser.h"

#include "widgets/TUserDialogs.h"

#include <QPainter>
#include <QPixmap>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ColourRole = Qt::UserRole;

// A 16 by 16 icon: a square of the colour with a one-pixel black outline, on a transparent ground.
QIcon Swatch(TScriptColour AColour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(QRgb(ColourToRgb(AColour))));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

TColourChooser::TColourChooser(QWidget *AParent)
    : QComboBox(AParent)
{
    setMaxVisibleItems(20);
    for (const TNamedColour &colour : NamedColours())
        addItem(Swatch(colour.Value), colour.Name, QVariant::fromValue(colour.Value));
    addItem(u"自定义..."_s);
    connect(this, &QComboBox::activated, this, &TColourChooser::ItemActivated);
}

std::optional<TScriptColour> TColourChooser::Colour() const
{
    const QVariant value = currentData(ColourRole);
    return value.isValid() ? std::optional<TScriptColour>(value.value<TScriptColour>())
                           : std::nullopt;
}

void TColourChooser::SetColour(TScriptColour AColour)
{
    // Named colours are found by their data. Any other colour overwrites the marked item, so the
    // list holds at most one unnamed colour.
    int index = findData(QVariant::fromValue(AColour), ColourRole);
    if (index < 0) {
        // One entry holds the colour without a name; it sits just before "自定义...".
        index = CustomItem();
        if (index < 0) {
            index = count() - 1;
            insertItem(index, QString());
        }
        setItemText(index, ColourToText(AColour));
        setItemIcon(index, Swatch(AColour));
        setItemData(index, QVariant::fromValue(AColour), ColourRole);
        setItemData(index, true, ColourRole + 1);
    }
    setCurrentIndex(index);
    FLastIndex = index;
}

void TColourChooser::Clear()
{
    setCurrentIndex(-1);
    FLastIndex = -1;
}

int TColourChooser::CustomItem() const
{
    return findData(true, ColourRole + 1);
}

void TColourChooser::ItemActivated(int AIndex)
{
    // Only the last item asks for a colour. The dialog opens at the shown colour, or at white when
    // none is shown, and a cancel restores the previous item without sending ColourChosen.
    if (AIndex == count() - 1) {
        const std::optional<TScriptColour> current = Colour();
        const QColor initial = current ? QColor(QRgb(ColourToRgb(*current))) : QColor(Qt::white);
        const QColor chosen = UserDialogs().ChooseColour(this, initial);
        if (!chosen.isValid()) {
            setCurrentIndex(FLastIndex);
            return;
        }
        // The mask drops the alpha byte, so only red, green and blue reach the script colour.
        SetColour(RgbToColour(chosen.rgb() & 0xFFFFFF));
    }
    FLastIndex = currentIndex();
    emit ColourChosen();
}

} // namespace Kestrin
