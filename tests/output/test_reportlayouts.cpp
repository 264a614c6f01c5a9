// The four layouts as data: everything on the printable area, the header lines' columns, the
// address block of each document, and the change mechanism that makes the English twins.
#include "output/barcodesymbol.h"
#include "output/reportlayouts.h"
#include "outputfixture.h"
#include "storage/error.h"

#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(kvartix::DocumentKind)
Q_DECLARE_METATYPE(kvartix::PrintLanguage)

namespace {

const ReportObject *objectAt(const ReportLayout &layout, double left, double top)
{
    for (const ReportObject &object : layout.objects) {
        if (object.kind == ObjectKind::Text && qFuzzyCompare(object.left, left) &&
            qFuzzyCompare(object.top + 1, top + 1))
            return &object;
    }
    return nullptr;
}

void addLayoutRows()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<PrintLanguage>("language");
    QTest::newRow("frxLaskuReport") << DocumentKind::Lasku << PrintLanguage::Finnish;
    QTest::newRow("frxLaskuReport_UK") << DocumentKind::Lasku << PrintLanguage::English;
    QTest::newRow("frxLaheteReport") << DocumentKind::Lahete << PrintLanguage::Finnish;
    QTest::newRow("frxLaheteReport_UK") << DocumentKind::Lahete << PrintLanguage::English;
}

} // namespace

class TestReportLayouts : public QObject
{
    Q_OBJECT

private slots:
    void a4WithItsMargins_data() { addLayoutRows(); }
    void a4WithItsMargins();
    void everyObjectOnThePrintableArea_data() { addLayoutRows(); }
    void everyObjectOnThePrintableArea();
    void oneRowsBlockAndOneLogo_data() { addLayoutRows(); }
    void oneRowsBlockAndOneLogo();
    void headerLineColumns_data();
    void headerLineColumns();
    void addressBlockOfEachDocument_data();
    void addressBlockOfEachDocument();
    void changesMatchExactlyOneObject();
};

void TestReportLayouts::a4WithItsMargins()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    const ReportLayout &layout = reportLayout(kind, language);
    QCOMPARE(layout.name, QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(layout.pageWidth, 210.0);
    QCOMPARE(layout.pageHeight, 297.0);
    QCOMPARE(layout.marginLeft, 10.0);
    QCOMPARE(layout.marginRight, 5.0);
    QCOMPARE(layout.marginTop, 10.0);
    QCOMPARE(layout.marginBottom, 10.0);
}

void TestReportLayouts::everyObjectOnThePrintableArea()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    const ReportLayout &layout = reportLayout(kind, language);
    // The widest barcode the invoice prints: 54 digits.
    const double barcodeWidth = encodeCode128(sampleViivakoodi()).modules * layout.barcodeModule;
    for (const ReportObject &object : layout.objects) {
        const double width = object.kind == ObjectKind::Barcode ? barcodeWidth : object.width;
        const QString where =
            u"%1 at %2, %3"_s.arg(object.content).arg(object.left).arg(object.top);
        QVERIFY2(object.left >= 0 && object.top >= 0, qPrintable(where));
        QVERIFY2(object.left + width <= layout.printableWidth() + 1e-9, qPrintable(where));
        QVERIFY2(object.bottom() <= layout.printableHeight() + 1e-9, qPrintable(where));
        if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Rows)
            QVERIFY2(object.width > 0 && object.height > 0, qPrintable(where));
    }
    // Later pages' rows stay above the footer line at 245 mm.
    QVERIFY(layout.continuedRowsBottom < 245);
    QVERIFY(layout.continuedRowsBottom >= layout.rowsObject().bottom());
}

void TestReportLayouts::oneRowsBlockAndOneLogo()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    const ReportLayout &layout = reportLayout(kind, language);
    QList<ReportObject> rows, logos, barcodes;
    for (const ReportObject &object : layout.objects) {
        if (object.kind == ObjectKind::Rows)
            rows.append(object);
        if (object.kind == ObjectKind::Logo)
            logos.append(object);
        if (object.kind == ObjectKind::Barcode)
            barcodes.append(object);
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().content, u"Tulostus"_s);
    QCOMPARE(rows.first().height, kind == DocumentKind::Lasku ? 93.0 : 163.0);
    QCOMPARE(logos.size(), 1);
    QCOMPARE(
        QRectF(logos.first().left, logos.first().top, logos.first().width, logos.first().height),
        QRectF(4, 2, 15, 15));
    if (kind == DocumentKind::Lahete) {
        QVERIFY(barcodes.isEmpty());
        return;
    }
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.first().content, u"Viivakoodi"_s);
    QCOMPARE(QPointF(barcodes.first().left, barcodes.first().top), QPointF(14, 229));
    QCOMPARE(barcodes.first().height, 13.0);
    QVERIFY(layout.barcodeModule >= 0.25);
}

void TestReportLayouts::headerLineColumns_data()
{
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("Finnish") << PrintLanguage::Finnish << QList<int>{1, 12, 44, 53, 61, 69, 80, 88};
    QTest::newRow("English") << PrintLanguage::English << QList<int>{1, 12, 46, 52, 61, 69, 81, 88};
}

void TestReportLayouts::headerLineColumns()
{
    QFETCH(PrintLanguage, language);
    QFETCH(QList<int>, starts);
    const QString header = rowsHeaderLine(language);
    QCOMPARE(header.size(), 96);
    QList<int> found;
    for (int i = 0; i < header.size(); ++i) {
        if (header.at(i) != u' ' && (i == 0 || header.at(i - 1) == u' '))
            found.append(i + 1);
    }
    found.removeLast(); // "(€)" belongs to the last heading
    QCOMPARE(found, starts);
    // Under its header line the rows text of getPrintData lines up: a code at 1, a name at 12.
    const QString row = sampleRowsText(1);
    QCOMPARE(row.indexOf(u"P-101"_s), 0);
    QCOMPARE(row.indexOf(u"Tuote 1"_s), 11);
    QCOMPARE(row.indexOf(u'\r'), 96);
}

void TestReportLayouts::addressBlockOfEachDocument_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("invoice prints the billing address")
        << DocumentKind::Lasku << PrintLanguage::Finnish << u"Lasku"_s;
    QTest::newRow("English invoice likewise")
        << DocumentKind::Lasku << PrintLanguage::English << u"Lasku"_s;
    QTest::newRow("note prints the delivery address")
        << DocumentKind::Lahete << PrintLanguage::Finnish << u"Toimitus"_s;
    QTest::newRow("English note likewise")
        << DocumentKind::Lahete << PrintLanguage::English << u"Toimitus"_s;
}

void TestReportLayouts::addressBlockOfEachDocument()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    QFETCH(QString, prefix);
    const ReportLayout &layout = reportLayout(kind, language);
    const QStringList fields{u"NimiA"_s, u"NimiB"_s, u"Osoite"_s, u"PostiNRO"_s, u"PostiTMP"_s};
    for (int i = 0; i < fields.size(); ++i) {
        const ReportObject *object = objectAt(layout, 20, 25 + 5 * i);
        QVERIFY(object);
        QCOMPARE(object->source, Source::Invoice);
        QCOMPARE(object->content, prefix + fields.at(i));
    }
    const ReportObject *businessId = objectAt(layout, 20, 55);
    QVERIFY(businessId);
    QCOMPARE(businessId->content, u"YTunnus"_s);
    QCOMPARE(objectAt(layout, 20, 25)->font.bold, true);
}

void TestReportLayouts::changesMatchExactlyOneObject()
{
    ReportLayout base;
    base.objects = {
        {ObjectKind::Text, 1, 1, 10, 5, {}, Qt::AlignLeft, Source::Fixed, u"Kaksi"_s},
        {ObjectKind::Text, 1, 9, 10, 5, {}, Qt::AlignLeft, Source::Fixed, u"Kaksi"_s},
        {ObjectKind::Text, 1, 20, 10, 5, {}, Qt::AlignLeft, Source::Company, u"BIC"_s},
        {ObjectKind::Barcode, 1, 30, 0, 13, {}, Qt::AlignLeft, Source::Invoice, u"Koodi"_s},
    };
    const ReportLayout changed =
        withChanges(base, u"twin"_s, {{Source::Company, u"BIC"_s, {}, 70, {}, 40}});
    QCOMPARE(changed.objects.at(2).left, 70.0);
    QCOMPARE(changed.objects.at(2).width, 40.0);
    QCOMPARE(changed.objects.at(2).content, u"BIC"_s);

    QVERIFY_THROWS_EXCEPTION(Error, withChanges(base, u"twin"_s, {{Source::Fixed, u"Kaksi"_s}}));
    QVERIFY_THROWS_EXCEPTION(Error, withChanges(base, u"twin"_s, {{Source::Fixed, u"Yksi"_s}}));
    // Bars are no text: a change never lands on them.
    QVERIFY_THROWS_EXCEPTION(Error, withChanges(base, u"twin"_s, {{Source::Invoice, u"Koodi"_s}}));
}

QTEST_MAIN(TestReportLayouts)
#include "test_reportlayouts.moc"
