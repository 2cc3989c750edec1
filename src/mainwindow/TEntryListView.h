#pragma once

#include "mainwindow/TNavigator.h"

#include <QTableView>

#include <memory>

namespace Kestrin {

class TEntryListModel;
class TInnoSectionListItem;

// The report list of an entry-list page: read-only, grid lines, whole rows selected, the
// selection shown in the same colour when the list loses the focus. A press beside the last
// column counts as a press on the row.
class TEntryListView : public QTableView
{
    Q_OBJECT

public:
    TEntryListView(TEntryListModel *AModel, bool AMultiSelect, QWidget *AParent = nullptr);

    TEntryListModel *EntryModel() const { return FModel; }
    TPageTag Page() const;
    int RowCount() const;
    // The first selected row, or -1.
    int CurrentRow() const;
    // The selected rows in ascending order.
    QList<int> SelectedRows() const;
    bool IsRowSelected(int ARow) const;
    // Makes ARow the only selected row and the current one; -1 clears the selection.
    void SelectOnly(int ARow);
    // Selects exactly ARows (ascending), keeping the current row among them.
    void SelectRows(const QList<int> &ARows);
    // The row under the point (10, AY) of the viewport, or -1.
    int RowAtY(int AY) const;
    // The topmost row in view, or -1.
    int TopRow() const;
    void ScrollToTop(int ARow);
    void SetFontSize(int APointSize);

Q_SIGNALS:
    void MousePressed(const QPoint &APoint);
    void Clicked();
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    // The event moved onto the row when it lands beside the columns; null when it is on a
    // cell or below the rows.
    std::unique_ptr<QMouseEvent> OnRow(const QMouseEvent &AEvent) const;

    TEntryListModel *FModel;
};

} // namespace Kestrin
