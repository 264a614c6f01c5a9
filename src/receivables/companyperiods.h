#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace kvartix {

class Connection;
class Workspace;

/** A billing period of the active company and its database file. */
struct PeriodRef
{
    qint64 kausiID = 0;
    QString name; ///< `Kausi`, as the user named it
    QString path;

    friend bool operator==(const PeriodRef &, const PeriodRef &) = default;
};

/**
 * The period databases of one company, reached without disturbing the current period: its
 * file is read and written through the program's own connection (which holds it locked),
 * every other file through a connection of its own that lives for one call.
 */
class CompanyPeriods
{
public:
    /** `current` is the connection of the current period; may be closed or null. */
    CompanyPeriods(QList<PeriodRef> periods, Connection *current);
    /** The active company's periods as the period data set holds them. */
    static CompanyPeriods of(Workspace &workspace);

    const QList<PeriodRef> &periods() const { return m_periods; }
    /** The period with that key; null when the company has none. */
    const PeriodRef *find(qint64 kausiID) const;
    bool isCurrent(const PeriodRef &period) const;

    /** Runs `read` on the period's database; another period's file is opened read-only. */
    void read(const PeriodRef &period, const std::function<void(Connection &)> &read) const;
    /**
     * Runs `write` on the period's database. Another period's file is opened for writing and
     * brought up to the current schema first (it then has table `Suoritus`).
     */
    void write(const PeriodRef &period, const std::function<void(Connection &)> &write) const;

private:
    QList<PeriodRef> m_periods;
    Connection *m_current;
};

/** Whether the period database has table `Suoritus`: a file of schema 1 opened read-only has none.
 */
bool hasPaymentsTable(Connection &period);

} // namespace kvartix
