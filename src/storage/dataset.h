#pragma once

#include "storage/connection.h"

#include <QCache>
#include <QHash>
#include <QLocale>
#include <QObject>

#include <optional>

namespace kvartix {

/**
 * A table read as a list of rows in key order, with a current row addressed by its 1-based
 * number. Only what is asked for is read: the keys (the table's row ids) when rows are counted
 * or addressed by number, and the rows themselves a block at a time into a small cache. The
 * current row is held by its key, so moving to the first, last, next or prior row and reading
 * the current row cost the same in a table of any size.
 *
 * Writes never go through a data set: commands run statements on the connection and then tell
 * the data set what they changed (insertKey, refreshRow, removeKey), or read it again with
 * refresh().
 */
class DataSet : public QObject
{
    Q_OBJECT

public:
    DataSet(Connection &connection, const QString &statement, QObject *parent = nullptr);
    ~DataSet() override;

    /** Opens on the first row; throws NotConnectedError when the connection is closed. */
    void open();
    void close();
    /** Reads the table again; the current row keeps its number where it still exists. */
    void refresh();
    bool isOpen() const { return m_open; }

    Connection &connection() const { return m_connection; }
    QString statement() const { return m_statement; }
    /** The table that the statement reads ("Lasku" for "SELECT * FROM Lasku"). */
    QString tableName() const { return m_table; }
    const QStringList &fieldNames() const { return m_columns; }

    int recordCount() const;
    bool isEmpty() const { return !m_current.has_value(); }
    /** The current row's number, 1 to recordCount(); 0 when there are no rows. */
    int recNo() const;
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();

    /** The current row's key (its row id); throws when there is no current row. */
    qint64 currentKey() const;
    /** Makes the row with this key current; false, and nothing moves, when there is none. */
    bool setCurrentKey(qint64 key);

    /** A field of the current row; throws when there is no current row or no such field. */
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    QVariant valueAt(int recNo, const QString &field) const;
    /** The keys of every row, in row order. */
    QList<qint64> keyList() const;
    /**
     * The keys of every row in the order of a pick list sorted by one of its columns: by the
     * text of `fields[column]`, "@", then the text of every field of `fields`, each followed by
     * a line break, compared case-insensitively in the user's locale. Rows that compare equal
     * keep their row order. The database sorts; no row is read into memory for it.
     */
    QList<qint64> keysInTextOrder(const QStringList &fields, int column) const;
    /** The texts of `fields` of the rows with these keys; a key with no row is left out. */
    QHash<qint64, QStringList> textsOf(const QList<qint64> &keys, const QStringList &fields) const;
    /** The key of the first row, in row order, whose `fields` read exactly `texts`. */
    std::optional<qint64> firstKeyWithTexts(const QStringList &fields,
                                            const QStringList &texts) const;

    /** A row with this key was inserted; the current row stays current. */
    void insertKey(qint64 key);
    /** The row with this key was rewritten: it is read again when next asked for. */
    void refreshRow(qint64 key);
    /**
     * The row with this key was deleted. Another row stays current; when the deleted one was
     * current, the row that takes its number does (the new last row when it was the last).
     */
    void removeKey(qint64 key);

signals:
    /** The rows or the current row changed (opened, closed, refreshed, written or moved). */
    void changed();
    /** The rows themselves changed or were dropped (opened, closed, refreshed or written). */
    void rowsReset();

private:
    int columnIndex(const QString &field) const;
    /** `field` as text, as QVariant::toString() gives it, for use in a statement. */
    QString textOf(const QString &field) const;
    /** The keys, read on first need and then kept up to date by the writes. */
    const QList<qint64> &keys() const;
    /** The row of `key`, from the cache, or read with the rows around it into the cache. */
    QVariantList row(qint64 key) const;
    void readBlock(int firstIndex) const;
    std::optional<qint64> neighbourKey(const char *sql, qint64 key) const;
    std::optional<qint64> oneKey(const QString &sql, const Bindings &bindings = {}) const;
    void moveTo(std::optional<qint64> key);
    void rowsChanged();
    /** What any write to the table changes: by this connection, by others, to the schema. */
    QList<qint64> writeStamp() const;

    /** An order keysInTextOrder gave, and what it was given for. */
    struct TextOrder
    {
        QStringList fields;
        int column = 0;
        QLocale locale;
        QList<qint64> writeStamp;
        QList<qint64> keys;
    };

    Connection &m_connection;
    QString m_statement;
    QString m_table;
    QStringList m_columns;
    bool m_open = false;
    std::optional<qint64> m_current;
    mutable std::optional<QList<qint64>> m_keys;
    mutable QCache<qint64, QVariantList> m_rows;
    /** The last order sorted, kept while the table is unchanged: a list sorted again is instant. */
    mutable std::optional<TextOrder> m_textOrder;
};

} // namespace kvartix
