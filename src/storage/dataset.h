#pragma once

#include "storage/connection.h"

#include <QObject>

namespace kvartix {

/**
 * A whole table read into memory, in key order, with a current row addressed by its
 * 1-based number. Writes never go through a data set: commands run statements on the
 * connection and then refresh the data set.
 */
class DataSet : public QObject
{
    Q_OBJECT

public:
    DataSet(Connection &connection, const QString &statement, QObject *parent = nullptr);
    ~DataSet() override;

    /** Reads the table; throws NotConnectedError when the connection is closed. */
    void open();
    void close();
    /** Reads the table again; the current row keeps its number where it still exists. */
    void refresh();
    bool isOpen() const { return m_open; }

    Connection &connection() const { return m_connection; }
    QString statement() const { return m_statement; }
    /** The table that the statement reads ("Lasku" for "SELECT * FROM Lasku"). */
    QString tableName() const;
    const QStringList &fieldNames() const { return m_result.columns; }

    int recordCount() const { return int(m_result.rows.size()); }
    bool isEmpty() const { return m_result.rows.isEmpty(); }
    /** The current row's number, 1 to recordCount(); 0 when there are no rows. */
    int recNo() const { return m_recNo; }
    void setRecNo(int recNo);
    void first() { setRecNo(1); }
    void last() { setRecNo(recordCount()); }
    void next() { setRecNo(m_recNo + 1); }
    void prior() { setRecNo(m_recNo - 1); }

    /** A field of the current row; throws when there is no current row or no such field. */
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    QVariant valueAt(int recNo, const QString &field) const;

signals:
    /** The rows or the current row changed (opened, closed, refreshed or moved). */
    void changed();
    /** The rows themselves were read again or dropped (opened, closed or refreshed). */
    void rowsReset();

private:
    int columnIndex(const QString &field) const;

    Connection &m_connection;
    QString m_statement;
    QueryResult m_result;
    int m_recNo = 0;
    bool m_open = false;
};

} // namespace kvartix
