#pragma once

#include "billing/paymentmatching.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kvartix {

class CompanyPeriods;

/** What reading a bank notification would book, before anything is written. */
struct ImportPlan
{
    QString refusal; ///< the file can't be read as a camt.054: nothing else is set
    PaymentMatches matches;
    QList<CamtTransaction> undated;     ///< matched, but the bank gave no date to book it on
    QHash<qint64, QString> periodNames; ///< by `KausiID`
    QStringList problems;               ///< periods that could not be read

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * Reads the camt.054 file at `path` and matches its credits to the invoices of every period
 * that are open or partly paid, against the archive ids booked in any period. A period that
 * can't be read stops the plan (an Error): its invoices could be paid twice.
 */
ImportPlan planImport(const CompanyPeriods &periods, const QString &path);

/** The plan as the user reads it before "Kirjaa". */
QString importSummary(const ImportPlan &plan);

/**
 * Books the plan's matched payments, one transaction per period, and returns how many were
 * booked. A period that fails keeps nothing of its own; the periods booked before it stay
 * booked, and reading the file again books only the rest.
 */
int applyImport(const CompanyPeriods &periods, const ImportPlan &plan);

} // namespace kvartix
