#pragma once

#include <QString>

namespace kvartix {

/** The digits of a virtual bank barcode, or the Finnish message that tells why none was made. */
struct BankBarcode
{
    QString digits;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * The 54-digit virtual bank barcode, version 4 (IBAN account and national reference number):
 * "4", the account's 16 digits after "FI", the sum in cents (8 digits), "000", the reference
 * (20 digits) and the due date as yymmdd.
 *
 * Blanks in the account are ignored; what is left must be "FI" and 16 digits. The sum is the
 * invoice sum as "%.2f" writes it (an empty sum is 0,00), from 0,00 to 999999,99. The reference
 * holds 1 to 20 digits and nothing else, and the due date is in the short date format. Inputs that
 * can't make a valid barcode give no digits and one refusal, in the order of the fields.
 */
[[nodiscard]] BankBarcode makeViivakoodi(const QString &account, const QString &invoiceSum,
                                         const QString &reference, const QString &dueDate);

} // namespace kvartix
