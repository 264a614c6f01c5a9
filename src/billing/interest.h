#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kvartix {

/**
 * An interest rate as typed, "9,5" or "10,50", in hundredths of a percent (950, 1050): 0 to
 * 100 with at most two decimals; nothing for anything else.
 */
std::optional<int> parseInterestRate(const QString &text);

/** The days of delay: from the day after `dueDate` to `until`, both counted; 0 if not late. */
qint64 overdueDays(const QDate &dueDate, const QDate &until);

/**
 * Late-payment interest in cents on `cents` at `rateHundredths` (hundredths of a percent a
 * year) for overdueDays(): amount × rate × days / 365, whatever the year's length, rounded to
 * the nearest cent with a half cent rounded up. Nothing is owed on 0 or less. Throws Error when
 * the figures are too large to count exactly.
 */
qint64 lateInterest(qint64 cents, int rateHundredths, const QDate &dueDate, const QDate &until);

} // namespace kvartix
