#include "storage/dataset.h"

#include "storage/error.h"

#include <QRegularExpression>

namespace kvartix {

DataSet::DataSet(Connection &connection, const QString &statement, QObject *parent)
    : QObject(parent), m_connection(connection), m_statement(statement)
{
}

DataSet::~DataSet()
{
    m_connection.detach(this);
}

QString DataSet::tableName() const
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return from.match(m_statement).captured(1);
}

void DataSet::open()
{
    if (!m_connection.isConnected())
        throw NotConnectedError();
    m_result = m_connection.query(m_statement);
    m_open = true;
    m_connection.attach(this);
    m_recNo = isEmpty() ? 0 : 1;
    emit rowsReset();
    emit changed();
}

void DataSet::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_result = {};
    m_recNo = 0;
    m_connection.detach(this);
    emit rowsReset();
    emit changed();
}

void DataSet::refresh()
{
    const int keep = m_recNo;
    if (!m_connection.isConnected())
        throw NotConnectedError();
    m_result = m_connection.query(m_statement);
    m_open = true;
    m_connection.attach(this);
    m_recNo = isEmpty() ? 0 : qBound(1, keep, recordCount());
    emit rowsReset();
    emit changed();
}

void DataSet::setRecNo(int recNo)
{
    const int bounded = isEmpty() ? 0 : qBound(1, recNo, recordCount());
    if (bounded == m_recNo)
        return;
    m_recNo = bounded;
    emit changed();
}

int DataSet::columnIndex(const QString &field) const
{
    const qsizetype index = m_result.columns.indexOf(field);
    if (index < 0)
        throw Error(QStringLiteral("%1: kenttää '%2' ei löydy").arg(tableName(), field));
    return int(index);
}

QVariant DataSet::value(const QString &field) const
{
    return valueAt(m_recNo, field);
}

QVariant DataSet::valueAt(int recNo, const QString &field) const
{
    if (recNo < 1 || recNo > recordCount())
        throw Error(QStringLiteral("%1: ei nykyistä tietuetta").arg(tableName()));
    return m_result.rows.at(recNo - 1).at(columnIndex(field));
}

} // namespace kvartix
