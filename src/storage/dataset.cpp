/*
 * Reads the table named after the first standalone FROM of its statement by rowid, not through the
 * statement itself: the statement runs with LIMIT 0 only to learn the column names. The current
 * row is held as a rowid. Moves use the sorted key list when it is already loaded, and single
 * min/max queries otherwise. Rows are fetched in blocks of keys into a QCache. Writers report
 * changes through insertKey, refreshRow and removeKey, which patch the key list and drop cached
 * rows; rowsChanged then drops the cached text order and emits the signals.
 */
#include "storage/dataset.h"

#include "storage/error.h"
#include "storage/localeorder.h"

#include <sqlite3.h>

#include <algorithm>

namespace kvartix {

namespace {

// Rows are read this many at a time, and this many are kept: a screenful of a list and more,
// whatever the size of the table.
constexpr int blockRows = 128;
// Each row is inserted with QCache's default cost of 1, so this maximum cost holds 1024 rows,
// eight blocks.
constexpr int cachedRows = 1024;

QString quotedName(const QString &name)
{
    // Doubles any inner quote: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

/**
 * The table that a `SELECT ... FROM table` statement reads: the name after the first word FROM,
 * up to the next space. Read by hand: a regular expression here was the only one that the start
 * compiled, at about half a millisecond.
 */
QString tableOf(QStringView statement)
{
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const QStringView word = u"FROM";
    for (qsizetype at = statement.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = statement.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        qsizetype name = at + word.size();
        // Skips a FROM that is part of a longer word, such as "DATEFROM" or "FROMX", and one at
        // the end of the statement.
        if ((at > 0 && inWord(statement.at(at - 1))) || name == statement.size() ||
            !statement.at(name).isSpace())
            continue;
        while (name < statement.size() && statement.at(name).isSpace())
            ++name;
        qsizetype end = name;
        // The name runs to the next whitespace: "select * from  Tuote where x" gives "Tuote".
        while (end < statement.size() && !statement.at(end).isSpace())
            ++end;
        if (end > name)
            return statement.sliced(name, end - name).toString();
    }
    // A statement with no FROM gives an empty table name.
    return {};
}

const QString keyParameter = QStringLiteral("key");

} // namespace

// The constructor argument sets the cache's maximum total cost.
DataSet::DataSet(Connection &connection, const QString &statement, QObject *parent)
    : QObject(parent), m_connection(connection), m_statement(statement),
      m_table(tableOf(statement)), m_rows(cachedRows)
{
}

DataSet::~DataSet()
{
    // Undoes the attach made by open() or refresh(); close() also detaches, so this can follow an
    // earlier detach.
    m_connection.detach(this);
}

void DataSet::open()
{
    if (!m_connection.isConnected())
        throw NotConnectedError();
    // LIMIT 0 returns no rows, only the column names.
    m_columns = m_connection.query(m_statement + QStringLiteral(" LIMIT 0")).columns;
    m_keys.reset();
    m_rows.clear();
    m_textOrder.reset();
    m_open = true;
    m_connection.attach(this);
    // Opening reads only the smallest rowid, not the key list; an empty table gives nullopt, so
    // the set is empty.
    m_current = oneKey(QStringLiteral("SELECT min(rowid) FROM ") + quotedName(m_table));
    emit rowsReset();
    emit changed();
}

void DataSet::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_columns.clear();
    m_keys.reset();
    m_rows.clear();
    m_textOrder.reset();
    m_current.reset();
    m_connection.detach(this);
    emit rowsReset();
    emit changed();
}

void DataSet::refresh()
{
    if (!m_connection.isConnected())
        throw NotConnectedError();
    // The number is taken before the keys are dropped; a closed set keeps 0, which qBound below
    // turns into row 1.
    const int keep = m_open ? recNo() : 0;
    m_columns = m_connection.query(m_statement + QStringLiteral(" LIMIT 0")).columns;
    m_keys.reset();
    m_rows.clear();
    m_textOrder.reset();
    m_open = true;
    m_connection.attach(this);
    const QList<qint64> &all = keys();
    if (all.isEmpty())
        m_current.reset();
    else
        m_current = all.at(qBound(1, keep, int(all.size())) - 1);
    emit rowsReset();
    emit changed();
}

const QList<qint64> &DataSet::keys() const
{
    // Loaded on first use and kept; open, refresh and close reset it, and the write methods patch
    // it in place.
    if (!m_keys) {
        m_keys =
            m_open ? m_connection.integers(QStringLiteral("SELECT rowid FROM ") +
                                           quotedName(m_table) + QStringLiteral(" ORDER BY rowid"))
                   : QList<qint64>();
    }
    return *m_keys;
}

int DataSet::recordCount() const
{
    return m_open ? int(keys().size()) : 0;
}

int DataSet::recNo() const
{
    if (!m_current)
        return 0;
    const QList<qint64> &all = keys();
    // lower_bound also places a key missing from the list: with keys {3,7,9}, current 7 gives 2,
    // and current 8 gives 3.
    return int(std::lower_bound(all.begin(), all.end(), *m_current) - all.begin()) + 1;
}

void DataSet::setRecNo(int recNo)
{
    if (isEmpty())
        return;
    const QList<qint64> &all = keys();
    if (all.isEmpty())
        return;
    // Out-of-range numbers are clamped: 0 moves to the first row, 99 to the last.
    moveTo(all.at(qBound(1, recNo, int(all.size())) - 1));
}

std::optional<qint64> DataSet::oneKey(const QString &sql, const Bindings &bindings) const
{
    const QueryResult result = m_connection.query(sql, bindings);
    // min() or max() over no rows still returns one row, holding NULL, which the null check turns
    // into nullopt.
    if (result.rows.isEmpty() || result.rows.first().isEmpty() ||
        result.rows.first().first().isNull())
        return std::nullopt;
    return result.rows.first().first().toLongLong();
}

std::optional<qint64> DataSet::neighbourKey(const char *sql, qint64 key) const
{
    // %1 takes the quoted table name; the key is bound as :key.
    return oneKey(QString::fromLatin1(sql).arg(quotedName(m_table)), {{keyParameter, key}});
}

void DataSet::first()
{
    if (isEmpty())
        return;
    // Uses the loaded key list when there is one, and one query otherwise.
    moveTo(m_keys ? m_keys->first()
                  : oneKey(QStringLiteral("SELECT min(rowid) FROM ") + quotedName(m_table)));
}

void DataSet::last()
{
    if (isEmpty())
        return;
    moveTo(m_keys ? m_keys->last()
                  : oneKey(QStringLiteral("SELECT max(rowid) FROM ") + quotedName(m_table)));
}

void DataSet::next()
{
    if (isEmpty())
        return;
    if (m_keys) {
        // upper_bound works even when the current key has left the list. At the last row nothing
        // moves and no signal is emitted.
        const auto after = std::upper_bound(m_keys->begin(), m_keys->end(), *m_current);
        if (after != m_keys->end())
            moveTo(*after);
        return;
    }
    if (const auto key = neighbourKey("SELECT min(rowid) FROM %1 WHERE rowid > :key", *m_current))
        moveTo(key);
}

void DataSet::prior()
{
    if (isEmpty())
        return;
    if (m_keys) {
        // At the first row nothing moves.
        const auto at = std::lower_bound(m_keys->begin(), m_keys->end(), *m_current);
        if (at != m_keys->begin())
            moveTo(*(at - 1));
        return;
    }
    if (const auto key = neighbourKey("SELECT max(rowid) FROM %1 WHERE rowid < :key", *m_current))
        moveTo(key);
}

void DataSet::moveTo(std::optional<qint64> key)
{
    // An absent key, or the key already current, emits nothing, so changed() fires only on a real
    // move.
    if (!key || key == m_current)
        return;
    m_current = key;
    emit changed();
}

qint64 DataSet::currentKey() const
{
    if (!m_current)
        throw Error(QStringLiteral("%1: ei nykyistä tietuetta").arg(tableName()));
    return *m_current;
}

bool DataSet::setCurrentKey(qint64 key)
{
    if (!m_open)
        return false;
    bool found = false;
    // Without a key list, one query checks for the row instead of loading every key.
    if (m_keys)
        found = std::binary_search(m_keys->begin(), m_keys->end(), key);
    else
        found =
            oneKey(
                QStringLiteral("SELECT rowid FROM %1 WHERE rowid = :key").arg(quotedName(m_table)),
                {{keyParameter, key}})
                .has_value();
    if (found)
        moveTo(key);
    return found;
}

int DataSet::columnIndex(const QString &field) const
{
    const qsizetype index = m_columns.indexOf(field);
    if (index < 0)
        throw Error(QStringLiteral("%1: kenttää '%2' ei löydy").arg(tableName(), field));
    return int(index);
}

void DataSet::readBlock(int firstIndex) const
{
    const QList<qint64> &all = keys();
    // The block is up to blockRows keys and shorter at the end: with 300 keys, firstIndex 256
    // reads keys 256 to 299.
    const int end = std::min(firstIndex + blockRows, int(all.size()));
    // The keys between the block's first and last are exactly the block's keys.
    const QueryResult result = m_connection.query(
        QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid BETWEEN :first AND :last "
                       "ORDER BY rowid")
            .arg(quotedName(m_table)),
        {{QStringLiteral("first"), all.at(firstIndex)}, {QStringLiteral("last"), all.at(end - 1)}});
    for (const QVariantList &values : result.rows)
        m_rows.insert(values.first().toLongLong(), new QVariantList(values.mid(1)));
}

QVariantList DataSet::row(qint64 key) const
{
    if (const QVariantList *cached = m_rows.object(key))
        return *cached;
    if (m_keys) {
        const auto at = std::lower_bound(m_keys->begin(), m_keys->end(), key);
        if (at != m_keys->end() && *at == key) {
            const int index = int(at - m_keys->begin());
            // Blocks are aligned to multiples of blockRows: index 300 reads the block that starts
            // at 256. A key not in the list reads nothing and falls through to the empty row.
            readBlock(index - index % blockRows);
        }
    } else {
        // Without a key list there is no index to align a block on, so only this row is read.
        const QueryResult result = m_connection.query(
            QStringLiteral("SELECT * FROM %1 WHERE rowid = :key").arg(quotedName(m_table)),
            {{keyParameter, key}});
        if (!result.rows.isEmpty())
            m_rows.insert(key, new QVariantList(result.rows.first()));
    }
    if (const QVariantList *cached = m_rows.object(key))
        return *cached;
    // Deleted behind the data set's back: its fields read as empty.
    QVariantList empty;
    // One null per column, so at(column) stays in range.
    empty.resize(m_columns.size());
    return empty;
}

QVariant DataSet::value(const QString &field) const
{
    if (!m_current)
        throw Error(QStringLiteral("%1: ei nykyistä tietuetta").arg(tableName()));
    return row(*m_current).at(columnIndex(field));
}

QVariant DataSet::valueAt(int recNo, const QString &field) const
{
    if (recNo < 1 || recNo > recordCount())
        throw Error(QStringLiteral("%1: ei nykyistä tietuetta").arg(tableName()));
    const int column = columnIndex(field);
    // recordCount above has already loaded the keys.
    return row(keys().at(recNo - 1)).at(column);
}

QList<qint64> DataSet::keyList() const
{
    return m_open ? keys() : QList<qint64>();
}

QString DataSet::textOf(const QString &field) const
{
    // Called only so that an unknown field throws before its name is put into a statement.
    columnIndex(field);
    return kvartix::textOf(quotedName(field));
}

QList<qint64> DataSet::keysInTextOrder(const QStringList &fields, int column) const
{
    if (!m_open || column < 0 || column >= fields.size())
        return keyList();
    // Within a transaction a rollback could undo writes without a trace: kept only outside one.
    const bool keep = sqlite3_get_autocommit(m_connection.handle());
    const QList<qint64> stamp = keep ? writeStamp() : QList<qint64>();
    // The kept order is reused only when the fields, column, locale and write stamp all match.
    if (keep && m_textOrder && m_textOrder->fields == fields && m_textOrder->column == column &&
        m_textOrder->locale == QLocale() && m_textOrder->writeStamp == stamp)
        return m_textOrder->keys;
    m_textOrder.reset();

    QStringList columns;
    for (const QString &field : fields) {
        columnIndex(field);
        columns << quotedName(field);
    }
    QList<qint64> keys = rowidsInLocaleOrder(m_connection, quotedName(m_table), columns, column);
    if (keep)
        m_textOrder = TextOrder{fields, column, QLocale(), stamp, keys};
    return keys;
}

QList<qint64> DataSet::writeStamp() const
{
    return {sqlite3_total_changes64(m_connection.handle()),
            m_connection.integers(QStringLiteral("PRAGMA data_version")).value(0),
            m_connection.integers(QStringLiteral("PRAGMA schema_version")).value(0)};
}

QHash<qint64, QStringList> DataSet::textsOf(const QList<qint64> &keys,
                                            const QStringList &fields) const
{
    QHash<qint64, QStringList> texts;
    if (!m_open || keys.isEmpty())
        return texts;
    QStringList columns{QStringLiteral("rowid")};
    for (const QString &field : fields) {
        columnIndex(field);
        columns << quotedName(field);
    }
    QStringList numbers;
    numbers.reserve(keys.size());
    // Keys are integers, so they are written straight into one IN list instead of being bound; an
    // empty key list has already returned.
    for (const qint64 key : keys)
        numbers << QString::number(key);
    const QueryResult result =
        m_connection.query(QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
                               .arg(columns.join(u','), quotedName(m_table), numbers.join(u',')));
    texts.reserve(result.rows.size());
    for (const QVariantList &values : result.rows) {
        QStringList line;
        line.reserve(fields.size());
        // Column 0 is the rowid, so the texts start at 1.
        for (qsizetype column = 1; column < values.size(); ++column)
            line << values.at(column).toString();
        texts.insert(values.first().toLongLong(), line);
    }
    return texts;
}

std::optional<qint64> DataSet::firstKeyWithTexts(const QStringList &fields,
                                                 const QStringList &texts) const
{
    if (!m_open || fields.isEmpty() || fields.size() != texts.size())
        return std::nullopt;
    QStringList columns{QStringLiteral("rowid")};
    QStringList conditions;
    Bindings bindings;
    for (int i = 0; i < fields.size(); ++i) {
        columns << quotedName(fields.at(i));
        // Each condition compares the field's text expression with a parameter named text0, text1,
        // and so on.
        conditions << QStringLiteral("%1 = :text%2").arg(textOf(fields.at(i))).arg(i);
        bindings.append({QStringLiteral("text%1").arg(i), texts.at(i)});
    }
    const QueryResult result = m_connection.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
            .arg(columns.join(u','), quotedName(m_table), conditions.join(QStringLiteral(" AND "))),
        bindings);
    // The statement narrows the rows down; the texts as the program reads them decide.
    for (const QVariantList &values : result.rows) {
        bool same = true;
        for (int i = 0; same && i < texts.size(); ++i)
            same = values.at(i + 1).toString() == texts.at(i);
        // Rows come in rowid order, so when two rows match, the lower rowid wins.
        if (same)
            return values.first().toLongLong();
    }
    return std::nullopt;
}

void DataSet::insertKey(qint64 key)
{
    if (!m_open)
        return;
    // Any cached copy of this key is stale, so it is dropped.
    m_rows.remove(key);
    if (m_keys) {
        const auto at = std::lower_bound(m_keys->begin(), m_keys->end(), key);
        // A key already in the list is not added twice, and the list stays sorted.
        if (at == m_keys->end() || *at != key)
            m_keys->insert(at, key);
    }
    // An insert into an empty set makes the new row current.
    if (!m_current)
        m_current = key;
    rowsChanged();
}

void DataSet::refreshRow(qint64 key)
{
    if (!m_open)
        return;
    m_rows.remove(key);
    rowsChanged();
}

void DataSet::removeKey(qint64 key)
{
    if (!m_open)
        return;
    m_rows.remove(key);
    std::optional<qint64> successor;
    if (m_keys) {
        const auto at = std::lower_bound(m_keys->begin(), m_keys->end(), key);
        if (at != m_keys->end() && *at == key) {
            // erase returns the next key, so index is the successor's place. With keys {3,7,9},
            // removing 7 gives 9; removing 9 gives 7, the new last row; removing the only key
            // gives none.
            const qsizetype index = m_keys->erase(at) - m_keys->begin();
            if (index < m_keys->size())
                successor = m_keys->at(index);
            else if (!m_keys->isEmpty())
                successor = m_keys->last();
        }
    } else if (m_current == key) {
        // Without a key list a neighbour is looked up only when the current row was removed: the
        // next larger rowid first, then the next smaller.
        successor = neighbourKey("SELECT min(rowid) FROM %1 WHERE rowid > :key", key);
        if (!successor)
            successor = neighbourKey("SELECT max(rowid) FROM %1 WHERE rowid < :key", key);
    }
    if (m_current == key)
        m_current = successor;
    rowsChanged();
}

void DataSet::rowsChanged()
{
    // Any write drops the kept text order, whatever the write stamp says.
    m_textOrder.reset();
    emit rowsReset();
    emit changed();
}

} // namespace kvartix
