// The payment reminder: its PDF read back (text, bank barcode, QR code), its preview and
// print, its questions and refusals, and its record with the invoice, through the modal seam.
#include "billing/bankbarcode.h"
#include "billing/laskustore.h"
#include "billing/reminder.h"
#include "output/outputcommands.h"
#include "output/remindercommands.h"
#include "output/tformsetup.h"
#include "outputfixture.h"
#include "pdftools.h"
#include "storage/schema.h"
#include "support/modalscript.h"
#include "ui/command.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

namespace {

const QString ready = u"Valmis!\rAvataanko tulostuskansio?"_s;
const QString fileName = u"18001-muistutus.pdf"_s;
// The sample invoice: 496,00 €, due 29.3.2024, at 8 %. Reminded on 2.5.2024: 34 days, and
// 496,00 × 8 % × 34 / 365 = 3,6962 → 3,70; with the fee 5,00 due 504,70 by 16.5.2024.
const QDate reminderDay(2024, 5, 2);

/** The reminder commands over an OutputOffice, reminding on reminderDay. */
struct ReminderOffice
{
    ReminderOffice()
    {
        reminders.today = [] { return reminderDay; };
        // A reference that passes its check, as the payment QR code asks.
        office.setInvoiceField(u"Viitenumero"_s, u"180014"_s);
    }

    qint64 laskuID() const { return office.ws.loadedLaskuID; }
    QDate lastReminder() { return lastReminderDate(office.ws.laskuFDConnection, laskuID()); }

    OutputOffice office;
    ReminderCommands reminders{office.ws, *office.commands};
};

} // namespace

class TestReminderOutput : public QObject
{
    Q_OBJECT

private slots:
    void pdfReadBack_data();
    void pdfReadBack();
    void consumerFeeCapped();
    void refusedInvoices_data();
    void refusedInvoices();
    void notYetDue();
    void keptFileIsNoReminder();
    void previewWritesOnlyFromItsButton();
    void printRecordsOnlyWhenPrinted_data();
    void printRecordsOnlyWhenPrinted();
    void otherPeriodByName();
};

void TestReminderOutput::pdfReadBack_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Finnish") << false
                             << QStringList{u"MAKSUMUISTUTUS"_s,
                                            u"Viivästyskorko 8 % 30.3.2024–2.5.2024, 34 päivää"_s,
                                            u"Muistutusmaksu (€): 5,00"_s,
                                            u"Maksettava yhteensä (€): 504,70"_s,
                                            u"Laskun eräpäivä: 29.3.2024"_s,
                                            u"Eräpäivä: 16.5.2024"_s,
                                            u"18001"_s};
    QTest::newRow("English") << true
                             << QStringList{u"PAYMENT REMINDER"_s,
                                            u"Interest 8 % 30.3.2024–2.5.2024, 34 days"_s,
                                            u"Reminder fee (€): 5,00"_s, u"Total due (€): 504,70"_s,
                                            u"Due date: 16.5.2024"_s};
}

void TestReminderOutput::pdfReadBack()
{
    QFETCH(bool, english);
    QFETCH(QStringList, texts);
    ReminderOffice r;
    if (english)
        chooseLanguage(r.office, true);
    QVERIFY(!r.lastReminder().isValid());

    ModalScript script;
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    r.reminders.menuMuistutusClick(ReminderOutput::Pdf);
    QVERIFY2(script.ok(), script.report());

    const QString pdf = r.office.pdfPath(fileName);
    const QString text = pdfText(pdf);
    for (const QString &expected : std::as_const(texts))
        QVERIFY2(text.contains(expected), qPrintable(expected + u" not in: "_s + text));
    // The invoice's rows are no part of a reminder.
    QVERIFY(!text.contains(u"P-101"_s));

    const BankBarcode expected = makeViivakoodi(u"FI21 1234 5600 0007 85"_s, u"504,70"_s,
                                                u"180014"_s, std::optional(QDate(2024, 5, 16)));
    QVERIFY(expected.ok());
    QVERIFY2(text.contains(expected.digits), qPrintable(text));
    QStringList codes = barcodesOnPage(pdf, 0, 300);
    codes.removeIf([](const QString &code) { return !code.startsWith(u"CODE-128:"_s); });
    QCOMPARE(codes, QStringList{u"CODE-128:"_s + expected.digits});
    const QByteArray qr = qrCodeOnPage(pdf, 0, 300);
    QVERIFY2(qr.contains("\nEUR504.70\n") && qr.endsWith("\n180014"), qr);

    QCOMPARE(r.lastReminder(), reminderDay);
    const QList<Muistutus> recorded = remindersOf(r.office.ws.laskuFDConnection, r.laskuID());
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().Kulu, qint64(500));
    QCOMPARE(recorded.first().Korko, qint64(370));
}

void TestReminderOutput::consumerFeeCapped()
{
    ReminderOffice r;
    r.office.setInvoiceField(u"YTunnus"_s, QString());
    r.office.ws.settings.invoiceOptions.reminderFeeCents = 1500;
    r.office.ws.settings.invoiceOptions.reminderDueDays = 21;
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    r.reminders.menuMuistutusClick(ReminderOutput::Pdf);
    QVERIFY2(script.ok(), script.report());
    const QString text = pdfText(r.office.pdfPath(fileName));
    QVERIFY2(text.contains(u"Muistutusmaksu (€): 5,00"_s) &&
                 text.contains(u"Maksettava yhteensä (€): 504,70"_s) &&
                 text.contains(u"Eräpäivä: 23.5.2024"_s),
             qPrintable(text));
}

void TestReminderOutput::refusedInvoices_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("paid") << u"1"_s
                          << u"Lasku 18001 on maksettu: siitä ei tehdä maksumuistutusta."_s;
    QTest::newRow("credited") << u"3"_s
                              << u"Lasku 18001 on hyvitetty: siitä ei tehdä maksumuistutusta."_s;
}

void TestReminderOutput::refusedInvoices()
{
    QFETCH(QString, status);
    QFETCH(QString, message);
    ReminderOffice r;
    r.office.setInvoiceField(u"Status"_s, status);
    ModalScript script;
    script.expectMessage(u"Tiedoksi"_s, message, u"OK"_s);
    r.reminders.menuMuistutusClick(ReminderOutput::Pdf);
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!QFileInfo::exists(r.office.ws.companyPdfFolder));
    QVERIFY(!r.lastReminder().isValid());
}

void TestReminderOutput::notYetDue()
{
    ReminderOffice r;
    r.reminders.today = [] { return QDate(2024, 3, 29); };
    ModalScript script;
    script.expectPlain(u"Lasku 18001 ei ole vielä erääntynyt: sen eräpäivä on 29.3.2024."_s);
    runCommand([&] { r.reminders.menuMuistutusClick(ReminderOutput::Pdf); });
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!QFileInfo::exists(r.office.ws.companyPdfFolder));
    QVERIFY(!r.lastReminder().isValid());
}

void TestReminderOutput::keptFileIsNoReminder()
{
    ReminderOffice r;
    QDir().mkpath(r.office.ws.companyPdfFolder);
    QVERIFY(writeFile(r.office.pdfPath(fileName), "vanha"));
    ModalScript script;
    script.expectMessage(u"Vahvista"_s,
                         u"Laskun 18001 maksumuistutuksen PDF-tiedosto \"18001-muistutus.pdf\" on "
                         u"jo olemassa.\rKorvataanko se?"_s,
                         u"Peruuta"_s);
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    r.reminders.menuMuistutusClick(ReminderOutput::Pdf);
    QVERIFY2(script.ok(), script.report());
    QFile kept(r.office.pdfPath(fileName));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("vanha"));
    QVERIFY(!r.lastReminder().isValid());
}

void TestReminderOutput::previewWritesOnlyFromItsButton()
{
    for (const bool save : {false, true}) {
        ReminderOffice r;
        ModalScript script;
        script.expect(u"preview"_s, [&](QDialog &dialog) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
            if (!preview) {
                script.fail(describe(dialog));
                return int(QDialog::Rejected);
            }
            if (save)
                preview->findChild<QAction *>(u"exportPdf"_s)->trigger();
            preview->reject();
            return preview->result();
        });
        if (save)
            script.expectMessage(u"Tiedoksi"_s,
                                 u"PDF-tiedosto tallennettu:\r"_s +
                                     QDir::toNativeSeparators(r.office.pdfPath(fileName)),
                                 u"OK"_s);
        r.reminders.menuMuistutusClick(ReminderOutput::Preview);
        QVERIFY2(script.ok(), script.report());
        QCOMPARE(QFileInfo::exists(r.office.pdfPath(fileName)), save);
        QCOMPARE(r.lastReminder().isValid(), save);
    }
}

void TestReminderOutput::printRecordsOnlyWhenPrinted_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

void TestReminderOutput::printRecordsOnlyWhenPrinted()
{
    QFETCH(bool, confirmed);
    ReminderOffice r;
    const QString printed = r.office.office.path(u"tuloste.pdf"_s);
    ModalScript script;
    expectPrintToFile(script, printed, confirmed);
    r.reminders.menuMuistutusClick(ReminderOutput::Print);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(QFileInfo::exists(printed), confirmed);
    if (confirmed)
        QVERIFY(pdfText(printed).contains(u"MAKSUMUISTUTUS"_s));
    QCOMPARE(r.lastReminder().isValid(), confirmed);
}

void TestReminderOutput::otherPeriodByName()
{
    // The open-invoices list reminds invoices of any period of the company by its name.
    ReminderOffice r;
    const QString other = r.office.ws.periodDatabasePath(u"2023"_s);
    {
        Connection period(Locking::Normal);
        createKausiDatabase(period, other);
        Lasku lasku = r.office.invoice();
        lasku.Laskunumero = u"17005"_s;
        LaskuStore(period).insert(lasku);
    }
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    r.reminders.remind(u"2023"_s, 1, ReminderOutput::Pdf);
    QVERIFY2(script.ok(), script.report());
    QVERIFY(QFileInfo::exists(r.office.pdfPath(u"17005-muistutus.pdf"_s)));
    Connection period(Locking::Normal);
    period.open(other, OpenMode::ReadOnly);
    QCOMPARE(lastReminderDate(period, 1), reminderDay);
    QVERIFY(!r.lastReminder().isValid());
}

QTEST_MAIN(TestReminderOutput)
#include "test_reminderoutput.moc"
