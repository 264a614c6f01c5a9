#pragma once

#include "billing/referencenumber.h"

namespace kvartix {

/**
 * The creditor reference made from a Finnish national reference: "RF", the two check digits and
 * the Finnish reference with its own check digit as the body ("1009" gives "RF181009"). Blanks
 * in the Finnish reference are dropped. A Finnish reference that fails checkFinnishReference()
 * is refused with the reason.
 */
[[nodiscard]] ReferenceNumber makeRfReference(const QString &finnishReference);

} // namespace kvartix
