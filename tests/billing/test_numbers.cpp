// Reading and writing numbers and amounts: each table pins, text for text and bit for bit, what
// the program has always read and written, so the stored invoices, the totals and the barcodes
// made from them never move.
#include "billing/cents.h"
#include "billing/numbers.h"
#include "billing/rowarithmetic.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

using namespace kvartix;
using namespace Qt::StringLiterals;

// Registered so that QTest columns and QFETCH can carry an optional cent count in readsCents.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Every digit counts, the sign of a zero too: QCOMPARE would compare doubles fuzzily.
QString exactly(double value)
{
    // Seventeen significant digits, the sign bit and the raw bit pattern, so that 0 and -0 differ
    // and an exact value is checked to the last bit.
    return QString::number(value, 'g', 17) + (std::signbit(value) ? u"(-)"_s : u"(+)"_s) +
           QString::number(std::bit_cast<quint64>(value), 16);
}

QString repeated(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

} // namespace

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void readsFloat_data();
    void readsFloat();
    void readsWholeNumber_data();
    void readsWholeNumber();
    void formatsAmount_data();
    void formatsAmount();
    void readsCents_data();
    void readsCents();
    void formatsCents_data();
    void formatsCents();
    void formatsVatRate_data();
    void formatsVatRate();
};

void TestNumbers::readsFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // Builds one row of the table: input text, expected ok flag and the exact expected value.
    const auto row = [](const char *name, const QString &text, bool ok, double value) {
        QTest::newRow(name) << text << ok << value;
    };
    row("comma", u"1,005"_s, true, 1.005);
    row("negative", u"-0,5"_s, true, -0.5);
    row("plus sign", u"+1"_s, true, 1);
    // Negative zero reads with its sign, which exactly() checks.
    row("negative zero", u"-0"_s, true, -0.0);
    row("exponent", u"1e3"_s, true, 1000);
    row("exponent with sign", u"1,5E-2"_s, true, 0.015);
    row("exponent plus", u"2e+2"_s, true, 200);
    row("no whole part", u",5"_s, true, 0.5);
    row("no fraction digits", u"5,"_s, true, 5);
    row("leading zeros", u"00012,500"_s, true, 12.5);
    // Reading does not round to cents.
    row("just under a half cent", u"0,0049999"_s, true, 0.0049999);
    row("many decimals", u"0,1234567890123456789012345"_s, true, 0.1234567890123456789012345);
    // More digits than a double holds are rounded to the nearest double and still accepted.
    row("many digits", u"123456789012345678901234567890"_s, true, 1.2345678901234568e29);
    row("tiny", u","_s + repeated("0", 30) + u"1"_s, true, 1e-31);
    row("blanks around", u" 12,50 "_s, true, 12.5);
    row("tab and newline around", u"\t12,5\r\n"_s, true, 12.5);
    // The ends of the double range are still accepted, down to the smallest subnormal.
    row("largest double", u"1,7976931348623157e308"_s, true, 1.7976931348623157e308);
    row("smallest double", u"4,9e-324"_s, true, 4.9e-324);
    // A zero mantissa is an exact zero whatever the exponent, not an underflow.
    row("zero with a vast exponent", u"0,000e-99999"_s, true, 0);
    // Beyond what a double holds: refused; an overflow still reads as infinity.
    row("overflow", u"1e400"_s, false, inf);
    row("negative overflow", u"-1e400"_s, false, -inf);
    row("rounds to infinity", u"1,7976931348623159e308"_s, false, inf);
    row("four hundred digits", repeated("9", 400), false, inf);
    // Underflow sets ok to false and reads as zero.
    row("underflow", u"1e-400"_s, false, 0);
    row("rounds to zero", u"2,4e-324"_s, false, 0);
    // The zero is positive: exactly() would tell -0 apart.
    row("negative underflow", u"-1e-400"_s, false, 0);

    // Refused texts expect ok to be false and a value of +0.
    const auto refused = [&](const char *name, const QString &text) { row(name, text, false, 0); };
    // Only a comma is a decimal separator here.
    refused("decimal point", u"12.50"_s);
    refused("blank inside", u"1 234,5"_s);
    refused("empty", QString());
    refused("blanks only", u"   "_s);
    refused("word", u"abc"_s);
    // Words for special values are refused.
    refused("nan", u"nan"_s);
    refused("NaN", u"NaN"_s);
    refused("inf", u"inf"_s);
    refused("-infinity", u"-infinity"_s);
    refused("hexadecimal", u"0x10"_s);
    refused("two commas", u"1,2,3"_s);
    refused("comma alone", u","_s);
    refused("sign alone", u"-"_s);
    refused("two signs", u"+-1"_s);
    refused("exponent without digits", u"1e"_s);
    refused("exponent alone", u"e5"_s);
    refused("exponent with a comma", u"1e2,5"_s);
    // A no-break space is not trimmed here, unlike in isNumber().
    refused("no-break space before", u"\u00a012"_s);
    refused("no-break space after", u"12\u00a0"_s);
    // Only ASCII digits are read.
    refused("full-width digits", u"\uff11\uff12"_s);
    refused("Arabic-Indic digits", u"\u0661\u0662"_s);
    refused("euro sign", u"12 \u20ac"_s);
    // The length 3 keeps the NUL inside the string, so the text is refused rather than read up to
    // the NUL.
    refused("nul inside", QString::fromUtf16(u"1\u00002", 3));
}

void TestNumbers::readsFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);

    // Starting from the opposite of the expected flag makes the test fail if toFloat leaves the
    // flag untouched.
    bool read = !ok;
    QCOMPARE(exactly(toFloat(text, &read)), exactly(value));
    QCOMPARE(read, ok);
    // isFloat must agree with toFloat's flag for every row.
    QCOMPARE(isFloat(text), ok);
}

void TestNumbers::readsWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    QTest::newRow("digits") << u"12"_s << true;
    QTest::newRow("blanks around") << u" 12\t"_s << true;
    // Removed as a blank, unlike in toFloat().
    QTest::newRow("no-break space around") << u"\u00a012\u00a0"_s << true;
    QTest::newRow("plus sign") << u"+5"_s << true;
    QTest::newRow("negative zero") << u"-0"_s << true;
    QTest::newRow("leading zeros") << u"0012"_s << true;
    // isNumber accepts only the 32-bit int range, from -2147483648 to 2147483647.
    QTest::newRow("largest") << u"2147483647"_s << true;
    QTest::newRow("smallest") << u"-2147483648"_s << true;
    // Leading zeros do not count against the range.
    QTest::newRow("leading zeros, large") << u"0000002147483647"_s << true;
    QTest::newRow("too large") << u"2147483648"_s << false;
    QTest::newRow("too small") << u"-2147483649"_s << false;
    QTest::newRow("many digits") << repeated("9", 40) << false;
    QTest::newRow("comma") << u"1,0"_s << false;
    QTest::newRow("exponent") << u"1e3"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("sign alone") << u"+"_s << false;
    QTest::newRow("blank after the sign") << u"- 1"_s << false;
    QTest::newRow("blank inside") << u"1 000"_s << false;
    QTest::newRow("full-width digits") << u"\uff11\uff12"_s << false;
}

void TestNumbers::readsWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(isNumber(text), number);
}

void TestNumbers::formatsAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << u"0,00"_s;
    // Negative zero prints without a sign, while -0,001, which rounds to zero cents, keeps its
    // minus.
    QTest::newRow("negative zero") << -0.0 << u"0,00"_s;
    QTest::newRow("whole") << 1234.0 << u"1234,00"_s;
    QTest::newRow("negative") << -12.5 << u"-12,50"_s;
    // Rounded from the double's exact value: 1,005 lies just below the tie, 0,005 above it.
    QTest::newRow("just below a tie") << 1.005 << u"1,00"_s;
    QTest::newRow("just above a tie") << 0.005 << u"0,01"_s;
    QTest::newRow("2,675") << 2.675 << u"2,67"_s;
    // An exact tie goes away from zero.
    QTest::newRow("exact tie") << 0.125 << u"0,13"_s;
    QTest::newRow("exact tie, odd") << 0.375 << u"0,38"_s;
    QTest::newRow("negative exact tie") << -0.125 << u"-0,13"_s;
    // 1e15 + 0,125 is exact in a double, and the tie still goes up to ,13.
    QTest::newRow("exact tie of a large sum") << 1e15 + 0.125 << u"1000000000000000,13"_s;
    // 0,0625 is 6,25 cents and rounds down to 6.
    QTest::newRow("a quarter of a cent") << 0.0625 << u"0,06"_s;
    QTest::newRow("negative residue") << -0.001 << u"-0,00"_s;
    QTest::newRow("cents of a large sum") << 123456789012.345 << u"123456789012,35"_s;
    QTest::newRow("1e22") << 1e22 << u"10000000000000000000000,00"_s;
    // Large values print every digit of the double's exact value, with no exponent.
    QTest::newRow("1e300") << 1e300
                           << u"1000000000000000052504760255204420248704468581108159154915854115"
                              "5118024579889081957863713750804478640437044438328838781769425232"
                              "3536043057564479218478670698284838720092657580373783023379478809"
                              "0059368953234970799945081119038967640880074652742780142494579258"
                              "788820056842838115669472196386865459400540160,00"_s;
    QTest::newRow("smallest double") << 4.9e-324 << u"0,00"_s;
    // Non-finite values print as words, and the sign of a NaN is dropped.
    QTest::newRow("infinity") << inf << u"inf"_s;
    QTest::newRow("negative infinity") << -inf << u"-inf"_s;
    QTest::newRow("nan") << notANumber << u"nan"_s;
    QTest::newRow("negative nan") << -notANumber << u"nan"_s;
}

void TestNumbers::formatsAmount()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatAmount(value), text);
}

void TestNumbers::readsCents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("point");
    QTest::addColumn<std::optional<qint64>>("cents");

    const auto row = [](const char *name, const QString &text, QChar point,
                        std::optional<qint64> cents) {
        QTest::newRow(name) << text << point << cents;
    };
    const QChar comma = u',';
    const QChar dot = u'.';
    const std::optional<qint64> none;
    row("cents", u"12,50"_s, comma, 1250);
    row("one decimal", u"12,5"_s, comma, 1250);
    row("whole", u"12"_s, comma, 1200);
    row("negative", u"-12,34"_s, comma, -1234);
    row("plus sign", u"+1,00"_s, comma, 100);
    row("negative zero", u"-0,00"_s, comma, 0);
    row("blanks around", u" 12,50\t"_s, comma, 1250);
    row("no-break space around", u"\u00a012,50"_s, comma, 1250);
    // Any number of zeros after the cents is allowed.
    row("zeros after the cents", u"12,500"_s, comma, 1250);
    row("many zeros after the cents", u"12,5"_s + repeated("0", 30), comma, 1250);
    // Fifteen whole digits is the limit; a sixteenth is refused.
    row("fifteen digits", u"999999999999999,99"_s, comma, 99999999999999999LL);
    // Leading zeros count towards that fifteen-digit limit.
    row("leading zeros count", u"000000000000000,01"_s, comma, 1);
    // With a dot asked for, the dot separates the cents.
    row("bank's form", u"12.50000"_s, dot, 1250);
    row("bank's negative", u"-0.01"_s, dot, -1);
    row("sixteen digits", u"1000000000000000"_s, comma, none);
    // A nonzero digit beyond the cents is refused, not rounded.
    row("fraction of a cent", u"12,501"_s, comma, none);
    row("fraction of a cent far out", u"12,50"_s + repeated("0", 20) + u"1"_s, comma, none);
    // Digits are needed on both sides of the separator, unlike in toFloat().
    row("no whole part", u",50"_s, comma, none);
    row("no fraction digits", u"12,"_s, comma, none);
    // Only the separator asked for is accepted.
    row("point not asked for", u"12.50"_s, comma, none);
    row("comma not asked for", u"12,50"_s, dot, none);
    row("blank inside", u"1 234,50"_s, comma, none);
    row("empty", QString(), comma, none);
    row("sign alone", u"-"_s, comma, none);
    row("two signs", u"--1"_s, comma, none);
    row("exponent", u"1e3"_s, comma, none);
    row("full-width digits", u"\uff11\uff12"_s, comma, none);
}

void TestNumbers::readsCents()
{
    QFETCH(QString, text);
    QFETCH(QChar, point);
    QFETCH(std::optional<qint64>, cents);
    QCOMPARE(parseCents(text, point), cents);
}

void TestNumbers::formatsCents_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << u"0,00"_s;
    QTest::newRow("one cent") << qint64(1) << u"0,01"_s;
    QTest::newRow("minus one cent") << qint64(-1) << u"-0,01"_s;
    QTest::newRow("ten cents") << qint64(10) << u"0,10"_s;
    QTest::newRow("one euro") << qint64(100) << u"1,00"_s;
    QTest::newRow("minus one euro") << qint64(-100) << u"-1,00"_s;
    QTest::newRow("sum") << qint64(123456) << u"1234,56"_s;
    // The whole qint64 range prints, the smallest value included, without overflow.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"92233720368547758,07"_s;
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << u"-92233720368547758,08"_s;
}

void TestNumbers::formatsCents()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(formatCents(cents), text);
}

void TestNumbers::formatsVatRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");

    // A rate prints with at most three decimals, dropping trailing zeros and the comma with them.
    QTest::newRow("24") << 24.0 << u"24"_s;
    QTest::newRow("25,5") << 25.5 << u"25,5"_s;
    QTest::newRow("13,5") << 13.5 << u"13,5"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("hundred") << 100.0 << u"100"_s;
    // 25,4 is not exact in binary, yet it prints as 25,4.
    QTest::newRow("not exact in binary") << 25.4 << u"25,4"_s;
    QTest::newRow("rounded to thousandths") << 123.4567 << u"123,457"_s;
    // A rate under half a thousandth prints as a bare 0.
    QTest::newRow("below a thousandth") << 0.0004 << u"0"_s;
    QTest::newRow("just above a tie") << 0.0005 << u"0,001"_s;
    // Both exact ties, 0,0625 and 0,1875, round up to the next thousandth.
    QTest::newRow("exact tie") << 0.0625 << u"0,063"_s;
    QTest::newRow("exact tie, even") << 0.1875 << u"0,188"_s;
    // Large rates print in full, with no exponent.
    QTest::newRow("1e20") << 1e20 << u"100000000000000000000"_s;
}

void TestNumbers::formatsVatRate()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(vatRateText(rate), text);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
