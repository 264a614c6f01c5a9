#pragma once

#include "receivables/receivablelist.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace kvartix {

/** The rows of the open invoices list as a table; Qt::UserRole gives each cell's sort key. */
class ReceivableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Kausi,
        Numero,
        Paiva,
        Asiakas,
        Erapaiva,
        Summa,
        Maksettu,
        Avoinna,
        Myohassa,
        Tila,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<Receivable> rows);
    const Receivable &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Receivable> m_rows;
};

/** The list as shown: only what is still to pay, unless settled invoices are asked for. */
class ReceivableFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ReceivableFilter(QObject *parent = nullptr);

    void setShowSettled(bool show);
    bool showSettled() const { return m_showSettled; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_showSettled = false;
};

} // namespace kvartix
