// What makes an invoice payable as the banks expect: the company's invoice options, references
// that pass their checks, and due dates on banking days.
#include "fixture.h"

#include "app/tformmain.h"
#include "billing/laskustore.h"
#include "companies/tformyritys.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// QtTest runs each private slot as a test and cleanup() after every one, so each test builds its
// own Desktop and window through start().
class TestPaymentDetails : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void optionsKeptPerCompany();
    void rfReferenceAndVersion5Barcode();
    void firstNumberGivesAReferenceOfFourDigits_data();
    void firstNumberGivesAReferenceOfFourDigits();
    void referenceTypedOverIsChecked();
    void dueDateOnABankingDay_data();
    void dueDateOnABankingDay();

private:
    /** Alku Oy with a customer and a product, its settings file holding `setup`. */
    void start(const QByteArray &setup, int invoices = 1);
    InvoiceEditor &editor() { return m_window->editor(); }
    InvoicePage &page() { return m_window->invoicePage(); }

    // m_desktop owns the company folders and files, and m_window is the main window opened on
    // their folders.
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestPaymentDetails::cleanup()
{
    // The window is reset before the Desktop, the reverse of start(), so it never outlives the
    // folders it was opened on.
    m_window.reset();
    m_desktop.reset();
}

void TestPaymentDetails::start(const QByteArray &setup, int invoices)
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2026")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    // With invoices at 0 the period starts empty, which the first-number test needs so that a new
    // invoice asks for its number.
    if (invoices > 0)
        m_desktop->addInvoices(company, QStringLiteral("2026"), invoices);
    QFile file(m_desktop->companyFile(1, QStringLiteral("setup.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins with the [SETUP] section and a VKORKO line, then `setup`, whose lines end in
    // "\r\n" like these.
    file.write("[SETUP]\r\nVKORKO=9,5\r\n" + setup);
    file.close();
    // The window is created only after setup.ini is written, so its start-up reads the options
    // this test chose.
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // startWindow returns an empty array when start-up went through, and otherwise a failure text
    // that QVERIFY2 shows.
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
}

void TestPaymentDetails::optionsKeptPerCompany()
{
    // With no extra setup lines, the options must equal a default-constructed InvoiceOptions.
    start({});
    QCOMPARE(m_window->workspace().settings.invoiceOptions, InvoiceOptions());
    ModalScript script;
    // The dialog must open showing the defaults: Finnish reference type, no banking-day rule and
    // not VAT registered. Otherwise the script records the failure and presses cancel, so nothing
    // is saved.
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (!form || form->comboViitetyyppi->currentText() != QStringLiteral("suomalainen") ||
            form->cbPankkipaiva->isChecked() || form->cbAlvRekisteri->isChecked()) {
            script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("Peruuta"));
        }
        // Index 1 of the reference type is what later reads back as rfReference and VIITETYYPPI=1.
        form->comboViitetyyppi->setCurrentIndex(1);
        form->cbPankkipaiva->setChecked(true);
        return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
    });
    runMenu(*m_window, QStringLiteral("Laskuttava yritys"), QStringLiteral("Muokkaa"));
    QVERIFY2(script.ok(), script.report());

    const InvoiceOptions options = m_window->workspace().settings.invoiceOptions;
    QVERIFY(options.rfReference);
    QVERIFY(options.dueOnBankingDay);
    QVERIFY(!options.vatRegistered);
    // Saving must write both changed keys and keep ALVREK at 0. It must also keep the VKORKO line
    // that start() wrote, which the dialog never shows.
    const QString file = m_desktop->companySettings(1);
    QVERIFY2(file.contains(QStringLiteral("VIITETYYPPI=1")) &&
                 file.contains(QStringLiteral("PANKKIPAIVA=1")) &&
                 file.contains(QStringLiteral("ALVREK=0")) &&
                 file.contains(QStringLiteral("VKORKO=9,5")),
             qPrintable(file));
}

void TestPaymentDetails::rfReferenceAndVersion5Barcode()
{
    start("VIITETYYPPI=1\r\n");
    ModalScript script;
    // The script has no expectations, so a new invoice with one invoice already stored must open
    // without any dialog.
    page().buttonUusiLasku->click();
    QVERIFY2(script.ok(), script.report());
    // 18002 and its check digit 7, as the body of the creditor reference.
    QCOMPARE(editor().headerValue(1, 1), QStringLiteral("18002"));
    // The Finnish check digit of 18002 uses weights 7, 3 and 1 from the right: 2·7 + 0·3 + 0·1 +
    // 8·7 + 1·3 = 73, rounded up to 80, gives 7.
    QCOMPARE(editor().headerValue(1, 2), QStringLiteral("RF42180027"));

    editor().setBillingBlock({QStringLiteral("Asiakas Oy")});
    // Row 0 of the line grid takes the text in column 2, the quantity in 3, the unit price in 5
    // and VAT percent in 6. Here 2 × 10,00 = 20,00, and 20,00 × 1,255 = 25,10, the total checked
    // below.
    page().sgLasku->item(0, 2)->setText(QStringLiteral("Työ"));
    page().sgLasku->item(0, 3)->setText(QStringLiteral("2"));
    page().sgLasku->item(0, 5)->setText(QStringLiteral("10,00"));
    page().sgLasku->item(0, 6)->setText(QStringLiteral("25,5"));
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    // A successful save locks the editor.
    QVERIFY(editor().bLocked);

    // Record 2 is the new invoice, the one after the invoice start() added.
    const Lasku stored = LaskuStore(m_window->workspace().laskuFDConnection).load(2);
    QCOMPARE(stored.Viitenumero, QStringLiteral("RF42180027"));
    QCOMPARE(stored.Verollinen, QStringLiteral("25,10"));
    // Version 5: the RF check digits and the body in 21 digits.
    QCOMPARE(stored.Viivakoodi.left(48), QStringLiteral("5") + QStringLiteral("2112345600000785") +
                                             QStringLiteral("00002510") + QStringLiteral("42") +
                                             QStringLiteral("000000000000000180027"));
    // The amount field 00002510 above is 25,10 in cents padded to eight digits. For the last six
    // characters only the total length of 54 is checked.
    QCOMPARE(stored.Viivakoodi.size(), 54);
}

void TestPaymentDetails::firstNumberGivesAReferenceOfFourDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The row for 99 is rejected and the row for 100 accepted. With its check digit, a three-digit
    // number gives the four-digit reference that the message asks for.
    QTest::newRow("99") << "99" << false;
    QTest::newRow("100") << "100" << true;
}

void TestPaymentDetails::firstNumberGivesAReferenceOfFourDigits()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // With no invoices stored, the new-invoice button first asks for the first invoice number.
    start({}, 0);
    ModalScript script;
    script.expectInput(QStringLiteral("Laskun numero (esim. 18001)"),
                       QStringLiteral("Anna ensimmäisen laskun numero:"), typed);
    if (accepted)
        script.expectMessage(QStringLiteral("Vahvista"),
                             QStringLiteral("Onko numero %1 oikein?").arg(typed),
                             QStringLiteral("Kyllä"));
    else
        script.expectMessage(QStringLiteral("Tiedoksi"),
                             QStringLiteral("Laskun numeron on oltava vähintään 100: "
                                            "viitenumerossa pitää olla pankkien vaatimat "
                                            "vähintään 4 numeroa."),
                             QStringLiteral("OK"));
    page().buttonUusiLasku->click();
    QVERIFY2(script.ok(), script.report());
    // bUusiLasku is set only when the number was accepted.
    QCOMPARE(editor().bUusiLasku, accepted);
    // For 100, the check digit is 10 − (0·7 + 0·3 + 1·1) = 9, so the reference is 1009.
    if (accepted)
        QCOMPARE(editor().headerValue(1, 2), QStringLiteral("1009"));
}

void TestPaymentDetails::referenceTypedOverIsChecked()
{
    start({});
    page().buttonMuokkaaLaskua->click();
    // The stored reference is left as it stands; one typed over must pass its check digit.
    editor().setHeaderValue(1, 2, QStringLiteral("180015"));
    ModalScript script;
    // For body 18001, the weighted sum is 1·7 + 0·3 + 0·1 + 8·7 + 1·3 = 66, so the check digit is
    // 4 and 180015 fails.
    script.expectPlain(QStringLiteral("Kenttä (Viitenumero): tarkiste ei täsmää!"));
    page().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    // The save is refused: the editor stays unlocked and keeps the typed reference so it can be
    // corrected.
    QVERIFY(!editor().bLocked);
    QCOMPARE(editor().headerValue(1, 2), QStringLiteral("180015"));
}

void TestPaymentDetails::dueDateOnABankingDay_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("invoiceDate");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("due");

    // Only rows with PANKKIPAIVA=1 may move a due date, and every row adds a term of 14 days to
    // the invoice date.
    const QByteArray on = "PANKKIPAIVA=1\r\n";
    // 11.12.2026 + 14 days is Friday 25.12.2026, which is kept as it is while the option is off.
    QTest::newRow("off: Christmas Day stays") << QByteArray() << "11.12.2026"
                                              << "14"
                                              << "25.12.2026";
    // With the option on, Christmas Day, the Saturday after it and the Sunday are skipped, giving
    // Monday 28.12.
    QTest::newRow("Christmas 2026 to Monday") << on << "11.12.2026"
                                              << "14"
                                              << "28.12.2026";
    // 20.3.2026 + 14 days is Good Friday 3.4.2026. Saturday, Easter Sunday and Easter Monday
    // follow, so the due date becomes Tuesday 7.4.
    QTest::newRow("Good Friday 2026 past Easter Monday") << on << "20.3.2026"
                                                         << "14"
                                                         << "7.4.2026";
    // 11.6.2027 + 14 days is Midsummer Eve, Friday 25.6.2027. Midsummer Day and Sunday follow, so
    // the due date becomes Monday 28.6.
    QTest::newRow("Midsummer Eve 2027") << on << "11.6.2027"
                                        << "14"
                                        << "28.6.2027";
    // 22.4.2027 + 14 days is Ascension Day, Thursday 6.5.2027, so the due date moves to Friday
    // 7.5.
    QTest::newRow("Ascension Day 2027") << on << "22.4.2027"
                                        << "14"
                                        << "7.5.2027";
    // 2.12.2026 + 14 days is Wednesday 16.12.2026, an ordinary banking day, so nothing moves.
    QTest::newRow("a Wednesday stays") << on << "2.12.2026"
                                       << "14"
                                       << "16.12.2026";
}

void TestPaymentDetails::dueDateOnABankingDay()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, invoiceDate);
    QFETCH(QString, term);
    QFETCH(QString, due);
    start(setup);
    page().buttonMuokkaaLaskua->click();
    // In vleTiedot column 1, row 0 holds the invoice date, row 3 the term in days and row 4 the
    // due date.
    QTableWidget *data = page().vleTiedot;
    data->item(0, 1)->setText(invoiceDate);
    data->item(3, 1)->setText(term);
    // Setting the texts alone is not relied on: the test emits a click on the date cell and
    // expects the due date in row 4 to be recomputed from it.
    emit data->cellClicked(0, 1);
    QCOMPARE(data->item(4, 1)->text(), due);
}

QTEST_MAIN(TestPaymentDetails)
#include "test_paymentdetails.moc"
