/*
 * Tests PaymentStore against a period database that createKausiDatabase builds in a temporary
 * directory, with invoices added through LaskuStore. Each test starts from empty tables, inserts
 * sample invoices of 2480 cents and books payments with record(). It then checks the returned
 * Booking, the open and paid sums and the Status that LaskuStore reads back. Other tests cover
 * undo, the once-only bank archive id, input that record() refuses, invoices kept Credited,
 * payments removed with their invoice, and the per-invoice figures from balances().
 */
#include "billing/laskustore.h"
#include "billing/payments.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;

namespace {

/** An invoice of 24,80 € (20,00 + 24 % VAT). */
Lasku sampleLasku(const QString &number = QStringLiteral("18001"))
{
    Lasku lasku;
    lasku.YritysID = 1;
    lasku.AsiakasID = 7;
    lasku.LaskuNimiA = QStringLiteral("Äänekosken Öljy Oy");
    lasku.LaskuPVM = QStringLiteral("1.12.2026");
    lasku.Laskunumero = number;
    lasku.Viitenumero = number + QStringLiteral("4");
    lasku.Maksuehto = QStringLiteral("14");
    lasku.Eräpäivä = QStringLiteral("15.12.2026");
    // recalculate fills the totals from rivit, among them Verollinen (checked in
    // balancesOfThePeriod). That total, as 2480 cents, is the open sum every test here starts
    // from.
    lasku.rivit = {{"1", "K1", "Työ", "2", "h", "10,00", "24"}, {}};
    lasku.recalculate();
    return lasku;
}

// One day after the sample due date.
const QDate payday(2026, 12, 16);

} // namespace

class TestPayments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paymentsSetTheStatus_data();
    void paymentsSetTheStatus();
    void undoGoesBackStepByStep();
    void archiveIdIsBookedOnce();
    void refusedPaymentsWriteNothing_data();
    void refusedPaymentsWriteNothing();
    void creditedInvoiceStaysCredited();
    void removedInvoiceTakesItsPayments();
    void balancesOfThePeriod();

private:
    int paymentRows();

    // The directory outlives every test function. Each init reuses the same file path inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_period;
};

void TestPayments::init()
{
    // A new connection for each test; cleanup destroys it before the next init runs.
    m_period = std::make_unique<Connection>(Locking::Exclusive);
    const QString path = m_dir.filePath(QStringLiteral("kausi.db"));
    // The previous test's file is removed so that createKausiDatabase starts every test on a fresh
    // database.
    QFile::remove(path);
    createKausiDatabase(*m_period, path);
}

void TestPayments::cleanup()
{
    m_period.reset();
}

int TestPayments::paymentRows()
{
    // Counts payment rows over all invoices, so tests can prove that a refused, undone or cascaded
    // call left no row behind.
    return m_period->query(QStringLiteral("SELECT count(*) FROM Suoritus")).rows[0][0].toInt();
}

void TestPayments::paymentsSetTheStatus_data()
{
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("open");
    // open is 2480 minus the sum paid, so overpaying by 520 gives -520 and the status is still
    // Paid.
    QTest::newRow("in full") << QList<qint64>{2480} << int(LaskuStatus::Paid) << qint64(0);
    QTest::newRow("one cent short")
        << QList<qint64>{2479} << int(LaskuStatus::PartlyPaid) << qint64(1);
    QTest::newRow("in two parts") << QList<qint64>{1000, 1480} << int(LaskuStatus::Paid)
                                  << qint64(0);
    QTest::newRow("overpaid") << QList<qint64>{2000, 1000} << int(LaskuStatus::Paid)
                              << qint64(-520);
}

void TestPayments::paymentsSetTheStatus()
{
    QFETCH(QList<qint64>, amounts);
    QFETCH(int, status);
    QFETCH(qint64, open);
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    const qint64 key = laskut.insert(sampleLasku());
    // A second invoice shows that record() changes only the invoice it is given.
    const qint64 other = laskut.insert(sampleLasku(QStringLiteral("18002")));

    Booking booking;
    qint64 paid = 0;
    for (const qint64 cents : amounts) {
        booking = store.record(key, payday, cents, manualArchiveId);
        QVERIFY(booking.booked);
        paid += cents;
        // Each Booking reports what is still open after all payments so far. For the two-part row
        // that is 1480 and then 0.
        QCOMPARE(booking.open, 2480 - paid);
    }
    QCOMPARE(int(booking.status), status);
    QCOMPARE(booking.overpaid(), open < 0);
    QCOMPARE(store.open(key), open);
    QCOMPARE(store.paid(key), paid);
    QCOMPARE(laskut.load(key).Status, qint64(status));
    QCOMPARE(store.payments(key).size(), amounts.size());
    // The last payment read back carries the Booking's SuoritusID together with the invoice key,
    // date, amount and archive id that were passed in.
    QCOMPARE(store.payments(key).last(),
             (Suoritus{booking.SuoritusID, key, payday, amounts.last(), manualArchiveId}));
    // The other invoice is untouched.
    QCOMPARE(laskut.load(other).Status, qint64(LaskuStatus::Open));
    QCOMPARE(store.open(other), 2480);
}

void TestPayments::undoGoesBackStepByStep()
{
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    const qint64 key = laskut.insert(sampleLasku());
    const qint64 first = store.record(key, payday, 1000, manualArchiveId).SuoritusID;
    // A bank-style archive id, so that the archiveIds() check after the undo means something.
    const qint64 second = store.record(key, payday, 1480, QStringLiteral("ARK-2")).SuoritusID;
    QCOMPARE(laskut.load(key).Status, qint64(LaskuStatus::Paid));

    // undo returns the status worked out from the payments that remain. Removing 1480 leaves 1000
    // of 2480 paid, so PartlyPaid; removing the rest gives Open.
    QCOMPARE(store.undo(second), LaskuStatus::PartlyPaid);
    QCOMPARE(laskut.load(key).Status, qint64(LaskuStatus::PartlyPaid));
    QCOMPARE(store.open(key), 1480);
    QCOMPARE(store.undo(first), LaskuStatus::Open);
    QCOMPARE(laskut.load(key).Status, qint64(LaskuStatus::Open));
    QCOMPARE(paymentRows(), 0);
    // An undone bank payment may be read again from the statement.
    QVERIFY(!store.archiveIds().contains(QStringLiteral("ARK-2")));

    // A second undo of the same key must throw Error and name the missing key in its message.
    try {
        store.undo(first);
        QFAIL("a payment that is gone can't be undone");
    } catch (const Error &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Suoritusta (tunniste %1) ei löydy tietokannasta.").arg(first));
    }
}

void TestPayments::archiveIdIsBookedOnce()
{
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    const qint64 key = laskut.insert(sampleLasku());
    const qint64 other = laskut.insert(sampleLasku(QStringLiteral("18002")));
    QVERIFY(store.record(key, payday, 1000, QStringLiteral("20261216TEST000001")).booked);

    // Again, to the same invoice or another: nothing is written.
    for (const qint64 target : {key, other}) {
        const Booking again =
            store.record(target, payday, 1000, QStringLiteral("20261216TEST000001"));
        // A repeated bank archive id is reported as not booked, with SuoritusID 0 and the target's
        // open sum unchanged.
        QVERIFY(!again.booked);
        QCOMPARE(again.SuoritusID, 0);
        QCOMPARE(again.open, store.open(target));
    }
    QCOMPARE(paymentRows(), 1);
    QCOMPARE(laskut.load(other).Status, qint64(LaskuStatus::Open));
    QCOMPARE(store.archiveIds(), QSet<QString>{QStringLiteral("20261216TEST000001")});

    // By hand, the same amount twice is two payments.
    QVERIFY(store.record(other, payday, 1000, manualArchiveId).booked);
    QVERIFY(store.record(other, payday, 1000, manualArchiveId).booked);
    QCOMPARE(store.paid(other), 2000);

    // The table itself refuses a second row of a bank archive id.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_period->execute(QStringLiteral(
                                                "INSERT INTO Suoritus (LaskuID, PVM, Summa, "
                                                "Arkistointitunnus) VALUES (2, '2026-12-16', 1, "
                                                "'20261216TEST000001')")));
}

void TestPayments::refusedPaymentsWriteNothing_data()
{
    QTest::addColumn<qint64>("laskuID");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("archiveId");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing paid") << qint64(1) << payday << qint64(0) << manualArchiveId
                                  << "Suorituksen summan pitää olla suurempi kuin 0,00 €.";
    QTest::newRow("negative") << qint64(1) << payday << qint64(-100) << manualArchiveId
                              << "Suorituksen summan pitää olla suurempi kuin 0,00 €.";
    QTest::newRow("no date") << qint64(1) << QDate() << qint64(100) << manualArchiveId
                             << "Suorituksen päivämäärä puuttuu.";
    // An archive id of only a blank counts as missing.
    QTest::newRow("no archive id") << qint64(1) << payday << qint64(100) << " "
                                   << "Suorituksen arkistointitunnus puuttuu.";
    // A bank archive id here, so the row can fail only on the invoice key.
    QTest::newRow("no such invoice") << qint64(9) << payday << qint64(100) << "ARK-9"
                                     << "Laskua (tunniste 9) ei löydy tietokannasta.";
    // Invoice 2's total is damaged by the UPDATE below, so record() refuses because it cannot
    // count that invoice's payments.
    QTest::newRow("total not an amount")
        << qint64(2) << payday << qint64(100) << manualArchiveId
        << "Laskun 18002 summa \"24,8x\" ei ole rahamäärä: sen maksuja ei voi laskea.";
}

void TestPayments::refusedPaymentsWriteNothing()
{
    QFETCH(qint64, laskuID);
    QFETCH(QDate, date);
    QFETCH(qint64, cents);
    QFETCH(QString, archiveId);
    QFETCH(QString, message);
    LaskuStore laskut(*m_period);
    laskut.insert(sampleLasku());
    laskut.insert(sampleLasku(QStringLiteral("18002")));
    // Written straight through SQL, bypassing LaskuStore, to get a total that is not a money
    // amount.
    m_period->execute(QStringLiteral("UPDATE Lasku SET Verollinen = '24,8x' WHERE LaskuID = 2"));

    PaymentStore store(*m_period);
    try {
        store.record(laskuID, date, cents, archiveId);
        QFAIL("the payment must be refused");
    } catch (const Error &error) {
        QCOMPARE(error.message(), message);
    }
    // Whichever check fails, no payment row may be written.
    QCOMPARE(paymentRows(), 0);
}

void TestPayments::creditedInvoiceStaysCredited()
{
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    const qint64 key = laskut.insert(sampleLasku());
    // The status is set by hand. Both record() and undo() must leave Credited as it is, not
    // recompute it from the sums.
    laskut.setStatus(key, qint64(LaskuStatus::Credited));
    const Booking booking = store.record(key, payday, 2480, manualArchiveId);
    QCOMPARE(booking.status, LaskuStatus::Credited);
    QCOMPARE(store.undo(booking.SuoritusID), LaskuStatus::Credited);
    QCOMPARE(laskut.load(key).Status, qint64(LaskuStatus::Credited));
}

void TestPayments::removedInvoiceTakesItsPayments()
{
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    laskut.insert(sampleLasku());
    const qint64 last = laskut.insert(sampleLasku(QStringLiteral("18002")));
    store.record(last, payday, 2480, QStringLiteral("ARK-1"));
    // Removing the invoice also removes its payment row.
    laskut.remove(last);
    QCOMPARE(paymentRows(), 0);

    // The next invoice gets the freed key and owes its whole sum.
    const qint64 next = laskut.insert(sampleLasku(QStringLiteral("18003")));
    // The removed key was the highest, so the next insert reuses it. Its open sum would be wrong
    // if the old payment had survived.
    QCOMPARE(next, last);
    QCOMPARE(store.open(next), 2480);
    QCOMPARE(store.balances().last().paid, 0);
}

void TestPayments::balancesOfThePeriod()
{
    LaskuStore laskut(*m_period);
    PaymentStore store(*m_period);
    laskut.insert(sampleLasku());
    laskut.insert(sampleLasku(QStringLiteral("18002")));
    Lasku credit = sampleLasku(QStringLiteral("18003"));
    // A negative quantity makes a credit note of -24,80.
    credit.rivit = {{"1", "K1", "Työ", "-2", "h", "10,00", "24"}, {}};
    credit.recalculate();
    QCOMPARE(credit.Verollinen, QStringLiteral("-24,80"));
    laskut.insert(credit);
    // One manual and one bank payment, 1480 in all, both to invoice 2.
    store.record(2, payday, 1000, manualArchiveId);
    store.record(2, payday, 480, QStringLiteral("ARK-1"));

    const QList<InvoiceBalance> balances = store.balances();
    QCOMPARE(balances.size(), 3);
    QList<QList<qint64>> figures;
    for (const InvoiceBalance &balance : balances) {
        // Each invoice is flattened to its key, total, paid, open and stored status so that one
        // comparison covers the whole list.
        figures.append({balance.lasku.LaskuID, balance.total, balance.paid, balance.open(),
                        balance.lasku.Status});
        // balances() returns invoice headers without their rows.
        QVERIFY(balance.lasku.rivit.isEmpty());
    }
    // open() is total minus paid: 2480 − 1480 = 1000. The credit note's open sum is its negative
    // total.
    QCOMPARE(figures,
             (QList<QList<qint64>>{
                 {1, 2480, 0, 2480, 0}, {2, 2480, 1480, 1000, 2}, {3, -2480, 0, -2480, 0}}));
    QCOMPARE(balances[1].lasku.Laskunumero, QStringLiteral("18002"));
    QCOMPARE(balances[1].lasku.Eräpäivä, QStringLiteral("15.12.2026"));
    QCOMPARE(balances[1].lasku.LaskuNimiA, QStringLiteral("Äänekosken Öljy Oy"));
}

QTEST_GUILESS_MAIN(TestPayments)
#include "test_payments.moc"
