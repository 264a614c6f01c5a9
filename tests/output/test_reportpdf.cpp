// The four documents as PDF files, read back with the poppler tools and zbarimg: texts by
// language, A4 pages, objects at their places, embedded fonts, the bar code and the logo.
#include "output/pdfexport.h"
#include "output/reportlayouts.h"
#include "output/reportrenderer.h"
#include "outputfixture.h"
#include "pdftools.h"
#include "storage/error.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(kvartix::DocumentKind)
Q_DECLARE_METATYPE(kvartix::PrintLanguage)

namespace {

struct Document
{
    DocumentKind kind;
    PrintLanguage language;
    QString tag;
};

const QList<Document> &allDocuments()
{
    static const QList<Document> documents{
        {DocumentKind::Lasku, PrintLanguage::Finnish, u"lasku_fi"_s},
        {DocumentKind::Lasku, PrintLanguage::English, u"lasku_en"_s},
        {DocumentKind::Lahete, PrintLanguage::Finnish, u"lahete_fi"_s},
        {DocumentKind::Lahete, PrintLanguage::English, u"lahete_en"_s},
    };
    return documents;
}

// Every fixed text of each layout, written out here apart from the layout tables.
const QStringList laskuFiTexts{u"LASKU"_s,
                               u"Numero:"_s,
                               u"Päiväys:"_s,
                               u"Lähete:"_s,
                               u"Toimitus pvm:"_s,
                               u"Maksuehto:"_s,
                               u"päivää"_s,
                               u"Eräpäivä:"_s,
                               u"Viivästyskorko:"_s,
                               u"%"_s,
                               u"Tilaaja:"_s,
                               u"Tilausnumero:"_s,
                               u"Tilausviite:"_s,
                               u"Viitteemme:"_s,
                               u"ALV yhteensä (€):"_s,
                               u"Veroton yhteensä (€):"_s,
                               u"Viitenumero:"_s,
                               u"Lasku yhteensä (€):"_s,
                               u"Virtuaaliviivakoodi:"_s,
                               u"Pankki:"_s,
                               u"Y-tunnus:"_s,
                               u"BIC-koodi:"_s,
                               u"Kaupparek. no:"_s,
                               u"Tilinumero:"_s,
                               u"Kotipaikka:"_s,
                               u"Puhelin:"_s};
const QStringList laskuEnTexts{u"INVOICE"_s,
                               u"Invoice number:"_s,
                               u"Invoice date:"_s,
                               u"Note number:"_s,
                               u"Shipment date:"_s,
                               u"Payment terms:"_s,
                               u"days"_s,
                               u"Due date:"_s,
                               u"Default interest:"_s,
                               u"%"_s,
                               u"Buyer:"_s,
                               u"Order number:"_s,
                               u"Order reference:"_s,
                               u"Our reference:"_s,
                               u"VAT total(€):"_s,
                               u"Excl. VAT total (€):"_s,
                               u"Reference no:"_s,
                               u"Invoice total (€):"_s,
                               u"Virtual barcode:"_s,
                               u"Bank:"_s,
                               u"Business ID:"_s,
                               u"BIC:"_s,
                               u"Trade reg no:"_s,
                               u"IBAN:"_s,
                               u"Hometown:"_s,
                               u"Phone:"_s};
const QStringList laheteFiTexts{
    u"LÄHETE"_s,         u"Lähete nro:"_s, u"Päivämäärä:"_s, u"Tilaaja:"_s,  u"Tilausnumero:"_s,
    u"Tilausviite:"_s,   u"Viitteemme:"_s, u"Pankki:"_s,     u"Y-tunnus:"_s, u"BIC-koodi:"_s,
    u"Kaupparek. no:"_s, u"Tilinumero:"_s, u"Kotipaikka:"_s, u"Puhelin:"_s};
const QStringList laheteEnTexts{u"NOTE"_s,           u"Note number:"_s,  u"Date:"_s,
                                u"Buyer:"_s,         u"Order number:"_s, u"Order reference:"_s,
                                u"Our reference:"_s, u"Bank:"_s,         u"Business ID:"_s,
                                u"BIC:"_s,           u"Trade reg no:"_s, u"IBAN:"_s,
                                u"Hometown:"_s,      u"Phone no:"_s};

/**
 * The bounding box, in the printable area's millimetres, of the dark pixels of the first page
 * within `region` (also in the printable area's millimetres).
 */
QRectF darkArea(const QString &pdf, const QRectF &region)
{
    constexpr int dpi = 600;
    const auto px = [](double mm) { return int((mm + 10) / 25.4 * dpi); };
    const QRect crop(QPoint(px(region.left()), px(region.top())),
                     QPoint(px(region.right()), px(region.bottom())));
    QTemporaryDir dir;
    const QString png = dir.filePath(u"part.png"_s);
    if (!renderPage(pdf, 0, dpi, png, crop))
        return {};
    const QImage part(png);
    QRect dark;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (qGray(part.pixel(x, y)) < 128)
                dark |= QRect(x, y, 1, 1);
        }
    }
    dark.translate(crop.topLeft());
    const auto mm = [](double pixels) { return pixels * 25.4 / dpi - 10; };
    return QRectF(QPointF(mm(dark.left()), mm(dark.top())),
                  QPointF(mm(dark.right() + 1), mm(dark.bottom() + 1)));
}

QString simplifiedText(const QStringList &pages)
{
    return pages.join(u' ').simplified();
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fixedTextsInTheirLanguage_data();
    void fixedTextsInTheirLanguage();
    void onlyTheChosenLanguage_data();
    void onlyTheChosenLanguage();
    void a4PagesWithEmbeddedFonts_data();
    void a4PagesWithEmbeddedFonts();
    void valuesAtTheirPlaces_data();
    void valuesAtTheirPlaces();
    void headerLineAndRowsShareColumns();

    void barcodeReadsBack_data();
    void barcodeReadsBack();
    void barcodeAtItsPlaceAndHeight();
    void logoFitsItsFrame_data();
    void logoFitsItsFrame();
    void noBarcodeWithoutDigits();

    void unwritableFileIsReported();

private:
    QString write(const PreparedReport &report, const QString &name);
    QString documentPdf(const QString &tag) const { return m_pdfs.value(tag); }
    /** Copies a PDF into the folder named by KVARTIX_OUTPUT_KEEP, for looking at it. */
    static void keep(const QString &pdf, const QString &name);

    QTemporaryDir m_dir;
    QHash<QString, QString> m_pdfs;
    QHash<QString, QString> m_texts; ///< each sample document's text, simplified
};

QString TestReportPdf::write(const PreparedReport &report, const QString &name)
{
    const QString path = m_dir.filePath(name + u".pdf"_s);
    writeReportPdf(report, path);
    return path;
}

void TestReportPdf::keep(const QString &pdf, const QString &name)
{
    const QString folder = qEnvironmentVariable("KVARTIX_OUTPUT_KEEP");
    if (folder.isEmpty())
        return;
    const QString copy = QDir(folder).filePath(name + u".pdf"_s);
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

void TestReportPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString rows = sampleRowsText(3);
    for (const Document &document : allDocuments()) {
        const PreparedReport report = prepareReport(reportLayout(document.kind, document.language),
                                                    sampleData(document.kind, rows));
        const QString pdf = write(report, document.tag);
        m_pdfs.insert(document.tag, pdf);
        m_texts.insert(document.tag, simplifiedText(pdfPageTexts(pdf)));
        keep(pdf, document.tag);
    }
}

void TestReportPdf::fixedTextsInTheirLanguage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("text");
    const QList<std::pair<QString, QStringList>> texts{
        {u"lasku_fi"_s, laskuFiTexts + QStringList{rowsHeaderLine(PrintLanguage::Finnish)}},
        {u"lasku_en"_s, laskuEnTexts + QStringList{rowsHeaderLine(PrintLanguage::English)}},
        {u"lahete_fi"_s, laheteFiTexts + QStringList{rowsHeaderLine(PrintLanguage::Finnish)}},
        {u"lahete_en"_s, laheteEnTexts + QStringList{rowsHeaderLine(PrintLanguage::English)}},
    };
    for (const auto &[document, list] : texts) {
        for (const QString &text : list)
            QTest::addRow("%s: %s", qPrintable(document), qPrintable(text)) << document << text;
    }
}

void TestReportPdf::fixedTextsInTheirLanguage()
{
    QFETCH(QString, document);
    QFETCH(QString, text);
    const QString pdfText = m_texts.value(document);
    QVERIFY2(pdfText.contains(text.simplified()), qPrintable(pdfText));
}

void TestReportPdf::onlyTheChosenLanguage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("absent");
    // Texts of the other language that are not also words of this one.
    QTest::newRow("Finnish invoice") << u"lasku_fi"_s
                                     << QStringList{u"INVOICE"_s, u"Due date:"_s, u"Bank:"_s,
                                                    u"Product"_s, u"Invoice total (€):"_s};
    QTest::newRow("English invoice") << u"lasku_en"_s
                                     << QStringList{u"LASKU"_s, u"Eräpäivä:"_s, u"Pankki:"_s,
                                                    u"Tuote "_s, u"Lasku yhteensä (€):"_s};
    QTest::newRow("Finnish note") << u"lahete_fi"_s
                                  << QStringList{u"NOTE"_s, u"Date:"_s, u"Phone no:"_s, u"LASKU"_s,
                                                 u"Viitenumero:"_s};
    QTest::newRow("English note") << u"lahete_en"_s
                                  << QStringList{u"LÄHETE"_s, u"Päivämäärä:"_s, u"Puhelin:"_s,
                                                 u"INVOICE"_s, u"Reference no:"_s};
}

void TestReportPdf::onlyTheChosenLanguage()
{
    QFETCH(QString, document);
    QFETCH(QStringList, absent);
    // The rows text itself is Finnish ("Tuote 1"), so the header line decides "Tuote ".
    QString pdfText = m_texts.value(document);
    pdfText.remove(QRegularExpression(u"Tuote \\d"_s));
    for (const QString &text : absent)
        QVERIFY2(!pdfText.contains(text), qPrintable(text));
}

void TestReportPdf::a4PagesWithEmbeddedFonts_data()
{
    QTest::addColumn<QString>("document");
    for (const Document &document : allDocuments())
        QTest::newRow(qPrintable(document.tag)) << document.tag;
}

void TestReportPdf::a4PagesWithEmbeddedFonts()
{
    QFETCH(QString, document);
    const QMap<QString, QString> info = pdfInfo(documentPdf(document));
    QCOMPARE(info.value(u"Pages"_s), u"1"_s);
    // A4 is 595.28 x 841.89 points; the PDF gives its page box in whole points.
    static const QRegularExpression size(u"^([\\d.]+) x ([\\d.]+) pts \\(A4\\)$"_s);
    const QRegularExpressionMatch match = size.match(info.value(u"Page size"_s));
    QVERIFY2(match.hasMatch(), qPrintable(info.value(u"Page size"_s)));
    QVERIFY(std::abs(match.captured(1).toDouble() - 595.28) < 0.5);
    QVERIFY(std::abs(match.captured(2).toDouble() - 841.89) < 0.5);

    const QStringList fonts = pdfFonts(documentPdf(document));
    for (const QString &family : {u"LiberationSerif-Bold"_s, u"LiberationSerif "_s,
                                  u"LiberationMono-Bold"_s, u"LiberationMono "_s}) {
        const bool found = std::any_of(fonts.cbegin(), fonts.cend(), [&](const QString &font) {
            return font.startsWith(family) || font.startsWith(family.trimmed() + u"-Regular"_s);
        });
        QVERIFY2(found, qPrintable(family + u" not in: "_s + fonts.join(u", "_s)));
    }
    for (const QString &font : fonts)
        QVERIFY2(font.endsWith(u" yes"_s), qPrintable(font + u" is not embedded"_s));
}

void TestReportPdf::valuesAtTheirPlaces_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("left"); // the object's left (or, right-aligned, right) edge
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("rightAligned");
    // Places written out apart from the layout tables, in the printable area's millimetres.
    QTest::newRow("fi LASKU") << u"lasku_fi"_s << u"LASKU"_s << 110.0 << 0.0 << false;
    QTest::newRow("fi company name") << u"lasku_fi"_s << u"Alkutuote"_s << 20.0 << 0.0 << false;
    QTest::newRow("fi invoice number") << u"lasku_fi"_s << u"18001"_s << 140.0 << 10.0 << false;
    QTest::newRow("fi due date") << u"lasku_fi"_s << u"29.3.2024"_s << 140.0 << 35.0 << false;
    QTest::newRow("fi interest") << u"lasku_fi"_s << u"8"_s << 140.0 << 40.0 << false;
    QTest::newRow("fi customer") << u"lasku_fi"_s << u"Asiakasyhtiö"_s << 20.0 << 25.0 << false;
    QTest::newRow("fi our reference") << u"lasku_fi"_s << u"Virtanen"_s << 140.0 << 60.0 << false;
    QTest::newRow("fi header") << u"lasku_fi"_s << u"Koodi"_s << 5.0 << 81.0 << false;
    QTest::newRow("fi first row") << u"lasku_fi"_s << u"P-101"_s << 5.0 << 87.0 << false;
    QTest::newRow("fi info text") << u"lasku_fi"_s << u"Infoteksti"_s << 5.0 << 183.0 << false;
    QTest::newRow("fi VAT total") << u"lasku_fi"_s << u"96,00"_s << 190.0 << 183.0 << true;
    QTest::newRow("fi reference") << u"lasku_fi"_s << u"180013"_s << 30.0 << 210.0 << false;
    QTest::newRow("fi total") << u"lasku_fi"_s << u"496,00"_s << 190.0 << 210.0 << true;
    QTest::newRow("fi barcode digits")
        << u"lasku_fi"_s << sampleViivakoodi() << 42.0 << 221.0 << false;
    QTest::newRow("fi business ID") << u"lasku_fi"_s << u"1234567-8"_s << 165.0 << 247.0 << false;
    QTest::newRow("fi advert") << u"lasku_fi"_s << u"Mainosteksti"_s << 90.0 << 263.0 << false;
    QTest::newRow("fi web site") << u"lasku_fi"_s << u"www.alkutuote.fi"_s << 5.0 << 267.0 << false;
    QTest::newRow("en Default") << u"lasku_en"_s << u"Default"_s << 110.0 << 40.0 << false;
    QTest::newRow("en Our") << u"lasku_en"_s << u"Our"_s << 110.0 << 60.0 << false;
    QTest::newRow("en barcode label") << u"lasku_en"_s << u"Virtual"_s << 5.0 << 222.0 << false;
    QTest::newRow("en barcode digits")
        << u"lasku_en"_s << sampleViivakoodi() << 42.0 << 222.0 << false;
    QTest::newRow("en Bank") << u"lasku_en"_s << u"Bank:"_s << 70.0 << 247.0 << false;
    QTest::newRow("en BIC value") << u"lasku_en"_s << u"OKOYFIHH"_s << 90.0 << 251.0 << false;
    QTest::newRow("note number") << u"lahete_fi"_s << u"L-501"_s << 140.0 << 10.0 << false;
    QTest::newRow("note delivery name") << u"lahete_fi"_s << u"Työmaa"_s << 20.0 << 25.0 << false;
    QTest::newRow("note delivery town")
        << u"lahete_fi"_s << u"JYVÄSKYLÄ"_s << 20.0 << 45.0 << false;
    QTest::newRow("note header") << u"lahete_fi"_s << u"Koodi"_s << 5.0 << 71.0 << false;
    QTest::newRow("note first row") << u"lahete_fi"_s << u"P-101"_s << 5.0 << 77.0 << false;
    QTest::newRow("note footer name") << u"lahete_fi"_s << u"Alkutuote"_s << 4.0 << 247.0 << false;
    QTest::newRow("note postal town") << u"lahete_fi"_s << u"HELSINKI"_s << 35.0 << 15.0 << false;
    QTest::newRow("en note IBAN") << u"lahete_en"_s << u"IBAN:"_s << 70.0 << 255.0 << false;
    QTest::newRow("en note Phone") << u"lahete_en"_s << u"Phone"_s << 4.0 << 259.0 << false;
}

void TestReportPdf::valuesAtTheirPlaces()
{
    QFETCH(QString, document);
    QFETCH(QString, word);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(bool, rightAligned);
    // A word printed twice (the company's name in the head and the footer): the nearer one.
    PdfWord found;
    for (const PdfWord &candidate : pdfWords(documentPdf(document))) {
        if (candidate.text == word &&
            (found.text.isEmpty() ||
             std::abs(candidate.box.top() - 10 - top) < std::abs(found.box.top() - 10 - top)))
            found = candidate;
    }
    QVERIFY2(!found.text.isEmpty(), qPrintable(word + u" not found"_s));
    // The printable area starts 10 mm from the paper's left and top edges.
    const double edge = (rightAligned ? found.box.right() : found.box.left()) - 10;
    QVERIFY2(std::abs(edge - left) <= 1.0,
             qPrintable(u"%1: x %2 mm, expected %3"_s.arg(word).arg(edge).arg(left)));
    QVERIFY2(
        std::abs(found.box.top() - 10 - top) <= 1.0,
        qPrintable(u"%1: y %2 mm, expected %3"_s.arg(word).arg(found.box.top() - 10).arg(top)));
}

void TestReportPdf::headerLineAndRowsShareColumns()
{
    // The headings stand over their values: "ALV%" over "24", "Summa" ends over "24,80".
    const QList<PdfWord> words = pdfWords(documentPdf(u"lasku_fi"_s));
    const PdfWord code = findWord(words, u"Koodi"_s);
    const PdfWord firstCode = findWord(words, u"P-101"_s);
    const PdfWord quantity = findWord(words, u"Määrä"_s);
    const PdfWord sum = findWord(words, u"(€)"_s);
    QVERIFY(!code.text.isEmpty() && !firstCode.text.isEmpty() && !quantity.text.isEmpty());
    QVERIFY(std::abs(code.box.left() - firstCode.box.left()) < 0.3);
    // 96 monospaced characters: the header ends where a full rows line ends.
    QVERIFY2(sum.box.right() - code.box.left() > 180 && sum.box.right() - code.box.left() < 185,
             qPrintable(QString::number(sum.box.right() - code.box.left())));
}

void TestReportPdf::barcodeReadsBack_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("dpi");
    QTest::newRow("Finnish, 300 dpi") << u"lasku_fi"_s << 300;
    QTest::newRow("Finnish, 600 dpi") << u"lasku_fi"_s << 600;
    QTest::newRow("English, 300 dpi") << u"lasku_en"_s << 300;
}

void TestReportPdf::barcodeReadsBack()
{
    QFETCH(QString, document);
    QFETCH(int, dpi);
    const QStringList codes = barcodesOnPage(documentPdf(document), 0, dpi);
    QCOMPARE(codes, QStringList{u"CODE-128:"_s + sampleViivakoodi()});
}

void TestReportPdf::barcodeAtItsPlaceAndHeight()
{
    // Bars from 14 mm, 229 mm down, 13 mm high; 332 modules of 0.254 mm (start character, 27
    // digit pairs, check character, stop). Between the digits above and the line at 245 mm
    // only the bars are dark.
    const QRectF bars = darkArea(documentPdf(u"lasku_fi"_s), QRectF(0, 227, 100, 17));
    QVERIFY2(std::abs(bars.left() - 14) < 0.2, qPrintable(QString::number(bars.left())));
    QVERIFY2(std::abs(bars.top() - 229) < 0.2, qPrintable(QString::number(bars.top())));
    QVERIFY2(std::abs(bars.height() - 13) < 0.2, qPrintable(QString::number(bars.height())));
    QVERIFY2(std::abs(bars.width() - 332 * 0.254) < 0.3, qPrintable(QString::number(bars.width())));
}

void TestReportPdf::logoFitsItsFrame_data()
{
    QTest::addColumn<QString>("document");
    for (const Document &document : allDocuments())
        QTest::newRow(qPrintable(document.tag)) << document.tag;
}

void TestReportPdf::logoFitsItsFrame()
{
    // The 3:2 picture fills the 15 x 15 mm frame at (4, 2) across, keeping its shape.
    QFETCH(QString, document);
    const QRectF logo = darkArea(documentPdf(document), QRectF(0, 0, 19.5, 19.5));
    QVERIFY2(std::abs(logo.left() - 4) < 0.2, qPrintable(QString::number(logo.left())));
    QVERIFY2(std::abs(logo.top() - 2) < 0.2, qPrintable(QString::number(logo.top())));
    QVERIFY2(std::abs(logo.width() - 15) < 0.2, qPrintable(QString::number(logo.width())));
    QVERIFY2(std::abs(logo.height() - 10) < 0.2, qPrintable(QString::number(logo.height())));
}

void TestReportPdf::noBarcodeWithoutDigits()
{
    // An invoice whose barcode was refused prints without bars, and the note never has any.
    ReportData data = sampleData(DocumentKind::Lasku, sampleRowsText(1));
    data.invoice.insert(u"Viivakoodi"_s, QString());
    const QString pdf =
        write(prepareReport(reportLayout(DocumentKind::Lasku, PrintLanguage::Finnish), data),
              u"nobarcode"_s);
    QCOMPARE(barcodesOnPage(pdf, 0, 300), QStringList());
    QCOMPARE(barcodesOnPage(documentPdf(u"lahete_fi"_s), 0, 300), QStringList());
}

void TestReportPdf::unwritableFileIsReported()
{
    const PreparedReport report =
        prepareReport(reportLayout(DocumentKind::Lasku, PrintLanguage::Finnish),
                      sampleData(DocumentKind::Lasku, sampleRowsText(1)));
    const QString path = m_dir.filePath(u"missing/folder/x.pdf"_s);
    try {
        writeReportPdf(report, path);
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(u"x.pdf"_s), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
