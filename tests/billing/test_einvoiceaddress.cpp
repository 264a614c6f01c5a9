/*
 * Checks the e-invoice address helpers with Qt Test. Each *_data slot builds a table of named
 * rows, and its partner slot runs once per row, reading the columns with QFETCH. The rows cover
 * Y-tunnus check digits and the FI VAT number made from them, and the OVT and IBAN address forms
 * with the start of each refusal message. They also cover the form of operator codes and an
 * address store kept per customer number in a company database created afresh in a temporary
 * directory.
 */
#include "billing/einvoiceaddress.h"

#include "storage/connection.h"
#include "storage/schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;

class TestEInvoiceAddress : public QObject
{
    Q_OBJECT

private slots:
    void yTunnus_data();
    void yTunnus();
    void addressForms_data();
    void addressForms();
    void operatorCodes_data();
    void operatorCodes();
    void storedByCustomer();
};

void TestEInvoiceAddress::yTunnus_data()
{
    QTest::addColumn<QString>("yTunnus");
    QTest::addColumn<QString>("vatNumber"); // empty: not a valid Y-tunnus
    // The expected values follow the usual Y-tunnus check: the digits 1234567 weighted 7, 9, 10,
    // 5, 8, 4, 2 sum to 153, the remainder by 11 is 10, and the check digit is 11 − 10 = 1.
    QTest::newRow("valid") << "1234567-1"
                           << "FI12345671";
    QTest::newRow("remainder 0 gives 0") << "0000000-0"
                                         << "FI00000000";
    QTest::newRow("blanks around") << " 7654321-2 "
                                   << "FI76543212";
    QTest::newRow("wrong check digit") << "1234567-8"
                                       << "";
    // Here the weighted sum is 6 × 2 = 12 with remainder 1, which no check digit can stand for, so
    // any digit after the dash is refused.
    QTest::newRow("remainder 1 has no check digit") << "0000006-5"
                                                    << "";
    QTest::newRow("no dash") << "12345671"
                             << "";
    QTest::newRow("placeholder") << "xxxxxxx-x"
                                 << "";
    QTest::newRow("six digits") << "123456-7"
                                << "";
}

void TestEInvoiceAddress::yTunnus()
{
    QFETCH(QString, yTunnus);
    QFETCH(QString, vatNumber);
    QCOMPARE(vatNumberOf(yTunnus), vatNumber);
    // isValidYTunnus gets the trimmed text because only vatNumberOf is shown accepting the blanks
    // of the "blanks around" row; both must agree on validity.
    QCOMPARE(isValidYTunnus(yTunnus.trimmed()), !vatNumber.isEmpty());
}

void TestEInvoiceAddress::addressForms_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem"); // the start of the message; empty when accepted
    const QString wrongCheck = QStringLiteral("Kenttä (Osoite): verkkolaskuosoitteen");
    const QString notAnAddress = QStringLiteral("Kenttä (Osoite): \"%1\" ei ole");
    // An OVT address here is 0037 followed by the eight digits of Y-tunnus 1234567-1; the rows
    // accept a suffix of five characters and refuse one of six.
    QTest::newRow("OVT") << "003712345671"
                         << "";
    QTest::newRow("OVT with a suffix") << "003712345671ab123"
                                       << "";
    QTest::newRow("OVT, wrong check digit") << "003712345678" << wrongCheck;
    QTest::newRow("OVT, suffix too long") << "003712345671123456" << notAnAddress;
    QTest::newRow("OVT with a dash") << "00371234567-1" << notAnAddress;
    QTest::newRow("IBAN") << "FI2112345600000785"
                          << "";
    QTest::newRow("IBAN, wrong check") << "FI2112345600000786"
                                       << "Kenttä (Osoite): IBAN-muotoisen";
    QTest::newRow("IBAN with blanks") << "FI21 1234 5600 0007 85" << notAnAddress;
    QTest::newRow("other") << "laskut@example.fi" << notAnAddress;
}

void TestEInvoiceAddress::addressForms()
{
    QFETCH(QString, address);
    QFETCH(QString, problem);
    const QString message = checkEInvoiceAddress(address, QStringLiteral("Osoite"));
    if (problem.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.startsWith(problem.arg(address)), qPrintable(message));
}

void TestEInvoiceAddress::operatorCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("BIC") << "OKOYFIHH" << true;
    QTest::newRow("operator id") << "E204503" << true;
    QTest::newRow("OVT-like") << "003721291126" << true;
    QTest::newRow("one character") << "E" << false;
    QTest::newRow("blank inside") << "OKOY FIHH" << false;
    QTest::newRow("36 characters") << QString(36, u'A') << false;
}

void TestEInvoiceAddress::operatorCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    const QString message = checkOperatorCode(code, QStringLiteral("Välittäjä"));
    QCOMPARE(message.isEmpty(), accepted);
    // The field name passed to checkOperatorCode must appear in the message prefix.
    if (!accepted)
        QVERIFY(message.startsWith(QStringLiteral("Kenttä (Välittäjä): ")));
}

void TestEInvoiceAddress::storedByCustomer()
{
    QTemporaryDir dir;
    Connection company(Locking::Normal);
    createYritysDatabase(company, dir.filePath(QStringLiteral("yritys.db")));
    EInvoiceAddressStore store(company);
    // A freshly created database holds no address, so customer 1 loads as nothing.
    QVERIFY(!store.load(1));

    const EInvoiceAddress first{QStringLiteral("003712345671"), QStringLiteral("OKOYFIHH")};
    const EInvoiceAddress second{QStringLiteral("FI2112345600000785"), QStringLiteral("E204503")};
    store.save(1, first);
    store.save(2, second);
    QCOMPARE(store.load(1).value_or(EInvoiceAddress()), first);
    // Saving again for the same customer replaces the earlier pair rather than adding a second
    // one.
    store.save(1, second);
    QCOMPARE(store.load(1).value_or(EInvoiceAddress()), second);

    // Both values emptied: nothing is kept for the customer.
    store.save(1, {});
    QVERIFY(!store.load(1));
    store.remove(2);
    QVERIFY(!store.load(2));
    // Counting the rows of Verkkolaskuosoite shows that neither the emptied save nor remove left a
    // row behind.
    QCOMPARE(company.query(QStringLiteral("SELECT count(*) FROM Verkkolaskuosoite")).rows[0][0],
             QVariant(0));
}

QTEST_APPLESS_MAIN(TestEInvoiceAddress)
#include "test_einvoiceaddress.moc"
