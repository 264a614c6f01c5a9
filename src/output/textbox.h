#pragma once

#include "output/reportlayout.h"

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace kvartix {

/**
 * Text is laid out once, at this resolution, whatever it is drawn on: the preview, the
 * printer and the PDF then break lines and pages alike.
 */
inline constexpr double referenceDpi = 1200;

inline constexpr double referenceUnits(double millimetres)
{
    return millimetres * referenceDpi / 25.4;
}

/** The font of a layout, by its Windows name first, then by its metric-compatible twin. */
QFont reportFont(const FontStyle &style);

/** The lines of a text: CR LF, CR and LF each end one. */
QStringList splitLines(const QString &text);

/**
 * The text of one object laid out in its box (reference units): each line of the text wraps
 * within the box's width, inside the inner gaps that keep text off the box's edges.
 */
class TextBox
{
public:
    /** Blank space between a box's edges and its text, as the layouts were drawn with. */
    static constexpr double gapX = 25.4 * 2 / 96;
    static constexpr double gapY = 25.4 * 1 / 96;

    TextBox(const QStringList &lines, const FontStyle &font, const QRectF &box,
            Qt::Alignment alignment);

    /** Height of each line of the text, wrapped, in reference units. */
    QList<double> lineHeights() const;
    /** Height of the box that is free for text. */
    double innerHeight() const;
    /**
     * Draws the text clipped to the box. Text lines go down from the top; a wrapped line that
     * falls below the bottom edge is left out whole, except the very first, which is cut.
     */
    void draw(QPainter &painter) const;

private:
    QRectF m_box;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace kvartix
