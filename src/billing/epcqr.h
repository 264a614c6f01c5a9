#pragma once

#include <QByteArray>
#include <QString>

namespace kvartix {

/** The most a payment QR code holds at error correction level M (QR version 13). */
inline constexpr qsizetype epcQrMaxBytes = 331;

/** What the payment QR code carries, as the invoice and the company hold it. */
struct EpcQrFields
{
    QString bic;
    QString name;      // the beneficiary: the company's name
    QString iban;      // blanks allowed
    QString amount;    // the invoice sum with a decimal comma, "1234,50" or "1 234,50"
    QString reference; // Finnish or RF
};

/** The UTF-8 payload of a payment QR code, or why none was made (for logs and tests). */
struct EpcQrPayload
{
    QByteArray payload;
    QString reason;

    bool ok() const { return reason.isEmpty(); }
};

/**
 * The payload of the European payment QR code for a credit transfer, one element a line, lines
 * separated by "\n" and nothing after the reference: "BCD", version "002", character set "1"
 * (UTF-8), "SCT", the BIC, the name, the IBAN, "EUR" and the amount with a dot and two decimals,
 * an empty purpose code and the reference as the structured creditor reference.
 *
 * The BIC goes in when checkBic() passes it and is left empty otherwise, as version 002 allows.
 * Control characters in the name become blanks; the name is cut to 70 characters, and further
 * until the payload is at most epcQrMaxBytes bytes, always between two whole characters.
 * There is no payload when the name is empty, the IBAN is not a Finnish one, the amount is not
 * over 0 or is over 999999999,99, or the reference is neither a Finnish nor an RF reference.
 */
[[nodiscard]] EpcQrPayload makeEpcQrPayload(const EpcQrFields &fields);

} // namespace kvartix
