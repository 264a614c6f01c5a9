#pragma once

#include <QTableWidget>

namespace kvartix {

/**
 * The grid of a value list: two columns, a read-only key column and the values the user types.
 * The keyboard moves over the values that take input only: Enter keeps what was typed and goes
 * to the next row's value, Tab and Shift+Tab go to the next or previous value and leave the
 * list past its last or first one; no key of the keyboard makes a key cell the current cell.
 */
class ValueListWidget : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int keyColumn = 0;
    static constexpr int valueColumn = 1;

    ValueListWidget(int rows, QWidget *parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /** The value cell after (or before) the current one that takes input; invalid when none. */
    QModelIndex valueBeside(bool forward) const;
    bool takesInput(int row) const;
};

} // namespace kvartix
