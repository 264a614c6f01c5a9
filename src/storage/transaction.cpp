#include "storage/transaction.h"

#include "storage/connection.h"
#include "storage/crashpoint.h"

namespace kvartix {

namespace {
QString savepointName(int number)
{
    return QStringLiteral("kvartix_%1").arg(number);
}
} // namespace

Transaction::Transaction(Connection &connection)
    : m_connection(connection), m_savepoint(connection.nextSavepoint())
{
    m_connection.execute(QStringLiteral("SAVEPOINT ") + savepointName(m_savepoint));
}

Transaction::~Transaction()
{
    if (m_done || !m_connection.isConnected())
        return;
    try {
        const QString name = savepointName(m_savepoint);
        m_connection.execute(QStringLiteral("ROLLBACK TO ") + name);
        m_connection.execute(QStringLiteral("RELEASE ") + name);
    } catch (...) {
        // A destructor must not throw; the connection reports the next failure itself.
    }
}

void Transaction::commit()
{
    crashPoint("transaction-commit");
    m_connection.execute(QStringLiteral("RELEASE ") + savepointName(m_savepoint));
    m_done = true;
}

} // namespace kvartix
