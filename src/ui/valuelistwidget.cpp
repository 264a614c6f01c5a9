#include "ui/valuelistwidget.h"

#include <QKeyEvent>

namespace kvartix {

ValueListWidget::ValueListWidget(int rows, QWidget *parent) : QTableWidget(rows, 2, parent)
{
    setTabKeyNavigation(true);
}

bool ValueListWidget::takesInput(int row) const
{
    const QTableWidgetItem *value = item(row, valueColumn);
    return value && (value->flags() & Qt::ItemIsEditable) && (value->flags() & Qt::ItemIsEnabled) &&
           !isRowHidden(row);
}

QModelIndex ValueListWidget::valueBeside(bool forward) const
{
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : -1;
    // From a key cell the value of its own row comes next.
    if (forward && current.isValid() && current.column() == keyColumn)
        --row;
    for (row += forward ? 1 : -1; row >= 0 && row < rowCount(); row += forward ? 1 : -1) {
        if (takesInput(row))
            return model()->index(row, valueColumn);
    }
    return {};
}

QModelIndex ValueListWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveNext || cursorAction == MovePrevious)
        return valueBeside(cursorAction == MoveNext);
    const QModelIndex index = QTableWidget::moveCursor(cursorAction, modifiers);
    if (index.isValid() && index.column() == keyColumn)
        return model()->index(index.row(), valueColumn);
    return index;
}

void ValueListWidget::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    using Hint = QAbstractItemDelegate::EndEditHint;
    // Tab in a cell past the last (or Shift+Tab past the first) value leaves the list.
    const bool tab = hint == Hint::EditNextItem || hint == Hint::EditPreviousItem;
    const bool leave = tab && !valueBeside(hint == Hint::EditNextItem).isValid();
    QTableWidget::closeEditor(editor, leave ? Hint::NoHint : hint);
    if (leave)
        QAbstractScrollArea::focusNextPrevChild(hint == Hint::EditNextItem);
}

void ValueListWidget::keyPressEvent(QKeyEvent *event)
{
    // Enter, also as it comes back from a cell's editor, goes on a row; the new current cell
    // keeps the text typed. It never reaches the dialog's buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex next = valueBeside(true);
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace kvartix
