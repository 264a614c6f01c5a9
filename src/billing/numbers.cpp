#include "billing/numbers.h"

#include <QStringView>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace kvartix {

namespace {

/** The blanks allowed around a number: ASCII white space only. */
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

/** Where a number's digits end. */
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    return i;
}

/**
 * Whether `text` is [+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?, and on which side of
 * the decimal point its first significant digit stands, counting the exponent: positive for
 * an overflow, negative for an underflow. The exponent saturates, however many digits it has.
 */
bool isDecimalNumber(QStringView text, qint64 &magnitude)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype wholeStart = i;
    i = skipDigits(text, i);
    qsizetype firstSignificant = wholeStart;
    while (firstSignificant < i && text[firstSignificant] == u'0')
        ++firstSignificant;
    magnitude = i - firstSignificant;
    bool digits = i > wholeStart;
    if (i < text.size() && text[i] == u',') {
        const qsizetype fractionStart = ++i;
        i = skipDigits(text, i);
        if (magnitude == 0) {
            qsizetype zeros = fractionStart;
            while (zeros < i && text[zeros] == u'0')
                ++zeros;
            magnitude = -(zeros - fractionStart);
        }
        digits = digits || i > fractionStart;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        qint64 exponent = 0;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i)
            exponent = std::min<qint64>(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
        if (i == exponentStart)
            return false;
        magnitude += negative ? -exponent : exponent;
    }
    return i == text.size();
}

/** The decimal digits of `units` with `decimals` of them after a comma, written backwards. */
char *writeUnits(char *end, quint64 units, int decimals)
{
    char *p = end;
    for (int i = 0; i < decimals; ++i, units /= 10)
        *--p = char('0' + units % 10);
    if (decimals > 0)
        *--p = ',';
    do {
        *--p = char('0' + units % 10);
        units /= 10;
    } while (units != 0);
    return p;
}

/**
 * When `value` lies exactly halfway between two texts of `decimals` decimals, the count of
 * those decimals' units that is away from zero; else 0. value = m·2^e with m odd makes
 * value·10^d = m·5^d·2^(d+e), with m·5^d odd: halfway exactly when d + e = -1.
 */
quint64 tieAwayFromZero(double value, int decimals)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    quint64 mantissa = quint64(std::ldexp(fraction, 53));
    exponent -= 53;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    if (exponent != -(decimals + 1))
        return 0;
    quint64 units = mantissa;
    for (int i = 0; i < decimals; ++i)
        units *= 5;
    return (units + 1) / 2;
}

} // namespace

bool isNumber(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype start = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? 1 : 0;
    if (start == trimmed.size() || skipDigits(trimmed, start) != trimmed.size())
        return false;
    bool fits = false;
    static_cast<void>(trimmed.toInt(&fits));
    return fits;
}

double toFloat(const QString &text, bool *ok)
{
    // Blanks around the number are allowed, as the platform's conversion allows them.
    QStringView view(text);
    while (!view.isEmpty() && isBlank(view.front()))
        view = view.sliced(1);
    while (!view.isEmpty() && isBlank(view.back()))
        view.chop(1);
    qint64 magnitude = 0;
    if (!isDecimalNumber(view, magnitude)) {
        if (ok)
            *ok = false;
        return 0;
    }
    // from_chars reads a point and no plus sign; the text is all ASCII by now.
    if (view.front() == u'+')
        view = view.sliced(1);
    char small[64];
    std::string large;
    char *digits = small;
    if (view.size() > qsizetype(sizeof small)) {
        large.resize(size_t(view.size()));
        digits = large.data();
    }
    for (qsizetype i = 0; i < view.size(); ++i)
        digits[i] = view[i] == u',' ? '.' : char(view[i].unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + view.size(), value);
    bool read = error == std::errc() && end == digits + view.size();
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: too large reads as an infinity, too small as zero; neither is ok.
        read = false;
        constexpr double infinity = std::numeric_limits<double>::infinity();
        value = magnitude > 0 ? (digits[0] == '-' ? -infinity : infinity) : 0.0;
    }
    if (ok)
        *ok = read;
    return value;
}

bool isFloat(const QString &text)
{
    bool ok = false;
    toFloat(text, &ok);
    return ok;
}

QString formatDecimal(double value, int decimals)
{
    Q_ASSERT(decimals >= 0 && decimals <= 4);
    if (std::isnan(value))
        return QStringLiteral("nan");
    // The largest double has 309 digits before the point.
    char buffer[330];
    char *const bufferEnd = buffer + sizeof buffer;
    if (const quint64 units = tieAwayFromZero(value, decimals)) {
        // to_chars breaks a tie to even.
        char *start = writeUnits(bufferEnd, units, decimals);
        if (value < 0)
            *--start = '-';
        return QString::fromLatin1(start, bufferEnd - start);
    }
    if (value == 0)
        value = 0; // no "-0,00"
    const auto [end, error] =
        std::to_chars(buffer, bufferEnd, value, std::chars_format::fixed, decimals);
    Q_ASSERT(error == std::errc());
    if (char *point = static_cast<char *>(std::memchr(buffer, '.', size_t(end - buffer))))
        *point = ',';
    return QString::fromLatin1(buffer, end - buffer);
}

QString formatAmount(double value)
{
    return formatDecimal(value, 2);
}

} // namespace kvartix
