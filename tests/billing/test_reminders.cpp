// Payment reminders (their figures and their records) and credit notes, on the billing
// library alone.
#include "billing/cents.h"
#include "billing/creditnote.h"
#include "billing/finvoice.h"
#include "billing/laskustore.h"
#include "billing/reminder.h"
#include "billing/rowarithmetic.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;
using namespace Qt::StringLiterals;

namespace {

// Every invoice built here carries number 18001, reference 180013 and the same account; only the
// due date and YTunnus vary. The refusal texts, the credit note's text row and the expected
// barcode below all name these values.
Lasku invoiceDue(const QString &dueDate, const QString &yTunnus = u"1234567-1"_s)
{
    Lasku lasku;
    lasku.Laskunumero = u"18001"_s;
    lasku.LaskuPVM = u"1.12.2026"_s;
    lasku.Eräpäivä = dueDate;
    lasku.Viitenumero = u"180013"_s;
    lasku.Tilinumero = u"FI2112345600000785"_s;
    lasku.YTunnus = yTunnus;
    return lasku;
}

/** Rows of several rates, a price that includes its VAT and a price of half cents among them. */
QList<LaskuRivi> mixedRows()
{
    // The empty fourth row stays in the list so that a credit note has to drop it. That is why the
    // note below has five rows, a text row and four in use, while its last row keeps Rivi 5. The
    // price 0,125 and the row with ALV -10 add rounding and sign cases.
    return {
        {u"1"_s, u"K1"_s, u"Työ"_s, u"3"_s, u"h"_s, u"45,50"_s, u"25,5"_s},
        {u"2"_s, u"K2"_s, u"Kirja"_s, u"1"_s, u"kpl"_s, u"19,90"_s, u"-10"_s},
        {u"3"_s, u"K3"_s, u"Ruoka"_s, u"7"_s, u"kg"_s, u"0,125"_s, u"13,5"_s},
        {},
        {u"5"_s, u"K5"_s, u"Vienti"_s, u"2,5"_s, u"kpl"_s, u"10,00"_s, u"0"_s},
    };
}

/** A text with its sign turned, as "%.2f" writes the negated amount. */
QString negated(const QString &amount)
{
    // Zero and empty are returned as they are, so a zero sum is expected without a minus sign.
    // Otherwise a leading minus is added or dropped, e.g. "12,34" becomes "-12,34" and "-0,48"
    // becomes "0,48".
    if (amount.isEmpty() || amount == u"0,00")
        return amount;
    return amount.startsWith(u'-') ? amount.mid(1) : u'-' + amount;
}

} // namespace

// Each test slot gets a newly created period database through init, and cleanup drops the
// connection. The temporary directory lives as long as the test object, so every slot uses the
// same file path.
class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reminderFigures_data();
    void reminderFigures();
    void reminderRefused_data();
    void reminderRefused();
    void reminderBarcodeAsksTheAmountDue();
    void remindersAreRecorded();
    void noReminderTableInAnOldFile();

    void negativeRowsMirrorPositiveOnes();
    void creditNoteTurnsEverySum();
    void creditNoteStoredWithItsOriginal();
    void creditNoteWholeOrNothing();
    void creditNoteFinvoiceIsInv02();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_period;
};

void TestReminders::init()
{
    m_period = std::make_unique<Connection>(Locking::Exclusive);
    const QString path = m_dir.filePath(u"kausi.db"_s);
    // Every slot reuses one path, so the previous slot's file is removed first and
    // createKausiDatabase starts from no file.
    QFile::remove(path);
    createKausiDatabase(*m_period, path);
}

void TestReminders::cleanup()
{
    // Releasing the connection closes the database before the next init removes and recreates its
    // file.
    m_period.reset();
}

void TestReminders::reminderFigures_data()
{
    // Rates are in hundredths of a percent (1050 is 10,5 %), and totals, payments and fees are in
    // cents. bankingDay asks for a due date falling on a Sunday to move on, as the second row
    // shows.
    QTest::addColumn<QString>("due");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("yTunnus");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("paid");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("feeSetting");
    QTest::addColumn<bool>("bankingDay");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("interest");
    QTest::addColumn<qint64>("fee");
    QTest::addColumn<bool>("capped");
    QTest::addColumn<QDate>("newDue");

    // 1000,00 × 10,5 % × 33 / 365 = 9,4932 → 9,49; 17.1. + 14 days is Sunday 31.1.2027.
    QTest::newRow("over the year's end")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << u"1234567-1"_s << qint64(100000) << qint64(0)
        << 1050 << qint64(500) << false << qint64(33) << qint64(949) << qint64(500) << false
        << QDate(2027, 1, 31);
    // Same inputs as the row above with bankingDay set, so 31.1.2027, a Sunday, moves to Monday
    // 1.2. The 33 days are the 16 left in December after the 15th plus 17 in January.
    QTest::newRow("due date on a Sunday moves to Monday")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << u"1234567-1"_s << qint64(100000) << qint64(0)
        << 1050 << qint64(500) << true << qint64(33) << qint64(949) << qint64(500) << false
        << QDate(2027, 2, 1);
    // Due at the end of January of a leap year: 29 February is counted, yet / 365.
    // 500,00 × 8 % × 30 / 365 = 3,2877 → 3,29.
    QTest::newRow("leap February, due at month end")
        << u"31.1.2028"_s << QDate(2028, 3, 1) << u"1234567-1"_s << qint64(50000) << qint64(0)
        << 800 << qint64(500) << false << qint64(30) << qint64(329) << qint64(500) << false
        << QDate(2028, 3, 15);
    // Interest only on what is open: 400,00 × 10 % × 31 / 365 = 3,3973 → 3,40.
    QTest::newRow("partly paid, due on the leap day")
        << u"29.2.2028"_s << QDate(2028, 3, 31) << u"1234567-1"_s << qint64(49600) << qint64(9600)
        << 1000 << qint64(500) << false << qint64(31) << qint64(340) << qint64(500) << false
        << QDate(2028, 4, 14);
    // 200,00 × 9,5 % × 1 / 365 = 0,0521 → 0,05.
    QTest::newRow("one day late") << u"30.11.2026"_s << QDate(2026, 12, 1) << u"1234567-1"_s
                                  << qint64(20000) << qint64(0) << 950 << qint64(500) << false
                                  << qint64(1) << qint64(5) << qint64(500) << false
                                  << QDate(2026, 12, 15);
    // An empty YTunnus marks a consumer: the fee setting 1000 is lowered to 500 and feeCapped is
    // set, while the interest stays the same 9,49 as for a business.
    QTest::newRow("consumer: a higher fee is capped")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << QString() << qint64(100000) << qint64(0) << 1050
        << qint64(1000) << false << qint64(33) << qint64(949) << qint64(500) << true
        << QDate(2027, 1, 31);
    // A YTunnus of one blank also counts as a consumer. The fee 300 is under the cap of 500, so it
    // stays and feeCapped is false.
    QTest::newRow("consumer: a lower fee stays")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << u" "_s << qint64(100000) << qint64(0) << 1050
        << qint64(300) << false << qint64(33) << qint64(949) << qint64(300) << false
        << QDate(2027, 1, 31);
    // With a YTunnus the fee 1000 is not capped.
    QTest::newRow("business: a higher fee stays")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << u"1234567-1"_s << qint64(100000) << qint64(0)
        << 1050 << qint64(1000) << false << qint64(33) << qint64(949) << qint64(1000) << false
        << QDate(2027, 1, 31);
    // The days are still counted at rate 0, but the interest and the fee are both zero, so the
    // amount due equals the open sum.
    QTest::newRow("no interest rate")
        << u"15.12.2026"_s << QDate(2027, 1, 17) << u"1234567-1"_s << qint64(100000) << qint64(0)
        << 0 << qint64(0) << false << qint64(33) << qint64(0) << qint64(0) << false
        << QDate(2027, 1, 31);
}

void TestReminders::reminderFigures()
{
    QFETCH(QString, due);
    QFETCH(QDate, date);
    QFETCH(QString, yTunnus);
    QFETCH(qint64, total);
    QFETCH(qint64, paid);
    QFETCH(int, rate);
    QFETCH(qint64, feeSetting);
    QFETCH(bool, bankingDay);
    QFETCH(qint64, days);
    QFETCH(qint64, interest);
    QFETCH(qint64, fee);
    QFETCH(bool, capped);
    QFETCH(QDate, newDue);

    // The open sum checked below is total minus paid, e.g. 49600 − 9600 = 40000 in the partly paid
    // row.
    const InvoiceBalance balance{invoiceDue(due, yTunnus), total, paid};
    // The third setting, 14, is the time given to pay: each expected new due date is the reminder
    // date plus 14 days, before any move off a Sunday.
    const Reminder reminder = makeReminder(balance, {rate, feeSetting, 14, bankingDay}, date);
    QCOMPARE(reminder.open, total - paid);
    QCOMPARE(reminder.interestDays, days);
    QCOMPARE(reminder.interest, interest);
    QCOMPARE(reminder.fee, fee);
    QCOMPARE(reminder.feeCapped, capped);
    // The amount due is open plus interest plus fee, e.g. 100000 + 949 + 500 = 101449 cents.
    QCOMPARE(reminder.amountDue(), total - paid + interest + fee);
    QCOMPARE(reminder.dueDate, newDue);
}

void TestReminders::reminderRefused_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<qint64>("paid");
    QTest::addColumn<QString>("message");
    // The reminder date below is 17.12.2026, so a due date on that same day is not yet late and is
    // refused.
    QTest::newRow("not yet due") << u"17.12.2026"_s << qint64(0)
                                 << u"Lasku 18001 ei ole vielä erääntynyt: sen eräpäivä on "
                                    u"17.12.2026."_s;
    // The total is fixed at 2480 cents, so paying exactly that, or more as in the next row, leaves
    // nothing open.
    QTest::newRow("paid in full") << u"1.12.2026"_s << qint64(2480)
                                  << u"Laskulla 18001 ei ole maksamatonta summaa."_s;
    QTest::newRow("overpaid") << u"1.12.2026"_s << qint64(3000)
                              << u"Laskulla 18001 ei ole maksamatonta summaa."_s;
    // February has no 31st, so the due date text is refused as a date instead of being compared.
    QTest::newRow("due date no date") << u"31.2.2026"_s << qint64(0)
                                      << u"Laskun 18001 eräpäivä \"31.2.2026\" ei ole kelvollinen "
                                         u"päivämäärä."_s;
}

void TestReminders::reminderRefused()
{
    QFETCH(QString, due);
    QFETCH(qint64, paid);
    QFETCH(QString, message);
    // makeReminder must throw Error. Reaching QFAIL means it returned a reminder, and a thrown
    // error is judged by its exact message.
    try {
        makeReminder({invoiceDue(due), 2480, paid}, {1000, 500, 14, false}, QDate(2026, 12, 17));
        QFAIL("no reminder may be made");
    } catch (const Error &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestReminders::reminderBarcodeAsksTheAmountDue()
{
    // These are the figures of the first reminderFigures row, so the amount due is 1014,49 € and
    // the new due date 31.1.2027.
    const Reminder reminder = makeReminder({invoiceDue(u"15.12.2026"_s), 100000, 0},
                                           {1050, 500, 14, false}, QDate(2027, 1, 17));
    QVERIFY2(reminder.barcode.ok(), qPrintable(reminder.barcode.refusal));
    // Version 4: the account, 1014,49 € in cents, the reference, the reminder's due date.
    QCOMPARE(reminder.barcode.digits, u"4"_s + u"2112345600000785"_s + u"00101449"_s + u"000"_s +
                                          u"00000000000000180013"_s + u"270131"_s);
}

void TestReminders::remindersAreRecorded()
{
    LaskuStore store(*m_period);
    Lasku lasku = invoiceDue(u"15.12.2026"_s);
    lasku.rivit = {{u"1"_s, u"K1"_s, u"Työ"_s, u"2"_s, u"h"_s, u"10,00"_s, u"24"_s}};
    lasku.recalculate();
    // The same Lasku inserted twice gets two separate ids, so the reminders of one invoice can be
    // checked apart from the other's.
    const qint64 first = store.insert(lasku);
    const qint64 second = store.insert(lasku);
    // Before any reminder the last reminder date is an invalid QDate rather than an error.
    QVERIFY(!lastReminderDate(*m_period, first).isValid());

    // Only the date, fee and interest are filled, and the Kulu and Korko values read back below
    // are checked against them.
    const auto remindOn = [&](qint64 id, QDate date, qint64 fee) {
        Reminder reminder;
        reminder.date = date;
        reminder.fee = fee;
        reminder.interest = 12;
        recordReminder(*m_period, id, reminder);
    };
    remindOn(first, QDate(2026, 12, 20), 500);
    remindOn(first, QDate(2027, 1, 10), 500);
    remindOn(second, QDate(2027, 2, 1), 300);
    // A second reminder on the same day takes the first one's place.
    remindOn(first, QDate(2027, 1, 10), 250);
    QCOMPARE(lastReminderDate(*m_period, first), QDate(2027, 1, 10));
    QCOMPARE(lastReminderDate(*m_period, second), QDate(2027, 2, 1));
    const QList<Muistutus> reminders = remindersOf(*m_period, first);
    // Four calls leave two rows for the first invoice, because the second call on 10.1.2027
    // replaced the first.
    QCOMPARE(reminders.size(), 2);
    // The rows come back oldest first, and the replacing row carries the newer fee of 250.
    QCOMPARE(reminders.at(0).PVM, QDate(2026, 12, 20));
    QCOMPARE(reminders.at(1).Kulu, qint64(250));
    QCOMPARE(reminders.at(1).Korko, qint64(12));

    // Deleting an invoice deletes its reminders, and only its own.
    store.remove(first);
    QVERIFY(remindersOf(*m_period, first).isEmpty());
    // Only the second invoice's single reminder is left in the table.
    QCOMPARE(m_period->query(u"SELECT count(*) FROM Muistutus"_s).rows[0][0].toInt(), 1);
}

void TestReminders::noReminderTableInAnOldFile()
{
    // A period of another year is read without being upgraded: its file may lack the table.
    const QString path = m_dir.filePath(u"vanha.db"_s);
    {
        // The inner block closes this writer before the file is opened read-only. The file gets
        // only the Lasku and Suoritus tables, no Muistutus table.
        Connection old(Locking::Normal);
        old.open(path, OpenMode::CreateIfMissing);
        createLaskuTable(old);
        createSuoritusTable(old);
    }
    Connection readOnly(Locking::Normal);
    readOnly.open(path, OpenMode::ReadOnly);
    // Both lookups are expected to answer with nothing, an invalid date and an empty list, instead
    // of failing on the missing table.
    QVERIFY(!lastReminderDate(readOnly, 1).isValid());
    QVERIFY(remindersOf(readOnly, 1).isEmpty());
}

void TestReminders::negativeRowsMirrorPositiveOnes()
{
    // Rounding must treat a credit as the mirror of the charge, to the cent, or a credit note
    // would not cancel its invoice exactly.
    QList<RowInput> positive;
    QList<RowInput> negative;
    // Each row is added twice, as it is and with a minus put before its quantity. An empty
    // quantity, as in the empty fourth row, stays empty, so both lists keep the same rows at the
    // same indexes.
    for (const LaskuRivi &rivi : mixedRows()) {
        positive.append({rivi.Määrä, rivi.Hinta, rivi.ALV});
        negative.append(
            {rivi.Määrä.isEmpty() ? QString() : u'-' + rivi.Määrä, rivi.Hinta, rivi.ALV});
    }
    negative.append({u"1"_s, u"-0,005"_s, u"24"_s}); // a negative price, half a cent
    // The charged pair is appended at the same index as the credited one, so the row loop compares
    // the two half-cent prices with each other.
    positive.append({u"1"_s, u"0,005"_s, u"24"_s});
    const InvoiceAmounts charged = calculateAmounts(positive);
    const InvoiceAmounts credited = calculateAmounts(negative);
    // Each credited row's VAT, net and gross must be the exact text negation of the charged row's.
    for (qsizetype i = 0; i < charged.rows.size(); ++i) {
        QCOMPARE(credited.rows.at(i).vat, negated(charged.rows.at(i).vat));
        QCOMPARE(credited.rows.at(i).net, negated(charged.rows.at(i).net));
        QCOMPARE(credited.rows.at(i).gross, negated(charged.rows.at(i).gross));
    }
    QCOMPARE(credited.totals.gross, negated(charged.totals.gross));
    QCOMPARE(credited.totals.net, negated(charged.totals.net));
    QCOMPARE(credited.totals.vat, negated(charged.totals.vat));
    // The VAT rate groups must match in number and order, with equal rates and negated sums.
    QCOMPARE(credited.vatRates.size(), charged.vatRates.size());
    for (qsizetype i = 0; i < charged.vatRates.size(); ++i) {
        QCOMPARE(credited.vatRates.at(i).rate, charged.vatRates.at(i).rate);
        QCOMPARE(credited.vatRates.at(i).net, negated(charged.vatRates.at(i).net));
        QCOMPARE(credited.vatRates.at(i).vat, negated(charged.vatRates.at(i).vat));
    }
    // Guards against both sides being zero, where negated would pass without any sign.
    QVERIFY(credited.totals.gross.startsWith(u'-'));
}

void TestReminders::creditNoteTurnsEverySum()
{
    Lasku original = invoiceDue(u"15.12.2026"_s);
    // The original carries a barcode so that the note can be checked to have none.
    original.Viivakoodi = u"4211234560000078500012345000000000000000180013261215"_s;
    original.rivit = mixedRows();
    original.recalculate();
    // makeCreditNote is given the note's own number, reference and date; the date becomes both its
    // LaskuPVM and its Eräpäivä.
    const Lasku note = makeCreditNote(original, u"18007"_s, u"180077"_s, QDate(2026, 12, 17));

    QCOMPARE(note.Laskunumero, u"18007"_s);
    QCOMPARE(note.Viitenumero, u"180077"_s);
    QCOMPARE(note.LaskuPVM, u"17.12.2026"_s);
    QCOMPARE(note.Eräpäivä, u"17.12.2026"_s);
    QCOMPARE(note.YTunnus, original.YTunnus);
    QVERIFY(note.Viivakoodi.isEmpty());
    // The first row is a text row naming the original's number and its LaskuPVM, from which
    // creditedInvoiceNumber reads 18001. For an ordinary invoice it gives an empty text.
    QCOMPARE(note.rivit.first().Tuote, u"Hyvityslasku laskulle 18001 (1.12.2026)"_s);
    QCOMPARE(creditedInvoiceNumber(note), u"18001"_s);
    QVERIFY(creditedInvoiceNumber(original).isEmpty());
    // The text row, then the four rows in use, each quantity turned.
    QCOMPARE(note.rivit.size(), 5);
    QCOMPARE(note.rivit.at(1).Määrä, u"-3"_s);
    QCOMPARE(note.rivit.at(4).Määrä, u"-2,5"_s);
    // Rows keep their own Rivi numbers, so the last row is still 5 although the empty row 4 is
    // gone.
    QCOMPARE(note.rivit.at(4).Rivi, u"5"_s);
    QCOMPARE(note.Verollinen, negated(original.Verollinen));
    QCOMPARE(note.Veroton, negated(original.Veroton));
    QCOMPARE(note.Vero, negated(original.Vero));
    // Beyond the text comparison, the two gross totals must add up to exactly zero cents.
    QCOMPARE(*parseCents(note.Verollinen) + *parseCents(original.Verollinen), qint64(0));
}

void TestReminders::creditNoteStoredWithItsOriginal()
{
    LaskuStore store(*m_period);
    Lasku original = invoiceDue(u"15.12.2026"_s);
    original.rivit = mixedRows();
    original.recalculate();
    const qint64 originalID = store.insert(original);
    const Lasku note = makeCreditNote(original, u"18002"_s, u"180026"_s, QDate(2026, 12, 17));

    // storeCreditNote writes the note and marks the original, returning the note's id; both
    // invoices are expected to end with status Credited.
    const qint64 noteID = storeCreditNote(*m_period, note, originalID);
    QCOMPARE(store.load(originalID).Status, qint64(LaskuStatus::Credited));
    const Lasku stored = store.load(noteID);
    QCOMPARE(stored.Status, qint64(LaskuStatus::Credited));
    QCOMPARE(stored.Verollinen, note.Verollinen);
    QCOMPARE(creditedInvoiceNumber(stored), u"18001"_s);

    // Crediting twice writes nothing.
    try {
        // A second attempt for the same original must be refused with this message. The count of
        // two invoices afterwards shows that nothing more was written.
        storeCreditNote(*m_period, note, originalID);
        QFAIL("a credited invoice must not be credited again");
    } catch (const Error &error) {
        QCOMPARE(error.message(), u"Lasku 18001 on jo hyvitetty."_s);
    }
    QCOMPARE(store.loadListHeaders().size(), 2);
}

void TestReminders::creditNoteWholeOrNothing()
{
    LaskuStore store(*m_period);
    Lasku original = invoiceDue(u"15.12.2026"_s);
    original.rivit = mixedRows();
    original.recalculate();
    const qint64 originalID = store.insert(original);
    // Marking the original fails after the credit note went in: the insert must go too.
    m_period->execute(u"CREATE TRIGGER estetty BEFORE UPDATE OF Status ON Lasku "
                      u"BEGIN SELECT RAISE(ABORT, 'estetty'); END"_s);
    const Lasku note = makeCreditNote(original, u"18002"_s, u"180026"_s, QDate(2026, 12, 17));
    // The trigger aborts every update of Status on Lasku, so storeCreditNote must throw
    // DatabaseError after its insert, and that insert must be undone with it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, storeCreditNote(*m_period, note, originalID));
    const QList<Lasku> left = store.loadListHeaders();
    // One invoice is left and it is still Open: neither the note nor the status change remained.
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().Status, qint64(LaskuStatus::Open));
}

void TestReminders::creditNoteFinvoiceIsInv02()
{
    Lasku original = invoiceDue(u"15.12.2026"_s);
    // A buyer name and the seller's name, IBAN and BIC are filled before writing, and only the
    // credit-note parts of the message are checked.
    original.LaskuNimiA = u"Asiakas Oy"_s;
    original.rivit = mixedRows();
    original.recalculate();
    const Lasku note = makeCreditNote(original, u"18002"_s, u"180026"_s, QDate(2026, 12, 17));
    FinvoiceSeller seller;
    seller.name = u"Laskuttaja Oy"_s;
    seller.iban = u"FI2112345600000785"_s;
    seller.bic = u"OKOYFIHH"_s;
    FinvoiceOptions options;
    // The credited number is read from the note's text row and passed in the options. The fixed
    // timestamp makes the message the same on every run.
    options.creditedInvoiceNumber = creditedInvoiceNumber(note);
    options.timestamp = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
    const FinvoiceMessage message = writeFinvoice(note, seller, options);
    QVERIFY2(message.ok(), qPrintable(message.refusal));
    const QString xml = QString::fromLatin1(message.bytes);
    // With a credited invoice number, the message must be of type INV02, name the original number
    // 18001 and carry the note's negative gross total.
    QVERIFY(xml.contains(u"<InvoiceTypeCode>INV02</InvoiceTypeCode>"_s));
    QVERIFY(xml.contains(u"<OriginalInvoiceNumber>18001</OriginalInvoiceNumber>"_s));
    QVERIFY(xml.contains(u"<InvoiceTotalVatIncludedAmount AmountCurrencyIdentifier=\"EUR\">"_s +
                         note.Verollinen + u"</InvoiceTotalVatIncludedAmount>"_s));
}

QTEST_GUILESS_MAIN(TestReminders)
#include "test_reminders.moc"
