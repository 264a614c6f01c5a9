/*
 * Copies a database page by page through SQLite's backup API into a newly created target file,
 * whose handle Closer closes on every way out. copyDatabaseFile first opens the source itself with
 * normal locking, so a missing or empty source throws MissingDatabaseError before any target is
 * touched.
 */
#include "storage/databasecopy.h"

#include "storage/connection.h"
#include "storage/error.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace kvartix {

namespace {

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

[[noreturn]] void fail(sqlite3 *db, int code)
{
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw DatabaseError(QString::fromUtf8(text), code);
}

} // namespace

void copyDatabase(const Connection &source, const QString &target)
{
    sqlite3 *from = source.handle();
    // The old target is removed first so that the open below creates a fresh file.
    QFile::remove(target);
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> to(raw);
    if (rc != SQLITE_OK)
        fail(to.get(), rc);

    sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from, "main");
    if (!backup)
        fail(to.get(), sqlite3_errcode(to.get()));
    // All pages in one step: the source can't change half-way, we are its only writer.
    const int step = sqlite3_backup_step(backup, -1);
    // Finish runs whatever step returned, so the backup object is always released; a failed step
    // is reported before finish's result.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        fail(nullptr, step);
    if (finish != SQLITE_OK)
        fail(to.get(), finish);
}

void copyDatabaseFile(const QString &source, const QString &target)
{
    Connection connection(Locking::Normal);
    connection.open(source);
    copyDatabase(connection, target);
}

} // namespace kvartix
