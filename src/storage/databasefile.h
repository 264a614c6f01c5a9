#pragma once

#include "storage/schemaversion.h"

#include <QString>

namespace kvartix {

class Connection;

/** What the place of a database file of some kind holds. */
enum class DatabaseFileState {
    Missing, ///< no file, an empty one, or a database without a single table: nothing to keep
    Whole,   ///< a database with every table of its kind
};

/**
 * Looks at `path` without changing it (only a crash's journal is rolled back, as any opening
 * does). Anything that is neither missing nor whole (a folder, a file that isn't a database,
 * a database without the kind's tables) throws Error with a Finnish message naming the file:
 * such a file is never adopted nor replaced.
 */
DatabaseFileState inspectDatabaseFile(const QString &path, DatabaseKind kind);
/** The same, looked at through `connection`, which is open on `path` (and may lock it). */
DatabaseFileState inspectDatabaseFile(Connection &connection, DatabaseKind kind);

/**
 * The hidden name beside `path` (".<name>.new") under which a new file or folder is made
 * whole before it is renamed to `path`, so that a crash leaves either nothing at `path` or
 * the whole thing.
 */
QString unfinishedName(const QString &path);

/** Removes a file and its SQLite journal; true when neither is left. */
bool removeDatabaseFile(const QString &path);

/**
 * Removes what a crash left under unfinishedName() in the data folder and in each folder in it.
 * Run at start-up, once the program holds the data folder's main database, so that no other
 * copy of the program is making such a file.
 */
void removeUnfinished(const QString &dataFolder);

} // namespace kvartix
