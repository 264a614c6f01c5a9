#include "invoice/rowgriddelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

namespace kvartix {

namespace {

/**
 * Draws the text of a plain, top-aligned cell (no check box, icon or edit frame) as the style
 * draws it, when it takes one line: laid out once, where the style lays it out again for each
 * measure it takes. Returns false, having drawn nothing, for other text.
 */
bool drawOneLine(QPainter *painter, const QStyleOptionViewItem &option)
{
    if (!option.displayAlignment.testFlag(Qt::AlignTop))
        return false;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);

    QTextOption textOption;
    textOption.setWrapMode(option.features.testFlag(QStyleOptionViewItem::WrapText)
                               ? QTextOption::WordWrap
                               : QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QTextLayout layout(option.text, option.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return false;

    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state.testFlag(QStyle::State_Enabled))
        group = option.state.testFlag(QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(group, QPalette::Text));
    layout.draw(painter, textRect.topLeft());
    painter->restore();
    return true;
}

} // namespace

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
    QStyleOptionViewItem item = plain;
    initStyleOption(&item, index);
    const auto plainItem =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if ((item.features & plainItem) == 0 && !item.state.testFlag(QStyle::State_Editing) &&
        item.backgroundBrush.style() == Qt::NoBrush && drawOneLine(painter, item))
        return;
    QStyledItemDelegate::paint(painter, plain, index);
}

} // namespace kvartix
