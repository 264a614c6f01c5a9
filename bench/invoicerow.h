#pragma once

// One stored invoice as the benchmarks write it: the floor's insert and the periods they fill.

#include <QString>

namespace kvartix::bench {

/** A stored invoice's values, bound by `LaskuID`, `Laskunumero` and `Data`. */
inline const QString insertInvoice = QStringLiteral(
    "insert into Lasku values (:LaskuID, 1, '1', 'Asiakas Oy', 'Osasto', 'Katu 1', '80100', "
    "'Joensuu', 'asiakas@example.fi', '1234567-8', '1.12.2026', :Laskunumero, '180014', 14, "
    "'15.12.2026', '', '', '', '', '1.12.2026', :Laskunumero, 'Asiakas Oy', '', 'Katu 1', "
    "'80100', 'Joensuu', '', 'Pankki', 'FI3512345678901234', '4,80', '20,00', '24,80', "
    "'435123456789012340000248000000000000000000180014261215', 0, :Data)");

} // namespace kvartix::bench
