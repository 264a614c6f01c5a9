#include "app/programstyle.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace kvartix {

namespace {

/** A picture of Qt's own resources, read as PNG: no image plugin is looked for. */
QImage readQtPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

/**
 * An icon of Qt's own PNG pictures, read when it is first drawn or asked about. The menu bar
 * gives its overflow button an icon when it is made, and the button shows only when the menus
 * do not fit: reading the pictures at once cost every start most of a millisecond.
 */
class QtPngIcon final : public QIconEngine
{
public:
    explicit QtPngIcon(QStringList paths) : m_paths(std::move(paths)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine *clone() const override { return new QtPngIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!m_read) {
            for (const QString &path : std::as_const(m_paths)) {
                const QImage picture = readQtPng(path);
                if (!picture.isNull())
                    m_icon.addPixmap(QPixmap::fromImage(picture));
            }
            m_read = true;
        }
        return m_icon;
    }

    QStringList m_paths;
    QIcon m_icon;
    bool m_read = false;
};

/**
 * Fusion's group box frame, as Qt carries it: a picture of 98 x 38 pixels whose corners of 6 x 6
 * pixels are drawn as they are and whose sides and middle are stretched. Between the corners each
 * side, and the middle, is one pixel repeated, so the picture is made here from its corners and
 * those pixels: decoding Qt's PNG was most of a millisecond of every start.
 */
QPixmap fusionGroupBoxFrame()
{
    constexpr int corner = 6;
    constexpr int pattern = 2 * corner + 1;
    static constexpr QRgb pixels[pattern][pattern] = {
        {0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff,
         0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff},
        {0x00ffffff, 0x0d272727, 0x345d5d5d, 0x346c6c6c, 0x32757575, 0x32757575, 0x32757575,
         0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x37666666, 0x0c151515},
        {0x00ffffff, 0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000, 0x07000000, 0x07000000,
         0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1e5e5e5e, 0x355b5b5b},
        {0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c},
        {0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575},
        {0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575},
        {0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575},
        {0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575},
        {0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575},
        {0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575},
        {0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
         0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c},
        {0x00ffffff, 0x355b5b5b, 0x1e5e5e5e, 0x0a000000, 0x08000000, 0x07000000, 0x07000000,
         0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1f5a5a5a, 0x39626262},
        {0x00ffffff, 0x0c151515, 0x37666666, 0x346c6c6c, 0x32757575, 0x32757575, 0x32757575,
         0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x345d5d5d, 0x0d272727},
    };
    const QSize size(98, 38);
    // The pixel of the pattern that stands for a coordinate along a side `length` long.
    const auto patternAt = [](int at, int length) {
        return at < corner ? at : at >= length - corner ? at - length + pattern : corner;
    };
    QImage frame(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = pixels[patternAt(y, size.height())][patternAt(x, size.width())];
    }
    return QPixmap::fromImage(frame);
}

/**
 * The longest piece, in device pixels, that a header section or a scroll bar is drawn in. Qt's
 * raster engine splits every fill of 96 spans or more (a span is a row of a shape, or a pixel of
 * a line) over the global thread pool and waits for the pieces. Fusion's sections and bars are
 * such fills: lines in half-transparent colours as long as the section, gradients over the whole
 * bar. The first of them started the pool's threads, and each one woke them: milliseconds of the
 * start for a few hundred pixels. In pieces this short no fill reaches 96 spans, even a rectangle's
 * outline of four sides.
 */
constexpr int pieceLength = 24;

/**
 * Fusion, with the pictures it draws from Qt's resources made without guessing their format: the
 * menu bar's overflow button read by the built-in PNG reader, the group box frame made from its
 * pixels (see `fusionGroupBoxFrame()`). Fusion reads them with the format left to be guessed, and
 * guessing loads every image plugin and their libraries first: milliseconds of every start, for
 * pictures that Qt carries as PNG. Header sections and scroll bars are drawn in pieces (see
 * `pieceLength`).
 */
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        const Qt::LayoutDirection direction =
            option ? option->direction
                   : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
        if (which != SP_ToolBarHorizontalExtensionButton || direction != Qt::LeftToRight)
            return QProxyStyle::standardIcon(which, option, widget);
        QStringList pictures;
        for (const int size : {8, 16, 32})
            pictures << QStringLiteral(
                            ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                            .arg(size);
        return QIcon(new QtPngIcon(pictures));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion's frame: below the title, or near the top when there is neither a title nor
        // a check box.
        const int margin = 3;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? margin
                            : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                   option->fontMetrics.height()) +
                                  margin;
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                          groupBoxFrame());
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element == CE_HeaderSection && header && header->orientation == Qt::Horizontal &&
            header->rect.width() > piece(painter)) {
            drawSectionInPieces(*header, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control == CC_ScrollBar && bar && lengthOf(*bar) > piece(painter)) {
            drawBarInPieces(*bar, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    /** `pieceLength` in the painter's own pixels. */
    static int piece(const QPainter *painter)
    {
        return std::max(1, int(pieceLength / painter->device()->devicePixelRatio()));
    }

    static int lengthOf(const QStyleOptionSlider &bar)
    {
        return bar.orientation == Qt::Horizontal ? bar.rect.width() : bar.rect.height();
    }

    /**
     * Fusion draws a section once for each size into a picture of its own, so a section is
     * drawn as narrow sections. Its columns are alike but for its last two, the separator:
     * narrow sections without one fill it, and the last piece has the section's own position.
     */
    void drawSectionInPieces(const QStyleOptionHeader &header, QPainter *painter,
                             const QWidget *widget) const
    {
        QStyleOptionHeaderV2 section;
        if (const auto *second = qstyleoption_cast<const QStyleOptionHeaderV2 *>(&header))
            section = *second;
        else
            static_cast<QStyleOptionHeader &>(section) = header;
        const QRect whole = header.rect;
        const int width = piece(painter);
        section.position = QStyleOptionHeader::OnlyOneSection;
        for (int left = whole.left(); left <= whole.right() - width; left += width) {
            section.rect = QRect(left, whole.top(), width, whole.height());
            QProxyStyle::drawControl(CE_HeaderSection, &section, painter, widget);
        }
        section.position = header.position;
        section.rect = QRect(whole.right() - width + 1, whole.top(), width, whole.height());
        QProxyStyle::drawControl(CE_HeaderSection, &section, painter, widget);
    }

    /**
     * Fusion draws a bar straight onto the painter and sets clips of its own, so the bar is
     * drawn a band at a time into a picture of the band's size, whose painter has nothing else
     * to draw on, and each band is then laid in its place.
     */
    void drawBarInPieces(const QStyleOptionSlider &bar, QPainter *painter,
                         const QWidget *widget) const
    {
        const qreal ratio = painter->device()->devicePixelRatio();
        const bool horizontal = bar.orientation == Qt::Horizontal;
        const QSize whole = (QSizeF(bar.rect.size()) * ratio).toSize();
        const int length = horizontal ? whole.width() : whole.height();
        QImage band(horizontal ? QSize(pieceLength, whole.height())
                               : QSize(whole.width(), pieceLength),
                    QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        for (int from = 0; from < length; from += pieceLength) {
            band.fill(Qt::transparent);
            const QPointF offset =
                QPointF(bar.rect.topLeft()) +
                (horizontal ? QPointF(from / ratio, 0) : QPointF(0, from / ratio));
            {
                QPainter bandPainter(&band);
                bandPainter.translate(-offset);
                QProxyStyle::drawComplexControl(CC_ScrollBar, &bar, &bandPainter, widget);
            }
            painter->drawImage(offset, band);
        }
    }

    const QPixmap &groupBoxFrame() const
    {
        if (m_groupBoxFrame.isNull())
            m_groupBoxFrame = fusionGroupBoxFrame();
        return m_groupBoxFrame;
    }

    mutable QPixmap m_groupBoxFrame;
};

} // namespace

QStyle *createProgramStyle()
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    return fusion ? new ProgramStyle(fusion) : nullptr;
}

} // namespace kvartix
