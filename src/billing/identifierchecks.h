#pragma once

#include <QString>
#include <QStringView>

namespace kvartix {

/**
 * The outcome of checking a typed identifier. `value` is the identifier as it is stored (blanks
 * removed, letters in upper case) when it passes; `reason` is empty then. Otherwise `reason` is a
 * short Finnish phrase without the field's name and without a full stop ("tarkiste ei täsmää"),
 * for a message that names the field.
 */
struct IdentifierCheck
{
    QString value;
    QString reason;

    bool ok() const { return reason.isEmpty(); }
};

/** The text with every blank (space, tab, no-break space, line break) removed. */
QString withoutBlanks(const QString &text);

/**
 * The remainder mod 97 of an ISO 7064 check string: digits as they stand, letters A to Z (either
 * case) as 10 to 35. -1 when the text is empty or holds anything else.
 */
int mod97(QStringView text);

/**
 * An IBAN of any country: two letters, two check digits and 1 to 30 letters or digits, the whole
 * passing the mod-97 check with check digits 02 to 98. Blanks are ignored and lower case is read
 * as upper case. Only the structure common to all countries is checked: the length a country
 * prescribes is checked for Finland only (checkFinnishIban()).
 */
[[nodiscard]] IdentifierCheck checkIban(const QString &text);

/**
 * A Finnish IBAN: "FI" and 16 digits passing the mod-97 check, as checkIban() reads it. The bank
 * barcode and the payment QR code need one.
 */
[[nodiscard]] IdentifierCheck checkFinnishIban(const QString &text);

/**
 * A Finnish business ID (Y-tunnus): 7 digits, "-" and the check digit. The digits are weighted
 * 7, 9, 10, 5, 8, 4, 2 from the left; a remainder mod 11 of 0 gives the check digit 0, 1 is never
 * issued, any other r gives 11 − r. Blanks around the value are ignored.
 */
[[nodiscard]] IdentifierCheck checkYTunnus(const QString &text);

/**
 * A BIC: 8 or 11 characters, a bank code of 4 letters, a country code of 2 letters, a location
 * code of 2 letters or digits and an optional branch code of 3 letters or digits. Blanks are
 * ignored and lower case is read as upper case.
 */
[[nodiscard]] IdentifierCheck checkBic(const QString &text);

/**
 * A Finnish national reference: 4 to 20 digits, leading zeros not counted (they are never
 * printed), ending in the 7-3-1 check digit of the digits before it. Blanks are ignored.
 */
[[nodiscard]] IdentifierCheck checkFinnishReference(const QString &text);

/**
 * A creditor reference: "RF", two check digits and 1 to 21 letters or digits, passing the mod-97
 * check with check digits 02 to 98. Blanks are ignored and lower case is read as upper case.
 */
[[nodiscard]] IdentifierCheck checkRfReference(const QString &text);

/** checkRfReference() for a text starting with "RF" (either case), else checkFinnishReference(). */
[[nodiscard]] IdentifierCheck checkReference(const QString &text);

} // namespace kvartix
