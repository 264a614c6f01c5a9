#include "billing/epcqr.h"

#include "vectorfile.h"

#include <QTest>

using namespace kvartix;

Q_DECLARE_METATYPE(EpcQrFields)

namespace {

// The fields of the example payload in the copied file.
EpcQrFields exampleFields()
{
    return {QStringLiteral("OKOYFIHH"), QStringLiteral("Myyjä Oy"),
            QStringLiteral("FI79 4405 2020 0360 82"), QStringLiteral("125,50"),
            QStringLiteral("RF8920260024")};
}

// Every field at its longest but the name.
EpcQrFields longestFields(const QString &name)
{
    return {QStringLiteral("ABCDFIHHXXX"), name, QStringLiteral("FI7944052020036082"),
            QStringLiteral("999 999 999,99"), QStringLiteral("RF40123456789012345678901")};
}

// A letter outside the Basic Multilingual Plane: 4 bytes in UTF-8, a surrogate pair in UTF-16.
const QString fraktur = QString::fromUcs4(U"\U0001D504");

QStringList lines(const QByteArray &payload)
{
    return QString::fromUtf8(payload).split(u'\n');
}

} // namespace

/** The payload of the payment QR code: the example, the fields, refusals and long names. */
class TestEpcQr : public QObject
{
    Q_OBJECT

private slots:
    void example();
    void fields_data();
    void fields();
    void refusals_data();
    void refusals();
    void longNames_data();
    void longNames();
};

void TestEpcQr::example()
{
    QFile file(vectorFilePath(QStringLiteral("epc-qr-payload-example.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray example = file.readAll();
    QCOMPARE(example.size(), 99);

    // The example ends with a due date in element 12, a convention that is only suspected;
    // the payload stops after the reference. Elements 1 to 10 are the same byte for byte.
    const QList<QByteArray> exampleLines = example.split('\n');
    QCOMPARE(exampleLines.size(), 12);
    QCOMPARE(exampleLines.mid(10), (QList<QByteArray>{"", "ReqdExctnDt/2027-01-15"}));

    const EpcQrPayload result = makeEpcQrPayload(exampleFields());
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(result.payload, exampleLines.mid(0, 10).join('\n'));
    QCOMPARE(result.payload.mid(result.payload.indexOf("Myyj"), 9), QByteArray("Myyj\xc3\xa4 Oy"));
}

void TestEpcQr::fields_data()
{
    QTest::addColumn<EpcQrFields>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("element");

    // The example with one field typed otherwise, and that field's line in the payload.
    const auto row = [](const char *name, QString EpcQrFields::*field, const QString &typed,
                        const QString &element) {
        EpcQrFields fields = exampleFields();
        fields.*field = typed;
        const int line = field == &EpcQrFields::bic      ? 4
                         : field == &EpcQrFields::name   ? 5
                         : field == &EpcQrFields::iban   ? 6
                         : field == &EpcQrFields::amount ? 7
                                                         : 9;
        QTest::newRow(name) << fields << line << element;
    };
    const auto amount = &EpcQrFields::amount;
    row("thousands with a blank", amount, "1 234,50", "EUR1234.50");
    row("thousands with a no-break space", amount, "1\u00a0234,50", "EUR1234.50");
    row("decimal point", amount, "1234.50", "EUR1234.50");
    row("leading zeros", amount, "0001234,50", "EUR1234.50");
    row("one cent", amount, "0,01", "EUR0.01");
    row("largest amount", amount, "999999999,99", "EUR999999999.99");
    row("Finnish reference in groups", &EpcQrFields::reference, "202 60024", "20260024");
    row("RF in lower case and groups", &EpcQrFields::reference, "rf89 2026 0024", "RF8920260024");
    row("IBAN compact in upper case", &EpcQrFields::iban, "fi79 4405 2020036082",
        "FI7944052020036082");
    row("BIC of 11 in groups", &EpcQrFields::bic, "okoy fi hh xxx", "OKOYFIHHXXX");
    // Version 002 may go without a BIC; a wrong one would only mislead the payer's bank.
    row("no BIC", &EpcQrFields::bic, "", "");
    row("BIC of wrong form left out", &EpcQrFields::bic, "OKOY", "");
    row("line break in the name", &EpcQrFields::name, "Myyjä\r\nOy\t", "Myyjä  Oy");
}

void TestEpcQr::fields()
{
    QFETCH(EpcQrFields, input);
    QFETCH(int, line);
    QFETCH(QString, element);

    // Only the field's own line differs from the example's.
    QStringList expected = lines(makeEpcQrPayload(exampleFields()).payload);
    expected[line] = element;

    const EpcQrPayload result = makeEpcQrPayload(input);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(lines(result.payload), expected);
}

void TestEpcQr::refusals_data()
{
    QTest::addColumn<EpcQrFields>("input");
    QTest::addColumn<QString>("reason");

    const auto row = [](const char *name, QString EpcQrFields::*field, const QString &typed,
                        const QString &reason) {
        EpcQrFields fields = exampleFields();
        fields.*field = typed;
        QTest::newRow(name) << fields << reason;
    };
    row("no name", &EpcQrFields::name, " \n ", "saajan nimi puuttuu");
    row("Swedish IBAN", &EpcQrFields::iban, "SE4550000000058398257466",
        "tilinumero \"SE4550000000058398257466\" ei kelpaa (maatunnus ei ole FI)");
    row("IBAN check wrong", &EpcQrFields::iban, "FI7944052020036083",
        "tilinumero \"FI7944052020036083\" ei kelpaa (tarkiste ei täsmää)");
    row("no IBAN", &EpcQrFields::iban, "", "tilinumero \"\" ei kelpaa (puuttuu)");
    row("amount 0", &EpcQrFields::amount, "0,00", "summa \"0,00\" ei ole yli 0");
    row("amount -0", &EpcQrFields::amount, "-0,00", "summa \"-0,00\" ei ole yli 0");
    row("credit note", &EpcQrFields::amount, "-12,40", "summa \"-12,40\" ei ole yli 0");
    row("a milliard", &EpcQrFields::amount, "1000000000,00",
        "summa \"1000000000,00\" on yli 999999999,99");
    row("one decimal", &EpcQrFields::amount, "12,5", "summa \"12,5\" ei ole rahamäärä");
    row("no amount", &EpcQrFields::amount, "", "summa \"\" ei ole rahamäärä");
    row("reference check wrong", &EpcQrFields::reference, "20260012",
        "viite \"20260012\" ei kelpaa (tarkiste ei täsmää)");
    row("RF check wrong", &EpcQrFields::reference, "RF001234",
        "viite \"RF001234\" ei kelpaa (tarkiste ei täsmää)");
    row("no reference", &EpcQrFields::reference, "", "viite \"\" ei kelpaa (puuttuu)");
    QTest::newRow("first failing field") << EpcQrFields{} << QStringLiteral("saajan nimi puuttuu");
}

void TestEpcQr::refusals()
{
    QFETCH(EpcQrFields, input);
    QFETCH(QString, reason);

    const EpcQrPayload result = makeEpcQrPayload(input);
    QCOMPARE(result.reason, reason);
    QVERIFY(result.payload.isEmpty());
}

void TestEpcQr::longNames_data()
{
    QTest::addColumn<EpcQrFields>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");

    const auto example = [](const QString &name) {
        EpcQrFields fields = exampleFields();
        fields.name = name;
        return fields;
    };
    // The example's other elements take 66 bytes, so 70 characters of two bytes fit.
    const QString a70 = QString(70, u'a');
    QTest::newRow("70 characters kept") << example(a70) << a70 << 136;
    QTest::newRow("71 cut to 70") << example(a70 + u'b') << a70 << 136;
    QTest::newRow("characters, not bytes")
        << example(QString(69, u'a') + "äää") << QString(69, u'a') + u'ä' << 137;
    QTest::newRow("blank at the cut dropped")
        << example(QString(69, u'a') + " Oy") << QString(69, u'a') << 135;
    // A letter with a combining accent is one character: never cut between the two.
    QTest::newRow("accent kept with its letter")
        << example(QString(69, u'a') + QStringLiteral("e\u0301")) << QString(69, u'a') << 135;
    // 70 four-byte letters would make 346 bytes: 66 of them fill 330 of the 331.
    QTest::newRow("four-byte letters")
        << example(fraktur.repeated(80)) << fraktur.repeated(66) << 330;
    // The other elements at their longest leave 243 bytes: after "a" and 60 letters, 2 bytes
    // remain, half a letter, which is left out.
    QTest::newRow("longest other fields")
        << longestFields(u'a' + fraktur.repeated(70)) << u'a' + fraktur.repeated(60) << 329;
    QTest::newRow("three-byte letters fit")
        << longestFields(QString(80, QChar(0x6F22))) << QString(70, QChar(0x6F22)) << 298;
}

void TestEpcQr::longNames()
{
    QFETCH(EpcQrFields, input);
    QFETCH(QString, name);
    QFETCH(int, bytes);

    const EpcQrPayload result = makeEpcQrPayload(input);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(lines(result.payload).value(5), name);
    QCOMPARE(result.payload.size(), bytes);
    QVERIFY(result.payload.size() <= epcQrMaxBytes);
    // Whole characters only: the bytes read back as UTF-8 and written again are the same.
    QCOMPARE(QString::fromUtf8(result.payload).toUtf8(), result.payload);
}

QTEST_GUILESS_MAIN(TestEpcQr)
#include "test_epcqr.moc"
