/*
 * Tests the camt.054 reader on sample files and on small notifications built inline. Successful
 * reads are checked by turning each transaction into one text line with describe and comparing the
 * whole list, so any changed field or extra transaction fails. Failed reads must give a refusal
 * that starts with the expected message, a version of 0 and no transactions. normalizedReference
 * is tested on its own. A missing path passed to readCamt054File must be reported with the path
 * quoted in the message.
 */
#include "billing/camt054.h"

#include <QFile>
#include <QTest>

using namespace kvartix;

namespace {

QByteArray dataFile(const QString &name)
{
    // KVARTIX_BILLING_TEST_DATA is a path given as a macro. qFatal stops the whole run, so a
    // missing sample cannot pass as a parse failure.
    QFile file(QStringLiteral(KVARTIX_BILLING_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(name));
    return file.readAll();
}

/** A notification of `version` ("02", "08", ...) holding `entries`. */
QByteArray camt(const char *version, const QString &entries)
{
    // The two-argument arg fills %1 with the version and %2 with the entries in one pass. The
    // namespace then names, for example, camt.054.001.08.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.054.001.%1">
<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>T1</MsgId></GrpHdr>
<Ntfctn><Id>N1</Id>%2</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>)")
        .arg(QLatin1String(version), entries)
        .toUtf8();
}

/** A booked credit entry of one transaction with a structured reference. */
QString credit(const QString &amount, const QString &archiveId, const QString &reference)
{
    // The booking date, the BOOK status and the CRDT indicator are fixed, so rows built from this
    // only differ in amount, archive id and reference.
    return QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                          "<Sts>BOOK</Sts><BookgDt><Dt>2026-12-16</Dt></BookgDt>"
                          "<AcctSvcrRef>%2</AcctSvcrRef><NtryDtls><TxDtls><RmtInf><Strd>"
                          "<CdtrRefInf><Ref>%3</Ref></CdtrRefInf></Strd></RmtInf></TxDtls>"
                          "</NtryDtls></Ntry>")
        .arg(amount, archiveId, reference);
}

const char *kindName(CamtTransaction::Kind kind)
{
    switch (kind) {
    case CamtTransaction::Kind::Credit:
        return "credit";
    case CamtTransaction::Kind::Debit:
        return "debit";
    case CamtTransaction::Kind::Reversal:
        return "reversal";
    case CamtTransaction::Kind::NotBooked:
        return "not booked";
    }
    // This is reached only for a value outside the four named kinds.
    return "?";
}

/** One line per transaction, every field: the table below reads like the file. */
QStringList describe(const QList<CamtTransaction> &transactions)
{
    QStringList lines;
    // The numeric fields are filled one arg at a time, and the six strings go in through a single
    // multi-argument arg. An invalid date comes out as an empty string, which shows as two spaces
    // in the expected lines.
    for (const CamtTransaction &t : transactions)
        lines << QStringLiteral("%1.%2 %3 %4 %5 %6 %7 ref=%8 text=%9 from=%10")
                     .arg(t.entry)
                     .arg(t.transaction)
                     .arg(QLatin1String(kindName(t.kind)))
                     .arg(t.cents)
                     .arg(t.currency, t.date().toString(Qt::ISODate), t.archiveId, t.reference,
                          t.unstructured, t.debtor);
    return lines;
}

} // namespace

class TestCamt054 : public QObject
{
    Q_OBJECT

private slots:
    void readsTheFile_data();
    void readsTheFile();
    void refusesWhatIsNotANotification_data();
    void refusesWhatIsNotANotification();
    void normalizedReferences_data();
    void normalizedReferences();
    void missingFile();
};

void TestCamt054::readsTheFile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("transactions");

    QTest::newRow("Finnish sample")
        << dataFile(QStringLiteral("camt054-v02-fi-handmade.xml")) << 2
        << QStringList{
               "1.1 credit 12550 EUR 2026-12-16 20261216TEST000001 ref=20260011 text= "
               "from=Maksaja Matti",
               "2.1 credit 31000 EUR 2026-12-16 20261216TEST000002 ref=RF8920260024 text= "
               "from=Yritys Ab",
               "3.1 credit 40000 EUR 2026-12-16 20261216TEST000003/1 ref=20260037 text= "
               "from=Äyräpää Öljy Oy",
               "3.2 credit 5625 EUR 2026-12-16 20261216TEST000003/2 ref=1009 text= "
               "from=Kuluttaja Kaisa",
               "4.1 credit 10000 EUR 2026-12-16 20261216TEST000004 ref= text=Lasku 2026004 "
               "viite 20260045 puuttui from=Unohtaja Uolevi",
               "5.1 debit 4000 EUR 2026-12-16 20261216TEST000005 ref=20260011 text= from=",
               "6.1 credit 4000 EUR 2026-12-16 20261216TEST000006 ref=20260012 text= from="};

    // A debit batch whose transactions carry no amounts: none can claim the entry's.
    QTest::newRow("public sample, version 02")
        << dataFile(QStringLiteral("camt054-v02-sample.xml")) << 2
        << QStringList{"1.1 debit -1 SEK 2007-10-18 AAAASESS-FP-ACCR001/1 ref=ISRrefnumberV1 "
                       "text=Unstructured Remittance Information V1 from=MUELLER",
                       "1.2 debit -1 SEK 2007-10-18 AAAASESS-FP-ACCR001/2 ref=ISRrefnumberV2 "
                       "text= from=MUELLER",
                       "1.3 debit -1 SEK 2007-10-18 AAAASESS-FP-ACCR001/3 "
                       "ref=RefnumberV3block1 text=Unstructured Remittance Information V3 "
                       "block 1 Unstructured Remittance Information V3 block 2 from=MUELLER"};

    // The entry is a debit: transactions marked as credits inside it don't make it one.
    QTest::newRow("public sample, version 08")
        << dataFile(QStringLiteral("camt054-v08-sample.xml")) << 8
        << QStringList{"1.1 debit 310 CHF 2007-10-18 ACSR160617103200001/1 ref=ISRrefnumberV1 "
                       "text=Unstructured Remittance Information V1 from=UNIFITS GmbH",
                       "1.2 debit 320 CHF 2007-10-18 ACSR160617103200001/2 ref=ISRrefnumberV2 "
                       "text= from=UNIFITS GmbH",
                       "1.3 debit 320 CHF 2007-10-18 ACSR160617103200001/3 "
                       "ref=RefnumberV3block1 text=Unstructured Remittance Information V3 "
                       "block 1 Unstructured Remittance Information V3 block 2 from=UNIFITS "
                       "GmbH"};

    // For example, "125.50000" reads as 12550 cents. Trailing zeros are accepted, and the leading
    // zeros and blanks of "0000 2026 0011" are dropped to give 20260011.
    QTest::newRow("RF and Finnish references as payers type them")
        << camt("08",
                credit("310", "A1", "rf89 2026 0024") + credit("125.50000", "A2", "0000 2026 0011"))
        << 8
        << QStringList{"1.1 credit 31000 EUR 2026-12-16 A1 ref=RF8920260024 text= from=",
                       "2.1 credit 12550 EUR 2026-12-16 A2 ref=20260011 text= from="};

    // Own archive ids of the transactions win over the entry's; the .08 amount directly
    // under the transaction; the value date when there is no booking date.
    QTest::newRow("batch with archive ids of its own")
        << camt("08",
                QStringLiteral("<Ntry><Amt Ccy=\"EUR\">30.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                               "<Sts><Cd>BOOK</Cd></Sts><ValDt><DtTm>2026-12-17T10:00:00</DtTm>"
                               "</ValDt><AcctSvcrRef>E</AcctSvcrRef><NtryDtls>"
                               "<TxDtls><Refs><AcctSvcrRef>T1</AcctSvcrRef></Refs>"
                               "<Amt Ccy=\"EUR\">10.00</Amt></TxDtls>"
                               "<TxDtls><Refs><AcctSvcrRef>T2</AcctSvcrRef></Refs>"
                               "<AmtDtls><TxAmt><Amt Ccy=\"EUR\">20.00</Amt></TxAmt></AmtDtls>"
                               "</TxDtls></NtryDtls></Ntry>"))
        << 8
        << QStringList{"1.1 credit 1000 EUR 2026-12-17 T1 ref= text= from=",
                       "1.2 credit 2000 EUR 2026-12-17 T2 ref= text= from="};

    // Three entries without details. The first has RvslInd true and becomes a reversal. The second
    // has PDNG status and becomes not booked. The third has no NtryDtls but still yields one
    // transaction, whose text comes from AddtlNtryInf. None has a date, so each date column is
    // empty.
    QTest::newRow("reversed, pending, and no details")
        << camt("02",
                QStringLiteral("<Ntry><Amt Ccy=\"EUR\">24.80</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                               "<RvslInd>true</RvslInd><Sts>BOOK</Sts><AcctSvcrRef>R</AcctSvcrRef>"
                               "</Ntry>"
                               "<Ntry><Amt Ccy=\"EUR\">24.80</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                               "<Sts>PDNG</Sts><AcctSvcrRef>P</AcctSvcrRef></Ntry>"
                               "<Ntry><Amt Ccy=\"EUR\">5</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                               "<Sts>BOOK</Sts><AcctSvcrRef>N</AcctSvcrRef>"
                               "<AddtlNtryInf>KORKO</AddtlNtryInf></Ntry>"))
        << 2
        << QStringList{"1.1 reversal 2480 EUR  R ref= text= from=",
                       "2.1 not booked 2480 EUR  P ref= text= from=",
                       "3.1 credit 500 EUR  N ref= text=KORKO from="};
}

void TestCamt054::readsTheFile()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, version);
    QFETCH(QStringList, transactions);
    const CamtStatement statement = readCamt054(xml);
    QCOMPARE(statement.refusal, QString());
    QCOMPARE(statement.version, version);
    QCOMPARE(describe(statement.transactions), transactions);
}

void TestCamt054::refusesWhatIsNotANotification_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Only the start is compared, because some messages end with a line and column that depend on
    // the input.
    QTest::addColumn<QString>("refusal"); // the start of the message

    const QByteArray sample = dataFile(QStringLiteral("camt054-v02-fi-handmade.xml"));
    // Cut after the first entries: what was read before the break must not come through.
    QTest::newRow("broken off") << sample.left(sample.indexOf("<NtryRef>3</NtryRef>"))
                                << "Tiedostoa ei voi lukea: se ei ole kelvollinen XML-tiedosto "
                                   "(virhe rivillä ";
    QTest::newRow("not XML") << QByteArray("%PDF-1.4\n%âãÏÓ\n")
                             << "Tiedostoa ei voi lukea: se ei ole kelvollinen XML-tiedosto "
                                "(virhe rivillä 1, sarakkeessa 1).";
    QTest::newRow("empty") << QByteArray() << "Tiedosto on tyhjä: siinä ei ole maksuaineistoa.";
    QTest::newRow("another ISO message")
        << QByteArray("<?xml version=\"1.0\"?><Document "
                      "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                      "<BkToCstmrStmt><GrpHdr><MsgId>S</MsgId></GrpHdr></BkToCstmrStmt>"
                      "</Document>")
        << "Tiedosto on ISO 20022 -sanoma camt.053.001.02 eikä camt.054-maksuaineisto.";
    // The reader names the version it found and lists the two it can read: 001.02 and 001.08.
    QTest::newRow("another version") << camt("04", credit("1.00", "A", "1009"))
                                     << "Tiedosto on camt.054-maksuaineiston versio 001.04, jota "
                                        "ohjelma ei osaa lukea (luettavat versiot 001.02 ja "
                                        "001.08).";
    QTest::newRow("other XML") << QByteArray("<Finvoice Version=\"3.0\"/>")
                               << "Tiedosto ei ole camt.054-maksuaineisto.";
    QTest::newRow("no namespace") << QByteArray("<Document><BkToCstmrDbtCdtNtfctn/></Document>")
                                  << "Tiedosto ei ole camt.054-maksuaineisto.";
    // The second entry is bad while the first is fine, yet the whole statement is refused with no
    // transactions. The message counts entries from 1.
    QTest::newRow("decimal comma")
        << camt("02", credit("1.00", "A", "1009") + credit("12,50", "B", "1009"))
        << "Maksuaineiston kirjauksessa 2 on virheellinen summa \"12,50\".";
    // A third decimal that is not zero is refused, while the trailing zeros of "125.50000" above
    // are accepted.
    QTest::newRow("fraction of a cent") << camt("02", credit("12.505", "A", "1009"))
                                        << "Maksuaineiston kirjauksessa 1 on virheellinen summa "
                                           "\"12.505\".";
    // An entry with no Amt element is reported as an empty amount, shown as "".
    QTest::newRow("no amount") << camt("02",
                                       QStringLiteral("<Ntry><CdtDbtInd>CRDT</CdtDbtInd></Ntry>"))
                               << "Maksuaineiston kirjauksessa 1 on virheellinen summa \"\".";
    QTest::newRow("neither credit nor debit")
        << camt("02", QStringLiteral("<Ntry><Amt Ccy=\"EUR\">1.00</Amt>"
                                     "<CdtDbtInd>CRED</CdtDbtInd></Ntry>"))
        << "Maksuaineiston kirjauksessa 1 on tuntematon pano- tai ottotieto \"CRED\".";
    QTest::newRow("bad date")
        << camt("02", QStringLiteral("<Ntry><Amt Ccy=\"EUR\">1.00</Amt><CdtDbtInd>CRDT"
                                     "</CdtDbtInd><BookgDt><Dt>2026-02-30</Dt></BookgDt></Ntry>"))
        << "Maksuaineiston kirjauksessa 1 on virheellinen päivämäärä \"2026-02-30\".";
}

void TestCamt054::refusesWhatIsNotANotification()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, refusal);
    const CamtStatement statement = readCamt054(xml);
    // QVERIFY2 prints the actual refusal on failure, since a prefix mismatch alone does not show
    // what came back.
    QVERIFY2(statement.refusal.startsWith(refusal), qPrintable(statement.refusal));
    QVERIFY(!statement.ok());
    // The version stays 0 on every refusal, even when the namespace was read, as in the "another
    // version" row.
    QCOMPARE(statement.version, 0);
    QVERIFY(statement.transactions.isEmpty());
}

void TestCamt054::normalizedReferences_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("as printed") << "2026 00111"
                                << "202600111";
    // Finnish references lose their leading zeros. A reference of only zeros keeps a single "0"
    // rather than becoming empty.
    QTest::newRow("zero-padded to 20") << "00000000000000001009"
                                       << "1009";
    QTest::newRow("all zeros") << "0000"
                               << "0";
    QTest::newRow("RF lower case") << "rf89 2026 0024"
                                   << "RF8920260024";
    // After "RF" and the check digits, zeros in the body are kept, so "RF02 0000 0001 0093" keeps
    // all its digits.
    QTest::newRow("RF keeps its zeros") << "RF02 0000 0001 0093"
                                        << "RF02000000010093";
    QTest::newRow("tab and no-break space") << QStringLiteral("1009\t\u00a0") << "1009";
    // Text that is neither kind of reference only loses its blanks. The zero in "01" stays because
    // it does not lead the string.
    QTest::newRow("other text kept") << "ISR ref 01"
                                     << "ISRref01";
}

void TestCamt054::normalizedReferences()
{
    QFETCH(QString, reference);
    QFETCH(QString, normalized);
    QCOMPARE(normalizedReference(reference), normalized);
}

void TestCamt054::missingFile()
{
    // The path is quoted in the refusal, so the message shows which file could not be opened.
    const CamtStatement statement = readCamt054File(QStringLiteral("/nonexistent/tiliote.xml"));
    QCOMPARE(statement.refusal,
             QStringLiteral("Tiedostoa \"/nonexistent/tiliote.xml\" ei voi avata luettavaksi."));
    QVERIFY(statement.transactions.isEmpty());
}

QTEST_GUILESS_MAIN(TestCamt054)
#include "test_camt054.moc"
