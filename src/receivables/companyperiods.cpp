#include "receivables/companyperiods.h"

#include "storage/connection.h"
#include "storage/schemaversion.h"
#include "storage/workspace.h"

#include <QDir>

namespace kvartix {

CompanyPeriods::CompanyPeriods(QList<PeriodRef> periods, Connection *current)
    : m_periods(std::move(periods)), m_current(current)
{
}

CompanyPeriods CompanyPeriods::of(Workspace &ws)
{
    QList<PeriodRef> periods;
    const DataSet &kausi = ws.kausiFDQuery;
    if (kausi.isOpen() && ws.mainFDQuery.recNo() > 0) {
        for (int row = 1; row <= kausi.recordCount(); ++row) {
            const QString name = kausi.valueAt(row, QStringLiteral("Kausi")).toString();
            periods.append({kausi.valueAt(row, QStringLiteral("KausiID")).toLongLong(), name,
                            ws.periodDatabasePath(name)});
        }
    }
    return CompanyPeriods(std::move(periods), &ws.laskuFDConnection);
}

const PeriodRef *CompanyPeriods::find(qint64 kausiID) const
{
    for (const PeriodRef &period : m_periods)
        if (period.kausiID == kausiID)
            return &period;
    return nullptr;
}

bool CompanyPeriods::isCurrent(const PeriodRef &period) const
{
    return m_current && m_current->isConnected() &&
           QDir::cleanPath(m_current->path()) == QDir::cleanPath(period.path);
}

void CompanyPeriods::read(const PeriodRef &period,
                          const std::function<void(Connection &)> &read) const
{
    if (isCurrent(period)) {
        read(*m_current);
        return;
    }
    Connection connection(Locking::Normal);
    connection.open(period.path, OpenMode::ReadOnly);
    read(connection);
}

void CompanyPeriods::write(const PeriodRef &period,
                           const std::function<void(Connection &)> &write) const
{
    if (isCurrent(period)) {
        write(*m_current);
        return;
    }
    // Locked like the current period's file while it is written.
    Connection connection(Locking::Exclusive);
    openDatabase(connection, DatabaseKind::Period, period.path);
    write(connection);
}

bool hasPaymentsTable(Connection &period)
{
    return !period
                .query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                      "name = 'Suoritus'"))
                .rows.isEmpty();
}

} // namespace kvartix
