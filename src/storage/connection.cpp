#include "storage/connection.h"

#include "storage/dataset.h"
#include "storage/error.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace kvartix {

namespace {

struct StatementCloser
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Enough for every statement that a command runs again and again; numbered one-off ones (the
// savepoints) push out the statements unused the longest.
constexpr qsizetype keptStatements = 48;

/** Leaves a kept statement ready for its next run, however this run ended. */
struct Rewind
{
    sqlite3_stmt *statement;
    ~Rewind()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

[[noreturn]] void fail(sqlite3 *db, int code, const QString &path)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw DatabaseError(
            QStringLiteral("Tietokanta on lukittu: toinen ohjelma (esimerkiksi toinen Kvartix) "
                           "käyttää tiedostoa\n%1\nSulje toinen ohjelma ja yritä uudelleen.")
                .arg(path),
            code);
    }
    const QString engine = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // The kinds a user can do something about get a Finnish sentence naming the file; the
    // engine's own text follows on a line of its own, for support.
    QString said;
    switch (primary) {
    case SQLITE_FULL:
        said = QStringLiteral("Levy on täynnä: tietokantaa \"%1\" ei voi kirjoittaa.");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        said = QStringLiteral("Tietokantaa \"%1\" ei voi avata tai kirjoittaa: kirjoitusoikeus "
                              "puuttuu tai kansiota ei ole.");
        break;
    case SQLITE_NOTADB:
        said = QStringLiteral("Tiedosto \"%1\" ei ole tämän ohjelman tietokanta.");
        break;
    case SQLITE_CORRUPT:
        said = QStringLiteral("Tietokanta \"%1\" on vahingoittunut.");
        break;
    case SQLITE_IOERR:
        said = QStringLiteral("Tietokantaa \"%1\" ei voi lukea tai kirjoittaa (levyvirhe tai "
                              "tiedoston kokoraja).");
        break;
    case SQLITE_ERROR:
        if (engine.startsWith(u"no such table"))
            said = QStringLiteral("Tietokannasta \"%1\" puuttuu taulu: se ei ole tämän "
                                  "ohjelman tietokanta tai se on vahingoittunut.");
        break;
    default:
        break;
    }
    if (said.isEmpty() || path.isEmpty())
        throw DatabaseError(engine, code);
    throw DatabaseError(said.arg(QDir::toNativeSeparators(path)) + u'\n' + engine, code);
}

void bindAll(sqlite3 *db, sqlite3_stmt *statement, const Bindings &bindings, const QString &path)
{
    int position = 0;
    for (const auto &[name, value] : bindings) {
        // Values are mostly given in the order of their parameters: that place is tried first,
        // without a search through the statement's parameters.
        ++position;
        const char *atPosition = sqlite3_bind_parameter_name(statement, position);
        int index = 0;
        if (atPosition && *atPosition == ':' &&
            QAnyStringView::equal(name, QUtf8StringView(atPosition + 1)))
            index = position;
        else
            index = sqlite3_bind_parameter_index(statement, (':' + name.toUtf8()).constData());
        if (index == 0)
            throw DatabaseError(QStringLiteral("Parametria ei ole: %1").arg(name), SQLITE_RANGE);
        int rc = SQLITE_OK;
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(db, rc, path);
    }
}

/**
 * Sets the engine up once, before its first connection: a connection's page cache then takes
 * memory page by page as pages are read. By default each connection sets up room for 20 pages at
 * once and writes into each: 86 KB per open file, touched for the first time at every start,
 * where the start reads only a few pages of each file.
 */
void configureEngine()
{
    static const bool configured = [] {
        // Refused (SQLITE_MISUSE), and harmless, when the engine has been started already.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(data, sqlite3_column_bytes(statement, column));
    }
    case SQLITE_NULL:
        return {};
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

} // namespace

bool holdsDatabase(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.size() > 0;
}

void Connection::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

Connection::Connection(Locking locking) : m_locking(locking) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path, OpenMode mode)
{
    close();
    // Where a file should be there, its absence must show, not be papered over with a new
    // empty file that lacks every table.
    if (mode != OpenMode::CreateIfMissing && !holdsDatabase(path))
        throw MissingDatabaseError(path);
    const int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                      : mode == OpenMode::CreateIfMissing
                          ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                          : SQLITE_OPEN_READWRITE;
    configureEngine();
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK)
        fail(db.get(), rc, path);
    m_db = std::move(db);
    m_path = path;
    if (mode == OpenMode::ReadOnly)
        return;
    try {
        // Full synchronous writing: a crash or power cut never leaves a half-written row.
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
        execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        execute(QStringLiteral("PRAGMA cache_size=10000"));
        if (m_locking == Locking::Exclusive) {
            execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            // Take the lock now, not at the first write, so that a second copy of the
            // program finds the file locked at once instead of half-way through a command.
            execute(QStringLiteral("BEGIN EXCLUSIVE"));
            execute(QStringLiteral("COMMIT"));
        }
    } catch (...) {
        m_db.reset();
        m_path.clear();
        throw;
    }
}

void Connection::close()
{
    if (!m_db)
        return;
    const QList<DataSet *> dataSets = m_dataSets;
    for (DataSet *dataSet : dataSets)
        dataSet->close();
    finalizeStatements();
    m_db.reset();
    m_path.clear();
}

sqlite3 *Connection::handle() const
{
    if (!m_db)
        throw NotConnectedError();
    return m_db.get();
}

void Connection::execute(const QString &sql, const Bindings &bindings)
{
    query(sql, bindings);
}

sqlite3_stmt *Connection::prepared(const QString &sql)
{
    sqlite3 *db = handle();
    const quint64 use = ++m_uses;
    if (const auto kept = m_statements.find(sql); kept != m_statements.end()) {
        kept->lastUse = use;
        return kept->statement;
    }
    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        fail(db, rc, m_path);
    if (m_statements.size() >= keptStatements) {
        const auto oldest =
            std::min_element(m_statements.begin(), m_statements.end(),
                             [](const CachedStatement &a, const CachedStatement &b) {
                                 return a.lastUse < b.lastUse;
                             });
        sqlite3_finalize(oldest->statement);
        m_statements.erase(oldest);
    }
    m_statements.insert(sql, {statement.get(), use});
    return statement.release();
}

void Connection::finalizeStatements()
{
    for (const CachedStatement &kept : std::as_const(m_statements))
        sqlite3_finalize(kept.statement);
    m_statements.clear();
}

QueryResult Connection::query(const QString &sql, const Bindings &bindings)
{
    sqlite3 *db = handle();
    sqlite3_stmt *statement = prepared(sql);
    const Rewind rewind{statement};
    bindAll(db, statement, bindings, m_path);

    QueryResult result;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c)
        result.columns << QString::fromUtf8(sqlite3_column_name(statement, c));

    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << columnValue(statement, c);
        result.rows << row;
    }
    if (rc != SQLITE_DONE)
        fail(db, rc, m_path);
    return result;
}

QList<qint64> Connection::integers(const QString &sql, const Bindings &bindings)
{
    sqlite3 *db = handle();
    sqlite3_stmt *statement = prepared(sql);
    const Rewind rewind{statement};
    bindAll(db, statement, bindings, m_path);
    QList<qint64> values;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values.append(sqlite3_column_int64(statement, 0));
    if (rc != SQLITE_DONE)
        fail(db, rc, m_path);
    return values;
}

void Connection::executeEach(const QString &sql, int count,
                             const std::function<Bindings(int)> &bindingsOf)
{
    sqlite3 *db = handle();
    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sql.toUtf8();
    // Prepared apart from the kept ones: `bindingsOf` may run statements of its own.
    const int status = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    Statement statement(raw);
    if (status != SQLITE_OK)
        fail(db, status, m_path);
    for (int run = 0; run < count; ++run) {
        sqlite3_reset(statement.get());
        sqlite3_clear_bindings(statement.get());
        bindAll(db, statement.get(), bindingsOf(run), m_path);
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(db, rc, m_path);
    }
}

int Connection::changes() const
{
    return sqlite3_changes(handle());
}

void Connection::attach(DataSet *dataSet)
{
    if (!m_dataSets.contains(dataSet))
        m_dataSets << dataSet;
}

void Connection::detach(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

} // namespace kvartix
