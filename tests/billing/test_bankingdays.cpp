/*
 * Tests the Finnish banking-day calendar: the computed Easter Sunday, whether a date is a banking
 * day, and the next banking day on or after a date. Each holiday row gives a date and the banking
 * day it moves to; a date mapped to itself counts as open. The holiday rows check both functions
 * against each other. A full-year count catches a wrong holiday that the single rows miss. Invalid
 * dates must give false and an invalid QDate.
 */
#include "billing/bankingdays.h"

#include <QTest>

using namespace kvartix;

namespace {

// The arguments come in day, month, year order, as the dates are written in the row names. QDate
// itself takes year, month, day.
QDate day(int d, int m, int y)
{
    return {y, m, d};
}

} // namespace

/** Finnish banking days: weekends, the eleven bank holidays and Easter. */
class TestBankingDays : public QObject
{
    Q_OBJECT

private slots:
    void easter_data();
    void easter();
    void holidays_data();
    void holidays();
    void bankingDaysInYear_data();
    void bankingDaysInYear();
    void invalidDate();
};

void TestBankingDays::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");

    QTest::newRow("2026") << 2026 << day(5, 4, 2026);
    QTest::newRow("2027") << 2027 << day(28, 3, 2027);
    QTest::newRow("2024") << 2024 << day(31, 3, 2024);
    QTest::newRow("2000, a century leap year") << 2000 << day(23, 4, 2000);
    QTest::newRow("earliest possible, 22 March 2285") << 2285 << day(22, 3, 2285);
    QTest::newRow("latest possible, 25 April 2038") << 2038 << day(25, 4, 2038);
    QTest::newRow("first Gregorian Easter") << 1583 << day(10, 4, 1583);
    // Years before 1583 give an invalid QDate instead of a computed Sunday.
    QTest::newRow("before the Gregorian calendar") << 1582 << QDate();
}

void TestBankingDays::easter()
{
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    QCOMPARE(easterSunday(year), sunday);
}

void TestBankingDays::holidays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("next"); // the date itself when it is a banking day

    // A closed date maps to a later date. An open date maps to itself, which holidays() reads as
    // "is a banking day".
    const auto closed = [](const char *name, const QDate &date, const QDate &next) {
        QTest::newRow(name) << date << next;
    };
    const auto open = [](const char *name, const QDate &date) {
        QTest::newRow(name) << date << date;
    };

    closed("2026 New Year's Day, Thu", day(1, 1, 2026), day(2, 1, 2026));
    closed("2026 Epiphany, Tue", day(6, 1, 2026), day(7, 1, 2026));
    open("2026 Maundy Thursday", day(2, 4, 2026));
    // Good Friday, Easter Saturday, Sunday and Monday are all closed, so each moves on to the
    // Tuesday, 7 April 2026.
    closed("2026 Good Friday", day(3, 4, 2026), day(7, 4, 2026));
    closed("2026 Easter Saturday", day(4, 4, 2026), day(7, 4, 2026));
    closed("2026 Easter Monday", day(6, 4, 2026), day(7, 4, 2026));
    closed("2026 1 May, Fri", day(1, 5, 2026), day(4, 5, 2026));
    closed("2026 Ascension Day", day(14, 5, 2026), day(15, 5, 2026));
    open("2026 day before Midsummer Eve", day(18, 6, 2026));
    closed("2026 Midsummer Eve, 19 June", day(19, 6, 2026), day(22, 6, 2026));
    open("2026 Friday 26 June", day(26, 6, 2026));
    closed("2026 Independence Day, Sun", day(6, 12, 2026), day(7, 12, 2026));
    open("2026 day before Christmas Eve", day(23, 12, 2026));
    closed("2026 Christmas Eve, Thu", day(24, 12, 2026), day(28, 12, 2026));
    closed("2026 Christmas Day, Fri", day(25, 12, 2026), day(28, 12, 2026));
    closed("2026 Boxing Day, Sat", day(26, 12, 2026), day(28, 12, 2026));
    open("2026 New Year's Eve", day(31, 12, 2026));

    closed("2027 New Year's Day, Fri", day(1, 1, 2027), day(4, 1, 2027));
    closed("2027 Epiphany, Wed", day(6, 1, 2027), day(7, 1, 2027));
    closed("2027 Good Friday", day(26, 3, 2027), day(30, 3, 2027));
    closed("2027 Easter Monday", day(29, 3, 2027), day(30, 3, 2027));
    closed("2027 1 May, Sat", day(1, 5, 2027), day(3, 5, 2027));
    closed("2027 Ascension Day", day(6, 5, 2027), day(7, 5, 2027));
    open("2027 Friday 18 June", day(18, 6, 2027));
    closed("2027 Midsummer Eve, 25 June", day(25, 6, 2027), day(28, 6, 2027));
    closed("2027 Independence Day, Mon", day(6, 12, 2027), day(7, 12, 2027));
    closed("2027 Christmas Eve, Fri", day(24, 12, 2027), day(27, 12, 2027));
    closed("2027 Christmas Day, Sat", day(25, 12, 2027), day(27, 12, 2027));
    closed("2027 Boxing Day, Sun", day(26, 12, 2027), day(27, 12, 2027));
    // Holidays on a weekend give no day off in their place.
    open("2027 Monday after Christmas", day(27, 12, 2027));

    closed("Saturday", day(10, 1, 2026), day(12, 1, 2026));
    closed("Sunday", day(11, 1, 2026), day(12, 1, 2026));
    open("Monday", day(12, 1, 2026));
    // Saturday 31 December 2022 skips Sunday 1 January, which is also New Year's Day, and lands on
    // Monday 2 January 2023.
    closed("New Year's Eve, Sat, into the next year", day(31, 12, 2022), day(2, 1, 2023));
}

void TestBankingDays::holidays()
{
    QFETCH(QDate, date);
    QFETCH(QDate, next);

    // Each row checks three things: isBankingDay matches the row type, nextBankingDay gives the
    // row's target, and that target really is a banking day.
    QCOMPARE(isBankingDay(date), date == next);
    QCOMPARE(nextBankingDay(date), next);
    QVERIFY(isBankingDay(next));
}

void TestBankingDays::bankingDaysInYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("count");

    // 261 weekdays each; 9 of the holidays fall on a weekday in 2026, 8 in 2027.
    QTest::newRow("2026") << 2026 << 252;
    QTest::newRow("2027") << 2027 << 253;
}

void TestBankingDays::bankingDaysInYear()
{
    QFETCH(int, year);
    QFETCH(int, count);

    int banking = 0;
    // The loop visits every day of the year, 365 or 366 of them, and stops once addDays moves into
    // the next year.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        banking += isBankingDay(d) ? 1 : 0;
    QCOMPARE(banking, count);
}

void TestBankingDays::invalidDate()
{
    QVERIFY(!isBankingDay(QDate()));
    QVERIFY(!nextBankingDay(QDate()).isValid());
}

QTEST_GUILESS_MAIN(TestBankingDays)
#include "test_bankingdays.moc"
