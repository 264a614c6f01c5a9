#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace kvartix {
class Connection;
}

namespace kvartix::test {

/** An invoice as the receivables tests need it; the other columns get fixed values. */
struct TestInvoice
{
    qint64 id = 0;
    QString number;
    QString reference;
    QString total; ///< `Verollinen`, "24,80"
    QString due;   ///< `Eräpäivä` in the short date format
    qint64 status = 0;
    QString customer = QStringLiteral("Asiakas Oy");
};

/** A period database with these invoices; `version` 1 is a file from before payments were kept. */
void writePeriodFile(const QString &path, const QList<TestInvoice> &invoices, int version = 2);
/** Adds invoices to an existing period database. */
void addTestInvoices(const QString &path, const QList<TestInvoice> &invoices);
/** A payment row written straight into the file, with `Status` left as it is. */
void addTestPayment(const QString &path, qint64 laskuID, qint64 cents, const QString &archiveId,
                    const QString &isoDate = QStringLiteral("2026-12-01"));
/** The file's schema version and whether it has table `Suoritus`. */
int schemaVersionOf(const QString &path);
bool hasSuoritusTable(const QString &path);
/** `Status` of one invoice, and the payments (of a file or an open period) as
 * "LaskuID:cents:archive id:yyyy-MM-dd". */
qint64 statusOf(const QString &path, qint64 laskuID);
QStringList paymentsOf(const QString &path);
QStringList paymentsIn(Connection &period);

/** A credit of a camt.054 notification: one transaction, or a batch when `batch` is given. */
struct CamtEntry
{
    CamtEntry(QString amount, QString archiveId, QString reference, bool debit = false,
              QList<std::pair<QString, QString>> batch = {})
        : amount(std::move(amount)), archiveId(std::move(archiveId)),
          reference(std::move(reference)), debit(debit), batch(std::move(batch))
    {
    }

    QString amount; ///< "24.80"
    QString archiveId;
    QString reference; ///< empty: free text only
    bool debit = false;
    QList<std::pair<QString, QString>> batch; ///< amount and reference of each transaction
};
/** A whole notification, "02" or "08", booked on 16.12.2026. */
QByteArray camtFile(const char *version, const QList<CamtEntry> &entries);
/** Writes `bytes` to `path`; returns `path`. */
QString writeFile(const QString &path, const QByteArray &bytes);

} // namespace kvartix::test
