/*
 * Builds the navigation column of the main window. A fixed table describes each page with
 * captions, a tag and an icon name. One clickable panel per page is stacked under a heading inside
 * a scroll area. Panels paint themselves in the flat colour, or in white when selected, and report
 * left clicks; the navigator passes each click on as PanelClicked carrying the panel. Select marks
 * only the given panel, and the navigator widens its minimum width while the vertical scroll bar
 * is shown.
 */
#include "mainwindow/TNavigator.h"

#include "widgets/Icons.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

// Each panel is this high, and the icon is centred in it; e.g. (30 - 20) / 2 puts the icon 5
// pixels from the top.
constexpr int PanelHeight = 30;
constexpr int IconSize = 20;
// The scroll area's width without and with its vertical scroll bar.
constexpr int NarrowWidth = 163;
// The width grows by 16 pixels while the vertical scroll bar is shown.
constexpr int WideWidth = 179;

} // namespace

const QList<TPageInfo> &NavigatorPages()
{
    // Built once, on the first call. The order of this table is the order of the panels. Each
    // panel caption starts with two spaces; painting keeps them, and the accessible name trims
    // them.
    static const QList<TPageInfo> pages = {
        {QStringLiteral("  Inno Setup 脚本"), TPageTag::Script, QStringLiteral("Inno 脚本"),
         QStringLiteral("Inno Setup 脚本"), QStringLiteral("Inno 脚本"), "nav-script"},
        {QStringLiteral("  文件和目录"), TPageTag::Files, QStringLiteral("文件和目录"),
         QStringLiteral("文件和目录"), QStringLiteral("文件和目录"), "nav-files"},
        {QStringLiteral("  图标"), TPageTag::Icons, QStringLiteral("图标"), QStringLiteral("图标"),
         QStringLiteral("图标"), "nav-icons"},
        {QStringLiteral("  Ini 文件"), TPageTag::Ini, QStringLiteral("Ini 文件"),
         QStringLiteral("Ini 文件"), QStringLiteral("Ini 文件"), "nav-ini"},
        {QStringLiteral("  注册表"), TPageTag::Registry, QStringLiteral("注册表"),
         QStringLiteral("注册表"), QStringLiteral("注册表"), "nav-registry"},
        {QStringLiteral("  消息"), TPageTag::Messages, QStringLiteral("消息"),
         QStringLiteral("标准安装消息"), QStringLiteral("消息"), "nav-messages"},
        {QStringLiteral("  自定义消息"), TPageTag::CustomMessages, QStringLiteral("自定义消息"),
         QStringLiteral("自定义安装消息"), QStringLiteral("自定义消息"), "nav-custommessages"},
        {QStringLiteral("  类型"), TPageTag::Types, QStringLiteral("安装类型"),
         QStringLiteral("安装类型"), QStringLiteral("类型"), "nav-types"},
        {QStringLiteral("  组件"), TPageTag::Components, QStringLiteral("组件"),
         QStringLiteral("安装组件"), QStringLiteral("组件"), "nav-components"},
        {QStringLiteral("  任务"), TPageTag::Tasks, QStringLiteral("安装任务"),
         QStringLiteral("安装任务"), QStringLiteral("任务"), "nav-tasks"},
        {QStringLiteral("  语言"), TPageTag::Languages, QStringLiteral("语言"),
         QStringLiteral("语言"), QStringLiteral("语言"), "nav-languages"},
        {QStringLiteral("  Pascal 脚本"), TPageTag::Code, QStringLiteral("Pascal 脚本"),
         QStringLiteral("Pascal 脚本"), QStringLiteral("Pascal 脚本"), "nav-code"},
        {QStringLiteral("  安装操作"), TPageTag::InstallActions, QStringLiteral("安装操作"),
         QStringLiteral("安装操作"), QStringLiteral("安装操作"), "nav-install"},
        {QStringLiteral("  卸载操作"), TPageTag::UninstallActions, QStringLiteral("卸载操作"),
         QStringLiteral("卸载操作"), QStringLiteral("卸载操作"), "nav-uninstall"},
        {QStringLiteral("  预编译操作"), TPageTag::PreCompile, QStringLiteral("预编译"),
         QStringLiteral("预编译步骤"), QStringLiteral("预编译操作"), "nav-precompile"},
        {QStringLiteral("  编译后操作"), TPageTag::PostCompile, QStringLiteral("编译后"),
         QStringLiteral("编译后步骤"), QStringLiteral("编译后操作"), "nav-postcompile"},
    };
    return pages;
}

const TPageInfo &PageInfo(TPageTag ATag)
{
    // The search is linear. A tag that is not in the table gives the first page rather than
    // failing.
    for (const TPageInfo &page : NavigatorPages()) {
        if (page.Tag == ATag)
            return page;
    }
    return NavigatorPages().constFirst();
}

TNavigatorPanel::TNavigatorPanel(const TPageInfo &AInfo, QWidget *AParent)
    : QWidget(AParent),
      FInfo(AInfo)
{
    // With WA_Hover the panel gets enter and leave events even while no button is pressed.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(AInfo.PanelCaption.trimmed());
}

void TNavigatorPanel::SetSelected(bool ASelected)
{
    // Repainting only on a real change lets Select call this on every panel.
    if (FSelected == ASelected)
        return;
    FSelected = ASelected;
    update();
}

QSize TNavigatorPanel::sizeHint() const
{
    // The narrow width less the layout's 4-pixel margin on each side: 163 - 8 = 155.
    return {NarrowWidth - 8, PanelHeight};
}

void TNavigatorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, FSelected ? QColor(Qt::white) : TNavigator::FlatColor());
    if (Lowered()) {
        // A sunken bevel: dark on the top and left edges, light on the others.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    const QIcon icon = AppIcon(FInfo.Icon);
    const int top = (area.height() - IconSize) / 2;
    icon.paint(&painter, QRect(6, top, IconSize, IconSize));
    QFont font = this->font();
    // Only the selected panel's caption is drawn in bold.
    font.setBold(FSelected);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The text starts just after the icon, 6 + 20 = 26 pixels in, and stops 4 pixels short of the
    // right edge.
    const QRect text = area.adjusted(6 + IconSize, 0, -4, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, FInfo.PanelCaption);
}

void TNavigatorPanel::enterEvent(QEnterEvent *AEvent)
{
    FHover = true;
    // Repaints so that whatever drawing depends on the hover state is brought up to date at once.
    update();
    QWidget::enterEvent(AEvent);
}

void TNavigatorPanel::leaveEvent(QEvent *AEvent)
{
    FHover = false;
    update();
    QWidget::leaveEvent(AEvent);
}

void TNavigatorPanel::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // A click counts only when the button is released inside the panel, so pressing and then
    // dragging off cancels it.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        Q_EMIT Clicked();
}

TNavigator::TNavigator(QWidget *AParent)
    : QScrollArea(AParent)
{
    auto *content = new QWidget(this);
    QPalette palette = content->palette();
    // Filling the content with the flat colour paints the gaps between and below the panels to
    // match unselected panels.
    palette.setColor(QPalette::Window, FlatColor());
    content->setPalette(palette);
    content->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto *heading = new QLabel(QStringLiteral("安装选项"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setContentsMargins(4, 2, 0, 6);
    layout->addWidget(heading);
    for (const TPageInfo &page : NavigatorPages()) {
        auto *panel = new TNavigatorPanel(page, content);
        // The lambda captures the panel, so the single signal tells which page was chosen; with
        // the navigator as context, the connection ends when the navigator is destroyed.
        connect(panel, &TNavigatorPanel::Clicked, this,
                [this, panel] { Q_EMIT PanelClicked(panel); });
        layout->addWidget(panel);
        FPanels.append(panel);
    }
    // The stretch keeps the panels packed at the top when the area is taller than they need.
    layout->addStretch(1);
    setWidget(content);
    // The content follows the viewport's width, and with the horizontal bar turned off only
    // vertical scrolling is left.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(NarrowWidth);
    UpdateWidth();
}

QColor TNavigator::FlatColor()
{
    return QColor(214, 223, 247);
}

TNavigatorPanel *TNavigator::Selected() const
{
    for (TNavigatorPanel *panel : FPanels) {
        if (panel->Selected())
            return panel;
    }
    return nullptr;
}

void TNavigator::Select(TNavigatorPanel *APanel)
{
    // Every panel is visited, so passing null deselects them all.
    for (TNavigatorPanel *panel : std::as_const(FPanels))
        panel->SetSelected(panel == APanel);
}

void TNavigator::resizeEvent(QResizeEvent *AEvent)
{
    // The base handler runs first so that the scroll bar's visibility is current before the width
    // is chosen from it.
    QScrollArea::resizeEvent(AEvent);
    UpdateWidth();
}

void TNavigator::UpdateWidth()
{
    // Wide enough for the panels beside a scroll bar when one is needed.
    setMinimumWidth(verticalScrollBar()->isVisible() ? WideWidth : NarrowWidth);
}

} // namespace Kestrin
