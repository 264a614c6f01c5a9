// "Maksumuistutus" and "Hyvityslasku" from the main window's menu, and the company's reminder
// terms in its dialog, through the modal seam.
#include "fixture.h"

#include "../output/pdftools.h"
#include "app/tformmain.h"
#include "billing/cents.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "billing/reminder.h"
#include "companies/tformyritys.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the main window's reminder and credit-note menu commands and the reminder terms in the
// company dialog, answering each modal dialog through a ModalScript that expects its title, its
// text and the button to press. Each test first calls start(), which builds a throwaway desktop
// holding one company, one period and one overdue invoice, then opens the main window on it.
// cleanup() destroys the window before the desktop after every test. Results are read back from
// the stored invoices, from the PDF and XML files written to the company's PDF folder, and from
// the enabled state of the menu actions.
const QString ready = u"Valmis!\rAvataanko tulostuskansio?"_s;
// The text must match the dialog exactly, with \r between its lines. It names 18001 and 18002
// because start() seeds a single invoice, so the credit note takes the next number.
const QString creditQuestion = u"Tehdäänkö laskusta 18001 hyvityslasku?\rHyvityslasku saa numeron "
                               u"18002, ja lasku 18001 merkitään hyvitetyksi."_s;

} // namespace

class TestRemindersAndCredits : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void menuFollowsTheInvoiceShown();
    void reminderFromTheMenu();
    void creditNoteCancelled();
    void creditNoteMadeAndPrinted();
    void creditNoteEditedSavesWithoutBarcodeMessage();
    void reminderTermsInTheCompanyDialog_data();
    void reminderTermsInTheCompanyDialog();

private:
    /** Alku Oy, period 2026, invoice 18001 of 24,80 € due 15.1.2020 shown. */
    void start();
    // Only valid after start(), because m_window is null until then.
    Workspace &ws() { return m_window->workspace(); }
    // Builds a new LaskuStore on the window's period connection for each call, so checks see what
    // was saved and not what the page happens to show.
    Lasku stored(qint64 laskuID) { return LaskuStore(ws().laskuFDConnection).load(laskuID); }
    QAction *reminderItem(const QString &item);

    // Held by pointer so that cleanup() can destroy them in a set order and the next test's
    // start() can build new ones.
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestRemindersAndCredits::cleanup()
{
    // The window goes first, because it was built over the desktop's folders and must not outlive
    // them.
    m_window.reset();
    m_desktop.reset();
}

void TestRemindersAndCredits::start()
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {u"2026"_s};
    company.customers = 1;
    company.products = 1;
    // This rate reappears in the reminder PDF as "Viivästyskorko 10,5 %".
    company.interest = u"10,5"_s;
    m_desktop->addCompany(company);
    // One invoice, so it gets laskuID 1 and number 18001, which the later checks rely on.
    m_desktop->addInvoices(company, u"2026"_s, 1);
    // Long overdue whatever day the tests run.
    Desktop::execute(m_desktop->companyFile(1, u"2026.db"_s),
                     u"update Lasku set Eräpäivä = '15.1.2020'"_s);
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // A failed check here returns only from start(). The calling test keeps running, but it is
    // already marked failed.
    const QByteArray failure = startWindow(*m_window);
    QVERIFY2(failure.isEmpty(), failure);
    QCOMPARE(ws().loadedLaskuID, qint64(1));
}

QAction *TestRemindersAndCredits::reminderItem(const QString &item)
{
    // "Maksumuistutus" is a submenu, so its own items are searched rather than the Lasku menu.
    QAction *menu = m_window->menuAction(u"Lasku"_s, u"Maksumuistutus"_s);
    if (!menu || !menu->menu())
        return nullptr;
    for (QAction *action : menu->menu()->actions())
        if (action->text().remove(u'&') == item)
            return action;
    return nullptr;
}

// Checks that the enabled state of both commands follows the shown invoice: an open stored invoice
// allows both, a paid one allows only crediting, and an unsaved new invoice allows neither.
void TestRemindersAndCredits::menuFollowsTheInvoiceShown()
{
    start();
    QAction *reminder = m_window->menuAction(u"Lasku"_s, u"Maksumuistutus"_s);
    QAction *credit = m_window->menuAction(u"Lasku"_s, u"Hyvityslasku"_s);
    QVERIFY(reminder && credit);
    QVERIFY(reminder->isEnabled());
    QVERIFY(credit->isEnabled());
    QVERIFY(reminderItem(u"Tulosta (pdf)"_s));
    QVERIFY(reminderItem(u"Lähetä sähköpostilla"_s));

    // Paid while shown (as the open-invoices list would mark it): the menu reads it again.
    PaymentStore(ws().laskuFDConnection).record(1, QDate(2026, 12, 16), 2480, manualArchiveId);
    // The parent of the credit action is the Lasku menu. Emitting its aboutToShow makes the window
    // recompute the enabled states as opening the menu would; without it the states would still
    // reflect the unpaid invoice.
    emit qobject_cast<QMenu *>(credit->parent())->aboutToShow();
    QVERIFY(!reminder->isEnabled());
    QVERIFY(credit->isEnabled());

    // A new invoice being written is no stored invoice.
    m_window->invoicePage().buttonUusiLasku->click();
    QVERIFY(!reminder->isEnabled());
    QVERIFY(!credit->isEnabled());
}

void TestRemindersAndCredits::reminderFromTheMenu()
{
    start();
    ModalScript script;
    // Pressing Peruuta only declines opening the folder; the PDF has already been written by then.
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    reminderItem(u"Tulosta (pdf)"_s)->trigger();
    QVERIFY2(script.ok(), script.report());
    // The reminder file is named after the invoice number with "-muistutus" appended.
    const QString pdf = ws().companyPdfFolder + u"18001-muistutus.pdf"_s;
    const QString text = pdfPageTexts(pdf).join(u' ').simplified();
    QVERIFY2(text.contains(u"MAKSUMUISTUTUS"_s) && text.contains(u"Viivästyskorko 10,5 %"_s),
             qPrintable(text));
    // Printing stamps the invoice with today's date as its last reminder.
    QCOMPARE(lastReminderDate(ws().laskuFDConnection, 1), QDate::currentDate());
}

void TestRemindersAndCredits::creditNoteCancelled()
{
    start();
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, creditQuestion, u"Peruuta"_s);
    runMenu(*m_window, u"Lasku"_s, u"Hyvityslasku"_s);
    QVERIFY2(script.ok(), script.report());
    // Cancelling creates nothing, changes nothing on the original invoice and keeps the same
    // invoice on the page.
    QCOMPARE(LaskuStore(ws().laskuFDConnection).loadListHeaders().size(), 1);
    QCOMPARE(stored(1).Status, qint64(LaskuStatus::Open));
    QCOMPARE(ws().loadedLaskuID, qint64(1));
}

void TestRemindersAndCredits::creditNoteMadeAndPrinted()
{
    start();
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, creditQuestion, u"Tee hyvityslasku"_s);
    runMenu(*m_window, u"Lasku"_s, u"Hyvityslasku"_s);
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(stored(1).Status, qint64(LaskuStatus::Credited));
    // The credit note is stored as the second invoice in the period.
    const Lasku note = stored(2);
    QCOMPARE(note.Laskunumero, u"18002"_s);
    QCOMPARE(note.Viitenumero, u"180027"_s);
    // Both totals are the original's with the sign reversed: 24,80 including tax, of which 4,80 is
    // tax.
    QCOMPARE(note.Verollinen, u"-24,80"_s);
    QCOMPARE(note.Vero, u"-4,80"_s);
    // A negative total gets no payment barcode.
    QVERIFY(note.Viivakoodi.isEmpty());
    // The first row names the credited invoice and its date.
    QCOMPARE(note.rivit.first().Tuote, u"Hyvityslasku laskulle 18001 (1.12.2026)"_s);
    // The page shows the credit note, which can be credited no further, nor reminded.
    QCOMPARE(ws().loadedLaskuID, qint64(2));
    QVERIFY(!m_window->menuAction(u"Lasku"_s, u"Hyvityslasku"_s)->isEnabled());
    QVERIFY(!m_window->menuAction(u"Lasku"_s, u"Maksumuistutus"_s)->isEnabled());

    // Printed: its title says what it is, it names the original, and asks no payment.
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    runMenu(*m_window, u"Lasku"_s, u"Tulosta (pdf)"_s);
    QVERIFY2(script.ok(), script.report());
    const QString pdf = ws().companyPdfFolder + u"18002.pdf"_s;
    const QString text = pdfPageTexts(pdf).join(u' ').simplified();
    QVERIFY2(text.contains(u"HYVITYSLASKU"_s) &&
                 text.contains(u"Hyvityslasku laskulle 18001 (1.12.2026)"_s) &&
                 text.contains(u"-24,80"_s) && text.contains(u"-2"_s),
             qPrintable(text));
    // No barcode may be found on page 0 of the printed credit note.
    QCOMPARE(barcodesOnPage(pdf, 0, 300), QStringList());

    // Its e-invoice is a credit note for the original.
    script.expect(u"Finvoice saved"_s,
                  [](QDialog &dialog) { return pressButton(dialog, u"OK"_s); });
    runMenu(*m_window, u"Lasku"_s, u"Tulosta Finvoice (xml)"_s);
    QVERIFY2(script.ok(), script.report());
    QFile xml(ws().companyPdfFolder + u"18002.xml"_s);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QByteArray bytes = xml.readAll();
    QVERIFY2(bytes.contains("<InvoiceTypeCode>INV02</InvoiceTypeCode>") &&
                 bytes.contains("<OriginalInvoiceNumber>18001</OriginalInvoiceNumber>"),
             bytes);

    // The original is credited once only; its menu item is off, and the command says why.
    ws().laskuFDQuery.first();
    m_window->editor().loadLasku();
    QVERIFY(!m_window->menuAction(u"Lasku"_s, u"Hyvityslasku"_s)->isEnabled());
}

void TestRemindersAndCredits::creditNoteEditedSavesWithoutBarcodeMessage()
{
    start();
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, creditQuestion, u"Tee hyvityslasku"_s);
    runMenu(*m_window, u"Lasku"_s, u"Hyvityslasku"_s);
    // Saved again after an edit: a negative total has no barcode, and that is said nowhere.
    m_window->invoicePage().buttonMuokkaaLaskua->click();
    m_window->invoicePage().buttonTalletaLasku->click();
    QVERIFY2(script.ok(), script.report());
    // Exactly one dialog was shown, the credit confirmation, so the save step showed none.
    QCOMPARE(script.shown(), 1);
    // A successful save locks the editor again.
    QVERIFY(m_window->editor().bLocked);
    QCOMPARE(stored(2).Verollinen, u"-24,80"_s);
    QVERIFY(stored(2).Viivakoodi.isEmpty());
}

// Covers two accepted rows, including a zero fee. Three fee inputs fail to parse as an amount and
// share one message. A fee of 1000,00 parses but lies above 999,99, so it gets the range message.
// The days column gets its own two errors, one for text and one for 0, which is below 1.
void TestRemindersAndCredits::reminderTermsInTheCompanyDialog_data()
{
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("saved") << u"7,50"_s << u"21"_s << QString();
    QTest::newRow("no fee") << u"0"_s << u"10"_s << QString();
    QTest::newRow("fee not an amount")
        << u"viisi"_s << u"14"_s
        << u"Virhe: Muistutusmaksu ei ole rahamäärä (esim. 5,00)! Yritä uudestaan."_s;
    QTest::newRow("fee of three decimals")
        << u"5,005"_s << u"14"_s
        << u"Virhe: Muistutusmaksu ei ole rahamäärä (esim. 5,00)! Yritä uudestaan."_s;
    QTest::newRow("negative fee")
        << u"-1,00"_s << u"14"_s
        << u"Virhe: Muistutusmaksu ei ole rahamäärä (esim. 5,00)! Yritä uudestaan."_s;
    QTest::newRow("fee too large") << u"1000,00"_s << u"14"_s
                                   << u"Virhe: Muistutusmaksun on oltava 0,00–999,99 €. Yritä "
                                      u"uudestaan."_s;
    QTest::newRow("days not a number")
        << u"5,00"_s << u"kaksi"_s
        << u"Virhe: Muistutuksen maksuaika ei ole numero! Yritä uudestaan."_s;
    QTest::newRow("no days") << u"5,00"_s << u"0"_s
                             << u"Virhe: Muistutuksen maksuajan on oltava 1–365 päivää. Yritä "
                                u"uudestaan."_s;
}

void TestRemindersAndCredits::reminderTermsInTheCompanyDialog()
{
    QFETCH(QString, fee);
    QFETCH(QString, days);
    QFETCH(QString, message);
    start();
    // A company made before the terms gets the defaults.
    QCOMPARE(ws().settings.invoiceOptions.reminderFeeCents, qint64(500));
    QCOMPARE(ws().settings.invoiceOptions.reminderDueDays, 14);
    ModalScript script;
    // Runs while the company dialog is open. It cancels with a recorded failure if the defaults
    // are not prefilled; otherwise it types the row's values and saves.
    script.expect(u"company dialog"_s, [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (!form || form->editMuistutusmaksu->text() != u"5,00"_s ||
            form->editMuistutusaika->text() != u"14"_s) {
            script.fail(describe(dialog));
            return pressButton(dialog, u"Peruuta"_s);
        }
        form->editMuistutusmaksu->setText(fee);
        form->editMuistutusaika->setText(days);
        typeOwnIdentifiers(*form);
        // On a refused value, the "Tiedoksi" message expected below appears during this press and
        // is answered there, so the dialog is still open afterwards.
        pressButton(dialog, u"Talleta tietokantaan"_s);
        // A refused value keeps the dialog open with the input as typed.
        if (!message.isEmpty()) {
            if (form->editMuistutusmaksu->text() != fee)
                script.fail(u"input lost"_s);
            return pressButton(dialog, u"Peruuta"_s);
        }
        // After an accepted save the dialog has closed itself, so its own result is passed on.
        return dialog.result();
    });
    // Queued only for refused rows, after the dialog expectation, because the message appears from
    // inside that dialog.
    if (!message.isEmpty())
        script.expectMessage(u"Tiedoksi"_s, message, u"OK"_s);
    runMenu(*m_window, u"Laskuttava yritys"_s, u"Muokkaa"_s);
    QVERIFY2(script.ok(), script.report());

    const InvoiceOptions &options = ws().settings.invoiceOptions;
    const QString file = m_desktop->companySettings(1);
    if (message.isEmpty()) {
        // For example, "7,50" parses to 750 and "0" to 0. value_or(-1) guarantees that a parse
        // failure can never compare equal.
        QCOMPARE(options.reminderFeeCents, parseCents(fee).value_or(-1));
        QCOMPARE(QString::number(options.reminderDueDays), days);
        // The settings text of company 1 must hold the new days, for example "MUISTUTUSAIKA=21".
        QVERIFY2(file.contains(u"MUISTUTUSAIKA="_s + days), qPrintable(file));
    } else {
        // A refused save keeps the 500-cent default in memory and writes no fee key to the
        // settings.
        QCOMPARE(options.reminderFeeCents, qint64(500));
        QVERIFY2(!file.contains(u"MUISTUTUSMAKSU"_s), qPrintable(file));
    }
}

QTEST_MAIN(TestRemindersAndCredits)
#include "test_remindersandcredits.moc"
