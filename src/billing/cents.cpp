/*
 * Converts amount text to whole cents and cents back to text with a decimal comma. parseCents
 * walks the trimmed text once, reading a sign, whole digits and then fraction digits, and refuses
 * at the first character that breaks that order. formatCents writes the digits from the end of a
 * buffer.
 */
#include "billing/cents.h"

#include "billing/numbers.h"

#include <QStringView>

namespace kvartix {

std::optional<qint64> parseCents(const QString &text, QChar decimalPoint)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype i = 0;
    const bool negative = trimmed.startsWith(u'-');
    if (negative || trimmed.startsWith(u'+'))
        ++i;
    // With at most 15 whole digits, the value stays below 10^17 after it is multiplied by 100,
    // well inside qint64.
    constexpr qsizetype mostWholeDigits = 15;
    const qsizetype wholeStart = i;
    qint64 cents = 0;
    for (; i < trimmed.size() && isAsciiDigit(trimmed[i]); ++i) {
        if (i - wholeStart == mostWholeDigits)
            return std::nullopt;
        cents = cents * 10 + (trimmed[i].unicode() - u'0');
    }
    // A lone sign such as "+", or a text that starts at the point such as ",5", has no whole
    // digits and is refused.
    if (i == wholeStart)
        return std::nullopt;
    // Whole units become cents before the fraction is added: "12,5" reads 12, then becomes 1200,
    // and the first fraction digit adds 50 for 1250.
    cents *= 100;
    if (i < trimmed.size() && trimmed[i] == decimalPoint) {
        const qsizetype fractionStart = ++i;
        for (; i < trimmed.size() && isAsciiDigit(trimmed[i]); ++i) {
            const int digit = trimmed[i].unicode() - u'0';
            // A fraction of a cent can't be paid or owed: only zeros may follow the cents.
            if (i - fractionStart >= 2 && digit != 0)
                return std::nullopt;
            if (i - fractionStart == 0)
                cents += digit * 10;
            else if (i - fractionStart == 1)
                cents += digit;
        }
        // A point with nothing after it, as in "12,", is refused.
        if (i == fractionStart)
            return std::nullopt;
    }
    if (i != trimmed.size())
        return std::nullopt;
    return negative ? -cents : cents;
}

QString formatCents(qint64 cents)
{
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    char buffer[24];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    *--p = char('0' + magnitude % 10);
    *--p = char('0' + magnitude / 10 % 10);
    *--p = ',';
    quint64 whole = magnitude / 100;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (cents < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

} // namespace kvartix
