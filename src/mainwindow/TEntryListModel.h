#pragma once

#include "mainwindow/TNavigator.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>

namespace Kestrin {

class TInnoScript;
class TInnoSectionList;
class TInnoSectionListItem;

struct TListColumn
{
    QString Caption;
    int Width;
};

// The rows of one entry-list page: the entries of the page's section lists, one after the
// other, read from the document's lists whenever a row is shown. Rows never keep an entry of
// their own, so a section list re-read behind the view's back (by an editor, a tool) leaves
// rows that show the new entries or nothing, never a freed one.
class TEntryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TEntryListModel(TPageTag APage, TInnoScript &AScript, QObject *AParent = nullptr);
    // The model of a page: the Files page has its own.
    static std::unique_ptr<TEntryListModel> Create(TPageTag APage, TInnoScript &AScript,
                                                   QObject *AParent = nullptr);

    // The page's text columns; column 0 before them holds the row's image.
    static QList<TListColumn> Columns(TPageTag APage);
    static constexpr int ImageColumnWidth = 24;

    TPageTag Page() const { return FPage; }
    // Re-reads the page's sections from the document and starts the rows afresh.
    virtual void Refill();
    // What the owner counted when the rows were last read; ~0 before the first reading.
    quint64 ReadAt() const { return FReadAt; }
    void SetReadAt(quint64 AVersion) { FReadAt = AVersion; }
    // The entry a row shows; null for a row its list no longer has.
    TInnoSectionListItem *Entry(int ARow) const;
    // The first row of the page's last section list ([Files] after [Dirs], [Run] after the
    // deletes), or -1 when that list is empty.
    int FirstRowOfLastSection() const;
    // Exchanges the entries of ARow and the row below it in their section list, as the
    // document's SwapItems exchanged their lines; false when the rows are of two lists.
    bool ExchangeRows(int ARow);

    int rowCount(const QModelIndex &AParent = {}) const override;
    int columnCount(const QModelIndex &AParent = {}) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

protected:
    // ASection: the index of the entry's list among the page's lists; AColumn from 1.
    virtual QString Text(const TInnoSectionListItem &AEntry, int ASection, int AColumn) const;
    virtual QIcon Image(const TInnoSectionListItem &AEntry, int ASection) const;
    TInnoScript &Script() const { return FScript; }

private:
    TInnoSectionListItem *Locate(int ARow, int &ASection) const;

    TPageTag FPage;
    TInnoScript &FScript;
    QList<TInnoSectionList *> FSections;
    // How many entries each list had at the last refill: the rows the view knows of.
    QList<qsizetype> FCounts;
    int FRowCount = 0;
    quint64 FReadAt = ~quint64(0);
    QList<TListColumn> FColumns;
    // Per section list, the parameter of each text column.
    QList<QList<const char16_t *>> FParameters;
};

} // namespace Kestrin
