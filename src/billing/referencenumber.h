#pragma once

#include <QString>

namespace kvartix {

/** A reference number, or the Finnish message that tells the user why none was made. */
struct ReferenceNumber
{
    QString reference;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * The Finnish national reference number: the base followed by its check digit (weights 7, 3, 1
 * from the right). The base is used as it stands: nothing is padded and no minimum length is
 * asked, so invoice numbers below 100 give references of two or three digits. A base that is
 * empty, holds anything but the digits 0 to 9, or is longer than 33 digits is refused.
 */
[[nodiscard]] ReferenceNumber calcViitenumero(const QString &base);

} // namespace kvartix
