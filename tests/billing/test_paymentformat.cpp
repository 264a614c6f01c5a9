/*
 * Table-driven test of how IBANs and payment references are printed for the payer. printed_data
 * builds rows of a kind, the stored text and the expected printed text. printed sends each row to
 * formatIban, formatFinnishReference, formatRfReference or formatReference by its kind. Input that
 * a formatter does not accept is expected back exactly as stored.
 */
#include "billing/paymentformat.h"

#include <QTest>

using namespace kvartix;

/** IBAN and references as printed for the payer. */
class TestPaymentFormat : public QObject
{
    Q_OBJECT

private slots:
    void printed_data();
    void printed();
};

void TestPaymentFormat::printed_data()
{
    // printed() sends any kind other than iban, finnish or rf to formatReference.
    QTest::addColumn<QString>("kind"); // "iban", "finnish", "rf" or "either"
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");

    const auto row = [](const char *name, const char *kind, const QString &stored,
                        const QString &printed) {
        QTest::newRow(name) << QString::fromLatin1(kind) << stored << printed;
    };
    // For input that the formatter must return untouched, the expected printed text is the stored
    // text itself.
    const auto unchanged = [](const char *name, const char *kind, const QString &stored) {
        QTest::newRow(name) << QString::fromLatin1(kind) << stored << stored;
    };

    row("IBAN", "iban", "FI2112345600000785", "FI21 1234 5600 0007 85");
    // Blanks are dropped and letters are upper-cased before the text is regrouped in fours from
    // the left.
    row("IBAN regrouped, upper case", "iban", "fi21 12345600000785", "FI21 1234 5600 0007 85");
    row("IBAN with letters", "iban", "GB82WEST12345698765432", "GB82 WEST 1234 5698 7654 32");
    row("IBAN of 15", "iban", "NO9386011117947", "NO93 8601 1117 947");
    // Only the form counts: a wrong check digit is printed as it is stored.
    row("IBAN check not asked", "iban", "FI2112345600000786", "FI21 1234 5600 0007 86");
    // A dash makes the whole value unacceptable, so nothing is regrouped.
    unchanged("old domestic account", "iban", "123456-785");
    unchanged("IBAN with dashes", "iban", "FI21-1234-5600-0007-85");
    unchanged("IBAN without account part", "iban", "FI21");
    unchanged("no IBAN", "iban", "");

    // Finnish references are grouped in fives from the right, so six digits leave one digit in
    // front. Five digits or fewer stay as one group.
    row("reference of 6", "finnish", "123453", "1 23453");
    row("reference of 4", "finnish", "1009", "1009");
    row("reference of 5", "finnish", "12345", "12345");
    row("reference of 20", "finnish", "12345678901234567894", "12345 67890 12345 67894");
    // Leading zeros go first: twenty stored digits leave "180014", grouped as "1 80014".
    row("leading zeros left out", "finnish", "00000000000000180014", "1 80014");
    row("printed groups redone", "finnish", "8685162596 19897", "86851 62596 19897");
    unchanged("zeros only", "finnish", "0000");
    unchanged("letter", "finnish", "12a45");
    // Twenty digits is the most that is accepted, so twenty-one are returned as stored.
    unchanged("21 digits", "finnish", "123456789012345678901");
    unchanged("no reference", "finnish", "");

    // RF references are printed in fours like an IBAN. The body may run from one to twenty-one
    // characters, and the two check characters must be digits.
    row("RF", "rf", "RF61698756720839", "RF61 6987 5672 0839");
    row("RF with letters, lower case", "rf", "rf45g72uur", "RF45 G72U UR");
    row("RF with one-character body", "rf", "RF741", "RF74 1");
    row("RF with 21-character body", "rf", "RF40123456789012345678901",
        "RF40 1234 5678 9012 3456 7890 1");
    unchanged("RF without body", "rf", "RF61");
    unchanged("RF with a letter for a check digit", "rf", "RF4X1");
    unchanged("RF with 22-character body", "rf", "RF00" + QString(22, u'1'));
    // Without the RF prefix, a plain Finnish reference is not reformatted as RF.
    unchanged("Finnish reference as RF", "rf", "123453");

    // formatReference takes the RF form when the text starts with RF in either case, and the
    // Finnish form otherwise. "R123" fits neither form.
    row("either: RF", "either", "RF61698756720839", "RF61 6987 5672 0839");
    row("either: rf", "either", "rf741", "RF74 1");
    row("either: Finnish", "either", "00123453", "1 23453");
    unchanged("either: neither", "either", "R123");
}

void TestPaymentFormat::printed()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, printed);

    if (kind == u"iban")
        QCOMPARE(formatIban(stored), printed);
    else if (kind == u"finnish")
        QCOMPARE(formatFinnishReference(stored), printed);
    else if (kind == u"rf")
        QCOMPARE(formatRfReference(stored), printed);
    else
        QCOMPARE(formatReference(stored), printed);
}

QTEST_GUILESS_MAIN(TestPaymentFormat)
#include "test_paymentformat.moc"
