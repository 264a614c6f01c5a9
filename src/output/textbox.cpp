#include "output/textbox.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

namespace kvartix {

namespace {

QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMetre = qRound(referenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

double laidOutHeight(const QTextLayout &layout)
{
    const int count = layout.lineCount();
    if (count == 0)
        return 0;
    const QTextLine last = layout.lineAt(count - 1);
    return last.y() + last.height();
}

} // namespace

QFont reportFont(const FontStyle &style)
{
    QFont font;
    if (style.face == Typeface::CourierNew)
        font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    else
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

TextBox::TextBox(const QStringList &lines, const FontStyle &font, const QRectF &box,
                 Qt::Alignment alignment)
    : m_box(box)
{
    const QFont resolved = reportFont(font);
    QTextOption option(alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    const double width = std::max(0.0, box.width() - 2 * referenceUnits(gapX));

    m_layouts.reserve(lines.size());
    for (const QString &text : lines) {
        auto layout = std::make_unique<QTextLayout>(text, resolved, referenceDevice());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        double y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));
    }
}

QList<double> TextBox::lineHeights() const
{
    QList<double> heights;
    heights.reserve(qsizetype(m_layouts.size()));
    for (const auto &layout : m_layouts)
        heights.append(laidOutHeight(*layout));
    return heights;
}

double TextBox::innerHeight() const
{
    return m_box.height() - referenceUnits(gapY);
}

void TextBox::draw(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(m_box, Qt::IntersectClip);
    painter.setPen(Qt::black);
    const QPointF origin = m_box.topLeft() + QPointF(referenceUnits(gapX), referenceUnits(gapY));
    // A little slack, so that rounding never drops a line that was measured to fit.
    const double bottom = innerHeight() + 0.01;
    double top = 0;
    bool first = true;
    for (const auto &layout : m_layouts) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (!first && top + line.y() + line.height() > bottom) {
                painter.restore();
                return;
            }
            line.draw(&painter, origin + QPointF(0, top));
            first = false;
        }
        top += laidOutHeight(*layout);
    }
    painter.restore();
}

} // namespace kvartix
