#pragma once

#include "billing/camt054.h"

#include <QList>
#include <QSet>
#include <QString>

namespace kvartix {

/** An invoice that payments may be matched to, in any period of the company. */
struct OpenInvoice
{
    qint64 kausiID = 0; ///< the period whose database holds it
    qint64 laskuID = 0;
    QString laskunumero;
    QString viitenumero; ///< as stored; compared as normalizedReference() gives it
    qint64 open = 0;     ///< cents still to pay

    friend bool operator==(const OpenInvoice &, const OpenInvoice &) = default;
};

/** A bank payment and the invoice it pays. */
struct PaymentMatch
{
    enum class Kind { Full, Partial, Over };

    CamtTransaction payment;
    OpenInvoice invoice; ///< `open` as it was before this payment
    Kind kind = Kind::Full;
    qint64 openAfter = 0; ///< negative when overpaid
};

/** Why a credit with a reference is not booked by itself: the user books it by hand. */
enum class HoldReason {
    SeveralInvoices, ///< more than one open invoice has the reference
    OtherCurrency,   ///< not in euros
    NoAmount,        ///< no amount of its own, or nothing
    NoArchiveId,     ///< nothing would keep it from being booked twice
};

struct HeldPayment
{
    CamtTransaction payment;
    HoldReason reason;
};

/** What a statement would do, before anything is written. */
struct PaymentMatches
{
    QList<PaymentMatch> matched;
    QList<CamtTransaction> alreadyRecorded; ///< archive id booked before, or twice in the file
    QList<CamtTransaction> noInvoice;       ///< a reference that no open invoice has
    QList<CamtTransaction> noReference;     ///< credits without a structured reference
    QList<CamtTransaction> ignored;         ///< debits, reversals, entries not booked
    QList<HeldPayment> held;
};

/**
 * Sorts the transactions of a statement against the open invoices of every period and the
 * archive ids booked already. Only invoices with something open count. Payments to the same
 * invoice in one statement are taken in file order, each against what the earlier ones left
 * open.
 */
PaymentMatches matchPayments(const QList<CamtTransaction> &transactions,
                             const QList<OpenInvoice> &openInvoices,
                             const QSet<QString> &recordedArchiveIds);

} // namespace kvartix
