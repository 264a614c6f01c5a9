/*
 * Sorts one statement's bank transactions into the lists of PaymentMatches. Open invoices are
 * indexed by normalized reference, and a working copy of each invoice's open cents is kept so that
 * a later payment to the same invoice sees what earlier ones left. `booked` starts as the recorded
 * archive ids and grows with each match, so an id repeated in the file lands in alreadyRecorded.
 * The checks run in a fixed order, and the first that applies decides the list.
 */
#include "billing/paymentmatching.h"

#include <QHash>

namespace kvartix {

PaymentMatches matchPayments(const QList<CamtTransaction> &transactions,
                             const QList<OpenInvoice> &openInvoices,
                             const QSet<QString> &recordedArchiveIds)
{
    // Values are indices into openInvoices; a reference shared by two open invoices gives two
    // entries, which later holds the payment as SeveralInvoices.
    QMultiHash<QString, qsizetype> byReference;
    for (qsizetype i = 0; i < openInvoices.size(); ++i)
        if (openInvoices.at(i).open > 0)
            byReference.insert(normalizedReference(openInvoices.at(i).viitenumero), i);
    QList<qint64> open;
    for (const OpenInvoice &invoice : openInvoices)
        open.append(invoice.open);
    QSet<QString> booked = recordedArchiveIds;

    PaymentMatches matches;
    for (const CamtTransaction &payment : transactions) {
        if (payment.kind != CamtTransaction::Kind::Credit) {
            matches.ignored.append(payment);
            continue;
        }
        // An empty archive id skips this check; such a credit with a reference is held further
        // down as NoArchiveId.
        if (!payment.archiveId.isEmpty() && booked.contains(payment.archiveId)) {
            matches.alreadyRecorded.append(payment);
            continue;
        }
        if (payment.reference.isEmpty()) {
            matches.noReference.append(payment);
            continue;
        }
        const auto hold = [&](HoldReason reason) { matches.held.append({payment, reason}); };
        if (payment.currency != u"EUR") {
            hold(HoldReason::OtherCurrency);
            continue;
        }
        if (payment.cents <= 0) {
            hold(HoldReason::NoAmount);
            continue;
        }
        if (payment.archiveId.isEmpty()) {
            hold(HoldReason::NoArchiveId);
            continue;
        }
        const QList<qsizetype> candidates = byReference.values(payment.reference);
        if (candidates.isEmpty()) {
            matches.noInvoice.append(payment);
            continue;
        }
        if (candidates.size() > 1) {
            hold(HoldReason::SeveralInvoices);
            continue;
        }
        const qsizetype i = candidates.first();
        PaymentMatch match{payment, openInvoices.at(i)};
        // The copy gets the running open amount, not the stored one. Example: open 10000 and
        // payments of 6000 then 5000 give a Partial match with openAfter 4000, then an Over match
        // whose invoice shows 4000 open and openAfter -1000.
        match.invoice.open = open[i];
        match.openAfter = open[i] - payment.cents;
        match.kind = match.openAfter == 0  ? PaymentMatch::Kind::Full
                     : match.openAfter > 0 ? PaymentMatch::Kind::Partial
                                           : PaymentMatch::Kind::Over;
        open[i] = match.openAfter;
        booked.insert(payment.archiveId);
        matches.matched.append(match);
    }
    return matches;
}

} // namespace kvartix
