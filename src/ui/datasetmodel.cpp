#include "ui/datasetmodel.h"

#include "storage/dataset.h"

#include <algorithm>

namespace kvartix {

namespace {
constexpr int rowsPerFetch = 256;
}

DataSetModel::DataSetModel(DataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(&m_dataSet, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_dataSet.fieldNames().size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_dataSet.valueAt(index.row() + 1, m_dataSet.fieldNames().at(index.column())).toString();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_dataSet.fieldNames().value(section);
    return section + 1;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows < m_dataSet.recordCount();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        take(rowsPerFetch);
}

void DataSetModel::fetchUpTo(int row)
{
    if (row >= m_rows)
        take(row + 1 - m_rows);
}

void DataSetModel::take(int rows)
{
    const int count = std::min(m_rows + rows, m_dataSet.recordCount());
    if (count <= m_rows)
        return;
    beginInsertRows({}, m_rows, count - 1);
    m_rows = count;
    endInsertRows();
}

} // namespace kvartix
