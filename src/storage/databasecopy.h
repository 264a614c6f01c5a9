#pragma once

#include <QString>

namespace kvartix {

class Connection;

/**
 * Writes a consistent copy of the database open in `source` to the file `target` through
 * SQLite's online backup, so a database that the connection keeps locked is still copied
 * whole and as of one moment. An existing `target` is replaced. Throws DatabaseError.
 */
void copyDatabase(const Connection &source, const QString &target);

/** The same for a database file that no connection of ours has open. */
void copyDatabaseFile(const QString &source, const QString &target);

} // namespace kvartix
