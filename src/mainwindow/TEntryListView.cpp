/*
 * Sets up a read-only table view over a TEntryListModel and turns Qt's selection model into
 * row-number calls (current row, selected rows, select one or several) for the rest of the main
 * window. Column widths come from the model's static column list for the page, with the image
 * column first. Presses, releases and double-clicks to the right of the last column but level with
 * a row are sent on at a fixed x inside that row, so Qt's own selection handling treats them as
 * hits on the row. The view's own signals are emitted after Qt has handled each event.
 */
#include "mainwindow/TEntryListView.h"

#include "mainwindow/TEntryListModel.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace Kestrin {

namespace {

// Rows at least this high leave room for the 16-pixel images.
constexpr int MinRowHeight = 20;
// Added to the font's line height to get the fixed row height; e.g. a 14-pixel line gives max(20,
// 20) = 20, and a 16-pixel line gives 22.
constexpr int RowPadding = 6;
// Where a press beside the columns is taken to be.
constexpr int RowPointX = 10;

} // namespace

TEntryListView::TEntryListView(TEntryListModel *AModel, bool AMultiSelect, QWidget *AParent)
    : QTableView(AParent),
      FModel(AModel)
{
    // The model is set first because the header only has sections once a model is set, and the
    // widths below are applied to those sections.
    setModel(AModel);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(AMultiSelect ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Whole rows up and down, as a report list scrolls; pixels sideways, so that wide columns
    // do not jump.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one height are what lets a list of tens of thousands of rows scroll at once.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // Column 0 is the model's image column, so text column i of the list sets header section i +
    // 1; e.g. the first TListColumn sets the width of section 1.
    horizontalHeader()->resizeSection(0, TEntryListModel::ImageColumnWidth);
    const QList<TListColumn> columns = TEntryListModel::Columns(AModel->Page());
    for (qsizetype i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(int(i + 1), columns[i].Width);
    QPalette palette = this->palette();
    // The inactive group takes the active Highlight and HighlightedText colours, so a selected row
    // keeps its look while another widget has the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    setPalette(palette);
    // Passing the current size leaves the font as it is but still sets the fixed row height from
    // it.
    SetFontSize(font().pointSize());
}

TPageTag TEntryListView::Page() const
{
    return FModel->Page();
}

int TEntryListView::RowCount() const
{
    return FModel->rowCount();
}

int TEntryListView::CurrentRow() const
{
    // This is the lowest top among all selection ranges, not the view's current index; e.g. ranges
    // 5-7 and 2-3 give 2. With nothing selected the loop never runs and -1 is returned.
    int first = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

QList<int> TEntryListView::SelectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        // Each range adds every row from its top to its bottom, so two ranges covering one row
        // would list it twice; sorting and std::unique leave each row once.
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool TEntryListView::IsRowSelected(int ARow) const
{
    return selectionModel()->isRowSelected(ARow, QModelIndex());
}

void TEntryListView::SelectOnly(int ARow)
{
    // Any row outside the model, not only -1, clears the selection.
    if (ARow < 0 || ARow >= RowCount()) {
        selectionModel()->clear();
        return;
    }
    // With ClearAndSelect | Rows, one call moves the current index and selects the whole row.
    selectionModel()->setCurrentIndex(FModel->index(ARow, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
}

void TEntryListView::SelectRows(const QList<int> &ARows)
{
    QItemSelection selection;
    const int lastColumn = FModel->columnCount() - 1;
    // Runs of consecutive rows become one range each, spanning column 0 to the last column; e.g.
    // rows 2, 3, 4, 7 make the ranges 2-4 and 7-7.
    for (qsizetype i = 0; i < ARows.size();) {
        qsizetype end = i;
        while (end + 1 < ARows.size() && ARows[end + 1] == ARows[end] + 1)
            ++end;
        selection.select(FModel->index(ARows[i], 0), FModel->index(ARows[end], lastColumn));
        i = end + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current index moves only when it lies outside the new rows, and with NoUpdate so the
    // selection just made stays as it is. An empty list only clears the selection.
    if (!ARows.isEmpty() && !ARows.contains(currentIndex().row()))
        selectionModel()->setCurrentIndex(FModel->index(ARows.constFirst(), 0),
                                          QItemSelectionModel::NoUpdate);
}

int TEntryListView::RowAtY(int AY) const
{
    return rowAt(AY);
}

int TEntryListView::TopRow() const
{
    // y 0 is the top of the viewport, so this is the first row at least partly visible; it is -1
    // when there are no rows.
    return rowAt(0);
}

void TEntryListView::ScrollToTop(int ARow)
{
    // PositionAtTop scrolls so that the row sits at the top of the viewport, as far as the scroll
    // range allows.
    if (ARow >= 0 && ARow < RowCount())
        scrollTo(FModel->index(ARow, 0), QAbstractItemView::PositionAtTop);
}

void TEntryListView::SetFontSize(int APointSize)
{
    // A size of 0 or less keeps the font but still recomputes the row height.
    if (APointSize > 0) {
        QFont font = this->font();
        font.setPointSize(APointSize);
        setFont(font);
    }
    // fontMetrics() already reflects the font just set; e.g. a 15-pixel line gives max(21, 20) =
    // 21.
    verticalHeader()->setDefaultSectionSize(
        std::max(fontMetrics().height() + RowPadding, MinRowHeight));
}

std::unique_ptr<QMouseEvent> TEntryListView::OnRow(const QMouseEvent &AEvent) const
{
    const QPoint point = AEvent.position().toPoint();
    // No new event is made when the point is already on a cell, which Qt handles itself, or when
    // no row lies at that y, as below the last row.
    if (indexAt(point).isValid() || rowAt(point.y()) < 0)
        return nullptr;
    // Only x changes. It moves to 10, inside the 24-pixel image column; y, the global position,
    // the buttons, the modifiers and the device are carried over.
    return std::make_unique<QMouseEvent>(AEvent.type(), QPointF(RowPointX, point.y()),
                                         AEvent.globalPosition(), AEvent.button(), AEvent.buttons(),
                                         AEvent.modifiers(), AEvent.pointingDevice());
}

void TEntryListView::mousePressEvent(QMouseEvent *AEvent)
{
    const std::unique_ptr<QMouseEvent> onRow = OnRow(*AEvent);
    // The moved event lives until the base handler returns.
    QTableView::mousePressEvent(onRow ? onRow.get() : AEvent);
    // Emitted on every press, after Qt has updated the selection, with the original point rather
    // than the moved one.
    Q_EMIT MousePressed(AEvent->position().toPoint());
}

void TEntryListView::mouseReleaseEvent(QMouseEvent *AEvent)
{
    const std::unique_ptr<QMouseEvent> onRow = OnRow(*AEvent);
    QTableView::mouseReleaseEvent(onRow ? onRow.get() : AEvent);
    // Clicked follows only left-button releases, and comes after the base handler, so the
    // selection is settled when listeners read it.
    if (AEvent->button() == Qt::LeftButton)
        Q_EMIT Clicked();
}

void TEntryListView::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    const std::unique_ptr<QMouseEvent> onRow = OnRow(*AEvent);
    QTableView::mouseDoubleClickEvent(onRow ? onRow.get() : AEvent);
    if (AEvent->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

} // namespace Kestrin
