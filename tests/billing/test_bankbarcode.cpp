/*
 * Checks the bank barcode builder against a file of test invoices and against hand-built version 5
 * rows for RF references. Each vector is built twice, once from a QDate and once from the due date
 * as text, and both must give the same digits. The RF rows spell out the expected 54 digits field
 * by field. Refusal rows compare the full message, which barcodeRefusal builds from a shared
 * prefix and a reason. Tests that pass dates as text need the system short date format "d.M.yyyy",
 * which initTestCase checks before anything else runs.
 */
#include "billing/bankbarcode.h"
#include "billing/duedate.h"
#include "billing/identifierchecks.h"

#include "vectorfile.h"

#include <QLocale>
#include <QTest>

#include <optional>

using namespace kvartix;

Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// The account in the form the builder takes; its digits without the "FI" letters appear in every
// expected barcode below.
const QString account = QStringLiteral("FI2112345600000785");

// Every refusal from the builder starts with this same prefix, so each test row only has to supply
// the reason.
QString barcodeRefusal(const QString &why)
{
    return QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: ") + why;
}

} // namespace

/** The bank barcode against the published test invoices, and version 5 for RF references. */
class TestBankBarcode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void vectors_data();
    void vectors();
    void rfFields_data();
    void rfFields();
    void rfRefusals_data();
    void rfRefusals();
    void dateRefusal();
};

void TestBankBarcode::initTestCase()
{
    // rfFields, rfRefusals and the second path in vectors pass dates as short-format text, so they
    // only mean something in a locale that writes 31.1.2024.
    QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy"));
    // A fixed row count catches a cut or half-copied vector file, which would otherwise just run
    // fewer rows and still pass.
    QCOMPARE(readVectorFile(QStringLiteral("bank-barcode-vectors.tsv")).size(), 17);
}

void TestBankBarcode::vectors_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<std::optional<QDate>>("due");
    QTest::addColumn<QString>("barcode");

    for (const VectorRow &row : readVectorFile(QStringLiteral("bank-barcode-vectors.tsv"))) {
        const QString dueText = row.value(QStringLiteral("due"));
        // An empty due column becomes nullopt, so the builder is also run without a due date; any
        // other text must be an ISO date.
        const std::optional<QDate> due =
            dueText.isEmpty() ? std::nullopt
                              : std::optional(QDate::fromString(dueText, Qt::ISODate));
        // The sum as the program writes it; the reference as stored, without the print groups.
        QString sum = row.value(QStringLiteral("amount_eur"));
        // The file uses a decimal point, while the builder takes the comma the program writes, for
        // example "1234.50" becomes "1234,50".
        sum.replace(u'.', u',');
        // The blanks must go here: the builder refuses a grouped reference such as "RF61 6987 5672
        // 0839" with the digits-only message.
        const QString reference = withoutBlanks(row.value(QStringLiteral("reference")));
        const QString name = row.value(QStringLiteral("version")) + u' ' + reference;
        QTest::newRow(qPrintable(name))
            << row.value(QStringLiteral("version")) << row.value(QStringLiteral("iban")) << sum
            << reference << due << row.value(QStringLiteral("barcode"));
    }
}

void TestBankBarcode::vectors()
{
    QFETCH(QString, version);
    QFETCH(QString, iban);
    QFETCH(QString, sum);
    QFETCH(QString, reference);
    QFETCH(std::optional<QDate>, due);
    QFETCH(QString, barcode);

    // A due date in the file that does not parse fails here, not later as a puzzling refusal from
    // the builder.
    QVERIFY(!due || due->isValid());
    const BankBarcode fromDate = makeViivakoodi(iban, sum, reference, due);
    QVERIFY2(fromDate.ok(), qPrintable(fromDate.refusal));
    QCOMPARE(fromDate.digits, barcode);
    // The first digit of the barcode is its version, so it must match the version column.
    QCOMPARE(fromDate.digits.left(1), version);

    // The invoice's own path: the due date as the editor shows it.
    if (due) {
        // formatShortDate gives the same text the editor shows, so the text overload must turn it
        // back into the same date digits.
        const BankBarcode fromText = makeViivakoodi(iban, sum, reference, formatShortDate(*due));
        QVERIFY2(fromText.ok(), qPrintable(fromText.refusal));
        QCOMPARE(fromText.digits, barcode);
    }
}

void TestBankBarcode::rfFields_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("digits");

    // "5", the account, 1234,50, the check digits, the body in 21 digits and 31.1.2024.
    const auto v5 = [](const char *name, const QString &reference, const char *check,
                       const char *body) {
        // Each field has a fixed width: 1 + 16 + 8 + 2 + 21 + 6 = 54 digits. For example, 1234,50
        // becomes "00123450" and 31.1.2024 becomes "240131".
        QTest::newRow(name) << reference
                            << QStringLiteral("5") + "2112345600000785" + "00123450" + check +
                                   body + "240131";
    };
    v5("longest body", "RF40123456789012345678901", "40", "123456789012345678901");
    v5("one-digit body", "RF741", "74", "000000000000000000001");
    v5("check digits below 10", "RF05180014", "05", "000000000000000180014");
    v5("lower case rf", "rf05180014", "05", "000000000000000180014");
    // A valid RF whose body is no valid Finnish reference still fits.
    v5("body fails 7-3-1", "RF02698756720834", "02", "000000000698756720834");
    // Without "RF" the same digits stay version 4.
    QTest::newRow("Finnish stays version 4")
        << "180014"
        << QStringLiteral("4") + "2112345600000785" + "00123450" + "000" + "00000000000000180014" +
               "240131";
}

void TestBankBarcode::rfFields()
{
    QFETCH(QString, reference);
    QFETCH(QString, digits);

    const BankBarcode barcode =
        makeViivakoodi(account, QStringLiteral("1234,50"), reference, QStringLiteral("31.1.2024"));
    QVERIFY2(barcode.ok(), qPrintable(barcode.refusal));
    QCOMPARE(barcode.digits, digits);
    // Both layouts come to 54 digits. Version 4 uses three zeros and a 20-digit reference where
    // version 5 uses 2 check digits and a 21-digit body.
    QCOMPARE(barcode.digits.size(), 54);
}

void TestBankBarcode::rfRefusals_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("refusal");

    const auto row = [](const char *name, const QString &reference, const QString &why) {
        // why.arg(reference) puts the reference into %1, so each expected message quotes the exact
        // input.
        QTest::newRow(name) << reference << barcodeRefusal(why.arg(reference));
    };
    const QString digitsOnly = QStringLiteral("RF-viitteessä \"%1\" saa olla RF:n jälkeen vain "
                                              "numeroita.");
    const QString checkFails = QStringLiteral("RF-viitteen \"%1\" tarkiste ei täsmää.");

    row("letters in the body", "RF45G72UUR", digitsOnly);
    row("letter as check digit", "RFA8698756720839", digitsOnly);
    row("printed groups", "RF61 6987 5672 0839", digitsOnly);
    // A body one digit too long is refused for its length rather than for its check digits, so the
    // length is tested first.
    row("22-digit body", "RF00" + QString(22, u'1'),
        QStringLiteral("RF-viitteessä \"%1\" on tarkisteen jälkeen yli 21 numeroa."));
    row("check digits only", "RF61", QStringLiteral("RF-viite \"%1\" on liian lyhyt."));
    row("RF alone", "RF", QStringLiteral("RF-viite \"%1\" on liian lyhyt."));
    row("check digits wrong", "RF62698756720839", checkFails);
    row("body digits swapped", "RF61698756720893", checkFails);
    row("check digits 01 for 98", "RF011024", checkFails);
}

void TestBankBarcode::rfRefusals()
{
    QFETCH(QString, reference);
    QFETCH(QString, refusal);

    const BankBarcode barcode =
        makeViivakoodi(account, QStringLiteral("1234,50"), reference, QStringLiteral("31.1.2024"));
    QCOMPARE(barcode.refusal, refusal);
    QVERIFY(barcode.digits.isEmpty());
}

void TestBankBarcode::dateRefusal()
{
    const BankBarcode barcode = makeViivakoodi(account, QStringLiteral("1,00"),
                                               QStringLiteral("RF741"), QDate(2024, 2, 30));
    QCOMPARE(barcode.refusal, barcodeRefusal(QStringLiteral("eräpäivä ei ole kelvollinen "
                                                            "päivämäärä.")));
    QVERIFY(barcode.digits.isEmpty());
}

QTEST_GUILESS_MAIN(TestBankBarcode)
#include "test_bankbarcode.moc"
