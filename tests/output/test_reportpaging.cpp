// Text cut at its object's edges, and a rows block too long for its area going on to further
// pages with the page head, the header line and the footer, read back from the PDF.
#include "output/pdfexport.h"
#include "output/reportlayouts.h"
#include "output/reportrenderer.h"
#include "outputfixture.h"
#include "pdftools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(kvartix::DocumentKind)
Q_DECLARE_METATYPE(kvartix::PrintLanguage)

namespace {

/** Long product names: each row prints on four lines (the row and three continuations). */
QString longRowsText(int count)
{
    GridRows rows = sampleRows(count);
    for (QStringList &row : rows) {
        row[2] = u"Tuote %1 pitkä nimi joka jatkuu toiselle riville ja vielä kolmannelle "
                 u"ja neljännelle riville asti"_s.arg(row[0]);
    }
    return getPrintData(rows, count + 1);
}

QString simplifiedText(const QStringList &pages)
{
    return pages.join(u' ').simplified();
}

} // namespace

class TestReportPaging : public QObject
{
    Q_OBJECT

private slots:
    void textIsCutAtItsObject_data();
    void textIsCutAtItsObject();
    void longRowsGoOnToFurtherPages_data();
    void longRowsGoOnToFurtherPages();
    void rowsThatFitStayOnOnePage();

private:
    QString write(const PreparedReport &report, const QString &name);

    QTemporaryDir m_dir;
};

QString TestReportPaging::write(const PreparedReport &report, const QString &name)
{
    const QString path = m_dir.filePath(name + u".pdf"_s);
    writeReportPdf(report, path);
    // KVARTIX_OUTPUT_KEEP=<folder> keeps a copy, for looking at it.
    if (const QString keep = qEnvironmentVariable("KVARTIX_OUTPUT_KEEP"); !keep.isEmpty()) {
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0);
        QFile::remove(QDir(keep).filePath(name + u'_' + tag + u".pdf"_s));
        QFile::copy(path, QDir(keep).filePath(name + u'_' + tag + u".pdf"_s));
    }
    return path;
}

void TestReportPaging::textIsCutAtItsObject_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("cut");
    const QString words = u"Alfa Bravo Charlie Delta Echo Foxtrot Golf Hotel India Juliet "
                          u"Kilo Lima Mike November Oscar Papa Quebec Romeo Sierra"_s;
    QTest::newRow("long name wraps, second line cut")
        << int(Source::Company) << u"NimiA"_s << words << QStringList{u"Alfa"_s}
        << QStringList{u"Sierra"_s};
    QTest::newRow("second line of a field cut")
        << int(Source::Invoice) << u"Tilaaja"_s << u"Ensimmäinen\r\nToinen"_s
        << QStringList{u"Ensimmäinen"_s} << QStringList{u"Toinen"_s};
    QTest::newRow("info text: three lines of five")
        << int(Source::Variable) << u"infoText"_s
        << u"Yksi\r\nKaksi\r\nKolme\r\nNeljä\r\nViisi\r\n"_s
        << QStringList{u"Yksi"_s, u"Kaksi"_s, u"Kolme"_s} << QStringList{u"Neljä"_s, u"Viisi"_s};
    QTest::newRow("advert: two lines of three")
        << int(Source::Variable) << u"mainosText"_s << u"Eka\r\nToka\r\nKolmas\r\n"_s
        << QStringList{u"Eka"_s, u"Toka"_s} << QStringList{u"Kolmas"_s};
}

void TestReportPaging::textIsCutAtItsObject()
{
    QFETCH(int, source);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, cut);
    ReportData data = sampleData(DocumentKind::Lasku, sampleRowsText(1));
    QHash<QString, QString> &fields = source == int(Source::Company)   ? data.company
                                      : source == int(Source::Invoice) ? data.invoice
                                                                       : data.variables;
    fields.insert(name, value);
    const PreparedReport report =
        prepareReport(reportLayout(DocumentKind::Lasku, PrintLanguage::Finnish), data);
    QCOMPARE(report.pageCount(), 1);
    const QString text = simplifiedText(pdfPageTexts(write(report, u"cut"_s)));
    for (const QString &word : shown)
        QVERIFY2(text.contains(word), qPrintable(word));
    for (const QString &word : cut)
        QVERIFY2(!text.contains(word), qPrintable(word));
}

void TestReportPaging::longRowsGoOnToFurtherPages_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("rowsTop");
    QTest::addColumn<double>("firstPageBottom");
    QTest::newRow("invoice, 25 rows of four lines")
        << DocumentKind::Lasku << PrintLanguage::Finnish << 25 << 87.0 << 190.0;
    QTest::newRow("English invoice, 12 rows")
        << DocumentKind::Lasku << PrintLanguage::English << 12 << 87.0 << 190.0;
    QTest::newRow("delivery note, 25 rows of four lines")
        << DocumentKind::Lahete << PrintLanguage::Finnish << 25 << 77.0 << 240.0;
}

void TestReportPaging::longRowsGoOnToFurtherPages()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    QFETCH(int, rows);
    QFETCH(double, rowsTop);
    QFETCH(double, firstPageBottom);
    const PreparedReport report =
        prepareReport(reportLayout(kind, language), sampleData(kind, longRowsText(rows)));
    QVERIFY(report.pageCount() > 1);
    const QString pdf = write(report, u"long"_s);
    QCOMPARE(pdfInfo(pdf).value(u"Pages"_s).toInt(), report.pageCount());

    const QList<PdfWord> words = pdfWords(pdf);
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), report.pageCount());
    // Every row once, in order, none of them below its page's rows area.
    int lastPage = 0;
    for (int r = 1; r <= rows; ++r) {
        const QString code = u"P-%1"_s.arg(100 + r);
        QList<PdfWord> found;
        for (const PdfWord &word : words) {
            if (word.text == code)
                found.append(word);
        }
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().page >= lastPage);
        lastPage = found.first().page;
        const double bottom = found.first().page == 0 ? firstPageBottom : 240.0;
        QVERIFY2(found.first().box.bottom() - 10 <= bottom, qPrintable(code));
    }
    // The last continuation line of every row is printed too.
    QCOMPARE(simplifiedText(pages).count(u"riville asti"_s), rows);

    const bool english = language == PrintLanguage::English;
    const QString header = rowsHeaderLine(language).simplified();
    const QString total = english ? u"Invoice total"_s : u"Lasku yhteensä"_s;
    for (int page = 0; page < pages.size(); ++page) {
        const QString text = pages.at(page).simplified();
        // The head, the header line and the footer on every page, and its number.
        QVERIFY2(text.contains(header), qPrintable(text));
        QVERIFY(text.contains(u"1234567-8"_s));
        QVERIFY(text.contains(u"Alkutuote Oy"_s));
        const QString number = english ? u"%1/%2"_s : u"%1 (%2)"_s;
        QVERIFY2(text.contains(number.arg(page + 1).arg(pages.size())), qPrintable(text));
        // The payment part only under the first page's rows.
        if (kind == DocumentKind::Lasku)
            QCOMPARE(text.contains(total), page == 0);
        // Later pages start their rows at the top of the rows area.
        if (page > 0) {
            const auto first = std::find_if(words.cbegin(), words.cend(), [&](const PdfWord &w) {
                return w.page == page && w.text.startsWith(u"P-"_s);
            });
            QVERIFY(first != words.cend());
            QVERIFY2(std::abs(first->box.top() - 10 - rowsTop) <= 1.0,
                     qPrintable(QString::number(first->box.top() - 10)));
        }
    }
    if (kind == DocumentKind::Lasku) {
        QCOMPARE(barcodesOnPage(pdf, 0, 300), QStringList{u"CODE-128:"_s + sampleViivakoodi()});
        QCOMPARE(barcodesOnPage(pdf, 1, 300), QStringList());
    }
}

void TestReportPaging::rowsThatFitStayOnOnePage()
{
    // 25 one-line rows fill less than the invoice's 103 mm; no page number is printed then.
    const PreparedReport report =
        prepareReport(reportLayout(DocumentKind::Lasku, PrintLanguage::Finnish),
                      sampleData(DocumentKind::Lasku, sampleRowsText(25)));
    QCOMPARE(report.pageCount(), 1);
    const QString text = simplifiedText(pdfPageTexts(write(report, u"full"_s)));
    QVERIFY(text.contains(u"P-125"_s));
    QVERIFY(!text.contains(u"1 (1)"_s));
}

QTEST_MAIN(TestReportPaging)
#include "test_reportpaging.moc"
