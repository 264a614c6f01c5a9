#include "storage/rowupdate.h"

#include "storage/connection.h"
#include "storage/transaction.h"

namespace kvartix {

void updateRow(Connection &connection, const QString &table, const QString &keyColumn,
               const QVariant &key, const ColumnValues &columns)
{
    Transaction transaction(connection);
    for (const auto &[column, value] : columns)
        connection.execute(QStringLiteral("update %1 set %2 = :Value where %3 = :Key")
                               .arg(table, column, keyColumn),
                           {{QStringLiteral("Value"), value}, {QStringLiteral("Key"), key}});
    transaction.commit();
}

} // namespace kvartix
