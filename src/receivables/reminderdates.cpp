#include "receivables/reminderdates.h"

namespace kvartix {

// Payment reminders are not kept yet: no invoice has been reminded of.

QDate lastReminderDate(Connection &, qint64)
{
    return {};
}

QHash<qint64, QDate> lastReminderDates(Connection &)
{
    return {};
}

} // namespace kvartix
