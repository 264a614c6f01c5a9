/*
 * Builds payment reminders and keeps them in table Muistutus of a period database. makeReminder()
 * works only on the values it is given: it checks that the invoice is overdue with something open,
 * then adds interest, the fee, a new due date and a bank barcode of the amount due.
 * recordReminder() writes one row per invoice and day in a transaction. The readers first check
 * that the table exists, since a period file may be older than it, and return an empty result when
 * it doesn't.
 */
#include "billing/reminder.h"

#include "billing/bankingdays.h"
#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/interest.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/transaction.h"

namespace kvartix {

namespace {

const QString laskuIdName = QStringLiteral("LaskuID");

// Looks the table up in sqlite_master, where a name occurs once, so the count is 0 or 1.
bool hasReminderTable(Connection &period)
{
    return period
               .query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                     "AND name = 'Muistutus'"))
               .rows.at(0)
               .at(0)
               .toInt() > 0;
}

} // namespace

bool isConsumerInvoice(const Lasku &lasku)
{
    // A Y-tunnus of blanks alone still counts as a consumer.
    return lasku.YTunnus.trimmed().isEmpty();
}

Reminder makeReminder(const InvoiceBalance &balance, const ReminderTerms &terms, const QDate &date)
{
    const Lasku &lasku = balance.lasku;
    Reminder reminder;
    reminder.date = date;
    // An unreadable due date gives an invalid date and throws before any amount is computed.
    reminder.invoiceDue = parseShortDate(lasku.Eräpäivä);
    if (!reminder.invoiceDue.isValid())
        throw Error(QStringLiteral("Laskun %1 eräpäivä \"%2\" ei ole kelvollinen päivämäärä.")
                        .arg(lasku.Laskunumero, lasku.Eräpäivä));
    reminder.total = balance.total;
    reminder.paid = balance.paid;
    reminder.open = balance.open();
    if (reminder.open <= 0)
        throw Error(
            QStringLiteral("Laskulla %1 ei ole maksamatonta summaa.").arg(lasku.Laskunumero));
    // A due date equal to `date` is not yet past, so the earliest reminder is dated the day after
    // the due date.
    if (reminder.invoiceDue >= date)
        throw Error(QStringLiteral("Lasku %1 ei ole vielä erääntynyt: sen eräpäivä on %2.")
                        .arg(lasku.Laskunumero, formatShortDate(reminder.invoiceDue)));

    reminder.rateHundredths = terms.rateHundredths;
    reminder.interestDays = overdueDays(reminder.invoiceDue, date);
    reminder.interest =
        lateInterest(reminder.open, terms.rateHundredths, reminder.invoiceDue, date);
    // A negative company fee counts as none. Example: 800 cents on a consumer invoice is cut to
    // 500 and feeCapped set; on an invoice with a Y-tunnus it stays 800.
    reminder.fee = std::max<qint64>(terms.feeCents, 0);
    if (isConsumerInvoice(lasku) && reminder.fee > consumerReminderFeeCap) {
        reminder.fee = consumerReminderFeeCap;
        reminder.feeCapped = true;
    }
    // A negative dueDays counts as zero, so the due date is not before the reminder's own date.
    reminder.dueDate = date.addDays(std::max(terms.dueDays, 0));
    if (terms.dueOnBankingDay)
        reminder.dueDate = nextBankingDay(reminder.dueDate);
    // Built after interest and fee are set, because amountDue() sums open, interest and fee.
    reminder.barcode = makeViivakoodi(lasku.Tilinumero, formatCents(reminder.amountDue()),
                                      lasku.Viitenumero, std::optional<QDate>(reminder.dueDate));
    return reminder;
}

qint64 recordReminder(Connection &period, qint64 laskuID, const Reminder &reminder)
{
    const QString day = reminder.date.toString(Qt::ISODate);
    Transaction transaction(period);
    // Deleting the same day's row first makes a second reminder that day replace the first instead
    // of adding to it.
    period.execute(QStringLiteral("DELETE FROM Muistutus WHERE LaskuID = :LaskuID AND PVM = :PVM"),
                   {{laskuIdName, laskuID}, {QStringLiteral("PVM"), day}});
    // The key is the largest MuistutusID plus one, read inside the same transaction as the insert;
    // an empty table gives 1.
    const qint64 key =
        period.query(QStringLiteral("SELECT coalesce(max(MuistutusID), 0) + 1 FROM Muistutus"))
            .rows.at(0)
            .at(0)
            .toLongLong();
    period.execute(QStringLiteral("INSERT INTO Muistutus (MuistutusID, LaskuID, PVM, Kulu, Korko) "
                                  "VALUES (:MuistutusID, :LaskuID, :PVM, :Kulu, :Korko)"),
                   {{QStringLiteral("MuistutusID"), key},
                    {laskuIdName, laskuID},
                    {QStringLiteral("PVM"), day},
                    {QStringLiteral("Kulu"), reminder.fee},
                    {QStringLiteral("Korko"), reminder.interest}});
    transaction.commit();
    return key;
}

QList<Muistutus> remindersOf(Connection &period, qint64 laskuID)
{
    QList<Muistutus> reminders;
    if (!hasReminderTable(period))
        return reminders;
    // ISO dates sort as text in date order, so ordering by PVM lists the oldest first, with
    // MuistutusID breaking ties on a day.
    const QueryResult result =
        period.query(QStringLiteral("SELECT MuistutusID, LaskuID, PVM, Kulu, Korko FROM Muistutus "
                                    "WHERE LaskuID = :LaskuID ORDER BY PVM, MuistutusID"),
                     {{laskuIdName, laskuID}});
    for (const QVariantList &row : result.rows)
        reminders.append({row.at(0).toLongLong(), row.at(1).toLongLong(),
                          QDate::fromString(row.at(2).toString(), Qt::ISODate),
                          row.at(3).toLongLong(), row.at(4).toLongLong()});
    return reminders;
}

QDate lastReminderDate(Connection &period, qint64 laskuID)
{
    if (!hasReminderTable(period))
        return {};
    const QueryResult result =
        period.query(QStringLiteral("SELECT max(PVM) FROM Muistutus WHERE LaskuID = :LaskuID"),
                     {{laskuIdName, laskuID}});
    // max() over no rows is NULL; its empty text doesn't parse, which gives the invalid date for
    // an invoice without reminders.
    return QDate::fromString(result.rows.at(0).at(0).toString(), Qt::ISODate);
}

QHash<qint64, QDate> lastReminderDates(Connection &period)
{
    QHash<qint64, QDate> dates;
    if (!hasReminderTable(period))
        return dates;
    // max(PVM) over ISO text gives each invoice's latest date; invoices never reminded have no row
    // and no key.
    const QueryResult result =
        period.query(QStringLiteral("SELECT LaskuID, max(PVM) FROM Muistutus GROUP BY LaskuID"));
    for (const QVariantList &row : result.rows)
        dates.insert(row.at(0).toLongLong(), QDate::fromString(row.at(1).toString(), Qt::ISODate));
    return dates;
}

} // namespace kvartix
