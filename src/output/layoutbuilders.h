#pragma once

// Short constructors that keep the layout tables one object a line, in the order and units
// of the printed page (left, top, width, height in millimetres).

#include "output/reportlayout.h"

namespace kvartix::layout {

inline FontStyle times(double size)
{
    return {Typeface::TimesNewRoman, size, false};
}
inline FontStyle timesBold(double size)
{
    return {Typeface::TimesNewRoman, size, true};
}
inline FontStyle courier(double size)
{
    return {Typeface::CourierNew, size, false};
}
inline FontStyle courierBold(double size)
{
    return {Typeface::CourierNew, size, true};
}

inline ReportObject textObject(Source source, double left, double top, double width, double height,
                               FontStyle font, const QString &content,
                               Qt::Alignment alignment = Qt::AlignLeft)
{
    ReportObject object;
    object.kind = ObjectKind::Text;
    object.left = left;
    object.top = top;
    object.width = width;
    object.height = height;
    object.font = font;
    object.alignment = alignment;
    object.source = source;
    object.content = content;
    return object;
}

inline ReportObject text(double left, double top, double width, double height, FontStyle font,
                         const QString &content, Qt::Alignment alignment = Qt::AlignLeft)
{
    return textObject(Source::Fixed, left, top, width, height, font, content, alignment);
}

inline ReportObject company(double left, double top, double width, double height, FontStyle font,
                            const QString &field, Qt::Alignment alignment = Qt::AlignLeft)
{
    return textObject(Source::Company, left, top, width, height, font, field, alignment);
}

inline ReportObject invoice(double left, double top, double width, double height, FontStyle font,
                            const QString &field, Qt::Alignment alignment = Qt::AlignLeft)
{
    return textObject(Source::Invoice, left, top, width, height, font, field, alignment);
}

inline ReportObject variable(double left, double top, double width, double height, FontStyle font,
                             const QString &name, Qt::Alignment alignment = Qt::AlignLeft)
{
    return textObject(Source::Variable, left, top, width, height, font, name, alignment);
}

inline ReportObject rows(double left, double top, double width, double height, FontStyle font)
{
    ReportObject object =
        textObject(Source::Company, left, top, width, height, font, QStringLiteral("Tulostus"));
    object.kind = ObjectKind::Rows;
    return object;
}

inline ReportObject line(double left, double top, double length)
{
    ReportObject object;
    object.kind = ObjectKind::Line;
    object.left = left;
    object.top = top;
    object.width = length;
    return object;
}

inline ReportObject logo(double left, double top, double width, double height)
{
    ReportObject object;
    object.kind = ObjectKind::Logo;
    object.left = left;
    object.top = top;
    object.width = width;
    object.height = height;
    return object;
}

inline ReportObject barcode(double left, double top, double height, const QString &field)
{
    ReportObject object;
    object.kind = ObjectKind::Barcode;
    object.left = left;
    object.top = top;
    object.height = height;
    object.source = Source::Invoice;
    object.content = field;
    return object;
}

inline ReportObject qrCode(double left, double top, double size, const QString &variableName)
{
    ReportObject object;
    object.kind = ObjectKind::QrCode;
    object.left = left;
    object.top = top;
    object.width = size;
    object.height = size;
    object.source = Source::Variable;
    object.content = variableName;
    return object;
}

inline ReportObject pageNumber(double left, double top, double width, double height, FontStyle font,
                               const QString &pattern)
{
    ReportObject object = text(left, top, width, height, font, pattern, Qt::AlignRight);
    object.kind = ObjectKind::PageNumber;
    return object;
}

} // namespace kvartix::layout
