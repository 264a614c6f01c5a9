#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace kvartix {

class Connection;

/** Column names (the program's own, never typed by the user) with their new values. */
using ColumnValues = QList<std::pair<QString, QVariant>>;

/**
 * Writes a changed row as the program always has: one parameterised update per column, keyed
 * by the row's identifier. The updates run in one transaction, so a failing statement leaves
 * the row exactly as it was.
 */
void updateRow(Connection &connection, const QString &table, const QString &keyColumn,
               const QVariant &key, const ColumnValues &columns);

} // namespace kvartix
