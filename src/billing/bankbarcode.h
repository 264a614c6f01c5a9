#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kvartix {

/** The digits of a virtual bank barcode, or the Finnish message that tells why none was made. */
struct BankBarcode
{
    QString digits;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * The 54-digit virtual bank barcode. A reference that starts with "RF" (either case) makes
 * version 5: "5", the account's 16 digits after "FI", the sum in cents (8 digits), the RF check
 * digits (2), the RF body left-padded to 21 digits and the due date as yymmdd. Any other reference
 * makes version 4: "4", the account, the sum, "000", the reference (20 digits) and the due date.
 *
 * Blanks in the account are ignored; what is left must be "FI" and 16 digits. The sum is the
 * invoice sum as "%.2f" writes it (an empty sum is 0,00), from 0,00 to 999999,99. A Finnish
 * reference holds 1 to 20 digits and nothing else; an RF reference holds only digits after "RF",
 * 1 to 21 of them after the check digits, and passes its check. The due date is in the short date
 * format. Inputs that can't make a valid barcode give no digits and one refusal, in the order of
 * the fields.
 */
[[nodiscard]] BankBarcode makeViivakoodi(const QString &account, const QString &invoiceSum,
                                         const QString &reference, const QString &dueDate);

/**
 * As above with the due date as a date; no date gives the field "000000" (no due date). An
 * invalid date is refused.
 */
[[nodiscard]] BankBarcode makeViivakoodi(const QString &account, const QString &invoiceSum,
                                         const QString &reference,
                                         const std::optional<QDate> &dueDate);

} // namespace kvartix
