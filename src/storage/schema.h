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

// Company database, version 2: the customers' e-invoice addresses, by `AsiakasID`.
void createVerkkolaskuosoiteTable(Connection &connection);

// Each points its connection at `path` and creates the file's tables, marked with the current
// schema version; it does nothing when the file holds a database already (an empty file
// counts as missing). The tables of one file are created together or not at all.
void createMainDatabase(Connection &mainConnection, const QString &path);
void createYritysDatabase(Connection &companyConnection, const QString &path);
void createKausiDatabase(Connection &periodConnection, const QString &path);

} // namespace kvartix
