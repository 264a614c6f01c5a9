#pragma once

#include "billing/lasku.h"

#include <QDate>
#include <QString>

namespace kvartix {

class Connection;

/**
 * "Hyvityslasku laskulle N (pvm)": the reference that ties a credit note unambiguously to the
 * invoice it credits, by the invoice's number and date.
 */
QString creditNoteText(const Lasku &original);

/** The number of the invoice that `lasku` credits, read from its first row; empty otherwise. */
QString creditedInvoiceNumber(const Lasku &lasku);

/**
 * A credit note of `original`: its customer, addresses, order details and bank, under the
 * number `laskunumero` and reference `viitenumero`, dated `date` and due the same day (nothing
 * is paid on it). Its first row is creditNoteText() alone; then come the original's rows with
 * their quantities negated, so each row, each VAT rate and the total turn negative. No bank
 * barcode; not stored (LaskuID 0).
 */
Lasku makeCreditNote(const Lasku &original, const QString &laskunumero, const QString &viitenumero,
                     const QDate &date);

/**
 * Stores `creditNote` and marks both it and the invoice `originalID` credited, in one
 * transaction; returns the credit note's LaskuID. Throws Error (Finnish) when the original is
 * already credited: nothing is written.
 */
qint64 storeCreditNote(Connection &period, Lasku creditNote, qint64 originalID);

} // namespace kvartix
