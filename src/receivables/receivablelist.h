#pragma once

#include "billing/payments.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvartix {

class CompanyPeriods;

/** One invoice of the open invoices list, with what is paid of it. */
struct Receivable
{
    qint64 kausiID = 0;
    QString kausi;
    qint64 laskuID = 0;
    QString laskunumero;
    QString laskuPVM; ///< as stored
    QDate invoiceDate;
    QString customer;    ///< the billing name
    QString dueDateText; ///< `Eräpäivä` as stored
    QDate dueDate;       ///< invalid when the stored text can't be read
    qint64 total = 0;    ///< cents
    qint64 paid = 0;
    LaskuStatus status = LaskuStatus::Open;
    qint64 daysOverdue = 0; ///< 0 unless something is open after the due date
    QDate lastReminder;     ///< invalid when never reminded

    qint64 open() const { return total - paid; }
    /** Something is still to pay: open or partly paid, with an open amount above zero. */
    bool isOpen() const;
    bool isOverdue() const { return daysOverdue > 0; }
};

/** The invoices of every period of a company, and the periods that could not be read. */
struct ReceivableList
{
    QList<Receivable> rows;
    QStringList problems; ///< one Finnish line per period left out
};

/** Which invoices a list reads. */
enum class ReceivableScope {
    Unsettled, ///< open and partly paid: what is still to follow
    All,       ///< paid and credited ones too
};

/**
 * The invoices of every period in `scope`, their payments summed and their delay counted up
 * to `today`. A period's file is only read; one that can't be read is left out and named in
 * `problems`.
 */
ReceivableList listReceivables(const CompanyPeriods &periods, const QDate &today,
                               ReceivableScope scope = ReceivableScope::Unsettled);

/** "avoin", "osittain maksettu", "maksettu", "hyvitetty". */
QString statusText(LaskuStatus status);
/**
 * The status column: the status, "erääntynyt" when late, and "muistutettu 17.12.2026" when
 * reminded.
 */
QString statusLine(const Receivable &row);

} // namespace kvartix
