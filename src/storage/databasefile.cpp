/*
 * Decides whether the place of a database file holds nothing worth keeping or a whole database of
 * a given kind, and clears away leftovers of files that were being made. inspectDatabaseFile first
 * looks at the path on disk, then lists its tables through a Connection, and stateOf compares that
 * list with the kind's required tables, throwing through refuse when any table is missing.
 * unfinishedName gives the hidden name a new file is built under. removeUnfinished deletes such
 * names, and their journals, in the data folder and in each folder directly inside it.
 */
#include "storage/databasefile.h"

#include "storage/connection.h"
#include "storage/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace kvartix {

namespace {

const QString unfinishedSuffix = QStringLiteral(".new");
const QString journalSuffix = QStringLiteral("-journal");

/** The tables that every file of `kind` has had from its first version. */
QStringList requiredTables(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Main:
        return {QStringLiteral("Yritys")};
    case DatabaseKind::Company:
        return {QStringLiteral("Asiakas"), QStringLiteral("Laskutuskausi"),
                QStringLiteral("Tuote")};
    case DatabaseKind::Period:
        break;
    }
    // Period, and any value the switch does not name, requires only this table.
    return {QStringLiteral("Lasku")};
}

QStringList tablesOf(Connection &connection)
{
    QStringList tables;
    const QueryResult result =
        connection.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (const QVariantList &row : result.rows)
        tables << row.at(0).toString();
    return tables;
}

QStringList tablesIn(const QString &path)
{
    Connection look(Locking::Normal);
    try {
        look.open(path, OpenMode::ReadOnly);
        return tablesOf(look);
    } catch (const DatabaseError &error) {
        // A crash's journal can only be rolled back by a writer; the file is looked at after.
        if ((error.code() & 0xff) != SQLITE_READONLY)
            throw;
    }
    // Reached only when the read-only open failed with SQLITE_READONLY in the low byte, where
    // extended result codes keep their primary code. The file is then opened again with open()'s
    // default mode.
    look.open(path);
    return tablesOf(look);
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi ottaa tietokannaksi: %2. Siihen ei "
                               "koskettu.")
                    .arg(QDir::toNativeSeparators(path), reason));
}

DatabaseFileState stateOf(const QString &path, const QStringList &tables, DatabaseKind kind)
{
    // A database without a single table counts as Missing, the same as an absent file.
    if (tables.isEmpty())
        return DatabaseFileState::Missing;
    QStringList missing;
    for (const QString &table : requiredTables(kind)) {
        if (!tables.contains(table))
            missing << table;
    }
    // The refusal lists every missing table, joined by ", ", and picks its singular or plural word
    // by their count.
    if (!missing.isEmpty())
        refuse(path,
               QStringLiteral("se ei ole tämän ohjelman tietokanta (siitä puuttuu %1 %2)")
                   .arg(missing.size() == 1 ? QStringLiteral("taulu") : QStringLiteral("taulut"),
                        missing.join(QStringLiteral(", "))));
    return DatabaseFileState::Whole;
}

bool isUnfinished(const QString &name)
{
    // Matches ".a.db.new" and ".a.db.new-journal"; a name without the leading dot, such as
    // "a.db.new", is kept.
    return name.startsWith(QLatin1Char('.')) &&
           (name.endsWith(unfinishedSuffix) || name.endsWith(unfinishedSuffix + journalSuffix));
}

void removeUnfinishedIn(const QString &folder)
{
    const QDir dir(folder);
    // Hidden is needed because every leftover name starts with a dot; System also lists broken
    // symlinks.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!isUnfinished(entry.fileName()))
            continue;
        // A leftover is only ever retried or removed; failing here, the next start tries again.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

DatabaseFileState inspectDatabaseFile(const QString &path, DatabaseKind kind)
{
    const QFileInfo file(path);
    // exists() follows links, so a dangling symlink fails it; the isSymLink test keeps such a link
    // from reading as Missing and sends it on to be opened.
    if (!file.exists() && !file.isSymLink())
        return DatabaseFileState::Missing;
    if (file.isDir())
        refuse(path, QStringLiteral("sen paikalla on kansio"));
    // A failed open of an older version left empty files behind: they hold nothing.
    if (file.isFile() && file.size() == 0)
        return DatabaseFileState::Missing;
    return stateOf(path, tablesIn(path), kind);
}

DatabaseFileState inspectDatabaseFile(Connection &connection, DatabaseKind kind)
{
    // The connection's path is used only to name the file in a refusal.
    return stateOf(connection.path(), tablesOf(connection), kind);
}

QString unfinishedName(const QString &path)
{
    const QFileInfo info(path);
    // "/data/a.db" gives "/data/.a.db.new".
    return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + unfinishedSuffix);
}

bool removeDatabaseFile(const QString &path)
{
    // The journal goes first. The result checks both names, so a path that never existed gives
    // true, and a failure to remove either gives false.
    QFile::remove(path + journalSuffix);
    QFile::remove(path);
    return !QFileInfo::exists(path) && !QFileInfo::exists(path + journalSuffix);
}

void removeUnfinished(const QString &dataFolder)
{
    removeUnfinishedIn(dataFolder);
    // Only one level deep, and folders that are symlinks are left alone.
    const QFileInfoList folders = QDir(dataFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        if (!folder.isSymLink())
            removeUnfinishedIn(folder.filePath());
    }
}

} // namespace kvartix
