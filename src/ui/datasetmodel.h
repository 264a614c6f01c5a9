#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QList>
#include <QStringList>

namespace kvartix {

class DataSet;

/**
 * A read-only table whose rows are taken on as the view scrolls to them (fetchMore), so that a
 * list over a large table reads only what is on the screen.
 */
class FetchingTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    /** Takes on rows until row `row` (0-based) is among them, if the list has it. */
    void fetchUpTo(int row);
    /** The rows of the whole list, also those not taken on yet. */
    virtual int listRows() const = 0;

protected:
    /** Drops the rows taken on; for use between beginResetModel() and endResetModel(). */
    void forgetRows() { m_rows = 0; }

private:
    void take(int rows);

    int m_rows = 0; ///< the rows taken on so far
};

/** Every field of a data set, headed by its name, one row per record in row order. */
class DataSetModel : public FetchingTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet &dataSet, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    int listRows() const override;

private:
    DataSet &m_dataSet;
};

/**
 * The rows of a pick list: chosen fields of a data set as texts under the caller's headers, in
 * row order or sorted by one column. Only the order (the keys) is held whole; the texts are read
 * a block of rows at a time when shown, and only a few blocks are kept. What was read stays as
 * read while the list is shown, as a filled grid would.
 */
class PickListModel : public FetchingTableModel
{
    Q_OBJECT

public:
    explicit PickListModel(QObject *parent = nullptr);

    /**
     * Shows `fields` of `dataSet` in row order, one column per header; without a data set the
     * list has the headers and no rows. The first rows are read at once.
     */
    void show(DataSet *dataSet, const QStringList &fields, const QStringList &headers);
    /** Sorts the rows by one column (see DataSet::keysInTextOrder); the view keeps its place. */
    void sortBy(int column);
    /** Lets go of the rows, the texts and the data set; the headers stay. */
    void release();
    /** The text of a cell of the whole list, read when needed; empty outside the list. */
    QString text(int row, int column) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    int listRows() const override { return int(m_order.size()); }

private:
    const QList<QStringList> &block(int index) const;

    DataSet *m_dataSet = nullptr;
    QStringList m_fields;
    QStringList m_headers;
    QList<qint64> m_order; ///< the keys of the rows, top to bottom
    mutable QCache<int, QList<QStringList>> m_blocks;
};

} // namespace kvartix
