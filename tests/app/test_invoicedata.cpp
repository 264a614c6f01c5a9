// The invoice on the page, on paper and in the mail is always one stored invoice, and input
// being written is never dropped or stored twice without the user's word.
#include "fixture.h"

#include "../mail/smtptestserver.h"
#include "app/tformmain.h"
#include "billing/einvoiceaddress.h"
#include "billing/laskustore.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "mail/tformemail.h"
#include "support/modalscript.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

// The question every discard path asks before dropping unsaved input. Peruuta keeps the input;
// Hylkää drops it and the command goes on.
const QString discardQuestion =
    QStringLiteral("Laskua ei ole tallennettu.\rHylätäänkö tallentamaton lasku?");
// Expected on saving an invoice whose total is zero; totalsFollowTheRows then finds the stored
// barcode field empty.
const QString noBarcodeForZero = QStringLiteral(
    "Virtuaaliviivakoodia ei voi muodostaa: laskun summa on 0,00.\rLasku tallennetaan ilman "
    "viivakoodia.");

// Each menu command that produces a document of the current invoice, given as menu and item text.
// All are disabled while an invoice is being written and enabled again in the view state.
const QList<std::pair<QString, QString>> documentItems{
    {"Lasku", "Esikatsele"},
    {"Lasku", "Tulosta"},
    {"Lasku", "Tulosta (pdf)"},
    {"Lasku", "Tulosta Finvoice (xml)"},
    {"Lasku", "Lähetä sähköpostilla"},
    {"Lähete", "Esikatsele"},
    {"Lähete", "Tulosta"},
    {"Lähete", "Tulosta (pdf)"},
};

// Extracts the text of a PDF by running pdftotext with - as the output, so the text arrives on
// standard output. simplified() folds line breaks and repeated spaces, so contains checks don't
// depend on layout. If pdftotext can't run, the result is empty and those checks fail.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

class TestInvoiceData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void documentsWaitWhileWriting();
    void finvoiceBesideThePdf();
    void totalsFollowTheRows_data();
    void totalsFollowTheRows();
    void commandsEndTheEditFirst_data();
    void commandsEndTheEditFirst();
    void discardingGoesOnWithTheCommand();
    void closingAsksFirst();
    void editNeedsAStoredInvoice();
    void mailCarriesThePdfJustMade();
    void mailFromAnEmptyPeriod();

private:
    InvoiceEditor &editor() { return m_window->editor(); }
    InvoicePage &page() { return m_window->invoicePage(); }
    Workspace &ws() { return m_window->workspace(); }
    void start();
    /** F2 and a typed customer name: an invoice being written, with changes. */
    void writeNewInvoice();

    // Holds the certificate files and the SMTP spool for the whole run.
    QTemporaryDir m_dir;
    TestCertificate m_certificate;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestInvoiceData::initTestCase()
{
    QString error;
    m_certificate = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("server"),
                                              QStringLiteral("IP:127.0.0.1,DNS:localhost"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Points the default CA file of OpenSSL in this process at that certificate, so the mail
    // client's TLS check can accept the local server.
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_certificate.certificateFile));
}

void TestInvoiceData::init()
{
    // Each test gets fresh data. Tests that need a setup other than start's build their own window
    // on it.
    m_desktop = std::make_unique<Desktop>();
}

void TestInvoiceData::cleanup()
{
    // The window is released before the desktop whose folders it was opened on.
    m_window.reset();
    m_desktop.reset();
}

void TestInvoiceData::start()
{
    // Alku Oy: invoice 18001 in both periods, to different customers; 2024 is current.
    m_desktop->addCompany(alkuOy());
    m_desktop->addInvoices(alkuOy(), QStringLiteral("2023"), 1);
    m_desktop->addInvoices(alkuOy(), QStringLiteral("2024"), 1);
    // Renames the 2023 customer, so a view of the wrong period shows up as Vuoden 2023 asiakas.
    m_desktop->execute(m_desktop->companyFile(1, QStringLiteral("2023.db")),
                       QStringLiteral("update Lasku set LaskuNimiA = 'Vuoden 2023 asiakas'"));
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // startWindow returns an empty message when the window starts without trouble.
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Asiakas 1"));
    QVERIFY(editor().showsStoredLasku());
}

void TestInvoiceData::writeNewInvoice()
{
    ModalScript script;
    // Nothing is scripted, so F2 here must open the new invoice without a question.
    page().buttonUusiLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bUusiLasku);
    editor().setHeaderValue(0, 0, QStringLiteral("Uusi asiakas"));
}

void TestInvoiceData::documentsWaitWhileWriting()
{
    start();
    writeNewInvoice();
    // While an invoice is being written, each document command and both print buttons are off.
    for (const auto &[menu, item] : documentItems)
        QVERIFY2(!m_window->menuAction(menu, item)->isEnabled(), qPrintable(menu + '/' + item));
    QVERIFY(!page().buttonTulostaLasku->isEnabled());
    QVERIFY(!page().buttonTulostaLahete->isEnabled());
    {
        // A disabled item does nothing: no PDF of another invoice under the new number.
        ModalScript script;
        m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Tulosta (pdf)"))->trigger();
        QVERIFY2(script.ok(), script.report());
        // The new invoice would be numbered 18002, so no 18002.pdf may appear.
        QVERIFY(!QFileInfo::exists(ws().companyPdfFolder + QStringLiteral("18002.pdf")));
    }

    // Cancel returns to the view state of stored invoice 18001.
    page().buttonCancel->click();
    for (const auto &[menu, item] : documentItems)
        QVERIFY(m_window->menuAction(menu, item)->isEnabled());
    // In the view state the document is the stored invoice, whole: its number, customer, rows.
    ModalScript script;
    // Peruuta declines opening the output folder after the PDF is written.
    script.expectMessage(QStringLiteral("Vahvista"),
                         QStringLiteral("Valmis!\rAvataanko tulostuskansio?"),
                         QStringLiteral("Peruuta"));
    m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Tulosta (pdf)"))->trigger();
    QVERIFY2(script.ok(), script.report());
    const QString text = pdfText(ws().companyPdfFolder + QStringLiteral("18001.pdf"));
    // The PDF text must carry the stored number, the customer, the product row and the 24,80
    // total.
    QVERIFY2(text.contains(QStringLiteral("18001")) && text.contains(QStringLiteral("Asiakas 1")) &&
                 text.contains(QStringLiteral("Tuote")) && text.contains(QStringLiteral("24,80")),
             qPrintable(text));
}

void TestInvoiceData::finvoiceBesideThePdf()
{
    start();
    // The customer of the invoice shown has an e-invoice address; the company has none.
    EInvoiceAddressStore(ws().yritysFDConnection)
        .save(1, {QStringLiteral("0037765432120A"), QStringLiteral("E204503")});
    {
        ModalScript script;
        script.expectMessage(QStringLiteral("Vahvista"),
                             QStringLiteral("Valmis!\rAvataanko tulostuskansio?"),
                             QStringLiteral("Peruuta"));
        m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Tulosta (pdf)"))->trigger();
        QVERIFY2(script.ok(), script.report());
    }
    // The xml command writes beside the PDF and reports which of the company's routing data is
    // missing.
    ModalScript script;
    script.expectMessage(
        QStringLiteral("Tiedoksi"),
        QStringLiteral("Finvoice-tiedosto \"18001.xml\" on tallennettu kansioon \"%1\".\r\r"
                       "Tiedostossa ei ole reititystietoja, koska nämä tiedot puuttuvat:\r"
                       "- yrityksen oma verkkolaskuosoite ja välittäjätunnus\r"
                       "Verkkolaskupalvelu ei voi välittää tiedostoa ilman niitä.")
            .arg(QDir::toNativeSeparators(ws().companyPdfFolder)),
        QStringLiteral("OK"));
    m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Tulosta Finvoice (xml)"))
        ->trigger();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(QFileInfo::exists(ws().companyPdfFolder + QStringLiteral("18001.pdf")));
    QFile file(ws().companyPdfFolder + QStringLiteral("18001.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QVERIFY(xml.contains("<BuyerOrganisationName>Asiakas 1</BuyerOrganisationName>"));
    QVERIFY(xml.contains("<ArticleName>Tuote</ArticleName>"));
    // With no company e-invoice address, no transmission block is written.
    QVERIFY(!xml.contains("<MessageTransmissionDetails>"));
}

void TestInvoiceData::totalsFollowTheRows_data()
{
    // Two ways of leaving nothing to charge: erasing the only row's quantity, or deleting that
    // row.
    QTest::addColumn<bool>("deleteRow");
    QTest::newRow("quantity erased") << false;
    QTest::newRow("only row deleted") << true;
}

void TestInvoiceData::totalsFollowTheRows()
{
    QFETCH(bool, deleteRow);
    start();
    page().buttonMuokkaaLaskua->click();
    QVERIFY(!editor().bLocked);
    ModalScript script;
    if (deleteRow) {
        // The first row is current, so the question names row 1.
        page().sgLasku->setCurrentCell(0, 2);
        script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poista laskurivi: 1 (?)"),
                             QStringLiteral("Poista"));
        runMenu(*m_window, QStringLiteral("Lasku"), QStringLiteral("Poista laskurivi"));
    } else {
        page().sgLasku->item(0, 3)->setText(QString());
    }
    // Never an old sum: nothing to pay, so no barcode either.
    script.expectMessage(QStringLiteral("Tiedoksi"), noBarcodeForZero, QStringLiteral("OK"));
    // Saving recomputes the totals from the rows. All three amounts are stored as 0,00, the
    // barcode field is empty, and the total cell shows 0,00.
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);

    const Lasku stored = LaskuStore(ws().laskuFDConnection).load(1);
    QCOMPARE((QStringList{stored.Vero, stored.Veroton, stored.Verollinen}),
             (QStringList{"0,00", "0,00", "0,00"}));
    QCOMPARE(stored.Viivakoodi, QString());
    QCOMPARE(page().sgSumma->item(0, 3)->text(), QStringLiteral("0,00"));
}

void TestInvoiceData::commandsEndTheEditFirst_data()
{
    // Each period and company command that would replace what the page shows.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::newRow("period choice") << "Laskutuskausi"
                                   << "Näytä/Valitse";
    QTest::newRow("new period") << "Laskutuskausi"
                                << " Lisää uusi";
    QTest::newRow("period deletion") << "Laskutuskausi"
                                     << "Poista kausi";
    QTest::newRow("company choice") << "Laskuttava yritys"
                                    << "Valitse";
    QTest::newRow("new company") << "Laskuttava yritys"
                                 << "Lisää uusi";
    QTest::newRow("company deletion") << "Laskuttava yritys"
                                      << "Poista";
}

void TestInvoiceData::commandsEndTheEditFirst()
{
    // "Peruuta": the command stops before anything else and the new invoice stays as typed.
    QFETCH(QString, menu);
    QFETCH(QString, item);
    start();
    writeNewInvoice();
    ModalScript script;
    script.expectMessage(QStringLiteral("Vahvista"), discardQuestion, QStringLiteral("Peruuta"));
    runMenu(*m_window, menu, item);
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bUusiLasku);
    QVERIFY(!editor().bLocked);
    // After Peruuta, the new invoice keeps its typed name and number 18002, and the open period is
    // still 2024.
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Uusi asiakas"));
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    QCOMPARE(ws().kausiFDQuery.text(QStringLiteral("Kausi")), QStringLiteral("2024"));
}

void TestInvoiceData::discardingGoesOnWithTheCommand()
{
    // "Hylkää": the edit is dropped and the chosen period's invoice shown in the view state, so
    // F3 can't store it again under its own number.
    start();
    writeNewInvoice();
    ModalScript script;
    script.expectMessage(QStringLiteral("Vahvista"), discardQuestion, QStringLiteral("Hylkää"));
    // After Hylkää, the pick dialog is answered with Alku Oy and its 2023 period.
    expectPick(script, QStringLiteral("Alku Oy"), QStringLiteral("2023"));
    runMenu(*m_window, QStringLiteral("Laskutuskausi"), QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);
    QVERIFY(!editor().bUusiLasku);
    QVERIFY(!page().buttonTalletaLasku->isEnabled());
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Vuoden 2023 asiakas"));
    // The 2023 period holds one invoice, shown locked, with Save off.
    QCOMPARE(ws().laskuFDQuery.recordCount(), 1);
}

void TestInvoiceData::closingAsksFirst()
{
    start();
    // The window is shown so that the close command acts on a visible window.
    m_window->show();
    writeNewInvoice();
    {
        ModalScript script;
        script.expectMessage(QStringLiteral("Vahvista"), discardQuestion,
                             QStringLiteral("Peruuta"));
        runMenu(*m_window, QStringLiteral("Tiedosto"), QStringLiteral("Sulje ohjelma"));
        QVERIFY2(script.ok(), script.report());
    }
    // Peruuta keeps the window open with the typed input intact.
    QVERIFY(m_window->isVisible());
    QCOMPARE(editor().headerValue(0, 0), QStringLiteral("Uusi asiakas"));

    // Without changes nothing is asked.
    page().buttonCancel->click();
    ModalScript script;
    // close() returns true only when the close is accepted.
    QVERIFY(m_window->close());
    QVERIFY2(script.ok(), script.report());
}

void TestInvoiceData::editNeedsAStoredInvoice()
{
    // A period without invoices: F4 has nothing to edit, and nothing can be "saved" into
    // identifier 0 without a word.
    m_desktop->addCompany(alkuOy());
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
    QVERIFY(editor().bLocked);
    QVERIFY(!page().buttonMuokkaaLaskua->isEnabled());
    // F4 triggered directly still leaves the editor locked.
    m_window->functionKeyAction(Qt::Key_F4)->trigger();
    QVERIFY(editor().bLocked);

    // Deleting the only invoice while it is edited ends the edit too: F3 has nothing to
    // write back to.
    m_window.reset();
    // A fresh desktop is needed, since start adds Alku Oy and its invoices again.
    m_desktop = std::make_unique<Desktop>();
    start();
    page().buttonMuokkaaLaskua->click();
    editor().setHeaderValue(0, 0, QStringLiteral("Muutettu"));
    ModalScript script;
    script.expectPassword(QStringLiteral("salasana"));
    script.expect(QStringLiteral("invoice list"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Valitse")); });
    script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poista lasku numero: 18001"),
                         QStringLiteral("Poista"));
    runMenu(*m_window, QStringLiteral("Lasku"), QStringLiteral("Poista lasku"));
    QVERIFY2(script.ok(), script.report());
    QVERIFY(editor().bLocked);
    QVERIFY(!page().buttonTalletaLasku->isEnabled());
    QVERIFY(!page().buttonMuokkaaLaskua->isEnabled());
    // With the only invoice gone, no invoice key is loaded.
    QCOMPARE(ws().loadedLaskuID, 0);
}

void TestInvoiceData::mailCarriesThePdfJustMade()
{
    start();
    // The 2023 invoice 18001 lies in the company's PDF folder, which every period shares.
    QVERIFY(QDir().mkpath(ws().companyPdfFolder));
    // Puts plain text bytes under the name the new PDF will take.
    QFile old(ws().companyPdfFolder + QStringLiteral("18001.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("vuoden 2023 lasku");
    old.close();

    const QString user = QStringLiteral("laskutus@example.test");
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool")), SmtpTestServer::Mode::StartTls,
                          m_certificate, user, QStringLiteral("salainen-1"));
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    Settings &settings = ws().settings;
    settings.mailType = 1;
    settings.emailHost = QStringLiteral("127.0.0.1");
    settings.emailPort = server.port();
    settings.emailAddress = user;
    settings.emailPassword = QStringLiteral("salainen-1");
    ws().laskuFDConnection.execute(
        QStringLiteral("update Lasku set LaskuSähköposti = 'asiakas@example.test'"));
    // The company's address matches the user the test server was started with.
    ws().mainFDConnection.execute(QStringLiteral("update Yritys set Sähköposti = :user"),
                                  {{QStringLiteral("user"), user}});
    // Re-reads the company row so the window sees the new address.
    ws().mainFDQuery.refresh();

    ModalScript script;
    // Peruuta at the replace question keeps the old file, yet the mail still goes out after the
    // preview.
    script.expectMessage(
        QStringLiteral("Vahvista"),
        QStringLiteral("Laskun 18001 PDF-tiedosto \"18001.pdf\" on jo olemassa.\rKorvataanko se?"),
        QStringLiteral("Peruuta"));
    script.expect(QStringLiteral("preview"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Lähetä")); });
    expectMailSending(script);
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                         QStringLiteral("OK"));
    runMenu(*m_window, QStringLiteral("Lasku"), QStringLiteral("Lähetä sähköpostilla"));
    QVERIFY2(script.ok(), script.report());

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    // The second part of the single message is the attachment.
    const QJsonObject pdf =
        messages.first().value(QStringLiteral("parts")).toArray().at(1).toObject();
    QCOMPARE(pdf.value(QStringLiteral("filename")).toString(), QStringLiteral("18001.pdf"));
    const QByteArray attached =
        QByteArray::fromBase64(pdf.value(QStringLiteral("payload")).toString().toLatin1());
    // The attachment is a freshly made PDF, while the file on disk keeps its old bytes.
    QVERIFY(attached.startsWith("%PDF"));
    QFile kept(ws().companyPdfFolder + QStringLiteral("18001.pdf"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("vuoden 2023 lasku"));
}

void TestInvoiceData::mailFromAnEmptyPeriod()
{
    m_desktop->addCompany(alkuOy());
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
    QAction *mail =
        m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Lähetä sähköpostilla"));
    QVERIFY(!mail->isEnabled());
    // Even reached some other way, the command writes no blank PDF.
    ModalScript script;
    script.expectMessage(QStringLiteral("Tiedoksi"),
                         QStringLiteral("Tulostettavaa laskua ei ole: tallenna lasku tai valitse "
                                        "tallennettu lasku ensin."),
                         QStringLiteral("OK"));
    // Emitting triggered directly reaches the connected command even though the action is
    // disabled, where QAction::trigger would do nothing.
    QMetaObject::invokeMethod(mail, [mail] { emit mail->triggered(); });
    QCoreApplication::processEvents();
    QVERIFY2(script.ok(), script.report());
    // No PDF is written.
    QVERIFY(!QFileInfo::exists(ws().companyPdfFolder + QStringLiteral("lasku.pdf")));
}

QTEST_MAIN(TestInvoiceData)
#include "test_invoicedata.moc"
