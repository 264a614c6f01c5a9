#pragma once

#include <QStyledItemDelegate>

namespace kvartix {

/**
 * Draws the invoice grids' cells (the focused cell yellow, the computed columns right-aligned)
 * and hands every keystroke of the cell editor to the grid at once, so the row amounts and
 * totals follow the typing.
 */
class RowGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /** Columns from `firstRightAligned` on are drawn right-aligned; -1: none. */
    explicit RowGridDelegate(int firstRightAligned, bool yellowFocus, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *editor, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_firstRightAligned;
    bool m_yellowFocus;
};

} // namespace kvartix
