#include "storage/schemaversion.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/transaction.h"

#include <QDir>

#include <sqlite3.h>

#include <span>

namespace kvartix {

namespace {

/** One step of a kind of file's schema, run once, in a transaction of its own. */
struct Migration
{
    int version; ///< the file's version once the step has run
    void (*apply)(Connection &connection);
};

// Files made before versions were kept carry 0; their tables are those of version 1 already.
void tablesAsTheyStand(Connection &) {}

// Each kind's steps in order. A later change to a kind of file goes at the end of its list
// with the next version number; new files are made as of version 1 and then run the later
// steps (schema.cpp).
constexpr Migration mainMigrations[] = {{1, tablesAsTheyStand}};
constexpr Migration companyMigrations[] = {{1, tablesAsTheyStand},
                                           {2, createVerkkolaskuosoiteTable}};
constexpr Migration periodMigrations[] = {{1, tablesAsTheyStand},
                                          {2, createSuoritusTable},
                                          {3, createMuistutusTable},
                                          {4, createLaskunumeroIndex},
                                          {5, createLaskuHakuIndex}};

std::span<const Migration> migrationsOf(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Main:
        return mainMigrations;
    case DatabaseKind::Company:
        return companyMigrations;
    case DatabaseKind::Period:
        break;
    }
    return periodMigrations;
}

int userVersion(Connection &connection)
{
    return connection.query(QStringLiteral("PRAGMA user_version")).rows.at(0).at(0).toInt();
}

void setUserVersion(Connection &connection, int version)
{
    // A pragma takes no bound values; the number is the program's own.
    connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

[[noreturn]] void refuseNewer(const QString &path)
{
    throw Error(QStringLiteral("Tietokanta \"%1\" on tehty ohjelman uudemmalla versiolla, eikä "
                               "tämä versio voi avata sitä.")
                    .arg(QDir::toNativeSeparators(path)));
}

} // namespace

int currentSchemaVersion(DatabaseKind kind)
{
    return migrationsOf(kind).back().version;
}

void markCurrentSchemaVersion(Connection &connection, DatabaseKind kind)
{
    setUserVersion(connection, currentSchemaVersion(kind));
}

void openDatabase(Connection &connection, DatabaseKind kind, const QString &path)
{
    const int current = currentSchemaVersion(kind);
    // The same file can't be looked at beside its own (exclusive) connection.
    if (connection.isConnected() && connection.path() == path)
        connection.close();
    // The version is read on a connection that only reads: opening for writing already sets
    // up the file, and a file from a newer program must be left exactly as it is.
    try {
        Connection look(Locking::Normal);
        look.open(path, OpenMode::ReadOnly);
        if (userVersion(look) > current)
            refuseNewer(path);
    } catch (const DatabaseError &error) {
        // A write cut short (a crash) left a journal that only a writer can roll back; the
        // file is then looked at after the rollback, below.
        if ((error.code() & 0xff) != SQLITE_READONLY)
            throw;
    }
    connection.open(path);
    const int version = userVersion(connection);
    if (version > current) {
        connection.close();
        refuseNewer(path);
    }
    upgradeSchema(connection, kind, version);
}

void upgradeSchema(Connection &connection, DatabaseKind kind, int fromVersion)
{
    for (const Migration &step : migrationsOf(kind)) {
        if (step.version <= fromVersion)
            continue;
        Transaction transaction(connection);
        step.apply(connection);
        setUserVersion(connection, step.version);
        transaction.commit();
    }
}

} // namespace kvartix
