#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvartix {

class Connection;

/**
 * A quoted column's value as text in a statement, as QVariant::toString() reads it: integers as
 * their digits, NULL as nothing.
 */
QString textOf(const QString &column);

/**
 * The row ids of `table` in the order of one line of texts per row: the text of
 * `columns[first]`, "@", then the text of every column of `columns` followed by a line break,
 * compared case-insensitively in the user's locale (with Finnish, Å, Ä and Ö follow Z). A value
 * reads as textOf() reads it. Rows that compare equal keep their row order. The database sorts;
 * no row is read into memory for it. Names are given quoted.
 */
QList<qint64> rowidsInLocaleOrder(Connection &connection, const QString &table,
                                  const QStringList &columns, int first);

} // namespace kvartix
