#include "storage/currentrowguard.h"

#include "storage/dataset.h"

namespace kvartix {

CurrentRowGuard::CurrentRowGuard(DataSet &dataSet, const QString &keyField)
    : m_dataSet(dataSet), m_keyField(keyField)
{
    if (!m_dataSet.isEmpty())
        m_key = m_dataSet.value(m_keyField);
}

CurrentRowGuard::~CurrentRowGuard()
{
    try {
        restore();
    } catch (...) {
        // A destructor must not throw; the data set then stays where it stands.
    }
}

void CurrentRowGuard::restore()
{
    if (m_released || !m_key.isValid() || m_dataSet.isEmpty())
        return;
    // The key field is normally the table's row id: the row is then found without reading
    // the others.
    bool whole = false;
    const qint64 rowId = m_key.toLongLong(&whole);
    if (whole && m_dataSet.setCurrentKey(rowId) && m_dataSet.value(m_keyField) == m_key)
        return;
    for (int row = 1; row <= m_dataSet.recordCount(); ++row) {
        if (m_dataSet.valueAt(row, m_keyField) == m_key) {
            m_dataSet.setRecNo(row);
            return;
        }
    }
}

} // namespace kvartix
