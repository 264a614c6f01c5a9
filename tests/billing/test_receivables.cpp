/*
 * Tests receivables handling. matchPayments sorts bank credits against open invoices and the
 * archive ids already on record. The credits come either from a camt.054 sample read by
 * readCamt054 or are built by hand. Other tests check parseInterestRate, overdueDays and
 * lateInterest. describe flattens a PaymentMatches into one line per transaction, so a single
 * comparison checks the whole outcome. The interest rows compare against figures worked by hand.
 */
#include "billing/camt054.h"
#include "billing/interest.h"
#include "billing/paymentmatching.h"

#include "storage/error.h"

#include <QFile>
#include <QTest>

using namespace kvartix;

namespace {

QList<CamtTransaction> sampleFile()
{
    // The file path is set at compile time. qFatal stops the whole run if the file is missing, so
    // no row ever compares against an empty list.
    QFile file(QStringLiteral(KVARTIX_BILLING_TEST_DATA "/camt054-v02-fi-handmade.xml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing");
    return readCamt054(file).transactions;
}

/** A booked credit in euros. */
CamtTransaction credit(int entry, const QString &reference, qint64 cents, const QString &archive)
{
    // transaction is always 1 here, so place() labels hand-built credits "entry.1".
    CamtTransaction t;
    t.entry = entry;
    t.transaction = 1;
    t.reference = reference;
    t.cents = cents;
    t.archiveId = archive;
    t.currency = QStringLiteral("EUR");
    t.bookingDate = QDate(2026, 12, 16);
    return t;
}

// Works on a copy and changes only the currency, so it can wrap a credit(...) call inline.
CamtTransaction with(CamtTransaction t, const char *currency)
{
    t.currency = QLatin1String(currency);
    return t;
}

/** The invoices that the sample statement pays, over two periods. */
const QList<OpenInvoice> sampleInvoices{
    {1, 1, "2026001", "20260011", 12550},       // paid in full
    {1, 2, "2026002", "RF89 2026 0024", 31000}, // RF, kept with blanks
    {2, 5, "2026003", "20260037", 50000},       // paid in part
    {2, 6, "100", "1009", 5000},                // overpaid
    {1, 3, "2026004", "20260045", 10000},       // named only in free text
};

QString place(const CamtTransaction &t)
{
    // Gives the "entry.transaction" label used in the expected lines, for example "3.2".
    return QStringLiteral("%1.%2").arg(t.entry).arg(t.transaction);
}

/** One line per transaction, by what the statement would do with it. */
QStringList describe(const PaymentMatches &m)
{
    // Both arrays are indexed by the enum's integer value, so their order must follow the order of
    // the match kinds and hold reasons.
    static const char *kinds[] = {"full", "partial", "over"};
    static const char *reasons[] = {"several invoices", "other currency", "no amount",
                                    "no archive id"};
    QStringList lines;
    // The format is "matched 3.1 to 2/5 partial 50000 -> 10000": place, kausiID/laskuID, kind, the
    // open sum before the payment, and the open sum after it.
    for (const PaymentMatch &match : m.matched)
        lines << QStringLiteral("matched %1 to %2/%3 %4 %5 -> %6")
                     .arg(place(match.payment))
                     .arg(match.invoice.kausiID)
                     .arg(match.invoice.laskuID)
                     .arg(QLatin1String(kinds[int(match.kind)]))
                     .arg(match.invoice.open)
                     .arg(match.openAfter);
    // The groups come in a fixed order, not in statement order. Expected lists follow the same
    // order.
    for (const CamtTransaction &t : m.alreadyRecorded)
        lines << QStringLiteral("already recorded ") + place(t);
    for (const CamtTransaction &t : m.noInvoice)
        lines << QStringLiteral("no invoice ") + place(t);
    for (const CamtTransaction &t : m.noReference)
        lines << QStringLiteral("no reference ") + place(t);
    for (const CamtTransaction &t : m.ignored)
        lines << QStringLiteral("ignored ") + place(t);
    for (const HeldPayment &held : m.held)
        lines << QStringLiteral("held %1 %2")
                     .arg(place(held.payment), QLatin1String(reasons[int(held.reason)]));
    return lines;
}

} // namespace

class TestReceivables : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void interestRates_data();
    void interestRates();
    void lateInterest_data();
    void lateInterest();
    void interestTooLargeToCount();
};

void TestReceivables::matching_data()
{
    QTest::addColumn<QList<CamtTransaction>>("transactions");
    QTest::addColumn<QList<OpenInvoice>>("invoices");
    QTest::addColumn<QSet<QString>>("recorded");
    QTest::addColumn<QStringList>("expected");

    // Entry 3 pays two invoices. 3.1 leaves 10000 of 50000 open, so 40000 was paid. 3.2 turns 5000
    // into -625, so 5625 was paid.
    const QStringList sampleResult{"matched 1.1 to 1/1 full 12550 -> 0",
                                   "matched 2.1 to 1/2 full 31000 -> 0",
                                   "matched 3.1 to 2/5 partial 50000 -> 10000",
                                   "matched 3.2 to 2/6 over 5000 -> -625",
                                   "no invoice 6.1",
                                   "no reference 4.1",
                                   "ignored 5.1"};
    QTest::newRow("Finnish sample")
        << sampleFile() << sampleInvoices << QSet<QString>{} << sampleResult;
    // The archive ids of the four matched transactions are already on record, so each of those
    // lines becomes "already recorded". The other outcomes stay the same.
    QTest::newRow("Finnish sample read again")
        << sampleFile() << sampleInvoices
        << QSet<QString>{"20261216TEST000001", "20261216TEST000002", "20261216TEST000003/1",
                         "20261216TEST000003/2"}
        << QStringList{"already recorded 1.1", "already recorded 2.1", "already recorded 3.1",
                       "already recorded 3.2", "no invoice 6.1",       "no reference 4.1",
                       "ignored 5.1"};
    // Invoices whose open sum is zero or negative are not candidates, so every payment that
    // matched before finds no invoice.
    QTest::newRow("paid and closed invoices don't count")
        << sampleFile()
        << QList<OpenInvoice>{{1, 1, "2026001", "20260011", 0},
                              {1, 2, "2026002", "RF8920260024", -100}}
        << QSet<QString>{}
        << QStringList{"no invoice 1.1", "no invoice 2.1",   "no invoice 3.1", "no invoice 3.2",
                       "no invoice 6.1", "no reference 4.1", "ignored 5.1"};

    // Two payments to one invoice: the second meets what the first left open.
    QTest::newRow("paid in two parts in one file")
        << QList<CamtTransaction>{credit(1, "1009", 3000, "A"), credit(2, "1009", 2000, "B"),
                                  credit(3, "1009", 10, "C")}
        << QList<OpenInvoice>{{1, 6, "100", "1009", 5000}} << QSet<QString>{}
        << QStringList{"matched 1.1 to 1/6 partial 5000 -> 2000",
                       "matched 2.1 to 1/6 full 2000 -> 0", "matched 3.1 to 1/6 over 0 -> -10"};
    // A repeated archive id within the same file counts as already recorded, even though the
    // recorded set is empty.
    QTest::newRow("one archive id twice in a file")
        << QList<CamtTransaction>{credit(1, "1009", 3000, "A"), credit(2, "1009", 3000, "A")}
        << QList<OpenInvoice>{{1, 6, "100", "1009", 5000}} << QSet<QString>{}
        << QStringList{"matched 1.1 to 1/6 partial 5000 -> 2000", "already recorded 2.1"};
    // Reference 1009 is held because it fits two invoices, one of them stored as "0000 1009". SEK
    // is held as another currency, -1 cents as no amount, and an empty archive id as missing.
    QTest::newRow("held for the user")
        << QList<CamtTransaction>{credit(1, "1009", 3000, "A"),
                                  with(credit(2, "20260011", 3000, "B"), "SEK"),
                                  credit(3, "20260011", -1, "C"), credit(4, "20260011", 100, "")}
        << QList<OpenInvoice>{{1, 6, "100", "1009", 5000},
                              {2, 1, "100", "0000 1009", 5000},
                              {2, 2, "2026001", "20260011", 12550}}
        << QSet<QString>{}
        << QStringList{"held 1.1 several invoices", "held 2.1 other currency", "held 3.1 no amount",
                       "held 4.1 no archive id"};
}

void TestReceivables::matching()
{
    QFETCH(QList<CamtTransaction>, transactions);
    QFETCH(QList<OpenInvoice>, invoices);
    QFETCH(QSet<QString>, recorded);
    QFETCH(QStringList, expected);
    const PaymentMatches matches = matchPayments(transactions, invoices, recorded);
    QCOMPARE(describe(matches), expected);
    // The invoice in each match carries the laskunumero of the input invoice with the same kausiID
    // and laskuID.
    for (const PaymentMatch &match : matches.matched)
        QCOMPARE(match.invoice.laskunumero,
                 std::find_if(invoices.begin(), invoices.end(), [&](const OpenInvoice &i) {
                     return i.kausiID == match.invoice.kausiID &&
                            i.laskuID == match.invoice.laskuID;
                 })->laskunumero);
}

void TestReceivables::interestRates_data()
{
    QTest::addColumn<QString>("text");
    // A rate is kept in hundredths of a percent, so "9,5" is 950.
    QTest::addColumn<int>("hundredths"); // -1: refused
    QTest::newRow("9,5") << "9,5" << 950;
    QTest::newRow("10,50") << "10,50" << 1050;
    QTest::newRow("whole") << "8" << 800;
    QTest::newRow("blanks around") << " 7,25 " << 725;
    QTest::newRow("none") << "0" << 0;
    QTest::newRow("all") << "100" << 10000;
    QTest::newRow("over 100") << "100,01" << -1;
    QTest::newRow("three decimals") << "9,555" << -1;
    QTest::newRow("decimal point") << "9.5" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("percent sign") << "9,5 %" << -1;
}

void TestReceivables::interestRates()
{
    QFETCH(QString, text);
    QFETCH(int, hundredths);
    // value_or(-1) makes a refused text, an empty optional, compare against -1.
    QCOMPARE(parseInterestRate(text).value_or(-1), hundredths);
}

void TestReceivables::lateInterest_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("interest");
    // Each figure worked by hand: euros × rate × days / 365, to the nearest cent.
    // 100 × 9,5 % × 30 / 365 = 0,7808
    QTest::newRow("due at January's end, February of 28 days")
        << qint64(10000) << 950 << QDate(2026, 1, 31) << QDate(2026, 3, 2) << qint64(30)
        << qint64(78);
    // 500 × 9,5 % × 31 / 365 = 4,0342
    QTest::newRow("month end to month end") << qint64(50000) << 950 << QDate(2026, 4, 30)
                                            << QDate(2026, 5, 31) << qint64(31) << qint64(403);
    // 1000 × 10,5 % × 2 / 365 = 0,5753 (29.2. and 1.3.)
    QTest::newRow("leap day counted") << qint64(100000) << 1050 << QDate(2028, 2, 28)
                                      << QDate(2028, 3, 1) << qint64(2) << qint64(58);
    // 1000 × 10,5 % × 366 / 365 = 105,2877: a leap year is still divided by 365
    QTest::newRow("a leap year") << qint64(100000) << 1050 << QDate(2027, 12, 31)
                                 << QDate(2028, 12, 31) << qint64(366) << qint64(10529);
    QTest::newRow("a common year") << qint64(100000) << 1050 << QDate(2026, 12, 31)
                                   << QDate(2027, 12, 31) << qint64(365) << qint64(10500);
    QTest::newRow("paid on the due date") << qint64(10000) << 950 << QDate(2026, 12, 15)
                                          << QDate(2026, 12, 15) << qint64(0) << qint64(0);
    // An end date before the due date gives 0 days, not a negative count.
    QTest::newRow("before the due date") << qint64(10000) << 950 << QDate(2026, 12, 15)
                                         << QDate(2026, 12, 1) << qint64(0) << qint64(0);
    // 3,65 × 10 % × 5 / 365 = 0,005 exactly: half a cent up
    QTest::newRow("half a cent") << qint64(365) << 1000 << QDate(2026, 12, 15)
                                 << QDate(2026, 12, 20) << qint64(5) << qint64(1);
    // 3,64 × 10 % × 5 / 365 = 0,004986
    QTest::newRow("under half a cent") << qint64(364) << 1000 << QDate(2026, 12, 15)
                                       << QDate(2026, 12, 20) << qint64(5) << qint64(0);
    QTest::newRow("no rate") << qint64(10000) << 0 << QDate(2026, 1, 31) << QDate(2026, 3, 2)
                             << qint64(30) << qint64(0);
    // Negative sums accrue no interest.
    QTest::newRow("credit note owes nothing") << qint64(-10000) << 950 << QDate(2026, 1, 31)
                                              << QDate(2026, 3, 2) << qint64(30) << qint64(0);
    // An invalid due date gives 0 days and 0 interest.
    QTest::newRow("no due date") << qint64(10000) << 950 << QDate() << QDate(2026, 3, 2)
                                 << qint64(0) << qint64(0);
}

void TestReceivables::lateInterest()
{
    QFETCH(qint64, cents);
    QFETCH(int, rate);
    QFETCH(QDate, due);
    QFETCH(QDate, until);
    QFETCH(qint64, days);
    QFETCH(qint64, interest);
    // Every row checks both the day count and the interest.
    QCOMPARE(overdueDays(due, until), days);
    QCOMPARE(kvartix::lateInterest(cents, rate, due, until), interest);
}

void TestReceivables::interestTooLargeToCount()
{
    // The largest amount the program can print, at the highest rate, for a century: exact.
    QCOMPARE(kvartix::lateInterest(99999999, 10000, QDate(2000, 1, 1), QDate(2100, 1, 1)),
             qint64(99999999) * 36525 / 365);
    // An amount of 2^50 cents over the same century must throw Error instead of returning a
    // figure.
    QVERIFY_THROWS_EXCEPTION(
        Error, kvartix::lateInterest(qint64(1) << 50, 10000, QDate(2000, 1, 1), QDate(2100, 1, 1)));
}

QTEST_GUILESS_MAIN(TestReceivables)
#include "test_receivables.moc"
