#pragma once

#include <QString>

namespace kvartix {

// Payment details as printed for the payer. The stored values stay without blanks; a value that
// isn't of the form is returned as it stands.

/** An IBAN in groups of four, letters in upper case: "FI21 1234 5600 0007 85". */
QString formatIban(const QString &iban);

/** A Finnish reference in groups of five from the right, leading zeros left out: "1 23453". */
QString formatFinnishReference(const QString &reference);

/** An RF reference in groups of four, letters in upper case: "RF61 6987 5672 0839". */
QString formatRfReference(const QString &reference);

/** formatRfReference() for a reference that starts with "RF", else formatFinnishReference(). */
QString formatReference(const QString &reference);

} // namespace kvartix
