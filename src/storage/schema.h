#pragma once

#include <QString>

namespace kvartix {

class Connection;

// One CREATE TABLE each, on the connection of its file. Later changes to a file's tables go
// through the schema versions (schemaversion.h).
void createYritysTable(Connection &connection);
void createAsiakasTable(Connection &connection);
void createLaskutuskausiTable(Connection &connection);
void createTuoteTable(Connection &connection);
void createLaskuTable(Connection &connection);
/**
 * The payments of a period's invoices (period schema version 2): one row per payment, `Summa`
 * in whole cents, `PVM` as yyyy-MM-dd, and `Arkistointitunnus` the bank's archive id or
 * "käsin" for a payment marked by hand. No archive id but "käsin" is ever stored twice.
 */
void createSuoritusTable(Connection &connection);
/**
 * The payment reminders of a period's invoices (period schema version 3): one row per
 * reminder, `PVM` as yyyy-MM-dd, `Kulu` (the reminder fee) and `Korko` (the late-payment
 * interest charged) in whole cents.
 */
void createMuistutusTable(Connection &connection);
/**
 * The index of `Lasku` by number, so that the next invoice number is found without reading
 * every invoice (period files of version 4 on).
 */
void createLaskunumeroIndex(Connection &connection);
/**
 * The index of `Lasku` by the fields of the invoice pick list ("Etsi lasku": number, date and
 * name), so that sorting the list reads this index instead of every invoice with its rows
 * (period files of version 5 on). A field added to that list belongs here too.
 */
void createLaskuHakuIndex(Connection &connection);

// Company database, version 2: the customers' e-invoice addresses, by `AsiakasID`.
void createVerkkolaskuosoiteTable(Connection &connection);

// Each makes the file of its kind at `path` with its tables, marked with the current schema
// version, and then points `connection` at it. The file is made whole under a hidden name
// beside `path` and renamed into place, so a crash never leaves a file without its tables.
// A file that holds the kind's tables already is adopted as it is (the connection is left
// alone); a missing or empty file, or a database without a single table, is replaced;
// anything else is refused with a Finnish message (inspectDatabaseFile()) and left as it is.
void createMainDatabase(Connection &mainConnection, const QString &path);
void createYritysDatabase(Connection &companyConnection, const QString &path);
void createKausiDatabase(Connection &periodConnection, const QString &path);

} // namespace kvartix
