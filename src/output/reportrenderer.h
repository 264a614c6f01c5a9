#pragma once

#include "output/barcodesymbol.h"
#include "output/reportlayout.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace kvartix {

/** What a layout prints: the records it reads, its variables and the logo picture. */
struct ReportData
{
    QHash<QString, QString> company;   ///< the active company's record (`frYritys`)
    QHash<QString, QString> invoice;   ///< the current invoice's record (`frLasku`)
    QHash<QString, QString> variables; ///< `laskuKorko`, `infoText`, `mainosText`
    QImage logo;                       ///< none when null
};

/**
 * A layout filled with its data and broken into pages: a rows block longer than its area goes
 * on to further pages, each with the page head, the header line and the footer again.
 */
struct PreparedReport
{
    ReportLayout layout;
    ReportData data;
    /** The lines of the rows block that each page prints; one entry per page. */
    QList<QStringList> pageRows;
    BarcodeSymbol barcode;
    BarcodeSymbol qrCode;

    int pageCount() const { return int(pageRows.size()); }
};

/** The text an object prints from `data`: its own, or the field or variable it names. */
QString resolvedText(const ReportObject &object, const ReportData &data);

/** Whether `object` prints on `page` of `pages`: the payment part is not repeated. */
bool printsOnPage(const ReportObject &object, const ReportLayout &layout, int page, int pages);

/**
 * The largest logo, in pixels, that the layout's logo box keeps: a camera picture would swell
 * every PDF. Empty when the layout has no logo box.
 */
QSize logoLimit(const ReportLayout &layout);

/** `logo` made no larger than `limit`, in proportion and smoothly; as it is when it fits. */
QImage fitLogo(const QImage &logo, QSize limit);

/** Fills `layout` with `data` and breaks the rows block into pages. */
PreparedReport prepareReport(const ReportLayout &layout, ReportData data);

/**
 * Paints one page. The painter's origin is the paper's top-left corner and its unit the
 * device's own pixel; the layout's margins are kept from there.
 */
void paintPage(QPainter &painter, const PreparedReport &report, int page);

/**
 * Paints the pages `first` to `last` (0-based; all by default) onto a paged device (a printer,
 * the preview's printer or a PDF writer), A4 portrait with the whole paper addressable.
 * Throws kvartix::Error when the device can't be painted on.
 */
void printReport(const PreparedReport &report, QPagedPaintDevice &device, int first = 0,
                 int last = -1);

} // namespace kvartix
