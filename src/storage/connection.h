#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace kvartix {

class DataSet;

/** Named parameter values; a name is written without its leading colon. */
using Bindings = QList<std::pair<QString, QVariant>>;

/** Rows of one SELECT: column names and values in column order. */
struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows;
};

enum class Locking {
    Normal,   ///< ordinary shared file locking
    Exclusive ///< the file stays locked against other programs while open
};

enum class OpenMode {
    Existing,        ///< the file must hold a database already; nothing is ever created
    CreateIfMissing, ///< a missing file is created, empty
    ReadOnly         ///< an existing file, only read: nothing at all is written to it
};

/**
 * Whether `path` holds a database: the file exists and isn't empty. SQLite writes nothing
 * into a file it has just created, so an empty file is one that a failed open left behind.
 */
bool holdsDatabase(const QString &path);

/**
 * One SQLite database file at a time. Pointing the connection at another file closes the
 * old one first, and with it every data set that reads through this connection.
 */
class Connection
{
public:
    explicit Connection(Locking locking);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /**
     * Closes any open file, then opens the file at `path`. An existing file is required unless
     * `mode` says otherwise: a missing or empty one throws MissingDatabaseError and is left as
     * it was.
     */
    void open(const QString &path, OpenMode mode = OpenMode::Existing);
    void close();
    bool isConnected() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    /** Runs one statement with bound values; throws DatabaseError on failure. */
    void execute(const QString &sql, const Bindings &bindings = {});
    QueryResult query(const QString &sql, const Bindings &bindings = {});
    /** The first column of every row as whole numbers: a list of keys, read without copies. */
    QList<qint64> integers(const QString &sql, const Bindings &bindings = {});
    /**
     * Runs one statement `count` times, prepared once, with the values that `bindingsOf` gives
     * for each run (0 to count - 1): many rows written quickly, inside one transaction.
     */
    void executeEach(const QString &sql, int count, const std::function<Bindings(int)> &bindingsOf);
    /** The rows that the last INSERT, UPDATE or DELETE changed. */
    int changes() const;

private:
    friend class DataSet;
    friend class Transaction;
    friend void copyDatabase(const Connection &source, const QString &target);
    friend QList<qint64> rowidsInLocaleOrder(Connection &connection, const QString &table,
                                             const QStringList &columns, int first);
    void attach(DataSet *dataSet);
    void detach(DataSet *dataSet);
    sqlite3 *handle() const;
    int nextSavepoint() { return ++m_savepoints; }
    /**
     * The statement for `sql`, prepared on first use and kept: a save runs the same few
     * statements each time, and preparing one costs more than running it.
     */
    sqlite3_stmt *prepared(const QString &sql);
    void finalizeStatements();

    struct Closer
    {
        void operator()(sqlite3 *db) const;
    };

    Locking m_locking;
    std::unique_ptr<sqlite3, Closer> m_db;
    QString m_path;
    QList<DataSet *> m_dataSets;
    int m_savepoints = 0;

    struct CachedStatement
    {
        sqlite3_stmt *statement = nullptr;
        quint64 lastUse = 0;
    };
    QHash<QString, CachedStatement> m_statements;
    quint64 m_uses = 0;
};

} // namespace kvartix
