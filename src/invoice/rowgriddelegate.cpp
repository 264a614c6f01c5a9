#include "invoice/rowgriddelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kvartix {

RowGridDelegate::RowGridDelegate(int firstRightAligned, bool yellowFocus, QObject *parent)
    : QStyledItemDelegate(parent), m_firstRightAligned(firstRightAligned),
      m_yellowFocus(yellowFocus)
{
}

QWidget *RowGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setFrame(false);
        connect(line, &QLineEdit::textEdited, this,
                [this, line] { emit const_cast<RowGridDelegate *>(this)->commitData(line); });
    }
    return editor;
}

bool RowGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Enter in a cell keeps what was typed and goes on to the cell on the right.
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void RowGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool right = m_firstRightAligned >= 0 && index.column() >= m_firstRightAligned;
    option->displayAlignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    option->textElideMode = Qt::ElideNone;
}

void RowGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    painter->fillRect(option.rect,
                      m_yellowFocus && focused ? QColor(Qt::yellow) : QColor(Qt::white));
    // Most cells of a page are empty: nothing more to draw, and the style is not asked to.
    if (index.data(Qt::DisplayRole).toString().isEmpty())
        return;
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    plain.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, plain, index);
}

} // namespace kvartix
