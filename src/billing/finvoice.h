#pragma once

#include "billing/einvoiceaddress.h"
#include "billing/lasku.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kvartix {

/** The billing company as its e-invoices name it. */
struct FinvoiceSeller
{
    QString name;  ///< `NimiA`
    QString nameB; ///< `NimiB`, a second name line
    QString address;
    QString postCode;
    QString town;
    QString yTunnus;
    QString iban; ///< the account the invoice is paid into
    QString bic;
    QString interestPercent;  ///< the late-payment interest, "10" or "10,5"
    EInvoiceAddress eInvoice; ///< the company's own e-invoice address and operator
};

/** What the invoice itself doesn't hold. */
struct FinvoiceOptions
{
    EInvoiceAddress buyer;         ///< the buyer's e-invoice address and operator
    QString creditedInvoiceNumber; ///< when not empty, a credit note for that invoice
    QDateTime timestamp;           ///< when the message was made, for its routing part
};

/** A written message, or the Finnish sentence that tells why none was written. */
struct FinvoiceMessage
{
    QByteArray bytes;
    QString encoding;    ///< "ISO-8859-15", or "UTF-8" when a character doesn't fit it
    bool routed = false; ///< the routing part is in: both parties' addresses were known
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * The invoice as a Finvoice 3.0 message: seller, buyer, the invoice's details and totals
 * with one line per VAT rate, one row per row in use, and the payment details with the
 * reference and the virtual barcode. Amounts and rates are written with a decimal comma,
 * dates as CCYYMMDD, texts cut to the lengths the schema allows (never inside a character).
 * The routing part is written only when both parties' e-invoice addresses and operators are
 * known. Refused: an invoice without rows, one whose total is 0,00, and whatever the schema
 * can't take (dates that are no dates, a name under two characters, an account that is not
 * an IBAN, a malformed reference or routing address).
 */
[[nodiscard]] FinvoiceMessage writeFinvoice(const Lasku &lasku, const FinvoiceSeller &seller,
                                            const FinvoiceOptions &options);

/**
 * The text made fit for one value of the message: characters that XML can't carry dropped,
 * blanks and line breaks run together into single blanks, and at most `maxLength`
 * characters kept (a character outside the Basic Multilingual Plane counts as one and is
 * never cut in two).
 */
QString finvoiceText(const QString &text, int maxLength);

} // namespace kvartix
