#include "storage/dataset.h"

#include "storage/error.h"

#include <QCollator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#ifdef KVARTIX_ICU_COLLATION
#include <unicode/ucol.h>
#endif

#include <algorithm>

namespace kvartix {

namespace {

// Rows are read this many at a time, and this many are kept: a screenful of a list and more,
// whatever the size of the table.
constexpr int blockRows = 128;
constexpr int cachedRows = 1024;

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString tableOf(const QString &statement)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return from.match(statement).captured(1);
}

const QString keyParameter = QStringLiteral("key");

constexpr char localeCollation[] = "kvartix_locale";
constexpr char sortLineFunction[] = "kvartix_sort_line";

/**
 * The collator of one sort, with room to read the texts it compares without allocating. Where
 * QCollator is ICU's, ICU's collator set up as QCollator sets up its own compares the database's
 * UTF-8 texts as they are: the same result without decoding both texts at every comparison.
 */
struct LocaleOrder
{
    QCollator collator;
    QStringDecoder decoder{QStringDecoder::Utf8};
    QVarLengthArray<QChar, 256> left;
    QVarLengthArray<QChar, 256> right;
    QByteArray line; // what sortLine builds each row's line in
#ifdef KVARTIX_ICU_COLLATION
    UCollator *icu = nullptr;
#endif

    LocaleOrder()
    {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
#ifdef KVARTIX_ICU_COLLATION
        // QCollator compares UTF-16 units in the C locale, not with ICU.
        const QLocale locale = collator.locale();
        if (locale.language() == QLocale::C)
            return;
        UErrorCode status = U_ZERO_ERROR;
        icu = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
        ucol_setAttribute(icu, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(icu, UCOL_STRENGTH, UCOL_SECONDARY, &status); // case-insensitive
        ucol_setAttribute(icu, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(icu);
            icu = nullptr;
        }
#endif
    }
    ~LocaleOrder()
    {
#ifdef KVARTIX_ICU_COLLATION
        ucol_close(icu);
#endif
    }
    LocaleOrder(const LocaleOrder &) = delete;
    LocaleOrder &operator=(const LocaleOrder &) = delete;

    QStringView read(QVarLengthArray<QChar, 256> &buffer, int length, const void *text)
    {
        buffer.resize(length); // UTF-16 never takes more units than UTF-8 takes bytes
        decoder.resetState();
        const QChar *end = decoder.appendToBuffer(
            buffer.data(), QByteArrayView(static_cast<const char *>(text), length));
        return QStringView(buffer.data(), end - buffer.data());
    }
};

#ifdef KVARTIX_ICU_COLLATION
/** UTF-8 that the decoder reads as ICU does: valid, and with no byte order mark to skip. */
bool readsAlike(QByteArrayView text)
{
    return text.isValidUtf8() && !text.startsWith("\xEF\xBB\xBF");
}
#endif

int compareInLocale(void *order, int lengthA, const void *a, int lengthB, const void *b)
{
    auto *locale = static_cast<LocaleOrder *>(order);
#ifdef KVARTIX_ICU_COLLATION
    const QByteArrayView textA(static_cast<const char *>(a), lengthA);
    const QByteArrayView textB(static_cast<const char *>(b), lengthB);
    // Never empty: the texts compared hold an "@" at least, so QCollator would not skip ICU.
    if (locale->icu && readsAlike(textA) && readsAlike(textB)) {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(locale->icu, textA.data(), lengthA, textB.data(), lengthB, &status);
    }
#endif
    return locale->collator.compare(locale->read(locale->left, lengthA, a),
                                    locale->read(locale->right, lengthB, b));
}

/**
 * The texts of its arguments as one line: the first, "@", then each of them followed by a line
 * break. Each reads as ifnull(CAST(x AS TEXT), '') reads; built here, the line costs half of
 * what SQL's string operators take.
 */
void sortLine(sqlite3_context *context, int count, sqlite3_value **values)
{
    QByteArray &line = static_cast<LocaleOrder *>(sqlite3_user_data(context))->line;
    line.resize(0);
    for (int i = 0; i < count; ++i) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[i]));
        if (!text && sqlite3_value_type(values[i]) != SQLITE_NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        line.append(text, sqlite3_value_bytes(values[i])).append(i == 0 ? "@" : "\r\n");
    }
    sqlite3_result_text(context, line.constData(), int(line.size()), SQLITE_TRANSIENT);
}

} // namespace

DataSet::DataSet(Connection &connection, const QString &statement, QObject *parent)
    : QObject(parent), m_connection(connection), m_statement(statement),
      m_table(tableOf(statement)), m_rows(cachedRows)
{
}

DataSet::~DataSet()
{
    m_connection.detach(this);
}

void DataSet::open()
{
    if (!m_connection.isConnected())
        throw NotConnectedError();
    m_columns = m_connection.query(m_statement + QStringLiteral(" LIMIT 0")).columns;
    m_keys.reset();
    m_rows.clear();
    m_textOrder.reset();
    m_open = true;
    m_connection.attach(this);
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
    return int(std::lower_bound(all.begin(), all.end(), *m_current) - all.begin()) + 1;
}

void DataSet::setRecNo(int recNo)
{
    if (isEmpty())
        return;
    const QList<qint64> &all = keys();
    if (all.isEmpty())
        return;
    moveTo(all.at(qBound(1, recNo, int(all.size())) - 1));
}

std::optional<qint64> DataSet::oneKey(const QString &sql, const Bindings &bindings) const
{
    const QueryResult result = m_connection.query(sql, bindings);
    if (result.rows.isEmpty() || result.rows.first().isEmpty() ||
        result.rows.first().first().isNull())
        return std::nullopt;
    return result.rows.first().first().toLongLong();
}

std::optional<qint64> DataSet::neighbourKey(const char *sql, qint64 key) const
{
    return oneKey(QString::fromLatin1(sql).arg(quotedName(m_table)), {{keyParameter, key}});
}

void DataSet::first()
{
    if (isEmpty())
        return;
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
            readBlock(index - index % blockRows);
        }
    } else {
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
    return row(keys().at(recNo - 1)).at(column);
}

QList<qint64> DataSet::keyList() const
{
    return m_open ? keys() : QList<qint64>();
}

QString DataSet::textOf(const QString &field) const
{
    columnIndex(field);
    // Integers read as their digits and NULL as nothing, as QVariant::toString() reads them.
    return QStringLiteral("ifnull(CAST(%1 AS TEXT), '')").arg(quotedName(field));
}

QList<qint64> DataSet::keysInTextOrder(const QStringList &fields, int column) const
{
    if (!m_open || column < 0 || column >= fields.size())
        return keyList();
    // Within a transaction a rollback could undo writes without a trace: kept only outside one.
    const bool keep = sqlite3_get_autocommit(m_connection.handle());
    const QList<qint64> stamp = keep ? writeStamp() : QList<qint64>();
    if (keep && m_textOrder && m_textOrder->fields == fields && m_textOrder->column == column &&
        m_textOrder->locale == QLocale() && m_textOrder->writeStamp == stamp)
        return m_textOrder->keys;
    m_textOrder.reset();

    LocaleOrder order; // the user's locale: with Finnish, Å, Ä and Ö follow Z
    sqlite3 *db = m_connection.handle();
    const auto registered = [db](int rc) {
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("Lajittelu ei onnistu: %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    };
    // Known to this one statement only: they live as long as the sort.
    const auto forget = qScopeGuard([db] {
        sqlite3_create_collation_v2(db, localeCollation, SQLITE_UTF8, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, sortLineFunction, -1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    });
    registered(sqlite3_create_collation_v2(db, localeCollation, SQLITE_UTF8, &order,
                                           compareInLocale, nullptr));
    QString line;
    if (fields.size() < sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, -1)) {
        registered(sqlite3_create_function_v2(db, sortLineFunction, -1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, &order, sortLine,
                                              nullptr, nullptr, nullptr));
        QStringList arguments{quotedName(fields.at(column))};
        for (const QString &field : fields) {
            columnIndex(field);
            arguments << quotedName(field);
        }
        line = QLatin1String(sortLineFunction) + u'(' + arguments.join(u',') + u')';
    } else {
        // More fields than a function takes: the same line with SQL's string operators.
        QStringList parts{textOf(fields.at(column)), QStringLiteral("'@'")};
        for (const QString &field : fields)
            parts << textOf(field) << QStringLiteral("char(13, 10)");
        line = parts.join(QStringLiteral(" || "));
    }
    // The row id last: rows that compare equal keep their order.
    QList<qint64> keys =
        m_connection.integers(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 COLLATE %3, rowid")
                                  .arg(quotedName(m_table), line, QLatin1String(localeCollation)));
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
    for (const qint64 key : keys)
        numbers << QString::number(key);
    const QueryResult result =
        m_connection.query(QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
                               .arg(columns.join(u','), quotedName(m_table), numbers.join(u',')));
    texts.reserve(result.rows.size());
    for (const QVariantList &values : result.rows) {
        QStringList line;
        line.reserve(fields.size());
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
        if (same)
            return values.first().toLongLong();
    }
    return std::nullopt;
}

void DataSet::insertKey(qint64 key)
{
    if (!m_open)
        return;
    m_rows.remove(key);
    if (m_keys) {
        const auto at = std::lower_bound(m_keys->begin(), m_keys->end(), key);
        if (at == m_keys->end() || *at != key)
            m_keys->insert(at, key);
    }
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
            const qsizetype index = m_keys->erase(at) - m_keys->begin();
            if (index < m_keys->size())
                successor = m_keys->at(index);
            else if (!m_keys->isEmpty())
                successor = m_keys->last();
        }
    } else if (m_current == key) {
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
    m_textOrder.reset();
    emit rowsReset();
    emit changed();
}

} // namespace kvartix
