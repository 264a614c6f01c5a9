#include "output/reportrenderer.h"

#include "output/textbox.h"
#include "storage/error.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QtMath>

#include <algorithm>

namespace kvartix {

namespace {

/** A logo is kept at no more than this resolution: a camera picture would swell every PDF. */
constexpr double logoDpi = 600;

QRectF referenceRect(double left, double top, double width, double height)
{
    return {referenceUnits(left), referenceUnits(top), referenceUnits(width),
            referenceUnits(height)};
}

QRectF referenceRect(const ReportObject &object)
{
    return referenceRect(object.left, object.top, object.width, object.height);
}

} // namespace

QString resolvedText(const ReportObject &object, const ReportData &data)
{
    switch (object.source) {
    case Source::Fixed:
        return object.content;
    case Source::Company:
        return data.company.value(object.content);
    case Source::Invoice:
        return data.invoice.value(object.content);
    case Source::Variable:
        return data.variables.value(object.content);
    }
    return {};
}

namespace {

/** The rows text as lines; the break after the last row starts no line of its own. */
QStringList rowsLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = splitLines(text);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

double continuedRowsHeight(const ReportLayout &layout)
{
    const ReportObject &rows = layout.rowsObject();
    return std::max(rows.height, layout.continuedRowsBottom - rows.top);
}

/**
 * Whether a line of the rows text continues the product name of the row above: it is blank
 * under the code column and shorter than a row line, which always runs to the last column.
 */
bool continuesRow(const QString &line)
{
    constexpr qsizetype codeColumn = 11;
    constexpr qsizetype rowLine = 96;
    return line.size() < rowLine && line.startsWith(QString(codeColumn, u' '));
}

QList<QStringList> breakRowsIntoPages(const ReportLayout &layout, const QStringList &lines)
{
    const ReportObject &rows = layout.rowsObject();
    const TextBox measured(lines, rows.font, referenceRect(rows), rows.alignment);
    const QList<double> heights = measured.lineHeights();
    const double firstPage = measured.innerHeight();
    const double laterPages =
        referenceUnits(continuedRowsHeight(layout)) - referenceUnits(TextBox::gapY);

    QList<QStringList> pages{{}};
    double used = 0;
    // A page always takes something, so that nothing, however tall, can loop forever.
    const auto startPageUnlessFits = [&](double height) {
        const double room = pages.size() == 1 ? firstPage : laterPages;
        if (used + height > room + 0.01 && !pages.last().isEmpty()) {
            pages.append(QStringList());
            used = 0;
        }
    };
    qsizetype i = 0;
    while (i < lines.size()) {
        // A row goes to a page together with the continuation lines of its product name.
        qsizetype end = i + 1;
        double height = heights.at(i);
        while (end < lines.size() && continuesRow(lines.at(end)))
            height += heights.at(end++);
        startPageUnlessFits(height);
        // A row taller than a whole page (it can't be made so) is broken between its lines.
        for (; i < end; ++i) {
            startPageUnlessFits(heights.at(i));
            pages.last().append(lines.at(i));
            used += heights.at(i);
        }
    }
    return pages;
}

} // namespace

QSize logoLimit(const ReportLayout &layout)
{
    for (const ReportObject &object : layout.objects) {
        if (object.kind == ObjectKind::Logo)
            return {qCeil(object.width / 25.4 * logoDpi), qCeil(object.height / 25.4 * logoDpi)};
    }
    return {};
}

QImage fitLogo(const QImage &logo, QSize limit)
{
    if (logo.isNull() || limit.isEmpty())
        return logo;
    if (logo.width() > limit.width() || logo.height() > limit.height())
        return logo.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return logo;
}

bool printsOnPage(const ReportObject &object, const ReportLayout &layout, int page, int pages)
{
    if (object.kind == ObjectKind::PageNumber)
        return pages > 1;
    if (page == 0)
        return true;
    const ReportObject &rows = layout.rowsObject();
    return object.top < rows.bottom() || object.top >= layout.continuedRowsBottom;
}

namespace {

void paintLogo(QPainter &painter, const ReportObject &object, const QImage &logo)
{
    if (logo.isNull())
        return;
    const QRectF frame = referenceRect(object);
    QSizeF size = logo.size();
    size.scale(frame.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(frame.topLeft(), size), logo);
}

void paintBarcode(QPainter &painter, const ReportObject &object, const BarcodeSymbol &symbol,
                  double module)
{
    for (const QRectF &bar : symbol.bars) {
        painter.fillRect(referenceRect(object.left + bar.x() * module, object.top,
                                       bar.width() * module, object.height),
                         Qt::black);
    }
}

void paintQrCode(QPainter &painter, const ReportObject &object, const BarcodeSymbol &symbol)
{
    if (symbol.isEmpty())
        return;
    const double module = object.width / std::max(symbol.modules, symbol.rows);
    for (const QRectF &dark : symbol.bars) {
        painter.fillRect(referenceRect(object.left + dark.x() * module,
                                       object.top + dark.y() * module, dark.width() * module,
                                       dark.height() * module),
                         Qt::black);
    }
}

void paintObject(QPainter &painter, const PreparedReport &report, const ReportObject &object,
                 int page)
{
    const ReportLayout &layout = report.layout;
    switch (object.kind) {
    case ObjectKind::Text:
        TextBox(splitLines(resolvedText(object, report.data)), object.font, referenceRect(object),
                object.alignment)
            .draw(painter);
        break;
    case ObjectKind::PageNumber:
        TextBox({object.content.arg(page + 1).arg(report.pageCount())}, object.font,
                referenceRect(object), object.alignment)
            .draw(painter);
        break;
    case ObjectKind::Rows: {
        const double height = page == 0 ? object.height : continuedRowsHeight(layout);
        TextBox(report.pageRows.value(page), object.font,
                referenceRect(object.left, object.top, object.width, height), object.alignment)
            .draw(painter);
        break;
    }
    case ObjectKind::Line: {
        QPen pen(Qt::black, referenceUnits(layout.lineWidth));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const double y = referenceUnits(object.top);
        painter.drawLine(QPointF(referenceUnits(object.left), y),
                         QPointF(referenceUnits(object.right()), y));
        break;
    }
    case ObjectKind::Logo:
        paintLogo(painter, object, report.data.logo);
        break;
    case ObjectKind::Barcode:
        paintBarcode(painter, object, report.barcode, layout.barcodeModule);
        break;
    case ObjectKind::QrCode:
        paintQrCode(painter, object, report.qrCode);
        break;
    }
}

} // namespace

PreparedReport prepareReport(const ReportLayout &layout, ReportData data)
{
    PreparedReport report;
    report.layout = layout;
    data.logo = fitLogo(data.logo, logoLimit(layout));
    report.data = std::move(data);
    for (const ReportObject &object : layout.objects) {
        if (object.kind == ObjectKind::Barcode)
            report.barcode = encodeCode128(resolvedText(object, report.data));
        if (object.kind == ObjectKind::QrCode)
            report.qrCode = encodeQrCode(resolvedText(object, report.data).toUtf8());
    }
    const ReportObject &rows = layout.rowsObject();
    report.pageRows = breakRowsIntoPages(layout, rowsLines(resolvedText(rows, report.data)));
    return report;
}

void paintPage(QPainter &painter, const PreparedReport &report, int page)
{
    const ReportLayout &layout = report.layout;
    const QPaintDevice *device = painter.device();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(device->logicalDpiX() / referenceDpi, device->logicalDpiY() / referenceDpi);
    painter.translate(referenceUnits(layout.marginLeft), referenceUnits(layout.marginTop));
    for (const ReportObject &object : layout.objects) {
        if (printsOnPage(object, layout, page, report.pageCount()))
            paintObject(painter, report, object, page);
    }
    painter.restore();
}

void printReport(const PreparedReport &report, QPagedPaintDevice &device, int first, int last)
{
    first = std::clamp(first, 0, report.pageCount() - 1);
    last = last < 0 ? report.pageCount() - 1 : std::clamp(last, first, report.pageCount() - 1);
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Tulostus ei onnistu: tulostinta tai tiedostoa ei voi avata."));
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            throw Error(QStringLiteral("Tulostus ei onnistu: uutta sivua ei voi aloittaa."));
        paintPage(painter, report, page);
    }
    painter.end();
}

} // namespace kvartix
