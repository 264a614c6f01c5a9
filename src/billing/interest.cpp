/*
 * Reads typed interest rates as hundredths of a percent and counts late-payment interest in whole
 * cents from the days between a due date and a later date.
 */
#include "billing/interest.h"

#include "billing/cents.h"
#include "storage/error.h"

#include <limits>

namespace kvartix {

std::optional<int> parseInterestRate(const QString &text)
{
    // A rate has the shape of an amount: two decimals at most.
    const std::optional<qint64> hundredths = parseCents(text);
    // 100 × 100 hundredths is 100 %, so "100" passes and "100,01" or any negative rate is refused.
    if (!hundredths || *hundredths < 0 || *hundredths > 100 * 100)
        return std::nullopt;
    return int(*hundredths);
}

qint64 overdueDays(const QDate &dueDate, const QDate &until)
{
    if (!dueDate.isValid() || !until.isValid())
        return 0;
    return std::max<qint64>(dueDate.daysTo(until), 0);
}

qint64 lateInterest(qint64 cents, int rateHundredths, const QDate &dueDate, const QDate &until)
{
    const qint64 days = overdueDays(dueDate, until);
    if (cents <= 0 || rateHundredths <= 0 || days == 0)
        return 0;
    // cents × rate × days / (100 % × 100 hundredths × 365 days), in whole numbers.
    constexpr qint64 divisor = 100 * 100 * 365;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // The first test keeps cents × rate within 64 bits, and the second keeps that times days plus
    // half the divisor within them.
    if (cents > largest / rateHundredths || cents * rateHundredths > (largest - divisor) / days)
        throw Error(QStringLiteral("Viivästyskorkoa ei voi laskea: summa tai viivästysaika on "
                                   "liian suuri."));
    const qint64 product = cents * rateHundredths * days;
    // Adding half the divisor rounds to the nearest cent: 10000 cents at 800 for 30 days gives
    // (240000000 + 1825000) / 3650000 = 66.
    return (product + divisor / 2) / divisor;
}

} // namespace kvartix
