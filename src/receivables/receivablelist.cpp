/*
 * Builds the receivables list by reading each period of a company in turn and turning every stored
 * invoice header into a Receivable, with its payments summed, its dates parsed and its delay
 * counted. It also renders a row's status as Finnish text. A period whose read throws Error is
 * skipped and described in `problems`, so the list never fails as a whole. One DateCache serves
 * all periods of a call, so a date text repeated across periods is parsed only once.
 */
#include "receivables/receivablelist.h"

#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/interest.h"
#include "billing/laskustore.h"
#include "billing/reminder.h"
#include "receivables/companyperiods.h"
#include "storage/connection.h"
#include "storage/error.h"

#include <QHash>

namespace kvartix {

namespace {

/** Reading a date in the locale's format is slow; a period repeats the same few hundred. */
class DateCache
{
public:
    // Parses `text` on first sight and stores the result; later calls return the stored date. An
    // unreadable text caches whatever parseShortDate gives for it, so it is not parsed again.
    QDate operator()(const QString &text)
    {
        auto it = m_dates.constFind(text);
        if (it == m_dates.constEnd())
            it = m_dates.insert(text, parseShortDate(text));
        return *it;
    }

private:
    QHash<QString, QDate> m_dates;
};

} // namespace

bool Receivable::isOpen() const
{
    // A paid or credited invoice never counts as open, whatever amount is left. An open invoice
    // that is fully paid or overpaid, where open() is 0 or less, doesn't count either.
    return (status == LaskuStatus::Open || status == LaskuStatus::PartlyPaid) && open() > 0;
}

ReceivableList listReceivables(const CompanyPeriods &periods, const QDate &today,
                               ReceivableScope scope)
{
    // Most invoices of a company are paid long ago: the open ones are picked by the engine.
    const QList<qint64> statuses =
        scope == ReceivableScope::All
            ? QList<qint64>()
            : QList<qint64>{qint64(LaskuStatus::Open), qint64(LaskuStatus::PartlyPaid)};
    ReceivableList list;
    DateCache date;
    for (const PeriodRef &period : periods.periods()) {
        try {
            // A period's rows are gathered in the local `rows` and appended only at the end. An
            // Error thrown halfway therefore leaves none of that period's rows in the list.
            periods.read(period, [&](Connection &connection) {
                const QHash<qint64, QDate> reminded = lastReminderDates(connection);
                QList<Lasku> laskut = LaskuStore(connection).loadListHeaders(statuses);
                // A file of schema 1 opened read-only has no payments table: nothing is paid.
                QHash<qint64, qint64> paid;
                if (hasPaymentsTable(connection)) {
                    PaymentStore payments(connection);
                    // An empty `statuses` is the All scope: sums for every invoice are fetched at
                    // once. Otherwise only the keys of the invoices just loaded are asked for.
                    if (statuses.isEmpty()) {
                        paid = payments.paidByInvoice();
                    } else {
                        QList<qint64> keys;
                        keys.reserve(laskut.size());
                        for (const Lasku &lasku : laskut)
                            keys.append(lasku.LaskuID);
                        paid = payments.paidByInvoice(keys);
                    }
                }
                QList<Receivable> rows;
                rows.reserve(laskut.size());
                for (Lasku &lasku : laskut) {
                    // A stored total that is not a money amount throws. The catch below turns that
                    // into a problem line for the whole period, instead of a row with a wrong sum.
                    const std::optional<qint64> total = parseCents(lasku.Verollinen);
                    if (!total)
                        throw Error(QStringLiteral("Laskun %1 summa \"%2\" ei ole rahamäärä.")
                                        .arg(lasku.Laskunumero, lasku.Verollinen));
                    Receivable &row = rows.emplace_back();
                    row.kausiID = period.kausiID;
                    row.kausi = period.name;
                    row.laskuID = lasku.LaskuID;
                    row.laskunumero = std::move(lasku.Laskunumero);
                    row.laskuPVM = std::move(lasku.LaskuPVM);
                    row.invoiceDate = date(row.laskuPVM);
                    row.customer = std::move(lasku.LaskuNimiA);
                    row.dueDateText = std::move(lasku.Eräpäivä);
                    row.dueDate = date(row.dueDateText);
                    row.total = *total;
                    // An invoice with no payments has no entry in `paid`, and value() gives 0 for
                    // it.
                    row.paid = paid.value(row.laskuID);
                    row.status = static_cast<LaskuStatus>(lasku.Status);
                    // daysOverdue stays 0 for settled invoices and for unreadable due dates, so
                    // isOverdue() is false for them.
                    if (row.isOpen() && row.dueDate.isValid())
                        row.daysOverdue = overdueDays(row.dueDate, today);
                    row.lastReminder = reminded.value(row.laskuID);
                }
                list.rows.append(std::move(rows));
            });
        } catch (const Error &error) {
            // The line names the period and carries the error's own message.
            list.problems.append(
                QStringLiteral("Kautta %1 ei voitu lukea: %2").arg(period.name, error.message()));
        }
    }
    return list;
}

QString statusText(LaskuStatus status)
{
    switch (status) {
    case LaskuStatus::Open:
        return QStringLiteral("avoin");
    case LaskuStatus::Paid:
        return QStringLiteral("maksettu");
    case LaskuStatus::PartlyPaid:
        return QStringLiteral("osittain maksettu");
    case LaskuStatus::Credited:
        return QStringLiteral("hyvitetty");
    }
    // Reached only for a stored value outside the four known statuses; the raw number is shown.
    return QStringLiteral("tuntematon (%1)").arg(qint64(status));
}

QString statusLine(const Receivable &row)
{
    QStringList parts{statusText(row.status)};
    if (row.isOverdue())
        parts << QStringLiteral("erääntynyt");
    if (row.lastReminder.isValid())
        parts << QStringLiteral("muistutettu ") + formatShortDate(row.lastReminder);
    return parts.join(QStringLiteral(", "));
}

} // namespace kvartix
