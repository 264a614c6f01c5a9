#include "billing/laskustore.h"
#include "mail/invoicemail.h"
#include "mail/invoicemailtext.h"
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/schema.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;

Q_DECLARE_METATYPE(PrintLanguage)

namespace {

/** One grid row: number, code, then the eight cells that the mail shows. */
QStringList gridRow(const QString &name, const QString &quantity, const QString &unit,
                    const QString &price, const QString &vatPercent, const QString &vat,
                    const QString &net, const QString &gross)
{
    return {QStringLiteral("1"),
            QStringLiteral("K1"),
            name,
            quantity,
            unit,
            price,
            vatPercent,
            vat,
            net,
            gross};
}

QStringList namedRow(const QString &name)
{
    return gridRow(name, QStringLiteral("1"), QStringLiteral("kpl"), QStringLiteral("1,00"),
                   QStringLiteral("24"), QStringLiteral("0,24"), QStringLiteral("1,00"),
                   QStringLiteral("1,24"));
}

/** What follows the name on a line of namedRow(). */
const QString namedRowValues =
    QStringLiteral("        1   kpl      1,00      24        0,24           1,00           1,24");

const QStringList emptyRow(10);

/** Where each run of text (words joined by single blanks) ends, counted from column 1. */
QList<int> endColumns(const QString &line)
{
    QList<int> ends;
    static const QRegularExpression run(QStringLiteral("\\S+(?: \\S+)*"));
    for (const QRegularExpressionMatch &m : run.globalMatch(line))
        ends.append(int(m.capturedEnd()));
    return ends;
}

InvoiceMailValues sampleInvoice()
{
    InvoiceMailValues values;
    values.senderAddress = QStringLiteral("laskutus@sahkotyo.test");
    values.recipientAddress = QStringLiteral("asiakas@example.test");
    values.laskuPvm = QStringLiteral("3.4.2024");
    values.laskunumero = QStringLiteral("18001");
    values.maksuehto = QStringLiteral("14");
    values.erapaiva = QStringLiteral("17.4.2024");
    values.verollinen = QStringLiteral("124,00");
    values.viitenumero = QStringLiteral("180013");
    values.viivakoodi = QStringLiteral("421123456000007850000124000000000000000180013240417");
    values.pankki = QStringLiteral("Nordea");
    values.tilinumero = QStringLiteral("FI21 1234 5600 0007 85");
    values.nimiA = QStringLiteral("Sähkötyö Virtanen Oy");
    values.osoite = QStringLiteral("Teollisuuskatu 1");
    values.postiNro = QStringLiteral("00510");
    values.postiTmp = QStringLiteral("HELSINKI");
    values.puhelin = QStringLiteral("040 123 4567");
    // As loadLasku leaves them: one row, the empty group that closes the record, nextRivi 3.
    values.rows = {gridRow(QStringLiteral("Sähköasennus"), QStringLiteral("2,00"),
                           QStringLiteral("h"), QStringLiteral("50,00"), QStringLiteral("24,00"),
                           QStringLiteral("24,00"), QStringLiteral("100,00"),
                           QStringLiteral("124,00")),
                   emptyRow};
    values.nextRivi = 3;
    values.vatRates = {{QStringLiteral("24"), QStringLiteral("100,00"), QStringLiteral("24,00")}};
    return values;
}

const QString sampleRowLine = QStringLiteral("Sähköasennus                       2,00     h     "
                                             "50,00   24,00       24,00         100,00         "
                                             "124,00");

} // namespace

/** The plain-text invoice e-mail: its lines in both languages, its rows and their wrapping. */
class TestInvoiceMailText : public QObject
{
    Q_OBJECT

private slots:
    void rowsText_data();
    void rowsText();
    void headingsEndWhereValuesEnd_data();
    void headingsEndWhereValuesEnd();
    void messageLines_data();
    void messageLines();
    void valuesFromRecords();
};

void TestInvoiceMailText::rowsText_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("nextRivi");
    QTest::addColumn<QStringList>("lines");

    const QStringList sample = sampleInvoice().rows.first();
    QTest::newRow("one row") << QList<QStringList>{sample} << 2 << QStringList{sampleRowLine};
    QTest::newRow("cells trimmed first")
        << QList<QStringList>{gridRow(QStringLiteral("  Sähköasennus "), QStringLiteral(" 2,00"),
                                      QStringLiteral("h "), QStringLiteral("50,00"),
                                      QStringLiteral("24,00"), QStringLiteral("24,00"),
                                      QStringLiteral("100,00"), QStringLiteral("124,00  "))}
        << 2 << QStringList{sampleRowLine};
    QTest::newRow("no rows counted") << QList<QStringList>{sample} << 1 << QStringList();
    QTest::newRow("counter cleared") << QList<QStringList>{sample} << 0 << QStringList();
    QTest::newRow("empty rows left out, rows from the counter on not shown")
        << QList<QStringList>{namedRow(QStringLiteral("Ensimmäinen")), emptyRow,
                              namedRow(QStringLiteral("Toinen")),
                              namedRow(QStringLiteral("Neljäs"))}
        << 4
        << QStringList{QStringLiteral("Ensimmäinen                   ") + namedRowValues,
                       QStringLiteral("Toinen                        ") + namedRowValues};

    QTest::newRow("word of 19, blank, word of 25")
        << QList<QStringList>{namedRow(QString(19, u'a') + u' ' + QString(25, u'b'))} << 2
        << QStringList{QString(19, u'a') + QString(11, u' ') + namedRowValues, QString(25, u'b')};
    QTest::newRow("unit of seven letters cut to five")
        << QList<QStringList>{gridRow(QStringLiteral("Ruuvi"), QStringLiteral("1"),
                                      QStringLiteral("kappale"), QStringLiteral("1,00"),
                                      QStringLiteral("24"), QStringLiteral("0,24"),
                                      QStringLiteral("1,00"), QStringLiteral("1,24"))}
        << 2
        << QStringList{
               QStringLiteral("Ruuvi                                 1 kappa      1,00      "
                              "24        0,24           1,00           1,24")};
    QTest::newRow("ten-digit quantity pushes the rest right")
        << QList<QStringList>{gridRow(QStringLiteral("Ruuvi"), QStringLiteral("1234567890"),
                                      QStringLiteral("kpl"), QStringLiteral("1,00"),
                                      QStringLiteral("24"), QStringLiteral("0,24"),
                                      QStringLiteral("1,00"), QStringLiteral("1,24"))}
        << 2
        << QStringList{
               QStringLiteral("Ruuvi                         1234567890   kpl      1,00      "
                              "24        0,24           1,00           1,24")};
    QTest::newRow("five wrapped lines, four kept")
        << QList<QStringList>{namedRow(QString(25, u'A') + u' ' + QString(25, u'B') + u' ' +
                                       QString(25, u'C') + u' ' + QString(25, u'D') + u' ' +
                                       QString(25, u'E'))}
        << 2
        << QStringList{QString(25, u'A') + QString(5, u' ') + namedRowValues,
                       QString(25, u'B') + u' ', QString(25, u'C') + u' ',
                       QString(25, u'D') + u' '};
    QTest::newRow("word longer than 30 not split")
        << QList<QStringList>{namedRow(QStringLiteral("Asennustarvikepakkaussarjatuote lisä"))} << 2
        << QStringList{QStringLiteral("Asennustarvikepakkaussarjatuote") + namedRowValues,
                       QStringLiteral("lisä")};
    QTest::newRow("break after a hyphen, the hyphen kept")
        << QList<QStringList>{namedRow(QStringLiteral("Asennustyö-ja-käyttöönottopalvelu-paketti"))}
        << 2
        << QStringList{QStringLiteral("Asennustyö-ja-                ") + namedRowValues,
                       QStringLiteral("käyttöönottopalvelu-paketti")};
    QTest::newRow("break after a tab")
        << QList<QStringList>{namedRow(
               QStringLiteral("Kaapelikouru\tvalkoinen 2 m, 10 kpl pakkaus"))}
        << 2
        << QStringList{QStringLiteral("Kaapelikouru\tvalkoinen 2 m,   ") + namedRowValues,
                       QStringLiteral("10 kpl pakkaus")};
    QTest::newRow("no break inside quotation marks")
        << QList<QStringList>{namedRow(QStringLiteral("Kaapeli ”MMJ 3x2,5 S 100 m rulla” "
                                                      "ulkokäyttöön"))}
        << 2
        << QStringList{QStringLiteral("Kaapeli                       ") + namedRowValues,
                       QStringLiteral("”MMJ 3x2,5 S 100 m rulla” "),
                       QStringLiteral("ulkokäyttöön")};
    QTest::newRow("line break inside a cell")
        << QList<QStringList>{namedRow(QStringLiteral("Sähkö\nasennus"))} << 2
        << QStringList{QStringLiteral("Sähkö asennus                 ") + namedRowValues};
}

void TestInvoiceMailText::rowsText()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, nextRivi);
    QFETCH(QStringList, lines);

    QString expected;
    for (const QString &line : lines)
        expected += line + QStringLiteral("\r\n");
    QCOMPARE(invoiceMailRowsText(rows, nextRivi), expected);
}

void TestInvoiceMailText::headingsEndWhereValuesEnd_data()
{
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QList<int>>("headingEnds");

    QTest::newRow("Finnish") << PrintLanguage::Finnish
                             << QList<int>{5, 39, 45, 55, 63, 75, 90, 105};
    QTest::newRow("English") << PrintLanguage::English
                             << QList<int>{7, 39, 46, 55, 63, 75, 90, 105};
}

void TestInvoiceMailText::headingsEndWhereValuesEnd()
{
    QFETCH(PrintLanguage, language);
    QFETCH(QList<int>, headingEnds);

    const QStringList lines = invoiceMailLines(sampleInvoice(), language);
    const QString &heading = lines.at(8);
    const QString &row = lines.at(9);
    QCOMPARE(heading.size(), 105);
    QCOMPARE(endColumns(heading), headingEnds);
    QCOMPARE(row.size(), 105);
    QCOMPARE(endColumns(row), (QList<int>{12, 39, 45, 55, 63, 75, 90, 105}));
    QCOMPARE(lines.at(7), QString(105, u'-'));
}

void TestInvoiceMailText::messageLines_data()
{
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QStringList>("lines");

    const QString separator(105, u'-');
    QTest::newRow("Finnish")
        << PrintLanguage::Finnish
        << QStringList{
               QStringLiteral("Lähettäjä        : laskutus@sahkotyo.test"),
               QStringLiteral("Vastaanottaja    : asiakas@example.test"),
               QStringLiteral(" "),
               QStringLiteral("Päivämäärä       : 3.4.2024"),
               QStringLiteral("Laskunumero      : 18001"),
               QStringLiteral("Maksuehto        : 14 päivää"),
               QStringLiteral("Eräpäivä         : 17.4.2024"),
               separator,
               QStringLiteral("Tuote                             Määrä   Yks     Hinta    ALV%  "
                              "     ALV €        Veroton     Verollinen"),
               sampleRowLine,
               QString(),
               QStringLiteral("ALV 24 %         : veroton 100,00  vero 24,00"),
               QStringLiteral("Laskun summa (€) : 124,00"),
               QStringLiteral("Viitenumero      : 180013"),
               QStringLiteral("Pankki           : Nordea"),
               QStringLiteral("Tilinumero       : FI21 1234 5600 0007 85"),
               QStringLiteral("Viivakoodi       : "
                              "421123456000007850000124000000000000000180013240417"),
               separator,
               QStringLiteral("Sähkötyö Virtanen Oy"),
               QStringLiteral("Teollisuuskatu 1"),
               QStringLiteral("00510"),
               QStringLiteral("HELSINKI"),
               QStringLiteral("Puh. 040 123 4567"),
           };
    QTest::newRow("English")
        << PrintLanguage::English
        << QStringList{
               QStringLiteral("From             : laskutus@sahkotyo.test"),
               QStringLiteral("To               : asiakas@example.test"),
               QStringLiteral(" "),
               QStringLiteral("Invoice date     : 3.4.2024"),
               QStringLiteral("Invoice number   : 18001"),
               QStringLiteral("Payment terms    : 14 days"),
               QStringLiteral("Due date         : 17.4.2024"),
               separator,
               QStringLiteral("Product                             Qty   Unit    Price    VAT%  "
                              "     VAT €      Excl. VAT          Total"),
               sampleRowLine,
               QString(),
               QStringLiteral("VAT 24 %         : excl. VAT 100,00  VAT 24,00"),
               QStringLiteral("Invoice total (€): 124,00"),
               QStringLiteral("Reference no     : 180013"),
               QStringLiteral("Bank             : Nordea"),
               QStringLiteral("IBAN             : FI21 1234 5600 0007 85"),
               QStringLiteral("Barcode          : "
                              "421123456000007850000124000000000000000180013240417"),
               separator,
               QStringLiteral("Sähkötyö Virtanen Oy"),
               QStringLiteral("Teollisuuskatu 1"),
               QStringLiteral("00510"),
               QStringLiteral("HELSINKI"),
               QStringLiteral("Phone 040 123 4567"),
           };
}

void TestInvoiceMailText::messageLines()
{
    QFETCH(PrintLanguage, language);
    QFETCH(QStringList, lines);
    QCOMPARE(invoiceMailLines(sampleInvoice(), language), lines);

    // Without rows the empty line still separates the heading from the total.
    InvoiceMailValues noRows = sampleInvoice();
    noRows.nextRivi = 1;
    const QStringList withoutRows = invoiceMailLines(noRows, language);
    QCOMPARE(withoutRows.size(), lines.size() - 1);
    QCOMPARE(withoutRows.at(9), QString());
}

void TestInvoiceMailText::valuesFromRecords()
{
    // Every column holds its own table and name, so a value read from the wrong column shows.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Connection connection(Locking::Normal);
    connection.open(QDir(dir.path()).filePath(QStringLiteral("mail.db")),
                    OpenMode::CreateIfMissing);
    createYritysTable(connection);
    createLaskuTable(connection);
    for (const QString &table : {QStringLiteral("Yritys"), QStringLiteral("Lasku")}) {
        QStringList columns;
        QStringList parameters;
        Bindings bindings;
        const QueryResult info =
            connection.query(QStringLiteral("PRAGMA table_info(") + table + u')');
        for (const QVariantList &column : info.rows) {
            const QString name = column.at(1).toString();
            const QString parameter = QStringLiteral("p%1").arg(columns.size());
            columns << name;
            parameters << u':' + parameter;
            const bool key = column.at(5).toInt() != 0; // a key takes integers only
            bindings.append({parameter, key ? QVariant(1) : QVariant(table + u'.' + name)});
        }
        connection.execute(QStringLiteral("INSERT INTO ") + table + u'(' + columns.join(u',') +
                               QStringLiteral(") VALUES (") + parameters.join(u',') + u')',
                           bindings);
    }
    DataSet company(connection, QStringLiteral("SELECT * FROM Yritys"));
    company.open();
    Lasku invoice = LaskuStore(connection).load(1);
    invoice.rivit = Lasku::rowsFromGrid({namedRow(QStringLiteral("Ruuvi"))}, 1);

    const InvoiceMailValues values = invoiceMailValues(company, invoice);
    QCOMPARE(values.senderAddress, QStringLiteral("Yritys.Sähköposti"));
    QCOMPARE(values.recipientAddress, QStringLiteral("Lasku.LaskuSähköposti"));
    QCOMPARE(values.laskuPvm, QStringLiteral("Lasku.LaskuPVM"));
    QCOMPARE(values.laskunumero, QStringLiteral("Lasku.Laskunumero"));
    QCOMPARE(values.maksuehto, QStringLiteral("Lasku.Maksuehto"));
    QCOMPARE(values.erapaiva, QStringLiteral("Lasku.Eräpäivä"));
    QCOMPARE(values.verollinen, QStringLiteral("Lasku.Verollinen"));
    QCOMPARE(values.viitenumero, QStringLiteral("Lasku.Viitenumero"));
    QCOMPARE(values.viivakoodi, QStringLiteral("Lasku.Viivakoodi"));
    QCOMPARE(values.pankki, QStringLiteral("Yritys.Pankki"));
    QCOMPARE(values.tilinumero, QStringLiteral("Yritys.Tilinumero"));
    QCOMPARE(values.nimiA, QStringLiteral("Yritys.NimiA"));
    QCOMPARE(values.osoite, QStringLiteral("Yritys.Osoite"));
    QCOMPARE(values.postiNro, QStringLiteral("Yritys.PostiNRO"));
    QCOMPARE(values.postiTmp, QStringLiteral("Yritys.PostiTMP"));
    QCOMPARE(values.puhelin, QStringLiteral("Yritys.Puhelin"));
    QCOMPARE(values.rows, invoice.gridRows());
    QCOMPARE(values.rows.first().at(2), QStringLiteral("Ruuvi"));
    QCOMPARE(values.nextRivi, 2);
}

QTEST_GUILESS_MAIN(TestInvoiceMailText)
#include "test_invoicemailtext.moc"
