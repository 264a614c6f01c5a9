#include "ui/datasetmodel.h"

#include "storage/dataset.h"

#include <algorithm>

namespace kvartix {

namespace {
constexpr int rowsPerFetch = 256;
// A pick list reads its texts this many rows at a time and keeps this many blocks: a few
// screenfuls around where the user looks, whatever the size of the list.
constexpr int rowsPerBlock = 128;
constexpr int keptBlocks = 16;
} // namespace

int FetchingTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

bool FetchingTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows < listRows();
}

void FetchingTableModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        take(rowsPerFetch);
}

void FetchingTableModel::fetchUpTo(int row)
{
    if (row >= m_rows)
        take(row + 1 - m_rows);
}

void FetchingTableModel::take(int rows)
{
    const int count = std::min(m_rows + rows, listRows());
    if (count <= m_rows)
        return;
    beginInsertRows({}, m_rows, count - 1);
    m_rows = count;
    endInsertRows();
}

DataSetModel::DataSetModel(DataSet &dataSet, QObject *parent)
    : FetchingTableModel(parent), m_dataSet(dataSet)
{
    connect(&m_dataSet, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        forgetRows();
        endResetModel();
    });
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

int DataSetModel::listRows() const
{
    return m_dataSet.recordCount();
}

PickListModel::PickListModel(QObject *parent) : FetchingTableModel(parent), m_blocks(keptBlocks) {}

void PickListModel::show(DataSet *dataSet, const QStringList &fields, const QStringList &headers)
{
    beginResetModel();
    forgetRows();
    m_blocks.clear();
    m_dataSet = dataSet;
    m_fields = fields;
    m_headers = headers;
    m_order = dataSet ? dataSet->keyList() : QList<qint64>();
    endResetModel();
    // The top of the list as it stands when shown, its rows taken on for the view.
    if (!m_order.isEmpty()) {
        block(0);
        fetchUpTo(std::min(listRows(), rowsPerBlock) - 1);
    }
}

void PickListModel::sortBy(int column)
{
    if (!m_dataSet || column < 0 || column >= m_fields.size())
        return;
    QList<qint64> order = m_dataSet->keysInTextOrder(m_fields, column);
    if (order.size() != m_order.size()) {
        // Rows came or went behind the list's back: show it anew.
        beginResetModel();
        forgetRows();
        m_blocks.clear();
        m_order = std::move(order);
        endResetModel();
        return;
    }
    // Rows stay where they are on the screen and only their texts change, so the view keeps
    // its scroll position and its selected cell, as a grid sorted in place does.
    emit layoutAboutToBeChanged();
    m_order = std::move(order);
    m_blocks.clear();
    emit layoutChanged();
}

void PickListModel::release()
{
    beginResetModel();
    forgetRows();
    m_blocks.clear();
    m_dataSet = nullptr;
    m_order = {};
    endResetModel();
}

const QList<QStringList> &PickListModel::block(int index) const
{
    if (const QList<QStringList> *cached = m_blocks.object(index))
        return *cached;
    const QList<qint64> keys = m_order.mid(qsizetype(index) * rowsPerBlock, rowsPerBlock);
    const QHash<qint64, QStringList> texts = m_dataSet->textsOf(keys, m_fields);
    auto *lines = new QList<QStringList>;
    lines->reserve(keys.size());
    for (const qint64 key : keys) {
        // A row deleted behind the list's back reads as empty.
        lines->append(texts.value(key, QStringList(m_fields.size(), QString())));
    }
    m_blocks.insert(index, lines);
    return *lines;
}

QString PickListModel::text(int row, int column) const
{
    if (!m_dataSet || row < 0 || row >= m_order.size() || column < 0 || column >= m_fields.size())
        return {};
    return block(row / rowsPerBlock).at(row % rowsPerBlock).value(column);
}

int PickListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return m_headers.value(section);
}

Qt::ItemFlags PickListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace kvartix
