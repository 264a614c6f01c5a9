// "Tulosta Finvoice (xml)" through the modal seam: the file beside the invoice's PDF, the
// message that says whether it can be routed, the replace question and the refusals.
#include "billing/einvoiceaddress.h"
#include "output/finvoicecommand.h"
#include "output/outputcommands.h"
#include "outputfixture.h"
#include "settings/settingsfiles.h"
#include "storage/schema.h"
#include "support/modalscript.h"
#include "ui/command.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads as containing
// nothing and as not starting with an XML declaration.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** xmllint's verdict against the published schema: empty when the file validates. */
QString validate(const QString &file)
{
    // Runs xmllint against the schema path given at build time; if the tool cannot start or takes
    // longer than 30 seconds, a fixed message is returned, so the test fails instead of passing
    // silently.
    QProcess xmllint;
    xmllint.start(u"xmllint"_s,
                  {u"--noout"_s, u"--schema"_s, QStringLiteral(KVARTIX_FINVOICE_SCHEMA), file});
    if (!xmllint.waitForFinished(30000))
        return u"xmllint did not run"_s;
    // A non-zero exit returns xmllint's stderr, which the caller prints as the failure reason.
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

/** The output office with the company database open, as it always is beside an invoice. */
struct FinvoiceOffice
{
    // Creates the company database file in the company folder before any test stores routing
    // addresses, since the stores below write through that connection.
    FinvoiceOffice()
    {
        createYritysDatabase(office.ws.yritysFDConnection,
                             QDir(office.office.companyFolder()).filePath(u"alku.db"_s));
    }

    // Each test builds its ModalScript before calling this, so the dialogs the click raises meet
    // the expected messages and answers.
    void run()
    {
        runCommand([this] { command.laskuToFinvoiceClick(); });
    }
    QString savedText(const QString &name) const
    {
        // Native separators make the expected folder text match the message on every platform.
        return u"Finvoice-tiedosto \"%1\" on tallennettu kansioon \"%2\"."_s.arg(
            name, QDir::toNativeSeparators(office.ws.companyPdfFolder));
    }

    OutputOffice office;
    // Declared after office, so it is constructed after office and can take its workspace and
    // command set.
    FinvoiceCommand command{office.ws, *office.commands};
};

const EInvoiceAddress buyerAddress{u"0037765432120A"_s, u"E204503"_s};
const CompanyEInvoicing ownAddress{u"003712345671"_s, u"OKOYFIHH"_s};

} // namespace

class TestFinvoiceCommand : public QObject
{
    Q_OBJECT

private slots:
    void writtenBesideThePdf_data();
    void writtenBesideThePdf();
    void existingFileReplacedOnlyWhenAllowed_data();
    void existingFileReplacedOnlyWhenAllowed();
    void refusalWritesNothing();
    void noStoredInvoice();
};

void TestFinvoiceCommand::writtenBesideThePdf_data()
{
    QTest::addColumn<bool>("buyerKnown");
    QTest::addColumn<bool>("companyKnown");
    // Each row pairs the two stored addresses with the text expected after the saved-file line;
    // the routing block is written only when both are known.
    QTest::addColumn<QString>("note"); // after the saved text; empty when routed

    // %1 receives one or both missing-item lines, buyer first, so the "neither" row expects the
    // buyer line before the company line.
    const QString lacking =
        u"\r\rTiedostossa ei ole reititystietoja, koska nämä tiedot puuttuvat:%1\r"
        u"Verkkolaskupalvelu ei voi välittää tiedostoa ilman niitä."_s;
    const QString buyer = u"\r- asiakkaan verkkolaskuosoite ja välittäjätunnus"_s;
    const QString own = u"\r- yrityksen oma verkkolaskuosoite ja välittäjätunnus"_s;
    QTest::newRow("both known") << true << true << QString();
    QTest::newRow("no address for the buyer") << false << true << lacking.arg(buyer);
    QTest::newRow("no address of the company's own") << true << false << lacking.arg(own);
    QTest::newRow("neither") << false << false << lacking.arg(buyer + own);
}

void TestFinvoiceCommand::writtenBesideThePdf()
{
    QFETCH(bool, buyerKnown);
    QFETCH(bool, companyKnown);
    QFETCH(QString, note);
    FinvoiceOffice f;
    Workspace &ws = f.office.ws;
    if (buyerKnown)
        EInvoiceAddressStore(ws.yritysFDConnection)
            .save(f.office.invoice().AsiakasID, buyerAddress);
    // Another customer's address is never taken for this one.
    EInvoiceAddressStore(ws.yritysFDConnection).save(99, {u"003711111119"_s, u"X1"_s});
    if (companyKnown)
        saveCompanyEInvoicing(ws, 1, ownAddress);

    ModalScript script;
    // For "no address for the buyer", the expected text is the saved line followed by the lacking
    // block holding only the buyer line.
    script.expectMessage(u"Tiedoksi"_s, f.savedText(u"18001.xml"_s) + note, u"OK"_s);
    f.run();
    QVERIFY2(script.ok(), script.report());

    // The file takes its name from invoice number 18001 and lands in the same folder as the
    // invoice's PDF.
    const QString path = f.office.pdfPath(u"18001.xml"_s);
    const QString problems = validate(path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QByteArray bytes = fileBytes(path);
    // The routing header and the buyer's address appear exactly when the note is empty, that is,
    // only in the "both known" row.
    QCOMPARE(bytes.contains("<MessageTransmissionDetails>"), note.isEmpty());
    QCOMPARE(bytes.contains("<ToIdentifier>0037765432120A</ToIdentifier>"), note.isEmpty());
    // The invoice as stored: its total, its reference, its account without blanks, its rows.
    QVERIFY(bytes.contains("<InvoiceTotalVatIncludedAmount AmountCurrencyIdentifier=\"EUR\">"
                           "74,40</InvoiceTotalVatIncludedAmount>"));
    QVERIFY(bytes.contains("IdentificationSchemeName=\"SPY\">180013<"));
    QVERIFY(bytes.contains(">FI2112345600000785</EpiAccountID>"));
    // The fixture invoice has three rows, and each must become its own InvoiceRow element.
    QCOMPARE(bytes.count("<InvoiceRow>"), 3);
    // The buyer name is matched as raw bytes with one escaped byte, so this also checks the byte
    // encoding written to the file.
    QVERIFY(bytes.contains("<BuyerOrganisationName>Asiakasyhti\xf6 Oy</BuyerOrganisationName>"));
    QVERIFY(bytes.contains("<PaymentOverDueFinePercent>8</PaymentOverDueFinePercent>"));
}

void TestFinvoiceCommand::existingFileReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replace") << u"Korvaa"_s << true;
    QTest::newRow("keep the old file") << u"Peruuta"_s << false;
}

void TestFinvoiceCommand::existingFileReplacedOnlyWhenAllowed()
{
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    FinvoiceOffice f;
    // An unsafe number never leads out of the folder.
    f.office.setInvoiceField(u"Laskunumero"_s, u"../18001"_s);
    QVERIFY(QDir().mkpath(f.office.ws.companyPdfFolder));
    const QString path = f.office.pdfPath(u"___18001.xml"_s);
    QVERIFY(writeFile(path, "vanha"));

    ModalScript script;
    script.expectMessage(
        u"Vahvista"_s,
        u"Laskun ../18001 Finvoice-tiedosto \"___18001.xml\" on jo olemassa.\rKorvataanko se?"_s,
        answer);
    // Only a replace answer leads to writing; no addresses are stored here, so both missing lines
    // follow the saved text.
    if (replaced)
        script.expectMessage(u"Tiedoksi"_s,
                             f.savedText(u"___18001.xml"_s) +
                                 u"\r\rTiedostossa ei ole reititystietoja, koska nämä tiedot "
                                 u"puuttuvat:\r- asiakkaan verkkolaskuosoite ja välittäjätunnus"
                                 u"\r- yrityksen oma verkkolaskuosoite ja välittäjätunnus\r"
                                 u"Verkkolaskupalvelu ei voi välittää tiedostoa ilman niitä."_s,
                             u"OK"_s);
    f.run();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(fileBytes(path).startsWith("<?xml"), replaced);
    // Checks that nothing was written at the path the raw number would have given.
    QVERIFY(!QFileInfo::exists(f.office.ws.laskuPdfFolder + u"18001.xml"_s));
}

void TestFinvoiceCommand::refusalWritesNothing()
{
    FinvoiceOffice f;
    // The rows +1 × 10,00 and −1 × 10,00 cancel, and the third row is empty, so after
    // recalculation the total is 0,00 and the command must refuse.
    f.office.changeInvoice([](Lasku &lasku) {
        lasku.rivit = {{u"1"_s, u"A"_s, u"Työ"_s, u"1"_s, u"h"_s, u"10,00"_s, u"24"_s},
                       {u"2"_s, u"B"_s, u"Hyvitys"_s, u"-1"_s, u"h"_s, u"10,00"_s, u"24"_s},
                       {}};
        lasku.recalculate();
    });
    ModalScript script;
    script.expectMessage(u"Virhe"_s,
                         u"Laskusta 18001 ei voi tehdä Finvoice-verkkolaskua:\r"
                         u"Laskun summa on 0,00 €."_s,
                         u"OK"_s);
    f.run();
    QVERIFY2(script.ok(), script.report());
    // The refusal comes before any file is written.
    QVERIFY(!QFileInfo::exists(f.office.pdfPath(u"18001.xml"_s)));
}

void TestFinvoiceCommand::noStoredInvoice()
{
    FinvoiceOffice f;
    // With no loaded invoice ID there is nothing to print, so the command stops at the
    // informational message.
    f.office.ws.loadedLaskuID = 0;
    ModalScript script;
    script.expectMessage(u"Tiedoksi"_s,
                         u"Tulostettavaa laskua ei ole: tallenna lasku tai valitse "
                         u"tallennettu lasku ensin."_s,
                         u"OK"_s);
    f.run();
    QVERIFY2(script.ok(), script.report());
    // Not even the company PDF folder is created when there is no invoice.
    QVERIFY(!QFileInfo::exists(f.office.ws.companyPdfFolder));
}

QTEST_MAIN(TestFinvoiceCommand)
#include "test_finvoicecommand.moc"
