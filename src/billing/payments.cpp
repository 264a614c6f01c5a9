/*
 * Stores and reads the payments (table Suoritus) of one period database and keeps each invoice's
 * Status in step with them. record() and undo() each run inside a Transaction and end with
 * refreshStatus(), which reloads the invoice, sums its payments with paid() and writes the status
 * statusFor() derives when it differs. Totals come from the invoice's Verollinen text through
 * parseCents(), and one that doesn't parse throws Error. paidByInvoice() and balances() give sums
 * for many invoices in one query.
 */
#include "billing/payments.h"

#include "billing/cents.h"
#include "billing/laskustore.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/transaction.h"

#include <QHash>

namespace kvartix {

namespace {

const QString laskuIdName = QStringLiteral("LaskuID");

} // namespace

// Example with total 10000: paid 0 gives Open, 4000 PartlyPaid, 10000 or 12000 Paid. Paid of zero
// or less gives Open whatever the total.
LaskuStatus PaymentStore::statusFor(qint64 total, qint64 paid, LaskuStatus current)
{
    if (current == LaskuStatus::Credited)
        return current;
    if (paid <= 0)
        return LaskuStatus::Open;
    return paid >= total ? LaskuStatus::Paid : LaskuStatus::PartlyPaid;
}

qint64 PaymentStore::totalOf(const Lasku &lasku) const
{
    const std::optional<qint64> total = parseCents(lasku.Verollinen);
    if (!total)
        throw Error(QStringLiteral("Laskun %1 summa \"%2\" ei ole rahamäärä: sen maksuja ei "
                                   "voi laskea.")
                        .arg(lasku.Laskunumero, lasku.Verollinen));
    return *total;
}

LaskuStatus PaymentStore::refreshStatus(qint64 laskuID)
{
    LaskuStore laskut(m_period);
    const Lasku lasku = laskut.load(laskuID);
    const auto status =
        statusFor(totalOf(lasku), paid(laskuID), static_cast<LaskuStatus>(lasku.Status));
    // Writes only when the status changes, so an unchanged invoice's row is not touched.
    if (static_cast<qint64>(status) != lasku.Status)
        laskut.setStatus(laskuID, static_cast<qint64>(status));
    return status;
}

Booking PaymentStore::record(qint64 laskuID, const QDate &date, qint64 cents,
                             const QString &archiveId)
{
    if (cents <= 0)
        throw Error(QStringLiteral("Suorituksen summan pitää olla suurempi kuin 0,00 €."));
    if (!date.isValid())
        throw Error(QStringLiteral("Suorituksen päivämäärä puuttuu."));
    // Blanks are trimmed before the duplicate check, so " X " and "X" count as the same id.
    const QString archive = archiveId.trimmed();
    if (archive.isEmpty())
        throw Error(QStringLiteral("Suorituksen arkistointitunnus puuttuu."));

    // Opened before the duplicate check so that the check and the insert run in one transaction.
    Transaction transaction(m_period);
    Booking booking;
    // manualArchiveId skips the check, so any number of payments marked by hand can be booked. A
    // bank id already present books nothing and reports the invoice's current open amount and
    // stored status with booked false.
    if (archive != manualArchiveId &&
        !m_period
             .query(QStringLiteral("SELECT 1 FROM Suoritus WHERE Arkistointitunnus = :a"),
                    {{QStringLiteral("a"), archive}})
             .rows.isEmpty()) {
        const Lasku lasku = LaskuStore(m_period).load(laskuID);
        booking.open = totalOf(lasku) - paid(laskuID);
        booking.status = static_cast<LaskuStatus>(lasku.Status);
        return booking;
    }
    m_period.execute(QStringLiteral("INSERT INTO Suoritus (LaskuID, PVM, Summa, "
                                    "Arkistointitunnus) VALUES (:LaskuID, :PVM, :Summa, :a)"),
                     {{laskuIdName, laskuID},
                      {QStringLiteral("PVM"), date.toString(Qt::ISODate)},
                      {QStringLiteral("Summa"), cents},
                      {QStringLiteral("a"), archive}});
    booking.booked = true;
    // Read on the same connection right after the insert, so it gives the new row's SuoritusID.
    booking.SuoritusID =
        m_period.query(QStringLiteral("SELECT last_insert_rowid()")).rows[0][0].toLongLong();
    // Throws for a missing invoice, and the payment goes with the transaction.
    booking.status = refreshStatus(laskuID);
    // open() reloads the invoice and sums again, so the amount includes the payment just written
    // and is negative when overpaid.
    booking.open = open(laskuID);
    // Commit comes last: an exception from refreshStatus() or open() leaves the insert
    // uncommitted.
    transaction.commit();
    return booking;
}

LaskuStatus PaymentStore::undo(qint64 suoritusID)
{
    // The lookup, delete and status refresh share one transaction; an unknown id throws before
    // anything is deleted.
    Transaction transaction(m_period);
    const QueryResult found =
        m_period.query(QStringLiteral("SELECT LaskuID FROM Suoritus WHERE SuoritusID = :id"),
                       {{QStringLiteral("id"), suoritusID}});
    if (found.rows.isEmpty())
        throw Error(
            QStringLiteral("Suoritusta (tunniste %1) ei löydy tietokannasta.").arg(suoritusID));
    const qint64 laskuID = found.rows[0][0].toLongLong();
    m_period.execute(QStringLiteral("DELETE FROM Suoritus WHERE SuoritusID = :id"),
                     {{QStringLiteral("id"), suoritusID}});
    const LaskuStatus status = refreshStatus(laskuID);
    transaction.commit();
    return status;
}

QList<Suoritus> PaymentStore::payments(qint64 laskuID)
{
    const QueryResult result = m_period.query(
        QStringLiteral("SELECT SuoritusID, LaskuID, PVM, Summa, Arkistointitunnus FROM Suoritus "
                       "WHERE LaskuID = :LaskuID ORDER BY SuoritusID"),
        {{laskuIdName, laskuID}});
    QList<Suoritus> list;
    for (const QVariantList &row : result.rows)
        list.append({row[0].toLongLong(), row[1].toLongLong(),
                     QDate::fromString(row[2].toString(), Qt::ISODate), row[3].toLongLong(),
                     row[4].toString()});
    return list;
}

qint64 PaymentStore::paid(qint64 laskuID)
{
    // coalesce turns the NULL sum of an invoice with no payments into 0, so the query still yields
    // a row to read.
    return m_period
        .query(
            QStringLiteral("SELECT coalesce(sum(Summa), 0) FROM Suoritus WHERE LaskuID = :LaskuID"),
            {{laskuIdName, laskuID}})
        .rows[0][0]
        .toLongLong();
}

qint64 PaymentStore::open(qint64 laskuID)
{
    return totalOf(LaskuStore(m_period).load(laskuID)) - paid(laskuID);
}

namespace {

// Builds LaskuID to summed cents from two-column rows; an invoice without payments has no row and
// so no key.
QHash<qint64, qint64> paidSums(const QueryResult &sums)
{
    QHash<qint64, qint64> paidBy;
    paidBy.reserve(sums.rows.size());
    for (const QVariantList &row : sums.rows)
        paidBy.insert(row[0].toLongLong(), row[1].toLongLong());
    return paidBy;
}

} // namespace

QHash<qint64, qint64> PaymentStore::paidByInvoice()
{
    return paidSums(m_period.query(
        QStringLiteral("SELECT LaskuID, sum(Summa) FROM Suoritus GROUP BY LaskuID")));
}

// Example: ids 5, 7 and 12 become the text "[5,7,12]"; an empty list gives "[]" and so an empty
// hash.
QHash<qint64, qint64> PaymentStore::paidByInvoice(const QList<qint64> &laskuIDs)
{
    // The keys go in as one JSON array: one bound value, and each is looked up by the index.
    QByteArray ids = "[";
    for (qint64 id : laskuIDs) {
        if (ids.size() > 1)
            ids += ',';
        ids += QByteArray::number(id);
    }
    ids += ']';
    return paidSums(m_period.query(
        QStringLiteral("SELECT s.LaskuID, sum(s.Summa) FROM json_each(:ids) AS j JOIN Suoritus "
                       "AS s ON s.LaskuID = j.value GROUP BY s.LaskuID"),
        {{QStringLiteral("ids"), QString::fromLatin1(ids)}}));
}

QList<InvoiceBalance> PaymentStore::balances()
{
    const QHash<qint64, qint64> paidBy = paidByInvoice();
    QList<InvoiceBalance> list;
    // Each header is moved into its balance only after totalOf() has read it.
    for (Lasku &lasku : LaskuStore(m_period).loadListHeaders()) {
        InvoiceBalance balance;
        balance.total = totalOf(lasku);
        // An invoice with no payments is missing from paidBy and gets 0.
        balance.paid = paidBy.value(lasku.LaskuID);
        balance.lasku = std::move(lasku);
        list.append(std::move(balance));
    }
    return list;
}

// Every payment marked by hand shares manualArchiveId, so it is left out; record() never treats it
// as a duplicate anyway.
QSet<QString> PaymentStore::archiveIds()
{
    QSet<QString> ids;
    const QueryResult result = m_period.query(
        QStringLiteral("SELECT Arkistointitunnus FROM Suoritus WHERE Arkistointitunnus <> :m"),
        {{QStringLiteral("m"), manualArchiveId}});
    for (const QVariantList &row : result.rows)
        ids.insert(row[0].toString());
    return ids;
}

} // namespace kvartix
