/*
 * Data-driven QtTest cases for invoice calculations: the Finnish reference from an invoice number
 * (calcViitenumero), the due date from a date and a payment term (calcErapaiva), the 54-digit
 * virtual bank barcode (makeViivakoodi) and the row arithmetic (calculateAmounts, renumber,
 * isRowInUse). Each result pairs ok() with an empty refusal, and the refusal tables compare the
 * whole Finnish text while requiring the output to stay empty. workedBarcodeExample chains the
 * first three functions into exampleBarcode, and barcodeFields varies one field of that example at
 * a time. Every date text assumes the d.M.yyyy short format that initTestCase demands of the
 * system locale.
 */
#include "billing/bankbarcode.h"
#include "billing/duedate.h"
#include "billing/numbers.h"
#include "billing/referencenumber.h"
#include "billing/rowarithmetic.h"

#include <QLocale>
#include <QTest>

using namespace kvartix;

namespace {

// A compact Finnish IBAN; its 16 digits after FI appear in exampleBarcode right after the leading
// 4.
const QString account = QStringLiteral("FI3512345678901234");

// The worked example: invoice 18001, sum 1234,50, due on 31 January 2024.
const QString exampleBarcode =
    QStringLiteral("435123456789012340012345000000000000000000180014240131");

// Every barcode refusal starts with this prefix; the tables give only the part after it.
QString barcodeRefusal(const QString &why)
{
    return QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: ") + why;
}

// "Määrä|Hinta|ALV%" for each row, so that the tables read like the grid.
QList<RowInput> parseRows(const QStringList &rows)
{
    // A cell missing from a row becomes an empty string through value(), so "" gives three empty
    // cells.
    QList<RowInput> inputs;
    for (const QString &row : rows) {
        const QStringList cells = row.split(u'|');
        inputs.append({cells.value(0), cells.value(1), cells.value(2)});
    }
    return inputs;
}

// One character per grid row: 'x' in use, '.' empty.
QList<bool> parseUse(const QString &pattern)
{
    // Any character other than 'x' counts as not in use.
    QList<bool> inUse;
    for (const QChar c : pattern)
        inUse.append(c == u'x');
    return inUse;
}

// The numbers 1 to last, or none when last is below 1.
QList<int> oneTo(int last)
{
    QList<int> rows;
    for (int r = 1; r <= last; ++r)
        rows.append(r);
    return rows;
}

} // namespace

/** Reference number, due date, virtual bank barcode and the invoice row arithmetic. */
class TestInvoiceLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void referenceNumber_data();
    void referenceNumber();
    void referenceRefusals_data();
    void referenceRefusals();

    void dueDate_data();
    void dueDate();
    void dueDateRefusals_data();
    void dueDateRefusals();

    void workedBarcodeExample();
    void barcodeFields_data();
    void barcodeFields();
    void barcodeRefusals_data();
    void barcodeRefusals();

    void rowAmounts_data();
    void rowAmounts();
    void totals_data();
    void totals();
    void vatPerRate_data();
    void vatPerRate();
    void renumbering_data();
    void renumbering();
    void rowInUse_data();
    void rowInUse();
};

// QtTest runs no test function after initTestCase fails, so a different locale stops the run
// instead of failing every date row.
void TestInvoiceLogic::initTestCase()
{
    // The date texts below are Finnish short dates; the test runner pins the locale.
    QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy"));
}

void TestInvoiceLogic::referenceNumber_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reference");

    const auto row = [](const char *name, const QString &base, const QString &reference) {
        QTest::newRow(name) << base << reference;
    };
    // Weights 7, 3, 1 repeat from the right: 18001 gives 1×7 + 0×3 + 0×1 + 8×7 + 1×3 = 66, and 10
    // − 6 = 4 makes 180014.
    row("weighted sum 66", "18001", "180014");
    // 18003 sums to 80; a sum ending in 0 gives the check 0, not 10.
    row("weighted sum 80, check digit 0", "18003", "180030");
    row("one digit", "1", "13");
    // In 1000 only the 1 counts, fourth from the right with weight 7, so the check is 3.
    row("zeros weigh nothing", "1000", "10003");
    row("three digits", "123", "1232");
    // The leading zero is kept and weighs nothing, so 0123 shares the check 2 with 123.
    row("leading zero kept", "0123", "01232");
    // A single 1 in the leftmost place shows the weight that the table gives that place.
    row("31 digits, weight 7", "1" + QString(30, u'0'), "1" + QString(30, u'0') + "3");
    row("32 digits, weight 3", "1" + QString(31, u'0'), "1" + QString(31, u'0') + "7");
    // 33 digits is the longest base accepted; 34 is refused below.
    row("33 digits, weight 1", "1" + QString(32, u'0'), "1" + QString(32, u'0') + "9");
}

void TestInvoiceLogic::referenceNumber()
{
    QFETCH(QString, base);
    QFETCH(QString, reference);

    const ReferenceNumber result = calcViitenumero(base);
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    QCOMPARE(result.reference, reference);
}

void TestInvoiceLogic::referenceRefusals_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("refusal");

    const auto row = [](const char *name, const QString &base, const QString &why) {
        // Every refusal starts with the same prefix, and the reason is appended word for word.
        QTest::newRow(name) << base << QStringLiteral("Viitenumeroa ei voi laskea: ") + why;
    };
    const auto onlyDigits = [](const QString &base) {
        return QStringLiteral("laskun numerossa \"%1\" saa olla vain numeroita.").arg(base);
    };
    row("empty", "", "laskun numero puuttuu.");
    // Signs and blanks, even a trailing one, are refused rather than trimmed, and the base is
    // quoted as given.
    row("sign", "-18001", onlyDigits("-18001"));
    row("plus sign", "+18001", onlyDigits("+18001"));
    row("blank inside", "18 001", onlyDigits("18 001"));
    row("trailing blank", "18001 ", onlyDigits("18001 "));
    row("letter", "1800a", onlyDigits("1800a"));
    row("digits of another script", "١٢٣", onlyDigits("١٢٣"));
    row("34 digits", QString(34, u'1'), "laskun numerossa saa olla enintään 33 numeroa.");
}

void TestInvoiceLogic::referenceRefusals()
{
    QFETCH(QString, base);
    QFETCH(QString, refusal);

    const ReferenceNumber result = calcViitenumero(base);
    // A refusal must also leave the reference empty.
    QCOMPARE(result.refusal, refusal);
    QVERIFY(!result.ok());
    QVERIFY(result.reference.isEmpty());
}

void TestInvoiceLogic::dueDate_data()
{
    QTest::addColumn<QString>("invoiceDate");
    QTest::addColumn<QString>("paymentTerm");
    QTest::addColumn<QString>("dueDate");

    const auto row = [](const char *name, const QString &date, const QString &term,
                        const QString &due) { QTest::newRow(name) << date << term << due; };
    // 17 January plus 14 days is 31 January; the result is written without leading zeros.
    row("14 days", "17.1.2024", "14", "31.1.2024");
    // A term that is zero, empty, non-numeric, decimal or negative adds no days: the due date is
    // the invoice date, with no refusal.
    row("no days", "17.1.2024", "0", "17.1.2024");
    row("empty term", "17.1.2024", "", "17.1.2024");
    row("non-numeric term", "17.1.2024", "14 pv", "17.1.2024");
    row("decimal term", "17.1.2024", "14,5", "17.1.2024");
    row("negative term", "17.1.2024", "-14", "17.1.2024");
    // Blanks around the term, and around the date, are trimmed.
    row("term with blanks", "17.1.2024", " 14 ", "31.1.2024");
    // 2024 is a leap year: 15 February plus 14 days is 29 February, and 16 more make 16 March.
    row("leap day passed", "15.2.2024", "30", "16.3.2024");
    // 20 December plus 11 days ends the year; 3 more give 3.1.2025.
    row("over the new year", "20.12.2024", "14", "3.1.2025");
    row("zero-padded date rewritten", "07.01.2024", "7", "14.1.2024");
    row("date with blanks", " 17.1.2024 ", "14", "31.1.2024");
}

void TestInvoiceLogic::dueDate()
{
    QFETCH(QString, invoiceDate);
    QFETCH(QString, paymentTerm);
    QFETCH(QString, dueDate);

    const DueDate result = calcErapaiva(invoiceDate, paymentTerm);
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    QCOMPARE(result.text, dueDate);
}

void TestInvoiceLogic::dueDateRefusals_data()
{
    QTest::addColumn<QString>("invoiceDate");
    QTest::addColumn<QString>("paymentTerm");
    QTest::addColumn<QString>("refusal");

    const auto row = [](const char *name, const QString &date, const QString &term,
                        const QString &refusal) { QTest::newRow(name) << date << term << refusal; };
    const auto unreadable = [](const QString &date) {
        // This refusal quotes only the date; the term plays no part, as the "text" row with an
        // empty term shows.
        return QStringLiteral("Laskun päivämäärä \"%1\" ei ole kelvollinen päivämäärä.").arg(date);
    };
    row("empty date", "", "14", unreadable(""));
    row("two-digit year", "17.1.24", "14", unreadable("17.1.24"));
    row("no such day", "30.2.2024", "14", unreadable("30.2.2024"));
    row("ISO date", "2024-01-17", "14", unreadable("2024-01-17"));
    row("text", "tänään", "", unreadable("tänään"));
    // 2147483647, the largest int, is a readable term, but the date it gives would lie past 9999,
    // so the refusal names the term.
    row("past the year 9999", "17.1.2024", "2147483647",
        "Eräpäivää ei voi laskea: maksuehto \"2147483647\" on liian pitkä.");
}

void TestInvoiceLogic::dueDateRefusals()
{
    QFETCH(QString, invoiceDate);
    QFETCH(QString, paymentTerm);
    QFETCH(QString, refusal);

    const DueDate result = calcErapaiva(invoiceDate, paymentTerm);
    QCOMPARE(result.refusal, refusal);
    // A refusal leaves the text empty.
    QVERIFY(result.text.isEmpty());
}

void TestInvoiceLogic::workedBarcodeExample()
{
    // Invoice 18001 gives 180014 and 17.1.2024 plus 14 days gives 31.1.2024; with the sum 1234,50
    // these build the barcode.
    const ReferenceNumber reference = calcViitenumero(QStringLiteral("18001"));
    QCOMPARE(reference.reference, QStringLiteral("180014"));
    const DueDate due = calcErapaiva(QStringLiteral("17.1.2024"), QStringLiteral("14"));
    QCOMPARE(due.text, QStringLiteral("31.1.2024"));

    const BankBarcode barcode =
        makeViivakoodi(account, QStringLiteral("1234,50"), reference.reference, due.text);
    QVERIFY2(barcode.ok(), qPrintable(barcode.refusal));
    // The 54 digits split as 1 + 16 + 8 + 3 + 20 + 6: the leading 4, the account digits, the sum
    // in cents (00123450), three zeros, the reference padded to 20 digits and the due date as
    // YYMMDD (240131).
    QCOMPARE(barcode.digits, exampleBarcode);
    QCOMPARE(barcode.digits.size(), 54);
}

void TestInvoiceLogic::barcodeFields_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("digits");

    const auto row = [](const char *name, const QString &a, const QString &s, const QString &r,
                        const QString &d, const QString &digits) {
        QTest::newRow(name) << a << s << r << d << digits;
    };
    // The worked example with other amount, reference or date fields, split as in the barcode.
    const auto example = [](const char *amount, const char *reference, const char *date) {
        // The leading 4, the account digits and the three zeros are fixed, so each row names only
        // the fields it changes.
        return QStringLiteral("4") + "3512345678901234" + amount + "000" + reference + date;
    };
    const char *exampleReference = "00000000000000180014";
    const QString sum = QStringLiteral("1234,50");
    const QString ref = QStringLiteral("180014");
    const QString date = QStringLiteral("31.1.2024");

    // Blanks, a no-break space, a tab or lower case in the account give the same digits as the
    // compact form.
    row("account with blanks", "FI35 1234 5678 9012 34", sum, ref, date, exampleBarcode);
    row("account with a non-breaking space and a tab", "FI35\u00a01234\t5678 9012 34", sum, ref,
        date, exampleBarcode);
    row("account in lower case", "fi3512345678901234", sum, ref, date, exampleBarcode);
    // An empty sum counts as zero, and so does -0,00, instead of being refused as negative.
    row("sum 0,00", account, "0,00", ref, date, example("00000000", exampleReference, "240131"));
    row("empty sum", account, "", ref, date, example("00000000", exampleReference, "240131"));
    row("sum rounded to -0,00 is zero", account, "-0,00", ref, date,
        example("00000000", exampleReference, "240131"));
    // 999999,99 fills all 8 amount digits; 1000000,00 would need 9 and is refused below.
    row("largest sum", account, "999999,99", ref, date,
        example("99999999", exampleReference, "240131"));
    row("one cent", account, "0,01", ref, date, example("00000001", exampleReference, "240131"));
    // Unlike an invoice row price, the sum may use a decimal point and carry blanks around it.
    row("sum with a decimal point and blanks", account, " 1234.50 ", ref, date, exampleBarcode);
    row("sum with leading zeros", account, "0001234,50", ref, date, exampleBarcode);
    // Short references are padded with zeros on the left to 20 digits.
    row("two-digit reference", account, sum, "13", date,
        example("00123450", "00000000000000000013", "240131"));
    row("20-digit reference", account, sum, "12345678901234567894", date,
        example("00123450", "12345678901234567894", "240131"));
    // The date field is YYMMDD, so 1.2.2000 becomes 000201 and 05.11.2031 becomes 311105.
    row("year 2000, one-digit day and month", account, sum, ref, "1.2.2000",
        example("00123450", exampleReference, "000201"));
    row("zero-padded due date", account, sum, ref, "05.11.2031",
        example("00123450", exampleReference, "311105"));
}

void TestInvoiceLogic::barcodeFields()
{
    QFETCH(QString, account);
    QFETCH(QString, sum);
    QFETCH(QString, reference);
    QFETCH(QString, dueDate);
    QFETCH(QString, digits);

    const BankBarcode barcode = makeViivakoodi(account, sum, reference, dueDate);
    QVERIFY2(barcode.ok(), qPrintable(barcode.refusal));
    QCOMPARE(barcode.digits, digits);
    QCOMPARE(barcode.digits.size(), 54);
}

void TestInvoiceLogic::barcodeRefusals_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("refusal");

    // The account is quoted as given, blanks and all.
    const auto badAccount = [](const QString &a) {
        return barcodeRefusal(
            QStringLiteral("tilinumero \"%1\" ei ole suomalainen IBAN-tilinumero (FI ja 16 "
                           "numeroa).")
                .arg(a));
    };
    const auto badSum = [](const QString &s) {
        return barcodeRefusal(
            QStringLiteral("laskun summa \"%1\" ei ole kelvollinen rahamäärä.").arg(s));
    };
    const auto negativeSum = [](const QString &s) {
        return barcodeRefusal(QStringLiteral("laskun summa \"%1\" on negatiivinen.").arg(s));
    };
    const auto largeSum = [](const QString &s) {
        return barcodeRefusal(QStringLiteral("laskun summa \"%1\" on liian suuri (viivakoodiin "
                                             "mahtuu enintään 999999,99 €).")
                                  .arg(s));
    };
    const auto badReference = [](const QString &r) {
        return barcodeRefusal(
            QStringLiteral("viitenumerossa \"%1\" saa olla vain numeroita.").arg(r));
    };
    const auto badDate = [](const QString &d) {
        return barcodeRefusal(
            QStringLiteral("eräpäivä \"%1\" ei ole kelvollinen päivämäärä.").arg(d));
    };

    const auto row = [&](const char *name, const QString &a, const QString &s, const QString &r,
                         const QString &d, const QString &refusal) {
        QTest::newRow(name) << a << s << r << d << refusal;
    };
    const QString sum = QStringLiteral("1234,50");
    const QString ref = QStringLiteral("180014");
    const QString date = QStringLiteral("31.1.2024");

    row("no account", "", sum, ref, date, badAccount(""));
    // Only FI with exactly 16 digits passes: 15 or 17 digits, another country, FI misplaced or
    // doubled, and dashes all get the same reason.
    row("15 digits", "FI351234567890123", sum, ref, date, badAccount("FI351234567890123"));
    row("17 digits", "FI35123456789012345", sum, ref, date, badAccount("FI35123456789012345"));
    row("Swedish IBAN", "SE3512345678901234", sum, ref, date, badAccount("SE3512345678901234"));
    row("without FI", "3512345678901234", sum, ref, date, badAccount("3512345678901234"));
    row("FI twice", "FIFI3512345678901234", sum, ref, date, badAccount("FIFI3512345678901234"));
    row("FI in the middle", "35FI12345678901234", sum, ref, date, badAccount("35FI12345678901234"));
    row("dashes", "FI35-1234-5678-9012-34", sum, ref, date, badAccount("FI35-1234-5678-9012-34"));
    row("old domestic account", "123456-785", sum, ref, date, badAccount("123456-785"));

    // Any amount below zero, even one cent, is negative.
    row("negative sum", account, "-12,40", ref, date, negativeSum("-12,40"));
    row("negative cent", account, "-0,01", ref, date, negativeSum("-0,01"));
    row("one million", account, "1000000,00", ref, date, largeSum("1000000,00"));
    row("ten million", account, "12345678,90", ref, date, largeSum("12345678,90"));
    row("sum in words", account, "paljon", ref, date, badSum("paljon"));
    // The sum needs exactly two decimals; one decimal, none, a blank inside or inf are all
    // unreadable.
    row("one decimal", account, "12,5", ref, date, badSum("12,5"));
    row("no decimals", account, "1234", ref, date, badSum("1234"));
    row("thousands separator", account, "1 234,50", ref, date, badSum("1 234,50"));
    row("infinite sum", account, "inf", ref, date, badSum("inf"));

    // An empty reference has its own message, unlike an empty account or date.
    row("no reference", account, sum, "", date, barcodeRefusal("viitenumero puuttuu."));
    // Unlike the account, the reference may hold no blanks, not even around it.
    row("reference in groups", account, sum, "18001 4", date, badReference("18001 4"));
    row("reference with blank around", account, sum, " 180014", date, badReference(" 180014"));
    // An RF text is checked as an RF reference and refused on its check digits.
    row("RF reference with a wrong check", account, sum, "RF71180014", date,
        barcodeRefusal("RF-viitteen \"RF71180014\" tarkiste ei täsmää."));
    // A 21-digit reference would not fit the 20-digit field.
    row("21-digit reference", account, sum, "123456789012345678901", date,
        barcodeRefusal("viitenumerossa \"123456789012345678901\" on yli 20 numeroa."));

    // The due date needs the same d.M.yyyy form as elsewhere.
    row("no due date", account, sum, ref, "", badDate(""));
    row("two-digit year", account, sum, ref, "31.1.24", badDate("31.1.24"));
    row("ISO due date", account, sum, ref, "2024-01-31", badDate("2024-01-31"));

    // The first field that fails is the one reported.
    row("all wrong", "", "-1,00", "x", "", badAccount(""));
}

void TestInvoiceLogic::barcodeRefusals()
{
    QFETCH(QString, account);
    QFETCH(QString, sum);
    QFETCH(QString, reference);
    QFETCH(QString, dueDate);
    QFETCH(QString, refusal);

    const BankBarcode barcode = makeViivakoodi(account, sum, reference, dueDate);
    QCOMPARE(barcode.refusal, refusal);
    QVERIFY(!barcode.ok());
    // A refused barcode has no digits.
    QVERIFY(barcode.digits.isEmpty());
}

void TestInvoiceLogic::rowAmounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("vatPercent");
    QTest::addColumn<QStringList>("amounts"); // VAT, net, gross; empty when the row is unusable

    const auto row = [](const char *name, const QString &quantity, const QString &price,
                        const QString &vatPercent, const QStringList &amounts) {
        QTest::newRow(name) << quantity << price << vatPercent << amounts;
    };
    // An empty list marks an unusable row, whose three amounts must all be empty.
    const QStringList unusable;
    // A positive rate adds VAT to the net: 2 × 10,00 = 20,00, and 24 % of that is 4,80.
    row("VAT added", "2", "10,00", "24", {"4,80", "20,00", "24,80"});
    // A negative rate means the price includes VAT: 24,80 / 1,24 = 20,00 net, leaving 4,80 VAT.
    row("VAT included", "1", "24,80", "-24", {"4,80", "20,00", "24,80"});
    row("no VAT", "3", "5,00", "0", {"0,00", "15,00", "15,00"});
    // A decimal point makes the price unusable, unlike in the barcode sum; so do an empty rate or
    // quantity and a price in words.
    row("decimal point", "1", "12.50", "24", unusable);
    row("empty VAT", "1", "10,00", "", unusable);
    row("empty quantity", "", "10,00", "24", unusable);
    row("price in words", "1", "kymppi", "24", unusable);
    row("blanks around numbers", " 2 ", " 10,00", "24 ", {"4,80", "20,00", "24,80"});
    // 1,5 × 2,10 = 3,15 net; 25,5 % of that is 0,80325, shown as 0,80, for a gross of 3,95.
    row("fractional quantity and VAT", "1,5", "2,10", "25,5", {"0,80", "3,15", "3,95"});
    // A negative quantity gives a credit row with every amount negative.
    row("credit row", "-1", "10,00", "24", {"-2,40", "-10,00", "-12,40"});
    // A tie in cents goes to the even cent.
    row("VAT tie to even", "1", "1,25", "10", {"0,12", "1,25", "1,37"});
    // 0,25 with 100 % VAT included has a net of 0,125, rounded to the even 0,12, and VAT 0,13, so
    // that the two still add to 0,25.
    row("net tie to even", "1", "0,25", "-100", {"0,13", "0,12", "0,25"});
    // The row is added only where long double is wider than double.
    if (sizeof(long double) > sizeof(double)) {
        // 0.175 as a double lies just below the tie; only extended precision still sees that.
        row("extended precision", "1", "1,75", "10", {"0,17", "1,75", "1,92"});
    }
    // -0,001 rounds to zero and must be shown as 0,00, not -0,00.
    row("residue shown without a sign", "-1", "0,001", "0", {"0,00", "0,00", "0,00"});
    // 1e200 × 1e200 = 1e400 lies past the range of a double; the row must come out unusable.
    row("overflow", "1e200", "1e200", "24", unusable);
}

void TestInvoiceLogic::rowAmounts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, vatPercent);
    QFETCH(QStringList, amounts);

    // One RowInput built from the three texts.
    const InvoiceAmounts result = calculateAmounts({{quantity, price, vatPercent}});
    QCOMPARE(result.rows.size(), 1);
    const RowAmounts &row = result.rows.first();
    // An unusable row leaves all three fields empty, and the totals must equal a default
    // InvoiceTotals.
    if (amounts.isEmpty()) {
        QCOMPARE(row.vat, QString());
        QCOMPARE(row.net, QString());
        QCOMPARE(row.gross, QString());
        QCOMPARE(result.totals, InvoiceTotals{});
        return;
    }
    QCOMPARE((QStringList{row.vat, row.net, row.gross}), amounts);
    // A one-row invoice shows the row's own values as its totals.
    QCOMPARE((QStringList{result.totals.vat, result.totals.net, result.totals.gross}), amounts);
}

void TestInvoiceLogic::totals_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("rowGross");
    QTest::addColumn<QStringList>("totals");

    // Rows 1, 4 and 5 are usable: net 20,00 + 15,00 + 20,00 = 55,00 and VAT 4,80 + 0,00 + 4,80 =
    // 9,60; the unusable rows keep their places with an empty gross.
    QTest::newRow("unusable rows left out")
        << QStringList{"2|10,00|24", "1|12.50|24", "", "3|5,00|0", "1|24,80|-24"}
        << QStringList{"24,80", "", "", "15,00", "24,80"} << QStringList{"9,60", "55,00", "64,60"};
    // The totals add the rows as they show: two rows of 0,01 make 0,02.
    QTest::newRow("rows added as shown")
        << QStringList{"1|0,005|24", "1|0,005|24"} << QStringList{"0,01", "0,01"}
        << QStringList{"0,00", "0,02", "0,02"};
    // Three rows of 0,333 show 0,33 each and total 0,99, where the unrounded 0,999 would give
    // 1,00.
    QTest::newRow("included VAT added as shown")
        << QStringList{"1|0,333|0", "1|0,333|0", "1|0,333|0"} << QStringList{"0,33", "0,33", "0,33"}
        << QStringList{"0,00", "0,99", "0,99"};
    // 0,30 and −3 × 0,10 = −0,30 cancel to zero totals.
    QTest::newRow("credit cancels a row")
        << QStringList{"1|0,30|0", "-3|0,10|0"} << QStringList{"0,30", "-0,30"}
        << QStringList{"0,00", "0,00", "0,00"};
    // Never an old sum: an invoice whose rows all fail to compute totals 0,00.
    const QStringList zero{"0,00", "0,00", "0,00"};
    // An empty row, one with an empty rate and one with an empty quantity are all unusable.
    QTest::newRow("no usable row")
        << QStringList{"", "1|10,00|", "|10,00|24"} << QStringList{"", "", ""} << zero;
    QTest::newRow("no rows") << QStringList() << QStringList() << zero;

    QStringList full;
    // Row r has quantity r at 9,99 and 24 %; row 1 is 9,99 + 2,3976 VAT, shown as 2,40, for a
    // gross of 12,39.
    for (int r = 1; r <= 25; ++r)
        full.append(QStringLiteral("%1|9,99|24").arg(r));
    const QStringList fullGross =
        QStringLiteral("12,39 24,78 37,16 49,55 61,94 74,33 86,71 99,10 111,49 123,88 136,26 "
                       "148,65 161,04 173,43 185,81 198,20 210,59 222,98 235,36 247,75 260,14 "
                       "272,53 284,91 297,30 309,69")
            .split(u' ');
    // 325 × 9,99 = 3246,75 net; the VAT is rounded row by row.
    QTest::newRow("25 rows") << full << fullGross << QStringList{"779,22", "3246,75", "4025,97"};
}

void TestInvoiceLogic::totals()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, rowGross);
    QFETCH(QStringList, totals);

    const InvoiceAmounts result = calculateAmounts(parseRows(rows));
    QStringList gross;
    for (const RowAmounts &row : result.rows)
        gross.append(row.gross);
    QCOMPARE(gross, rowGross);

    QCOMPARE((QStringList{result.totals.vat, result.totals.net, result.totals.gross}), totals);
}

void TestInvoiceLogic::vatPerRate_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("lines"); // "rate|net|vat", highest rate first; empty: any

    // The included 12,55 at 25,5 % has a net of 10,00 and joins 3000,00 and 347,75 for 3357,75;
    // VAT 765,00 + 88,68 + 2,55 = 856,23. The text-only row adds no line.
    QTest::newRow("today's rates, one included")
        << QStringList{"3|1000,00|25,5", "1|347,75|25,5", "2|12,40|13,5", "1|9,90|10",
                       "1|50,00|0",      "1|12,55|-25,5", "|kirjoitus|"}
        << QStringList{"25,5|3357,75|856,23", "13,5|24,80|3,35", "10|9,90|0,99", "0|50,00|0,00"};
    // 24 and 24,0 form one line written 24, and the included rate -24 joins it.
    QTest::newRow("same rate, written differently")
        << QStringList{"1|10,00|24", "1|10,00|24,0", "1|12,40|-24"} << QStringList{"24|30,00|7,20"};
    // A rate line may be negative: -20,00 + 10,00 = -10,00 net.
    QTest::newRow("credit rows") << QStringList{"-2|10,00|25,5", "1|10,00|25,5"}
                                 << QStringList{"25,5|-10,00|-2,55"};

    // Thirty rows of a third of a cent in each of three rates: every line and total agree.
    QStringList odd;
    // Prices cycle from 0,01 to 0,09 and rates through 25,5, 13,5 and an included 10; no lines are
    // given, so only the sums are checked.
    for (int r = 0; r < 30; ++r)
        odd << QStringLiteral("1|0,0%1|%2")
                   .arg(r % 9 + 1)
                   .arg(QStringList{"25,5", "13,5", "-10"}.at(r % 3));
    QTest::newRow("sub-cent rows") << odd << QStringList();
}

void TestInvoiceLogic::vatPerRate()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, lines);
    const InvoiceAmounts result = calculateAmounts(parseRows(rows));
    QStringList actual;
    for (const VatRateLine &line : result.vatRates)
        actual << line.rate + u'|' + line.net + u'|' + line.vat;
    // An empty list skips the comparison of the lines.
    if (!lines.isEmpty())
        QCOMPARE(actual, lines);

    // The lines add up to the totals exactly, and each row's net and VAT to its gross.
    const auto cents = [](const QString &text) { return qRound64(toFloat(text) * 100); };
    qint64 net = 0;
    qint64 vat = 0;
    for (const VatRateLine &line : result.vatRates) {
        net += cents(line.net);
        vat += cents(line.vat);
    }
    QCOMPARE(net, cents(result.totals.net));
    QCOMPARE(vat, cents(result.totals.vat));
    QCOMPARE(net + vat, cents(result.totals.gross));
    // Unusable rows, which have an empty gross, are skipped.
    for (const RowAmounts &row : result.rows)
        if (!row.gross.isEmpty())
            QCOMPARE(cents(row.net) + cents(row.vat), cents(row.gross));
}

void TestInvoiceLogic::renumbering_data()
{
    // nextRivi is the counter passed in; numbered holds the 1-based grid positions that get
    // numbers, and next the counter afterwards.
    QTest::addColumn<int>("nextRivi");
    QTest::addColumn<QString>("inUse"); // one character a grid row: 'x' in use, '.' empty
    QTest::addColumn<QList<int>>("numbered");
    QTest::addColumn<int>("next");

    const QString all(25, u'x');
    // In-use rows keep their grid positions as numbers, gaps included, and next is one past the
    // last of them: 4 here, and 4 again below, where the counter was 1.
    QTest::newRow("gap kept, next below the last")
        << 4 << "x.x" + QString(22, u'.') << QList<int>{1, 3} << 4;
    QTest::newRow("first rows") << 1 << "xxx" + QString(22, u'.') << QList<int>{1, 2, 3} << 4;
    // Only row 25 is in use, so next is 26 though the counter was 2.
    QTest::newRow("last row only") << 2 << QString(24, u'.') + "x" << QList<int>{25} << 26;
    QTest::newRow("all rows") << 26 << all << oneTo(25) << 26;
    QTest::newRow("no rows in use") << 1 << QString(25, u'.') << QList<int>() << 1;
    // A counter of 0 or below numbers no row and sets next to 1, even with every row in use.
    QTest::newRow("counter 0 changes nothing") << 0 << all << QList<int>() << 1;
    QTest::newRow("negative counter changes nothing") << -7 << all << QList<int>() << 1;
}

void TestInvoiceLogic::renumbering()
{
    QFETCH(int, nextRivi);
    QFETCH(QString, inUse);
    QFETCH(QList<int>, numbered);
    QFETCH(int, next);

    const RowNumbering numbering = renumber(nextRivi, parseUse(inUse));
    QCOMPARE(numbering.numberedRows, numbered);
    QCOMPARE(numbering.next, next);
}

void TestInvoiceLogic::rowInUse_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("inUse");

    // Ten default-constructed, empty strings: a grid row with every cell empty.
    const QStringList empty(10);
    QStringList blank = empty;
    blank[4] = QStringLiteral(" ");
    QStringList numberOnly = empty;
    numberOnly[0] = QStringLiteral("3");
    QStringList product = empty;
    product[2] = QStringLiteral("Ruuvi");

    // Only a row whose cells are all empty is free; a cell holding one blank makes the row in use,
    // so blanks are not trimmed, and so does a row number alone.
    QTest::newRow("ten empty cells") << empty << false;
    QTest::newRow("a cell of blanks") << blank << true;
    QTest::newRow("values erased, Rivi kept") << numberOnly << true;
    QTest::newRow("product name") << product << true;
}

void TestInvoiceLogic::rowInUse()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, inUse);

    QCOMPARE(isRowInUse(cells), inUse);
}

// Runs the slots under a QCoreApplication; the .moc include supplies the meta-object code for the
// Q_OBJECT class in this .cpp.
QTEST_GUILESS_MAIN(TestInvoiceLogic)
#include "test_invoicelogic.moc"
