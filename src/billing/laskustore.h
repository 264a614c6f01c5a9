#pragma once

#include "billing/lasku.h"

#include <QHash>
#include <QString>

namespace kvartix {

class Connection;

/**
 * The invoices of one period database: the one place that knows the columns of table `Lasku`
 * and the stored form of the rows. Every method throws NotConnectedError when the period
 * database is closed and DatabaseError when the engine fails; writes are whole (one
 * statement, or one transaction).
 */
class LaskuStore
{
public:
    explicit LaskuStore(Connection &period) : m_period(period) {}

    /** The invoice stored under `laskuID`; throws Error when there is none. */
    Lasku load(qint64 laskuID);
    /**
     * Stores a new invoice under the next free `LaskuID` (the largest + 1) and returns that
     * key. Throws Error when a cell holds a separator of the stored form.
     */
    qint64 insert(const Lasku &lasku);
    /**
     * Writes every column that an edit may change back to the invoice `lasku.LaskuID`;
     * `LaskuID`, `YritysID`, `AsiakasID`, `Laskunumero` and `Status` keep their stored values.
     * Throws Error when no stored invoice has that key: nothing was saved.
     */
    void rewrite(const Lasku &lasku);
    /** Removes the invoice, its payments (`Suoritus`) and its reminders (`Muistutus`) together. */
    void remove(qint64 laskuID);

    /**
     * Every invoice of the period in key order with only what a list over many periods shows
     * of it: `LaskuID`, `Status`, `Laskunumero`, `LaskuPVM`, `LaskuNimiA`, `Eräpäivä`,
     * `Viitenumero` and `Verollinen`; every other field is left empty. Given `statuses`, only
     * the invoices whose `Status` is one of them.
     */
    QList<Lasku> loadListHeaders(const QList<qint64> &statuses = {});
    /** `Status` of the invoice `laskuID`, 0 when none was written; throws Error when none. */
    qint64 status(qint64 laskuID);
    /** Writes `Status` of the invoice `laskuID`; throws Error when there is none. */
    void setStatus(qint64 laskuID, qint64 status);

    /** The largest `LaskuID` + 1; 1 in an empty period. */
    qint64 nextLaskuID();
    /**
     * One more than the largest whole `Laskunumero` of the period (numbers stored as other
     * text are passed over); 1 when there is none. Throws Error when the next number would
     * no longer fit in 64 bits.
     */
    qint64 nextLaskunumero();

    /** Every column of the record as text, by column name, as layouts name them. */
    static QHash<QString, QString> columnTexts(const Lasku &lasku);

private:
    Connection &m_period;
};

} // namespace kvartix
