#pragma once

#include <QDate>
#include <QHash>

namespace kvartix {

class Connection;

/**
 * When the invoice `laskuID` of the period was last reminded of; an invalid date when it has
 * not been, and for now always, until payment reminders are kept.
 */
QDate lastReminderDate(Connection &period, qint64 laskuID);

/** lastReminderDate() of every reminded invoice of the period at once, by `LaskuID`. */
QHash<qint64, QDate> lastReminderDates(Connection &period);

} // namespace kvartix
