#include "registers/valuelist.h"

#include "ui/valuelistwidget.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTableWidget>

namespace kvartix {

namespace {
constexpr int keyColumn = 0;
constexpr int valueColumn = 1;
} // namespace

QTableWidget *makeValueList(QWidget *parent, const QStringList &headers, const QStringList &keys,
                            int emptyRows, int keyWidth, int valueWidth)
{
    const int rows = int(keys.size()) + emptyRows;
    auto *list = new ValueListWidget(rows, parent);
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    list->setWordWrap(false);
    for (int row = 0; row < rows; ++row) {
        auto *key = new QTableWidgetItem(row < keys.size() ? keys.at(row) : QString());
        key->setFlags(Qt::ItemIsEnabled);
        list->setItem(row, keyColumn, key);
        auto *value = new QTableWidgetItem;
        if (row >= keys.size())
            value->setFlags(Qt::ItemIsEnabled);
        list->setItem(row, valueColumn, value);
    }
    list->setColumnWidth(keyColumn, keyWidth);
    list->setColumnWidth(valueColumn, valueWidth);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row in view without scrolling.
    const int frame = 2 * list->frameWidth();
    list->setFixedHeight(list->horizontalHeader()->sizeHint().height() +
                         rows * list->verticalHeader()->defaultSectionSize() + frame);
    list->setMinimumWidth(keyWidth + valueWidth + frame);
    return list;
}

QString valueAt(const QTableWidget &list, int row)
{
    const QTableWidgetItem *item = list.item(row, valueColumn);
    return item ? item->text() : QString();
}

void setValueAt(QTableWidget &list, int row, const QString &value)
{
    if (QTableWidgetItem *item = list.item(row, valueColumn))
        item->setText(value);
}

void commitOpenEditor(QTableWidget &list)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.model()->index(row, valueColumn);
        QWidget *editor = list.indexWidget(index);
        if (!editor)
            continue;
        QAbstractItemDelegate *delegate = list.itemDelegateForIndex(index);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace kvartix
