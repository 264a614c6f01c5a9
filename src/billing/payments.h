#pragma once

#include "billing/lasku.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace kvartix {

class Connection;

/** The values of `Lasku.Status`. */
enum class LaskuStatus : qint64 {
    Open = 0,       ///< nothing paid (every invoice before payments were kept)
    Paid = 1,       ///< the payments reach the total
    PartlyPaid = 2, ///< something paid, something still open
    Credited = 3,   ///< cancelled by a credit note; payments no longer change it
};

/** The archive id of a payment marked by hand. */
inline const QString manualArchiveId = QStringLiteral("käsin");

/** One payment of an invoice: a row of table `Suoritus`. */
struct Suoritus
{
    qint64 SuoritusID = 0;
    qint64 LaskuID = 0;
    QDate PVM;
    qint64 Summa = 0;          ///< cents
    QString Arkistointitunnus; ///< the bank's archive id, or manualArchiveId

    friend bool operator==(const Suoritus &, const Suoritus &) = default;
};

/** An invoice's total, what is paid of it and what is open, in cents. */
struct InvoiceBalance
{
    Lasku lasku;      ///< the invoice without its rows (see PaymentStore::balances())
    qint64 total = 0; ///< `Verollinen` in cents
    qint64 paid = 0;  ///< the sum of its payments
    qint64 open() const { return total - paid; }
};

/** What recording a payment did. */
struct Booking
{
    bool booked = false;   ///< false: the archive id was booked before, nothing was written
    qint64 SuoritusID = 0; ///< the new payment's key when booked
    qint64 open = 0;       ///< the invoice's open amount afterwards; negative when overpaid
    LaskuStatus status = LaskuStatus::Open;

    bool overpaid() const { return booked && open < 0; }
};

/**
 * The payments of one period database's invoices. Each write is one transaction that also
 * brings the invoice's `Status` up to date: paid once nothing is open, partly paid in between,
 * open with no payments; a credited invoice stays credited. Throws Error (Finnish) for an
 * invoice that is not there or whose total is not an amount, and DatabaseError when the
 * engine fails.
 */
class PaymentStore
{
public:
    explicit PaymentStore(Connection &period) : m_period(period) {}

    /**
     * Books a payment of `cents` (more than 0) on `date` to the invoice `laskuID`.
     * `archiveId` is the bank's archive id, or manualArchiveId for one marked by hand; an
     * archive id already booked in this period books nothing. More than the open amount is
     * booked and shows as Booking::overpaid().
     */
    Booking record(qint64 laskuID, const QDate &date, qint64 cents, const QString &archiveId);
    /** Removes the payment `suoritusID`; returns the invoice's status afterwards. */
    LaskuStatus undo(qint64 suoritusID);

    /** The invoice's payments in the order they were booked. */
    QList<Suoritus> payments(qint64 laskuID);
    qint64 paid(qint64 laskuID);
    /** The total less the payments; negative when overpaid. */
    qint64 open(qint64 laskuID);
    /**
     * Every invoice of the period with its payments summed, in key order; of each invoice
     * only the fields of LaskuStore::loadListHeaders().
     */
    QList<InvoiceBalance> balances();
    /** What is paid of each invoice that has payments, by `LaskuID`. */
    QHash<qint64, qint64> paidByInvoice();
    /** paidByInvoice() of the invoices `laskuIDs` only: quick for a few of many. */
    QHash<qint64, qint64> paidByInvoice(const QList<qint64> &laskuIDs);
    /** The bank archive ids booked in this period (manual payments left out). */
    QSet<QString> archiveIds();

    /** The status that `paid` gives an invoice of `total` now at `current`. */
    static LaskuStatus statusFor(qint64 total, qint64 paid, LaskuStatus current);

private:
    qint64 totalOf(const Lasku &lasku) const;
    LaskuStatus refreshStatus(qint64 laskuID);

    Connection &m_period;
};

} // namespace kvartix
