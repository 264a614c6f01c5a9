#pragma once

#include "billing/bankbarcode.h"
#include "billing/payments.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace kvartix {

class Connection;

/** The most a payment reminder may cost a consumer (a customer without a Y-tunnus), in cents. */
inline constexpr qint64 consumerReminderFeeCap = 500;

/** The company's terms for its reminders (its invoice options and interest rate). */
struct ReminderTerms
{
    int rateHundredths = 0; ///< the late-payment interest, hundredths of a percent a year
    qint64 feeCents = 0;
    int dueDays = 0;              ///< from the reminder's date to its due date
    bool dueOnBankingDay = false; ///< a due date off a banking day moves forward
};

/** What a payment reminder of one invoice asks to be paid, and by when. */
struct Reminder
{
    QDate date;       ///< the reminder's own date
    QDate invoiceDue; ///< the invoice's due date
    qint64 total = 0; ///< the invoice's total, cents
    qint64 paid = 0;  ///< paid of it so far
    qint64 open = 0;  ///< total − paid
    int rateHundredths = 0;
    qint64 interestDays = 0; ///< from the day after the due date to `date`, both counted
    qint64 interest = 0;     ///< cents, actual days / 365
    qint64 fee = 0;          ///< the reminder fee charged
    bool feeCapped = false;  ///< the company's fee was over the consumers' cap and was cut
    QDate dueDate;           ///< the reminder's due date
    BankBarcode barcode;     ///< of amountDue() by `dueDate`, the invoice's reference

    qint64 amountDue() const { return open + interest + fee; }
};

/** A customer without a Y-tunnus on the invoice is a consumer. */
bool isConsumerInvoice(const Lasku &lasku);

/**
 * The reminder of `balance`'s invoice on `date`: the open amount, interest on it at the terms'
 * rate from the day after the due date to `date`, the fee (at most consumerReminderFeeCap for a
 * consumer), and the new due date. Throws Error (Finnish) when the invoice's due date can't be
 * read, nothing is open, or the due date is not yet past on `date`.
 */
Reminder makeReminder(const InvoiceBalance &balance, const ReminderTerms &terms, const QDate &date);

/** One reminder as kept with its invoice: a row of table `Muistutus`. */
struct Muistutus
{
    qint64 MuistutusID = 0;
    qint64 LaskuID = 0;
    QDate PVM;
    qint64 Kulu = 0;  ///< cents
    qint64 Korko = 0; ///< cents

    friend bool operator==(const Muistutus &, const Muistutus &) = default;
};

/**
 * Records that the invoice `laskuID` was reminded on `reminder.date`, with its fee and
 * interest; a second reminder on the same day takes the place of the first. One transaction.
 */
qint64 recordReminder(Connection &period, qint64 laskuID, const Reminder &reminder);

/** The invoice's reminders, oldest first; none when the file has no table for them. */
QList<Muistutus> remindersOf(Connection &period, qint64 laskuID);

/**
 * The date of the invoice's latest reminder; an invalid date when it has none or the period
 * file is older than the reminders' table (a file opened read-only is never upgraded).
 */
QDate lastReminderDate(Connection &period, qint64 laskuID);

/** lastReminderDate() of every reminded invoice of the period at once, by `LaskuID`. */
QHash<qint64, QDate> lastReminderDates(Connection &period);

} // namespace kvartix
