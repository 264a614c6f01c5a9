// Preparing and writing one invoice PDF, as every "Tulosta (pdf)" and every e-mailed invoice
// does: the rows text stored in the company record, the fixed texts and the logo read, the
// page laid out, the bar code encoded and the PDF written.
#include "billing/laskustore.h"
#include "output/documentfiles.h"
#include "output/documentoutput.h"
#include "output/pdfexport.h"
#include "output/reportlayouts.h"
#include "output/reportrenderer.h"
#include "output/textbox.h"
#include "storage/schema.h"
#include "storage/workspace.h"

#include "floorratio.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace Qt::StringLiterals;

namespace {

// Builds `count` grid rows of ten texts each; every fifth row gets a long name, so it may wrap.
// Row 2 reads 2, P-102, Työkalu 2 äöå, 2, kpl, 6,95, 24, 14,00, 60,00, 74,00.
GridRows invoiceRows(int count)
{
    GridRows rows;
    for (int r = 1; r <= count; ++r) {
        const QString name =
            r % 5 == 0
                ? QStringLiteral("Asennustyö %1: vanhan varaajan irrotus ja uuden asennus").arg(r)
                : QStringLiteral("Työkalu %1 äöå").arg(r);
        rows.append({QString::number(r), QStringLiteral("P-%1").arg(100 + r), name,
                     QString::number(r), QStringLiteral("kpl"), QStringLiteral("%1,95").arg(r * 3),
                     QStringLiteral("24"), QStringLiteral("%1,00").arg(r * 7),
                     QStringLiteral("%1,00").arg(r * 30), QStringLiteral("%1,00").arg(r * 37)});
    }
    return rows;
}

/** A company with its fixed texts and a logo, and one invoice, in a temporary folder. */
struct Office
{
    // Declared before ws, so the workspace and its connections are destroyed before the temporary
    // folder is removed.
    QTemporaryDir dir;
    Workspace ws;

    Office()
    {
        ws.ApplicationDataFolder = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
        ws.companyPdfFolder = dir.filePath(QStringLiteral("pdf")) + QLatin1Char('/');
        // mkpath makes the data folder and its subfolder 1 in one call, before any database file
        // is created.
        QDir().mkpath(ws.ApplicationDataFolder + QStringLiteral("1"));
        createMainDatabase(ws.mainFDConnection, ws.mainDatabasePath());
        ws.mainFDConnection.execute(QStringLiteral(
            "INSERT INTO Yritys VALUES (1, 'alku', 'Alku Oy', 'Palvelut', 'Katu 1', '00100', "
            "'HELSINKI', '09-123', 'info@alku.fi', 14, 'Pankki', 'OKOYFIHH', "
            "'FI2112345600000785', '1234567-8', '123.456', 'Helsinki', 'www.alku.fi', '', '')"));
        // Opened only after the company row is inserted.
        ws.mainFDQuery.open();
        createKausiDatabase(ws.laskuFDConnection,
                            QDir(ws.activeCompanyFolder()).filePath(QStringLiteral("2024.db")));
        ws.laskuFDConnection.execute(QStringLiteral(
            "INSERT INTO Lasku VALUES (1, 1, '1', 'Asiakas Oy', 'Osasto', 'Katu 2', '33100', "
            "'TAMPERE', 'a@b.fi', '7654321-0', '15.3.2024', 18001, '180013', 14, '29.3.2024', "
            "'Tilaaja', 'T-1', 'Viite', 'Oma', '14.3.2024', 'L-1', 'Asiakas Oy', '', 'Katu 2', "
            "'33100', 'TAMPERE', '', 'Pankki', 'FI21 1234 5600 0007 85', '96,00', '400,00', "
            "'496,00', '421123456000007850004960000000000000000000180013240329', 0, '')"));
        // Opened after the insert and moved to its last record, the one invoice written above.
        ws.laskuFDQuery.open();
        ws.laskuFDQuery.last();
        const QDir company(ws.activeCompanyFolder());
        // Both fixed text files get the same bytes with CRLF line ends; a file that fails to open
        // is left out without error.
        for (const char *name : {"inf_fi.txt", "adv_fi.txt"}) {
            QFile file(company.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("Hyv\xE4\xE4 p\xE4iv\xE4\xE4\r\nToinen rivi\r\n");
        }
        // A solid 600 by 600 image; QImage::save picks PNG from the file suffix.
        QImage logo(600, 600, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(company.filePath(QStringLiteral("LaskuLogo.png")));
    }
};

/** The stored invoice with `count` rows. */
Lasku invoice(Office &office, int count)
{
    // Loads invoice 1 and replaces its rows with `count` generated ones, so the header stays the
    // stored one.
    Lasku lasku = LaskuStore(office.ws.laskuFDConnection).load(1);
    lasku.rivit = Lasku::rowsFromGrid(invoiceRows(count), count + 1);
    return lasku;
}

// Every benchmark asks for the same Finnish invoice document, with the third member left empty.
const DocumentRequest request{DocumentKind::Lasku, PrintLanguage::Finnish, {}};

// The whole export of one invoice: from the workspace to the file in the company PDF folder.
void BM_WriteInvoicePdf(benchmark::State &state)
{
    Office office;
    const Lasku lasku = invoice(office, int(state.range(0)));
    for (auto _ : state) {
        // Prepared inside the loop, so reading the database, the fixed texts and the logo and
        // laying out the page are timed along with the write.
        const PreparedDocument document = prepareDocument(office.ws, lasku, request);
        makePdfFolder(office.ws.companyPdfFolder);
        writeDocumentPdf(document,
                         pdfFilePath(office.ws.companyPdfFolder,
                                     pdfFileName(DocumentKind::Lasku, QStringLiteral("18001"))));
    }
    // The page count comes from one more prepare after the timed loop.
    state.counters["pages"] = double(prepareDocument(office.ws, lasku, request).report.pageCount());
}
BENCHMARK(BM_WriteInvoicePdf)->Arg(3)->Arg(25)->Unit(benchmark::kMillisecond);

// Its parts: preparing (database, files, layout), then drawing the PDF in memory.
void BM_PrepareInvoice(benchmark::State &state)
{
    Office office;
    const Lasku lasku = invoice(office, 25);
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareDocument(office.ws, lasku, request));
}
BENCHMARK(BM_PrepareInvoice)->Unit(benchmark::kMillisecond);

void BM_DrawInvoicePdf(benchmark::State &state)
{
    Office office;
    // Prepared once before the loop, so only reportPdf, which draws the PDF, is timed.
    const PreparedDocument document = prepareDocument(office.ws, invoice(office, 25), request);
    for (auto _ : state)
        benchmark::DoNotOptimize(reportPdf(document.report, QStringLiteral("18001")));
}
BENCHMARK(BM_DrawInvoicePdf)->Unit(benchmark::kMillisecond);

/**
 * The floor: a bare QPdfWriter drawing the same text in the same fonts and boxes, page by
 * page, into a file; no logo, lines, bar code or QR code, and nothing read or prepared.
 */
void writeBarePdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    // Drawn at referenceDpi so that referenceUnits() values map onto the page; the margins are
    // zero, which leaves the layout margins to be added to each box below.
    writer.setResolution(int(referenceDpi));
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setCreator(QStringLiteral("Kvartix"));
    writer.setTitle(QStringLiteral("18001"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    const ReportLayout &layout = report.layout;
    const int pages = report.pageCount();
    for (int page = 0; page < pages; ++page) {
        // QPdfWriter starts on a page of its own, so a new page is begun only from the second one
        // on; otherwise the file would open with a blank page.
        if (page > 0)
            writer.newPage();
        for (const ReportObject &object : layout.objects) {
            if (!printsOnPage(object, layout, page, pages))
                continue;
            // Only text, rows and page-number objects get text, and every other kind is skipped;
            // the page number takes the page counted from 1 and the page count, so the third of
            // four pages fills in 3 and 4.
            QString text;
            if (object.kind == ObjectKind::Text)
                text = splitLines(resolvedText(object, report.data)).join(u'\n');
            else if (object.kind == ObjectKind::Rows)
                text = report.pageRows.value(page).join(u'\n');
            else if (object.kind == ObjectKind::PageNumber)
                text = object.content.arg(page + 1).arg(pages);
            else
                continue;
            painter.setFont(reportFont(object.font));
            // Each box sits at the layout margin plus the object's offset, converted by
            // referenceUnits(), and wraps words within its width.
            painter.drawText(QRectF(referenceUnits(layout.marginLeft + object.left),
                                    referenceUnits(layout.marginTop + object.top),
                                    referenceUnits(object.width), referenceUnits(object.height)),
                             int(object.alignment) | Qt::TextWordWrap, text);
        }
    }
}

/** The whole export of one invoice with `rows` rows against the floor drawing its text. */
void printRatioToFloor(int rows)
{
    Office office;
    const Lasku lasku = invoice(office, rows);
    const QString path =
        pdfFilePath(office.ws.companyPdfFolder, pdfFileName(DocumentKind::Lasku, u"18001"_s));
    // The floor writes into the temporary folder, apart from the company PDF folder the export
    // uses.
    const QString barePath = office.dir.filePath(QStringLiteral("bare.pdf"));
    // Prepared once for the floor, which draws this report in every run, while the subject
    // prepares again each time.
    const PreparedDocument prepared = prepareDocument(office.ws, lasku, request);
    const bench::FloorRatio times = bench::measureAgainstFloor(
        [&] {
            const PreparedDocument document = prepareDocument(office.ws, lasku, request);
            makePdfFolder(office.ws.companyPdfFolder);
            writeDocumentPdf(document, path);
        },
        [&] { writeBarePdf(prepared.report, barePath); }, 15, 0.05);
    // Labels the result with the row count and the prepared report's page count.
    const QByteArray subject = QStringLiteral("One invoice PDF, %1 rows (%2 pages)")
                                   .arg(rows)
                                   .arg(prepared.report.pageCount())
                                   .toUtf8();
    bench::printFloorRatio(subject.constData(), "a bare QPdfWriter drawing the same text", times);
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // After the registered benchmarks, the export is compared with its floor for 3 and 25 rows,
    // the same sizes as BM_WriteInvoicePdf.
    for (const int rows : {3, 25})
        printRatioToFloor(rows);
    return 0;
}
