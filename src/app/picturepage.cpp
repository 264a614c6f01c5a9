#include "app/picturepage.h"

#include <QLinearGradient>
#include <QPainter>

namespace kvartix {

PicturePage::PicturePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageKvartix"));
    setAccessibleName(QStringLiteral("Kvartix"));
}

void PicturePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(1, QColor(0x9c, 0xc3, 0xe6));
    painter.fillRect(area, sky);

    // A few ruled lines of a paper invoice, stretched with the window.
    painter.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int i = 1; i <= 8; ++i) {
        const qreal y = area.height() * (0.55 + 0.045 * i);
        painter.drawLine(QPointF(area.width() * 0.15, y), QPointF(area.width() * 0.85, y));
    }

    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(qMax(24, int(area.height() / 7)));
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(area.adjusted(0, 0, 0, -area.height() * 0.35), Qt::AlignCenter,
                     QStringLiteral("Kvartix"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(qMax(12, int(area.height() / 24)));
    painter.setFont(subtitle);
    painter.drawText(area.adjusted(0, area.height() * 0.1, 0, -area.height() * 0.2),
                     Qt::AlignCenter, QStringLiteral("Laskutusohjelma"));
}

} // namespace kvartix
