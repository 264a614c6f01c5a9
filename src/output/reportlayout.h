#pragma once

#include <QList>
#include <QString>
#include <Qt>

namespace kvartix {

/** The two typefaces of the printed documents, by the names the layouts were drawn with. */
enum class Typeface {
    TimesNewRoman,
    CourierNew,
};

struct FontStyle
{
    Typeface face = Typeface::TimesNewRoman;
    double pointSize = 12;
    bool bold = false;
};

enum class ObjectKind {
    Text,       ///< wraps within its width, cut at its bottom edge
    Rows,       ///< the rows block: a text that goes on to further pages instead of being cut
    Line,       ///< a horizontal line, `width` long
    Logo,       ///< the company logo, scaled into the frame keeping its aspect ratio
    Barcode,    ///< Code 128 of a field; its width follows from the symbol
    QrCode,     ///< a QR code of a text's UTF-8 bytes, `width` wide and as high; none when empty
    PageNumber, ///< "page (pages)"; printed only when the document has several pages
};

/** Where a text object's text comes from. */
enum class Source {
    Fixed,    ///< `content` itself
    Company,  ///< the active company's field named `content`
    Invoice,  ///< the current invoice's field named `content`
    Variable, ///< the report variable named `content`
};

/**
 * One object of a layout. Places and sizes are millimetres from the top-left corner of the
 * printable area; objects never grow.
 */
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    FontStyle font;
    Qt::Alignment alignment = Qt::AlignLeft;
    Source source = Source::Fixed;
    /** The text, or the field or variable name; for a page number, its "%1 (%2)" pattern. */
    QString content;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

/** One A4 page layout, with the rule for the pages that continue a long rows block. */
struct ReportLayout
{
    QString name;
    double pageWidth = 210;
    double pageHeight = 297;
    double marginLeft = 10;
    double marginRight = 5;
    double marginTop = 10;
    double marginBottom = 10;
    /** Black lines are one pixel of the 96 dpi screen the layouts were drawn on. */
    double lineWidth = 25.4 / 96;
    /** Narrowest bar of the bank barcode: at least 0.25 mm, and whole dots at 300/600/1200 dpi. */
    double barcodeModule = 0.254;
    /**
     * On the pages after the first the rows block reaches down to here; the objects whose top
     * lies between the first page's rows block and this line (the payment part) are printed on
     * the first page only.
     */
    double continuedRowsBottom = 240;
    QList<ReportObject> objects;

    double printableWidth() const { return pageWidth - marginLeft - marginRight; }
    double printableHeight() const { return pageHeight - marginTop - marginBottom; }
    /** The rows block; throws when the layout has none. */
    const ReportObject &rowsObject() const;
};

} // namespace kvartix
