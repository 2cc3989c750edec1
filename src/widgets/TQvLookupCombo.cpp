#include "widgets/TQvLookupCombo.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::Literals::StringLiterals;

namespace Kestrin {

namespace {

const QString RedMarker = u"RED|"_s;
const QString RecIdStart = u"<recid>"_s;
const QString RecIdEnd = u"</recid>"_s;

// The object of a disabled item: a type of its own, so that no value an owner attaches (an
// identifier of -1, say) is taken for it.
struct TDisabledItem
{
    friend bool operator==(const TDisabledItem &, const TDisabledItem &) { return true; }
};

bool IsDisabled(const QVariant &AObject)
{
    return AObject.metaType() == QMetaType::fromType<TDisabledItem>();
}

// The caption of an item's menu entry: its line cut before the record identifier, the red
// marker kept for the drawing.
QString Caption(const QString &AItem)
{
    const qsizetype recId = AItem.indexOf(RecIdStart);
    return recId < 0 ? AItem : AItem.left(recId);
}

QString WithoutRedMarker(const QString &ACaption)
{
    return ACaption.startsWith(RedMarker) ? ACaption.mid(RedMarker.size()) : ACaption;
}

// Which field opened a shared menu. A menu shown by anything else names no field, and a menu
// that is gone is forgotten, so a new one at the same address cannot inherit the field.
struct TOpeners
{
    QHash<const QMenu *, QPointer<TQvLookupCombo>> Field;
    QSet<const QMenu *> Watched;
    const QMenu *Opening = nullptr;
};

TOpeners &Openers()
{
    static TOpeners openers;
    return openers;
}

void Watch(QMenu *AMenu)
{
    TOpeners &openers = Openers();
    if (openers.Watched.contains(AMenu))
        return;
    openers.Watched.insert(AMenu);
    QObject *context = QCoreApplication::instance();
    QObject::connect(AMenu, &QObject::destroyed, context, [AMenu] {
        Openers().Field.remove(AMenu);
        Openers().Watched.remove(AMenu);
    });
    QObject::connect(AMenu, &QMenu::aboutToShow, context, [AMenu] {
        if (Openers().Opening != AMenu)
            Openers().Field.remove(AMenu);
        // Set only by a press on the opening field's button, and only for the close it causes.
        AMenu->setAttribute(Qt::WA_NoMouseReplay, false);
    });
}

} // namespace

// The choices of the own menu. QMenu starts a new column only where the screen ends, so the
// columns of DropDownCount entries are laid out here, in one widget the menu holds as one of its
// entries; the configure and lookup entries below it stay ordinary menu entries. The entries are
// drawn by the style as menu entries and navigated like them.
class TLookupMenuGrid : public QWidget
{
public:
    TLookupMenuGrid(QMenu *AMenu, QWidgetAction *AHolder, int APerColumn)
        : FMenu(AMenu),
          FHolder(AHolder),
          FPerColumn(APerColumn)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // The key that moved the menu's selection onto this widget says which end to start at.
        FMenu->installEventFilter(this);
        QObject::connect(FMenu, &QMenu::hovered, this, [this](QAction *AAction) {
            if (AAction != FHolder)
                SetCurrent(-1);
        });
    }

    QAction *AddEntry(const QString &ACaption, bool AEnabled)
    {
        QString shown = WithoutRedMarker(ACaption);
        auto *entry = new QAction(shown.replace(u'&', u"&&"_s), this);
        entry->setEnabled(AEnabled);
        FEntries.append({entry, ACaption.startsWith(RedMarker)});
        updateGeometry();
        return entry;
    }

    QList<QAction *> Entries() const
    {
        QList<QAction *> entries;
        for (const TEntry &entry : FEntries)
            entries.append(entry.Action);
        return entries;
    }

    QRect EntryGeometry(const QAction *AEntry) const
    {
        const QList<QRect> rects = Layout().Rects;
        for (qsizetype i = 0; i < FEntries.size(); ++i) {
            if (FEntries.at(i).Action == AEntry)
                return rects.at(i);
        }
        return {};
    }

    QSize sizeHint() const override { return Layout().Size; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *AEvent) override
    {
        QPainter painter(this);
        const QList<QRect> rects = Layout().Rects;
        for (qsizetype i = 0; i < FEntries.size(); ++i) {
            if (!AEvent->rect().intersects(rects.at(i)))
                continue;
            QStyleOptionMenuItem option = EntryOption(int(i));
            option.rect = rects.at(i);
            style()->drawControl(QStyle::CE_MenuItem, &option, &painter, FMenu);
        }
    }

    void mouseMoveEvent(QMouseEvent *AEvent) override
    {
        const int index = EntryAt(AEvent->position().toPoint());
        SetCurrent(IsEnabled(index) ? index : -1);
        // Over a disabled entry too the mouse has left the entries below.
        if (FMenu->activeAction() != FHolder)
            FMenu->setActiveAction(FHolder);
        // The arrow keys go on from the entry under the mouse, as they do in a menu.
        if (FCurrent >= 0 && !hasFocus())
            setFocus(Qt::MouseFocusReason);
    }

    void mousePressEvent(QMouseEvent *AEvent) override { AEvent->accept(); }

    void mouseReleaseEvent(QMouseEvent *AEvent) override
    {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const int index = EntryAt(AEvent->position().toPoint());
        if (IsEnabled(index))
            Choose(index);
    }

    void leaveEvent(QEvent *) override
    {
        SetCurrent(-1);
        if (hasFocus())
            FMenu->setFocus(Qt::PopupFocusReason);
    }

    void focusInEvent(QFocusEvent *AEvent) override
    {
        const bool fromKeyboard =
            AEvent->reason() == Qt::TabFocusReason || AEvent->reason() == Qt::BacktabFocusReason;
        if (fromKeyboard && FCurrent < 0) {
            const bool fromBelow = FLastMenuKey == Qt::Key_Up || FLastMenuKey == Qt::Key_Backtab;
            SetCurrent(fromBelow ? NextEnabled(int(FEntries.size()), -1) : NextEnabled(-1, 1));
        }
        QWidget::focusInEvent(AEvent);
    }

    void hideEvent(QHideEvent *AEvent) override
    {
        SetCurrent(-1);
        QWidget::hideEvent(AEvent);
    }

    void keyPressEvent(QKeyEvent *AEvent) override
    {
        // Keys this widget does not use go on to the menu (Escape closes it, and the arrow keys
        // leave the choices for the entries below them).
        AEvent->ignore();
        if (FCurrent < 0)
            return;
        switch (AEvent->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int step = AEvent->key() == Qt::Key_Down ? 1 : -1;
            int next = NextEnabled(FCurrent, step);
            if (next < 0) {
                if (FMenu->actions().size() > 1) {
                    SetCurrent(-1);
                    return;
                }
                next = NextEnabled(step > 0 ? -1 : int(FEntries.size()), step);
            }
            SetCurrent(next);
            break;
        }
        case Qt::Key_Left:
        case Qt::Key_Right:
            SetCurrent(Beside(AEvent->key() == Qt::Key_Right ? 1 : -1));
            break;
        case Qt::Key_Home:
            SetCurrent(NextEnabled(-1, 1));
            break;
        case Qt::Key_End:
            SetCurrent(NextEnabled(int(FEntries.size()), -1));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            Choose(FCurrent);
            break;
        default:
            return;
        }
        AEvent->accept();
    }

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FMenu && AEvent->type() == QEvent::KeyPress)
            FLastMenuKey = static_cast<QKeyEvent *>(AEvent)->key();
        return QWidget::eventFilter(AWatched, AEvent);
    }

private:
    struct TEntry
    {
        QAction *Action;
        bool Red;
    };

    struct TLayout
    {
        QList<QRect> Rects;
        QSize Size;
    };

    int PerColumn() const { return FPerColumn > 0 ? FPerColumn : qMax(1, int(FEntries.size())); }

    QStyleOptionMenuItem EntryOption(int AIndex) const
    {
        const TEntry &entry = FEntries.at(AIndex);
        QStyleOptionMenuItem option;
        option.initFrom(this);
        option.state = QStyle::State_None;
        if (window()->isActiveWindow())
            option.state |= QStyle::State_Active;
        if (isEnabled() && entry.Action->isEnabled())
            option.state |= QStyle::State_Enabled;
        else
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        if (AIndex == FCurrent) {
            option.state |= QStyle::State_Selected;
        } else if (entry.Red && (option.state & QStyle::State_Enabled)) {
            for (const QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                option.palette.setColor(role, Qt::red);
        }
        option.font = font();
        option.fontMetrics = fontMetrics();
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.menuHasCheckableItems = false;
        option.maxIconWidth = 0;
        option.reservedShortcutWidth = 0;
        option.text = entry.Action->text();
        option.menuRect = rect();
        return option;
    }

    // Rows share one height and columns take their widest entry; the last column reaches to the
    // right edge, as wide as the menu makes this widget.
    TLayout Layout() const
    {
        TLayout layout;
        const int count = int(FEntries.size());
        const int perColumn = PerColumn();
        QList<int> widths((count + perColumn - 1) / perColumn, 0);
        int rowHeight = 0;
        for (int i = 0; i < count; ++i) {
            const QStyleOptionMenuItem option = EntryOption(i);
            const QSize text(
                option.fontMetrics
                    .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, option.text)
                    .width(),
                option.fontMetrics.height());
            const QSize size = style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, FMenu);
            widths[i / perColumn] = qMax(widths[i / perColumn], size.width());
            rowHeight = qMax(rowHeight, size.height());
        }
        int total = 0;
        for (const int width : std::as_const(widths))
            total += width;
        if (!widths.isEmpty())
            widths.last() += qMax(0, width() - total);
        int x = 0;
        for (int i = 0; i < count; ++i) {
            const int column = i / perColumn;
            if (i > 0 && i % perColumn == 0)
                x += widths.at(column - 1);
            layout.Rects.append(
                QRect(x, (i % perColumn) * rowHeight, widths.at(column), rowHeight));
        }
        layout.Size = QSize(total, qMin(count, perColumn) * rowHeight);
        return layout;
    }

    int EntryAt(QPoint APos) const
    {
        const QList<QRect> rects = Layout().Rects;
        for (qsizetype i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(APos))
                return int(i);
        }
        return -1;
    }

    bool IsEnabled(int AIndex) const
    {
        return AIndex >= 0 && AIndex < FEntries.size() && FEntries.at(AIndex).Action->isEnabled();
    }

    int NextEnabled(int AFrom, int AStep) const
    {
        for (int i = AFrom + AStep; i >= 0 && i < FEntries.size(); i += AStep) {
            if (IsEnabled(i))
                return i;
        }
        return -1;
    }

    // The entry in the same row of the next column to the left (ASide -1) or right (1), or the
    // nearest enabled one in that column; the current entry when there is none.
    int Beside(int ASide) const
    {
        const int perColumn = PerColumn();
        const int count = int(FEntries.size());
        const int column = FCurrent / perColumn + ASide;
        if (column < 0 || column * perColumn >= count)
            return FCurrent;
        const int first = column * perColumn;
        const int last = qMin(count, first + perColumn) - 1;
        const int target = qMin(first + FCurrent % perColumn, last);
        for (int distance = 0; distance < perColumn; ++distance) {
            if (target - distance >= first && IsEnabled(target - distance))
                return target - distance;
            if (target + distance <= last && IsEnabled(target + distance))
                return target + distance;
        }
        return FCurrent;
    }

    void SetCurrent(int AIndex)
    {
        if (AIndex == FCurrent)
            return;
        FCurrent = AIndex;
        update();
        // The menu's own highlight leaves the entry it was on.
        if (AIndex >= 0 && FMenu->activeAction() != FHolder)
            FMenu->setActiveAction(FHolder);
    }

    void Choose(int AIndex)
    {
        QAction *entry = FEntries.at(AIndex).Action;
        FMenu->close();
        entry->trigger();
    }

    QMenu *FMenu;
    QWidgetAction *FHolder;
    int FPerColumn;
    QList<TEntry> FEntries;
    int FCurrent = -1;
    int FLastMenuKey = 0;
};

QVariant TQvLookupCombo::DisabledMarker()
{
    return QVariant::fromValue(TDisabledItem());
}

TQvLookupCombo::TQvLookupCombo(QWidget *AParent)
    : QWidget(AParent),
      FEdit(new QLineEdit(this)),
      FButton(new QToolButton(this)),
      FMenu(new QMenu(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit);
    layout->addWidget(FButton);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setFocusProxy(FEdit);

    FButton->setArrowType(Qt::DownArrow);
    FButton->setFocusPolicy(Qt::NoFocus);
    // As tall as the edit box, whatever height the style gives a tool button.
    FButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    FButton->setFixedWidth(FEdit->sizeHint().height() * 3 / 4);

    FEdit->setReadOnly(!FAllowInput);
    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::textChanged, this, &TQvLookupCombo::Changed);
    connect(FButton, &QToolButton::clicked, this, &TQvLookupCombo::DropDown);
    UpdateColors();
}

TQvLookupCombo::~TQvLookupCombo() = default;

QStringList TQvLookupCombo::Items() const
{
    return FItems;
}

void TQvLookupCombo::SetItems(const QStringList &AItems)
{
    FItems = AItems;
    FObjects = QList<QVariant>(AItems.size());
}

void TQvLookupCombo::AddItem(const QString &AItem, const QVariant &AObject)
{
    FItems.append(AItem);
    FObjects.append(AObject);
}

void TQvLookupCombo::ClearItems()
{
    FItems.clear();
    FObjects.clear();
}

QVariant TQvLookupCombo::ItemObject(int AIndex) const
{
    return FObjects.value(AIndex);
}

void TQvLookupCombo::DisableLastAdded()
{
    if (!FObjects.isEmpty())
        FObjects.last() = DisabledMarker();
}

QString TQvLookupCombo::DisplayText(const QString &AItem)
{
    return WithoutRedMarker(Caption(AItem));
}

QString TQvLookupCombo::Text() const
{
    return FEdit->text();
}

void TQvLookupCombo::SetText(const QString &AText)
{
    FEdit->setText(AText);
}

int TQvLookupCombo::ItemIndex() const
{
    const QString text = FEdit->text();
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (DisplayText(FItems.at(i)) == text)
            return int(i);
    }
    return -1;
}

void TQvLookupCombo::SetItemIndex(int AIndex)
{
    if (AIndex < 0)
        FEdit->clear();
    else if (AIndex < FItems.size()) // beyond the list: the caller's mistake, ignored
        FEdit->setText(DisplayText(FItems.at(AIndex)));
}

QString TQvLookupCombo::SelectedRecID() const
{
    const int index = ItemIndex();
    if (index < 0)
        return {};
    const QString &item = FItems.at(index);
    const qsizetype start = item.indexOf(RecIdStart);
    if (start < 0)
        return {};
    QString id = item.mid(start + RecIdStart.size());
    if (id.endsWith(RecIdEnd))
        id.chop(RecIdEnd.size());
    return id;
}

void TQvLookupCombo::SetSelectedRecID(const QString &AId)
{
    const QString tag = RecIdStart + AId + RecIdEnd;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).contains(tag)) {
            SetItemIndex(int(i));
            return;
        }
    }
}

QVariant TQvLookupCombo::SelectedObject() const
{
    const int index = ItemIndex();
    return index < 0 ? QVariant() : FObjects.at(index);
}

void TQvLookupCombo::SetSelectedObject(const QVariant &AObject)
{
    for (qsizetype i = FObjects.size() - 1; i >= 0; --i) {
        if (FObjects.at(i) == AObject) {
            SetItemIndex(int(i));
            return;
        }
    }
    FEdit->clear();
}

void TQvLookupCombo::SelectItem(const QString &AItem)
{
    for (const QString &item : std::as_const(FItems)) {
        if (GotText(DisplayText(item)).compare(AItem, Qt::CaseInsensitive) == 0) {
            FEdit->setText(AItem);
            return;
        }
    }
    FEdit->clear();
}

void TQvLookupCombo::SelectFirstIfBlank()
{
    const QString text = FEdit->text();
    if ((text.isEmpty() || text == u"-") && !FItems.isEmpty())
        FEdit->setText(GotText(DisplayText(FItems.first())));
}

void TQvLookupCombo::SetAllowInput(bool AAllow)
{
    FAllowInput = AAllow;
    // A read-only QLineEdit draws no text caret either.
    FEdit->setReadOnly(!AAllow);
}

bool TQvLookupCombo::ShowButton() const
{
    return !FButton->isHidden();
}

void TQvLookupCombo::SetShowButton(bool AShow)
{
    FButton->setVisible(AShow);
}

QMenu *TQvLookupCombo::CustomMenu() const
{
    return FCustomMenu;
}

void TQvLookupCombo::SetCustomMenu(QMenu *AMenu)
{
    FCustomMenu = AMenu;
}

TQvLookupCombo *TQvLookupCombo::PopupComponent(const QMenu *AMenu)
{
    return Openers().Field.value(AMenu);
}

QList<QAction *> TQvLookupCombo::MenuEntries() const
{
    return FGrid ? FGrid->Entries() : QList<QAction *>();
}

QRect TQvLookupCombo::MenuEntryGeometry(const QAction *AEntry) const
{
    if (!FGrid)
        return {};
    const QRect rect = FGrid->EntryGeometry(AEntry);
    return rect.isNull() ? rect : rect.translated(FGrid->pos());
}

void TQvLookupCombo::DropDown()
{
    if (!isEnabled())
        return;
    QMenu *menu = FCustomMenu;
    if (menu) {
        if (menu->isVisible())
            return;
    } else {
        if (FMenu->isVisible())
            return;
        FEdit->setFocus();
        emit DropDownRequested();
        BuildMenu();
        menu = FMenu;
    }
    if (menu->isEmpty())
        return;
    Watch(menu);
    TOpeners &openers = Openers();
    openers.Field.insert(menu, this);
    menu->installEventFilter(this);
    openers.Opening = menu;
    menu->popup(mapToGlobal(QPoint(0, height())));
    openers.Opening = nullptr;
}

void TQvLookupCombo::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::EnabledChange || AEvent->type() == QEvent::PaletteChange)
        UpdateColors();
    QWidget::changeEvent(AEvent);
}

bool TQvLookupCombo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool altArrow = (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
                              modifiers == Qt::AltModifier;
        if (altArrow || (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
            DropDown();
            return true;
        }
    } else if (AEvent->type() == QEvent::MouseButtonPress) {
        auto *menu = qobject_cast<QMenu *>(AWatched);
        if (menu && PopupComponent(menu) == this) {
            // A press on the button closes the open menu; were the press handed on, the button
            // would open it again at once.
            const QPoint global = static_cast<QMouseEvent *>(AEvent)->globalPosition().toPoint();
            if (!menu->rect().contains(menu->mapFromGlobal(global)) && FButton->isVisible() &&
                FButton->rect().contains(FButton->mapFromGlobal(global)))
                menu->setAttribute(Qt::WA_NoMouseReplay);
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TQvLookupCombo::BuildMenu()
{
    // The old entries may be in the middle of their own trigger (a choice whose handler drops
    // the list down again), so they go at the next turn of the event loop rather than now.
    const QList<QAction *> old = FMenu->actions();
    for (QAction *action : old) {
        FMenu->removeAction(action);
        if (action->parent() == FMenu)
            action->deleteLater();
    }
    FConfigure = nullptr;
    FGrid = nullptr;

    const int count = int(qMin<qsizetype>(FItems.size(), qMax(0, FMaxItems)));
    if (count > 0) {
        auto *holder = new QWidgetAction(FMenu);
        auto *grid = new TLookupMenuGrid(FMenu, holder, FDropDownCount);
        for (int i = 0; i < count; ++i) {
            const QString caption = Caption(FItems.at(i));
            QAction *entry = grid->AddEntry(caption, !IsDisabled(FObjects.at(i)));
            connect(entry, &QAction::triggered, this, [this, caption] { ItemChosen(caption); });
        }
        holder->setDefaultWidget(grid);
        FMenu->addAction(holder);
        FGrid = grid;
    }
    if (FAddConfigure) {
        FMenu->addSeparator();
        FConfigure = FMenu->addAction(u"配置..."_s);
        connect(FConfigure, &QAction::triggered, this, &TQvLookupCombo::ConfigureClicked);
    }
    if (FAddLookup) {
        FMenu->addSeparator();
        QAction *lookup = FMenu->addAction(u"查找..."_s);
        connect(lookup, &QAction::triggered, this, &TQvLookupCombo::LookupClicked);
    }
}

void TQvLookupCombo::ItemChosen(const QString &ACaption)
{
    // The text as the entry shows it: an "&" is part of a value here (a folder named R&D), not
    // an accelerator mark, so it stays.
    const QString text = GotText(WithoutRedMarker(ACaption));
    if (FAutoPopulate)
        FEdit->setText(text);
    emit ItemSelected();
}

QString TQvLookupCombo::GotText(const QString &AText) const
{
    QString text = AText;
    if (FOnGetText)
        FOnGetText(text);
    return text;
}

void TQvLookupCombo::UpdateColors()
{
    // A disabled field shows it by its background, in the colour of a button face.
    QPalette colors;
    if (!isEnabled())
        colors.setColor(QPalette::Base, palette().color(QPalette::Disabled, QPalette::Button));
    FEdit->setPalette(colors);
}

} // namespace Kestrin
