/*
 * Builds an RF creditor reference: checkFinnishReference() validates the Finnish reference, and
 * its checked body, followed by "RF00", goes to mod97() for the two check digits.
 */
#include "billing/rfreference.h"

#include "billing/identifierchecks.h"

namespace kvartix {

ReferenceNumber makeRfReference(const QString &finnishReference)
{
    const IdentifierCheck body = checkFinnishReference(finnishReference);
    if (!body.ok())
        return {QString(), QStringLiteral("RF-viitettä ei voi laskea: viitenumero \"%1\" ei kelpaa "
                                          "(%2).")
                               .arg(finnishReference, body.reason)};

    // Check digits for "RF00" moved behind the body: 98 minus the remainder.
    const int check = 98 - mod97(QString(body.value + QStringLiteral("RF00")));
    // The check is padded to two digits, so a check of 5 is written as "RF05" before the body.
    return {QStringLiteral("RF%1%2").arg(check, 2, 10, QLatin1Char('0')).arg(body.value),
            QString()};
}

} // namespace kvartix
