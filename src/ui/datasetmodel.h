#pragma once

#include <QAbstractTableModel>

namespace kvartix {

class DataSet;

/**
 * A read-only table over a data set: every field, headed by its name, one row per record.
 * Rows are taken on as the view scrolls to them (fetchMore), and each cell is read from the
 * data set when shown, so a list over a large table reads only what is on the screen.
 */
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet &dataSet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    /** Takes on rows until row `row` (0-based) is among them, if the data set has it. */
    void fetchUpTo(int row);

private:
    void take(int rows);

    DataSet &m_dataSet;
    int m_rows = 0; ///< the rows taken on so far
};

} // namespace kvartix
