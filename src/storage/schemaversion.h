#pragma once

#include <QString>

namespace kvartix {

class Connection;

/** The kinds of database file; each keeps a schema version of its own (`user_version`). */
enum class DatabaseKind { Main, Company, Period };

/** The version that this program writes into new files of `kind` and brings old ones up to. */
int currentSchemaVersion(DatabaseKind kind);

/**
 * Marks a file whose tables have just been created as of the current version; to be called
 * inside the transaction that created them.
 */
void markCurrentSchemaVersion(Connection &connection, DatabaseKind kind);

/**
 * Points `connection` at the existing database file `path` of `kind`, never creating one
 * (MissingDatabaseError), and brings an older file up to the current version, each step in a
 * transaction of its own. A file made by a newer version of the program is refused with a
 * Finnish message before anything is written to it; `connection` is then left as it was,
 * unless it was open on that same file.
 */
void openDatabase(Connection &connection, DatabaseKind kind, const QString &path);

} // namespace kvartix
