#pragma once

#include <QString>
#include <QVariant>

namespace kvartix {

class DataSet;

/**
 * Remembers a data set's current row by its key and makes that row current again when the
 * guard ends, wherever the row stands by then: rows may have been inserted or deleted, or the
 * data set read again, meanwhile. When the row is gone, or no row was current to begin with,
 * the data set stays on the row it stands on. A command that means to stay on the row it
 * moved to gives the guard up with release().
 */
class CurrentRowGuard
{
public:
    CurrentRowGuard(DataSet &dataSet, const QString &keyField);
    ~CurrentRowGuard();
    CurrentRowGuard(const CurrentRowGuard &) = delete;
    CurrentRowGuard &operator=(const CurrentRowGuard &) = delete;

    /** Makes the remembered row current now; the guard stays in force. */
    void restore();
    /** The data set stays wherever the command leaves it. */
    void release() { m_released = true; }

private:
    DataSet &m_dataSet;
    QString m_keyField;
    QVariant m_key; ///< invalid when no row was current
    bool m_released = false;
};

} // namespace kvartix
