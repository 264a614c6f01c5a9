/*
 * Tests the Finvoice writer end to end. Each data row builds an invoice (Lasku), a seller and
 * options, and writeFinvoice turns them into bytes. The test then validates the file against the
 * XML schema with the external xmllint and reads it back with QXmlStreamReader, comparing every
 * figure with what Lasku::amounts reports. readBack flattens the document into path-keyed values
 * and attributes, all restores document order, and xpath asks libxml2 for a value, so both readers
 * must agree on the declared encoding. Further slots check hand-worked figures, the refusal
 * messages that come with no bytes, and how finvoiceText shortens and cleans texts.
 */
#include "billing/finvoice.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace kvartix;

namespace {

// The schema path comes in through a compile-time macro; initTestCase checks that the file exists,
// so a missing schema stops the run before any row is validated.
const QString schemaPath = QStringLiteral(KVARTIX_FINVOICE_SCHEMA);

/** Every element's text by its path from the root ("InvoiceRow/ArticleName"), in order. */
using Values = QMultiMap<QString, QString>;

// Everything read back from one message: element texts, attribute values keyed "path@name", the
// encoding named in the XML declaration, and the reader's error, which is empty when the bytes
// parse.
struct ReadBack
{
    Values values;
    QMultiMap<QString, QString> attributes; ///< "path@name"
    QString declaredEncoding;
    QString error;
};

ReadBack readBack(const QByteArray &bytes)
{
    ReadBack result;
    QXmlStreamReader reader(bytes);
    QStringList path;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            result.declaredEncoding = reader.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement: {
            // The root element is left out of the path, so keys start below Finvoice, and the
            // root's own attributes would get keys beginning with "@".
            if (!path.isEmpty() || reader.name() != u"Finvoice")
                path << reader.name().toString();
            const QString at = path.join(u'/');
            for (const QXmlStreamAttribute &a : reader.attributes())
                result.attributes.insert(at + u'@' + a.name().toString(), a.value().toString());
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace-only text between elements is skipped, so only element contents are
            // stored under the current path.
            if (!reader.isWhitespace())
                result.values.insert(path.join(u'/'), reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            // The root's end arrives with an empty path, since the root was never pushed.
            if (!path.isEmpty())
                path.removeLast();
            break;
        default:
            break;
        }
    }
    // A parse error ends the loop early, so callers check error before trusting the values.
    if (reader.hasError())
        result.error = reader.errorString();
    return result;
}

/** The values in document order (QMultiMap gives the last inserted first). */
QStringList all(const Values &values, const QString &path)
{
    QStringList list = values.values(path);
    std::reverse(list.begin(), list.end());
    return list;
}

/** xmllint's verdict on the file: empty when it validates. */
QString validate(const QString &file)
{
    QProcess xmllint;
    // --noout keeps the document off standard output, so when validation fails only the verdict on
    // standard error is returned.
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"), schemaPath, file});
    // Waits up to 30 seconds; a process that cannot start or does not finish in time also ends up
    // here.
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not run");
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardError());
}

/** One value as libxml2 reads it: a second reader, so that a wrong encoding shows up. */
QString xpath(const QString &file, const QString &expression)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(expression), file});
    xmllint.waitForFinished(30000);
    return QString::fromUtf8(xmllint.readAllStandardOutput()).chopped(1); // its line break
}

// Seller whose IBAN is typed in groups; the read-back expects it without blanks, and expects the
// Y-tunnus 1234567-1 as tax code FI12345671.
FinvoiceSeller sampleSeller()
{
    FinvoiceSeller s;
    s.name = QStringLiteral("Myyjä Oy");
    s.nameB = QStringLiteral("Pääkonttori");
    s.address = QStringLiteral("Laskutie 1");
    s.postCode = QStringLiteral("80100");
    s.town = QStringLiteral("Joensuu");
    s.yTunnus = QStringLiteral("1234567-1");
    s.iban = QStringLiteral("FI21 1234 5600 0007 85");
    s.bic = QStringLiteral("OKOYFIHH");
    s.interestPercent = QStringLiteral("10,5");
    return s;
}

// Buyer and invoice with dates in day.month.year form, which the read-back expects as 20261201 and
// 20261215. The single row is followed by an empty one that must produce nothing.
Lasku sampleLasku()
{
    Lasku l;
    l.LaskuNimiA = QStringLiteral("Äänekosken Öljy Oy");
    l.LaskuNimiB = QStringLiteral("Ostoreskontra");
    l.LaskuOsoite = QStringLiteral("Öljytie 5");
    l.LaskuPostiNRO = QStringLiteral("44100");
    l.LaskuPostiTMP = QStringLiteral("Äänekoski");
    l.LaskuSähköposti = QStringLiteral("laskut@example.fi");
    l.YTunnus = QStringLiteral("7654321-2");
    l.LaskuPVM = QStringLiteral("1.12.2026");
    l.Laskunumero = QStringLiteral("18001");
    l.Viitenumero = QStringLiteral("180014");
    l.Maksuehto = QStringLiteral("14");
    l.Eräpäivä = QStringLiteral("15.12.2026");
    l.Tilaaja = QStringLiteral("Eila Ostaja");
    l.Tilausnumero = QStringLiteral("T-77");
    l.Tilausviite = QStringLiteral("Projekti Häme");
    l.Omaviite = QStringLiteral("Matti");
    // The barcode string is compared back unchanged as VirtualBankBarcode.
    l.Viivakoodi = QStringLiteral("4"
                                  "2112345600000785"
                                  "00012550"
                                  "000"
                                  "00000000000000180014"
                                  "261215");
    l.rivit = {{"1", "K1", "Työ", "2", "h", "50,00", "25,5"}, {}};
    l.recalculate();
    return l;
}

// Each data row starts from the samples and changes only what the row is about.
struct Case
{
    Lasku lasku = sampleLasku();
    FinvoiceSeller seller = sampleSeller();
    FinvoiceOptions options;
};

} // namespace

// Registering the types lets QTest::addColumn and QFETCH carry them in data tables.
Q_DECLARE_METATYPE(Lasku)
Q_DECLARE_METATYPE(FinvoiceSeller)
Q_DECLARE_METATYPE(FinvoiceOptions)

class TestFinvoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenMessagesValidateAndReadBack_data();
    void writtenMessagesValidateAndReadBack();
    void exactFigures();
    void refusals_data();
    void refusals();
    void textsMadeFit_data();
    void textsMadeFit();

private:
    // Holds one XML file per data row, named by the row's tag; the directory goes away with the
    // test object.
    QTemporaryDir m_dir;
};

void TestFinvoice::initTestCase()
{
    QVERIFY2(QFile::exists(schemaPath), qPrintable(schemaPath));
    QVERIFY(m_dir.isValid());
}

void TestFinvoice::writtenMessagesValidateAndReadBack_data()
{
    QTest::addColumn<Lasku>("lasku");
    QTest::addColumn<FinvoiceSeller>("seller");
    QTest::addColumn<FinvoiceOptions>("options");
    QTest::addColumn<QString>("encoding");

    // The rows expect ISO-8859-15 when every character fits it and UTF-8 otherwise.
    const QString latin9 = QStringLiteral("ISO-8859-15");
    const QString utf8 = QStringLiteral("UTF-8");
    {
        Case c;
        // Four different rates, so VatSpecificationDetails is compared as lists in the order
        // amounts().vatRates gives them.
        c.lasku.rivit = {{"1", "A", "Työ", "2", "h", "50,00", "25,5"},
                         {"2", "B", "Ruoka", "3", "kpl", "9,99", "13,5"},
                         {"3", "C", "Lehti", "1", "kk", "12,30", "10"},
                         {"4", "D", "Vienti", "5", "kpl", "7,00", "0"},
                         {}};
        c.lasku.recalculate();
        QTest::newRow("mixed VAT rates") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        // A negative VAT percent marks a price that already includes VAT, as exactFigures works
        // out. The second row has a decimal quantity and a price without decimals.
        c.lasku.rivit = {{"1", "A", "Sisältää veron", "3", "kpl", "100,40", "-25,5"},
                         {"2", "B", "Lisätyö", "1,5", "h", "40", "25,5"},
                         {}};
        c.lasku.recalculate();
        QTest::newRow("VAT-included row") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        c.lasku.Laskunumero = QStringLiteral("18002");
        // A negative quantity with creditedInvoiceNumber set is expected as type INV02 with
        // OriginalInvoiceNumber 18001.
        c.lasku.rivit = {{"1", "K1", "Työ (hyvitys)", "-2", "h", "50,00", "25,5"}, {}};
        c.lasku.recalculate();
        c.options.creditedInvoiceNumber = QStringLiteral("18001");
        QTest::newRow("credit note") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        // The written reference is expected without blanks, with scheme ISO because of the RF
        // prefix.
        c.lasku.Viitenumero = QStringLiteral("RF61 6987 5672 0839");
        QTest::newRow("RF reference") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        // Overlong texts in the row and order reference; the read-back expects them cut by
        // finvoiceText to 70 characters for codes and the order reference and 100 for names.
        c.lasku.rivit = {{"1", QString(80, u'K'), QString(150, u'ä'), "1", "kpl", "5", "24"}, {}};
        c.lasku.Tilausviite = QString(90, u'v');
        c.lasku.recalculate();
        QTest::newRow("long texts") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        c.lasku.LaskuNimiA = QStringLiteral("Łódź Trading — Oy");
        QTest::newRow("outside ISO-8859-15") << c.lasku << c.seller << c.options << utf8;
    }
    {
        // "€", "Œ" and "Ž" are in ISO-8859-15 where ISO-8859-1 has other characters.
        Case c;
        c.lasku.rivit = {{"1", "", "Œuvre Žalgiris €-tili", "1", "kpl", "5", "24"}, {}};
        c.lasku.recalculate();
        QTest::newRow("euro sign") << c.lasku << c.seller << c.options << latin9;
    }
    {
        // "¤" is ISO-8859-1 but not ISO-8859-15.
        Case c;
        c.lasku.Omaviite = QStringLiteral("¤ merkki");
        QTest::newRow("currency sign") << c.lasku << c.seller << c.options << utf8;
    }
    {
        Case c;
        // A row with only a number and text gets an ArticleName but no amounts, and the empty row
        // between the two rows must leave no trace.
        c.lasku.rivit = {{"1", "", "Tekstirivi ilman summia", "", "", "", ""},
                         {},
                         {"3", "K1", "Työ", "2", "h", "50,00", "25,5"},
                         {}};
        c.lasku.LaskuOsoite.clear(); // no postal address then
        c.lasku.recalculate();
        QTest::newRow("text row and a gap") << c.lasku << c.seller << c.options << latin9;
    }
    {
        Case c;
        // Both parties' addresses are complete, so the message is expected to be routed:
        // ToIdentifier is the buyer's address and FromIntermediator is the seller's operator code.
        c.seller.eInvoice = {QStringLiteral("003712345671"), QStringLiteral("OKOYFIHH")};
        // The buyer's OVT carries the digits of Y-tunnus 7654321-2 followed by a two-character
        // suffix.
        c.options.buyer = {QStringLiteral("0037765432120A"), QStringLiteral("E204503")};
        c.options.timestamp = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        QTest::newRow("routed") << c.lasku << c.seller << c.options << latin9;
    }
    {
        // A name with characters beyond the Basic Multilingual Plane, cut at 70 characters.
        Case c;
        // The first letter plus 69 x's make exactly 70 characters, so all of them stay and the
        // rest goes, and the text must come out as UTF-8.
        c.lasku.LaskuNimiA = QString::fromUtf8("\xF0\x9D\x94\x84") + QString(69, u'x') +
                             QString::fromUtf8("\xF0\x9D\x94\x85 loppu");
        QTest::newRow("supplementary characters") << c.lasku << c.seller << c.options << utf8;
    }
}

void TestFinvoice::writtenMessagesValidateAndReadBack()
{
    QFETCH(Lasku, lasku);
    QFETCH(FinvoiceSeller, seller);
    QFETCH(FinvoiceOptions, options);
    QFETCH(QString, encoding);

    const FinvoiceMessage message = writeFinvoice(lasku, seller, options);
    QVERIFY2(message.ok(), qPrintable(message.refusal));
    QCOMPARE(message.encoding, encoding);
    // The data tag names the file, so each row's message lands in its own file under m_dir.
    const QString file = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".xml"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(message.bytes);
    }
    const QString problems = validate(file);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    const ReadBack back = readBack(message.bytes);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    QCOMPARE(back.declaredEncoding, encoding);
    const Values &v = back.values;
    // one takes the single value at a path. An absent element reads as an empty string, which the
    // routing and credit checks rely on.
    const auto one = [&v](const QString &path) { return v.value(path); };

    // The parties, Finnish letters as they were.
    QCOMPARE(all(v, "SellerPartyDetails/SellerOrganisationName"),
             (QStringList{seller.name, seller.nameB}));
    QCOMPARE(one("SellerPartyDetails/SellerPartyIdentifier"), seller.yTunnus);
    QCOMPARE(one("SellerPartyDetails/SellerOrganisationTaxCode"), QStringLiteral("FI12345671"));
    // The expected name is cut with the same finvoiceText, and libxml2 must read the same text
    // from the file as Qt does; only the first BuyerOrganisationName is compared.
    const QString buyerName = finvoiceText(lasku.LaskuNimiA, 70);
    QCOMPARE(all(v, "BuyerPartyDetails/BuyerOrganisationName").value(0), buyerName);
    QCOMPARE(xpath(file, "/Finvoice/BuyerPartyDetails/BuyerOrganisationName[1]"), buyerName);
    QCOMPARE(one("BuyerPartyDetails/BuyerOrganisationTaxCode"), QStringLiteral("FI76543212"));
    // The street name is expected exactly when the invoice has an address; the "text row and a
    // gap" row clears it.
    QCOMPARE(v.contains("BuyerPartyDetails/BuyerPostalAddressDetails/BuyerStreetName"),
             !lasku.LaskuOsoite.isEmpty());

    // Routing only when both parties' addresses are known.
    QCOMPARE(message.routed, seller.eInvoice.isComplete() && options.buyer.isComplete());
    QCOMPARE(one("MessageTransmissionDetails/MessageReceiverDetails/ToIdentifier"),
             message.routed ? options.buyer.address : QString());
    QCOMPARE(one("MessageTransmissionDetails/MessageSenderDetails/FromIntermediator"),
             message.routed ? seller.eInvoice.operatorCode : QString());

    // The invoice's figures, every one.
    const InvoiceAmounts amounts = lasku.amounts();
    // Whether a credited invoice number is given decides the expected type code.
    const bool credit = !options.creditedInvoiceNumber.isEmpty();
    QCOMPARE(one("InvoiceDetails/InvoiceTypeCode"),
             credit ? QStringLiteral("INV02") : QStringLiteral("INV01"));
    QCOMPARE(one("InvoiceDetails/OriginalInvoiceNumber"), options.creditedInvoiceNumber);
    QCOMPARE(one("InvoiceDetails/InvoiceNumber"), lasku.Laskunumero);
    QCOMPARE(one("InvoiceDetails/InvoiceDate"), QStringLiteral("20261201"));
    QCOMPARE(one("InvoiceDetails/PaymentTermsDetails/InvoiceDueDate"), QStringLiteral("20261215"));
    QCOMPARE(one("InvoiceDetails/BuyerReferenceIdentifier"), finvoiceText(lasku.Tilausviite, 70));
    QCOMPARE(one("InvoiceDetails/InvoiceTotalVatExcludedAmount"), amounts.totals.net);
    QCOMPARE(one("InvoiceDetails/InvoiceTotalVatAmount"), amounts.totals.vat);
    QCOMPARE(one("InvoiceDetails/InvoiceTotalVatIncludedAmount"), amounts.totals.gross);
    QStringList rates;
    QStringList bases;
    QStringList vats;
    // The expected VAT breakdown keeps the order of amounts().vatRates, matched against the
    // document order that all restores.
    for (const VatRateLine &line : amounts.vatRates) {
        rates << line.rate;
        bases << line.net;
        vats << line.vat;
    }
    QCOMPARE(all(v, "InvoiceDetails/VatSpecificationDetails/VatRatePercent"), rates);
    QCOMPARE(all(v, "InvoiceDetails/VatSpecificationDetails/VatBaseAmount"), bases);
    QCOMPARE(all(v, "InvoiceDetails/VatSpecificationDetails/VatRateAmount"), vats);
    QCOMPARE(one("InvoiceDetails/PaymentTermsDetails/PaymentOverDueFineDetails/"
                 "PaymentOverDueFinePercent"),
             QStringLiteral("10,5"));

    // One row per row in use, with the row's own amounts.
    QStringList names;
    QStringList codes;
    QStringList rowAmounts;
    QStringList rowVats;
    // amounts.rows is indexed with the same i as rivit, so it must hold one entry per row, empty
    // rows included. Rows without a gross amount, such as text rows, give a name but no RowAmount
    // or RowVatAmount.
    for (qsizetype i = 0; i < lasku.rivit.size(); ++i) {
        const LaskuRivi &r = lasku.rivit.at(i);
        if (r.isEmpty())
            continue;
        names << finvoiceText(r.Tuote, 100);
        if (!r.Koodi.isEmpty())
            codes << finvoiceText(r.Koodi, 70);
        if (!amounts.rows.at(i).gross.isEmpty()) {
            rowAmounts << amounts.rows.at(i).gross;
            rowVats << amounts.rows.at(i).vat;
        }
    }
    QCOMPARE(all(v, "InvoiceRow/ArticleName"), names);
    QCOMPARE(all(v, "InvoiceRow/ArticleIdentifier"), codes);
    QCOMPARE(all(v, "InvoiceRow/RowAmount"), rowAmounts);
    QCOMPARE(all(v, "InvoiceRow/RowVatAmount"), rowVats);

    // Payment: the reference with its scheme, the amount, the account, the barcode.
    const QString reference = QString(lasku.Viitenumero).remove(u' ');
    const auto instruction = QStringLiteral("EpiDetails/EpiPaymentInstructionDetails/");
    QCOMPARE(one(instruction + "EpiRemittanceInfoIdentifier"), reference);
    QCOMPARE(
        back.attributes.value(instruction + "EpiRemittanceInfoIdentifier@IdentificationSchemeName"),
        reference.startsWith("RF") ? QStringLiteral("ISO") : QStringLiteral("SPY"));
    QCOMPARE(one(instruction + "EpiInstructedAmount"), amounts.totals.gross);
    QCOMPARE(one(instruction + "EpiDateOptionDate"), QStringLiteral("20261215"));
    // The account is expected without the blanks the seller typed.
    QCOMPARE(one("EpiDetails/EpiPartyDetails/EpiBeneficiaryPartyDetails/EpiAccountID"),
             QStringLiteral("FI2112345600000785"));
    QCOMPARE(one("EpiDetails/EpiPartyDetails/EpiBfiPartyDetails/EpiBfiIdentifier"),
             QStringLiteral("OKOYFIHH"));
    QCOMPARE(one("VirtualBankBarcode"), lasku.Viivakoodi);
}

void TestFinvoice::exactFigures()
{
    // Figures worked out by hand, so that a fault shared with the row arithmetic shows too.
    Case c;
    // Row 2: 2 × 10,00 = 20,00 net, 13,5 % of which is 2,70, for 22,70 gross. Together with row
    // 1's 301,20 the invoice total is 323,90, and the text row adds a name but no figures.
    c.lasku.rivit = {{"1", "A", "Sisältää veron", "3", "kpl", "100,40", "-25,5"},
                     {"2", "B", "Ruoka", "2", "kpl", "10,00", "13,5"},
                     {"3", "C", "Tekstirivi", "", "", "", ""},
                     {}};
    c.lasku.recalculate();
    const FinvoiceMessage message = writeFinvoice(c.lasku, c.seller, c.options);
    QVERIFY2(message.ok(), qPrintable(message.refusal));
    const Values v = readBack(message.bytes).values;
    // 100,40 with 25,5 % VAT included is 80,00 without; three of them 240,00 + 61,20 VAT.
    QCOMPARE(all(v, "InvoiceRow/UnitPriceAmount"), (QStringList{"80,00", "10,00"}));
    // Only the row priced with VAT included gets a VAT-included unit price.
    QCOMPARE(all(v, "InvoiceRow/UnitPriceVatIncludedAmount"), QStringList{"100,40"});
    QCOMPARE(all(v, "InvoiceRow/RowVatRatePercent"), (QStringList{"25,5", "13,5"}));
    QCOMPARE(all(v, "InvoiceRow/InvoicedQuantity"), (QStringList{"3", "2"}));
    QCOMPARE(all(v, "InvoiceRow/RowVatExcludedAmount"), (QStringList{"240,00", "20,00"}));
    QCOMPARE(all(v, "InvoiceRow/RowVatAmount"), (QStringList{"61,20", "2,70"}));
    QCOMPARE(all(v, "InvoiceRow/RowAmount"), (QStringList{"301,20", "22,70"}));
    QCOMPARE(all(v, "InvoiceRow/ArticleName"),
             (QStringList{"Sisältää veron", "Ruoka", "Tekstirivi"}));
    QCOMPARE(v.value("InvoiceDetails/InvoiceTotalVatIncludedAmount"), QStringLiteral("323,90"));
    QCOMPARE(v.value("EpiDetails/EpiPaymentInstructionDetails/EpiInstructedAmount"),
             QStringLiteral("323,90"));
    // The payment terms text is built from Maksuehto 14.
    QCOMPARE(v.value("InvoiceDetails/PaymentTermsDetails/PaymentTermsFreeText"),
             QStringLiteral("14 päivää netto"));
    // The bytes are what the declaration says: "ä" is one byte in ISO-8859-15.
    QVERIFY(message.bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>"));
    // \xe4 is the single ISO-8859-15 byte for ä, so the bytes match the declaration and are not
    // UTF-8.
    QVERIFY(message.bytes.contains("Sis\xe4lt\xe4\xe4 veron"));
}

void TestFinvoice::refusals_data()
{
    QTest::addColumn<Lasku>("lasku");
    QTest::addColumn<FinvoiceSeller>("seller");
    QTest::addColumn<FinvoiceOptions>("options");
    QTest::addColumn<QString>("refusal");

    {
        Case c;
        // A row with only its number counts as no row, like the empty ones.
        c.lasku.rivit = {{}, {"2", "", "", "", "", "", ""}, {}};
        QTest::newRow("no rows") << c.lasku << c.seller << c.options
                                 << QStringLiteral("Laskulla ei ole yhtään riviä.");
    }
    {
        Case c;
        // 10 and −10 at the same rate cancel out, so the total is zero and refused.
        c.lasku.rivit = {{"1", "", "Työ", "1", "h", "10", "24"},
                         {"2", "", "Alennus", "1", "", "-10", "24"}};
        QTest::newRow("total 0,00")
            << c.lasku << c.seller << c.options << QStringLiteral("Laskun summa on 0,00 €.");
    }
    {
        Case c;
        // 31.2.2026 has the day.month.year form, but no such day exists.
        c.lasku.Eräpäivä = QStringLiteral("31.2.2026");
        QTest::newRow("due date") << c.lasku << c.seller << c.options
                                  << QStringLiteral("Eräpäivä \"31.2.2026\" ei ole päivämäärä.");
    }
    {
        Case c;
        c.seller.iban = QStringLiteral("12345-678");
        QTest::newRow("account") << c.lasku << c.seller << c.options
                                 << QStringLiteral(
                                        "Tilinumero \"12345-678\" ei ole IBAN-muotoinen.");
    }
    {
        Case c;
        // Trimmed, the name has one character, below the two required.
        c.lasku.LaskuNimiA = QStringLiteral(" X ");
        QTest::newRow("buyer name") << c.lasku << c.seller << c.options
                                    << QStringLiteral("Asiakkaan nimessä on oltava vähintään 2 "
                                                      "merkkiä.");
    }
    {
        Case c;
        c.lasku.Viitenumero = QStringLiteral("12-34");
        QTest::newRow("reference") << c.lasku << c.seller << c.options
                                   << QStringLiteral("Viitenumero \"12-34\" ei kelpaa.");
    }
    {
        Case c;
        // 21 digits, one over the 20 allowed.
        c.lasku.Laskunumero = QString(21, u'9');
        QTest::newRow("long number") << c.lasku << c.seller << c.options
                                     << QStringLiteral("Laskunumeron on oltava 1–20 merkkiä.");
    }
    {
        Case c;
        // The message names the row by its number and quotes the percent as typed.
        c.lasku.rivit = {{"1", "", "Työ", "1", "h", "10", "1000"}};
        c.lasku.recalculate();
        QTest::newRow("VAT percent") << c.lasku << c.seller << c.options
                                     << QStringLiteral("Rivin 1 ALV-prosentti 1000 ei kelpaa.");
    }
    {
        // Given in full but wrong: a message must not go to another receiver.
        Case c;
        c.seller.eInvoice = {QStringLiteral("003712345671"), QStringLiteral("OKOYFIHH")};
        // 003776543213 holds Y-tunnus digits 7654321 with check digit 3 where 2 is right, so a
        // complete but wrong address refuses the whole message.
        c.options.buyer = {QStringLiteral("003776543213"), QStringLiteral("E204503")};
        QTest::newRow("routing address")
            << c.lasku << c.seller << c.options
            << QStringLiteral("Kenttä (Asiakkaan verkkolaskuosoite): verkkolaskuosoitteen "
                              "\"003776543213\" Y-tunnusosan tarkistenumero ei täsmää.");
    }
}

void TestFinvoice::refusals()
{
    QFETCH(Lasku, lasku);
    QFETCH(FinvoiceSeller, seller);
    QFETCH(FinvoiceOptions, options);
    QFETCH(QString, refusal);
    const FinvoiceMessage message = writeFinvoice(lasku, seller, options);
    QCOMPARE(message.refusal, refusal);
    // A refused message carries no bytes at all.
    QVERIFY(message.bytes.isEmpty());
}

void TestFinvoice::textsMadeFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");

    const QString g = QString::fromUtf8("\xF0\x9D\x94\x84"); // one character, two UTF-16 units
    QTest::newRow("short") << QStringLiteral("Työ") << 35 << QStringLiteral("Työ");
    QTest::newRow("cut") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
    // Cut at 4 characters, the first pair counts as one character and is kept whole, and the
    // second is dropped.
    QTest::newRow("pair at the end")
        << QStringLiteral("abc") + g + g << 4 << QStringLiteral("abc") + g;
    QTest::newRow("pairs count once") << g + g + g << 2 << g + g;
    // A high surrogate with no low one after it is removed, and the letters around it are kept.
    QTest::newRow("lone surrogate dropped")
        << QStringLiteral("a") + QChar(0xD835) + QStringLiteral("b") << 35 << QStringLiteral("ab");
    QTest::newRow("control characters dropped") << QStringLiteral("a\x01"
                                                                  "b\x1F"
                                                                  "c")
                                                << 35 << QStringLiteral("abc");
    // Line breaks, tabs and runs of blanks become one blank, and blanks at both ends are removed.
    QTest::newRow("blanks run together")
        << QStringLiteral("  Rivi\r\nkaksi\t kolme ") << 35 << QStringLiteral("Rivi kaksi kolme");
    // Cut at 3 the text is "ab ", and the trailing blank is dropped.
    QTest::newRow("no blank left at the cut")
        << QStringLiteral("ab cd") << 3 << QStringLiteral("ab");
}

void TestFinvoice::textsMadeFit()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(finvoiceText(text, maxLength), expected);
}

// Builds main without creating an application object; the slots run in declaration order, after
// initTestCase.
QTEST_APPLESS_MAIN(TestFinvoice)
#include "test_finvoice.moc"
