/*
 * Builds and reads SQLite period files for the receivables tests, and writes camt.054 bank files
 * for them. Each database helper opens its own Connection with normal locking on the given path,
 * so a test can call it between the program's own steps; the readers open read-only.
 * writePeriodFile creates a full period schema, cuts it back to an older version, then fills
 * invoices through addTestInvoices. addTestPayment writes payments afterwards and needs the
 * Suoritus table. camtFile only builds bytes, and writeFile puts them on disk.
 */
#include "periodfiles.h"

#include "storage/connection.h"
#include "storage/schema.h"

#include <QFile>

namespace kvartix::test {

void writePeriodFile(const QString &path, const QList<TestInvoice> &invoices, int version)
{
    {
        // The block ends this connection before addTestInvoices opens the file with a new one.
        Connection period(Locking::Normal);
        createKausiDatabase(period, path);
        // The tables that came with later versions go, as a file of `version` never had them.
        if (version < 5)
            period.execute(QStringLiteral("DROP INDEX LaskuHaku"));
        if (version < 4)
            period.execute(QStringLiteral("DROP INDEX LaskuLaskunumero"));
        if (version < 3)
            period.execute(QStringLiteral("DROP TABLE Muistutus"));
        if (version < 2)
            period.execute(QStringLiteral("DROP TABLE Suoritus"));
        // Version 5 keeps the user_version the schema was created with; lower versions are stamped
        // here. Version 1 drops both indexes, Muistutus and Suoritus, and reads back 1. The
        // default version 2 keeps Suoritus.
        if (version < 5)
            period.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    // Invoices go in after the cut, so they only need the Lasku table, which every version keeps.
    addTestInvoices(path, invoices);
}

void addTestInvoices(const QString &path, const QList<TestInvoice> &invoices)
{
    Connection period(Locking::Normal);
    period.open(path);
    // One insert per invoice; an empty list writes nothing. :number fills both Laskunumero and
    // LäheteNRO, and :total fills both Veroton and Verollinen. The other columns get the same
    // literal values in every row.
    for (const TestInvoice &i : invoices)
        period.execute(
            QStringLiteral("insert into Lasku (LaskuID, YritysID, AsiakasID, LaskuNimiA, YTunnus, "
                           "LaskuPVM, Laskunumero, Viitenumero, Maksuehto, Eräpäivä, LähetePVM, "
                           "LäheteNRO, Pankki, Tilinumero, Vero, Veroton, Verollinen, Viivakoodi, "
                           "Status, Data) values (:id, 1, '1', :customer, '', '1.12.2026', "
                           ":number, :ref, 14, :due, '1.12.2026', :number, 'Pankki', "
                           "'FI2112345600000785', '0,00', :total, :total, '', :status, "
                           "'1»»Työ»1»kpl»1,00»0»0,00»1,00½»»»»»»»»½')"),
            {{QStringLiteral("id"), i.id},
             {QStringLiteral("customer"), i.customer},
             {QStringLiteral("number"), i.number},
             {QStringLiteral("ref"), i.reference},
             {QStringLiteral("due"), i.due},
             {QStringLiteral("total"), i.total},
             {QStringLiteral("status"), i.status}});
}

// Needs a file with Suoritus, so version 2 or later. Cents go into Summa as they are, 1000 being
// 10,00 €.
void addTestPayment(const QString &path, qint64 laskuID, qint64 cents, const QString &archiveId,
                    const QString &isoDate)
{
    Connection period(Locking::Normal);
    period.open(path);
    period.execute(QStringLiteral("insert into Suoritus (LaskuID, PVM, Summa, Arkistointitunnus) "
                                  "values (:l, :d, :s, :a)"),
                   {{QStringLiteral("l"), laskuID},
                    {QStringLiteral("d"), isoDate},
                    {QStringLiteral("s"), cents},
                    {QStringLiteral("a"), archiveId}});
}

int schemaVersionOf(const QString &path)
{
    Connection period(Locking::Normal);
    period.open(path, OpenMode::ReadOnly);
    return period.query(QStringLiteral("PRAGMA user_version")).rows.at(0).at(0).toInt();
}

bool hasSuoritusTable(const QString &path)
{
    Connection period(Locking::Normal);
    period.open(path, OpenMode::ReadOnly);
    return !period
                .query(QStringLiteral(
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Suoritus'"))
                .rows.isEmpty();
}

qint64 statusOf(const QString &path, qint64 laskuID)
{
    Connection period(Locking::Normal);
    period.open(path, OpenMode::ReadOnly);
    // The invoice must exist, as the first row is read without a check.
    return period
        .query(QStringLiteral("SELECT Status FROM Lasku WHERE LaskuID = :id"),
               {{QStringLiteral("id"), laskuID}})
        .rows.at(0)
        .at(0)
        .toLongLong();
}

QStringList paymentsOf(const QString &path)
{
    // Checked first, so a version 1 file, which has no Suoritus, gives an empty list instead of a
    // failed query.
    if (!hasSuoritusTable(path))
        return {};
    Connection period(Locking::Normal);
    period.open(path, OpenMode::ReadOnly);
    return paymentsIn(period);
}

QStringList paymentsIn(Connection &period)
{
    QStringList lines;
    // Ordered by SuoritusID, so lines come in the order rows were written. LaskuID 1, 1000 cents,
    // archive id "käsin" on 2026-12-01 gives "1:1000:käsin:2026-12-01".
    for (const QVariantList &row :
         period
             .query(QStringLiteral("SELECT LaskuID, Summa, Arkistointitunnus, PVM FROM Suoritus "
                                   "ORDER BY SuoritusID"))
             .rows)
        lines << QStringLiteral("%1:%2:%3:%4")
                     .arg(row[0].toLongLong())
                     .arg(row[1].toLongLong())
                     .arg(row[2].toString(), row[3].toString());
    return lines;
}

QByteArray camtFile(const char *version, const QList<CamtEntry> &entries)
{
    // An empty reference gives free text only; any other gives a structured SCOR creditor
    // reference.
    const auto reference = [](const QString &ref) {
        if (ref.isEmpty())
            return QStringLiteral("<RmtInf><Ustrd>Lasku maksettu</Ustrd></RmtInf>");
        return QStringLiteral("<RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd>"
                              "</CdOrPrtry></Tp><Ref>%1</Ref></CdtrRefInf></Strd></RmtInf>")
            .arg(ref);
    };
    QString body;
    for (const CamtEntry &e : entries) {
        QString details;
        // Without a batch, the entry has one transaction of its own amount. With a batch, each
        // pair gives a transaction, while the entry's Amt still shows e.amount.
        if (e.batch.isEmpty()) {
            details = QStringLiteral("<TxDtls><AmtDtls><TxAmt><Amt Ccy=\"EUR\">%1</Amt></TxAmt>"
                                     "</AmtDtls>%2</TxDtls>")
                          .arg(e.amount, reference(e.reference));
        } else {
            for (const auto &[amount, ref] : e.batch)
                details += QStringLiteral("<TxDtls><AmtDtls><TxAmt><Amt Ccy=\"EUR\">%1</Amt>"
                                          "</TxAmt></AmtDtls>%2</TxDtls>")
                               .arg(amount, reference(ref));
        }
        // Version "08" wraps the status in a Cd element, and any other version writes it bare.
        // Every entry is booked on 2026-12-16 and is a credit unless debit is set.
        body += QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd>"
                               "<Sts>%3</Sts><BookgDt><Dt>2026-12-16</Dt></BookgDt>"
                               "<AcctSvcrRef>%4</AcctSvcrRef><NtryDtls>%5</NtryDtls></Ntry>")
                    .arg(e.amount, e.debit ? QStringLiteral("DBIT") : QStringLiteral("CRDT"),
                         QLatin1String(version) == u"08" ? QStringLiteral("<Cd>BOOK</Cd>")
                                                         : QStringLiteral("BOOK"),
                         e.archiveId, details);
    }
    // The namespace carries the version, so "02" yields camt.054.001.02.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.054.001.%1">
<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>T1</MsgId></GrpHdr>
<Ntfctn><Id>N1</Id>%2</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>)")
        .arg(QLatin1String(version), body)
        .toUtf8();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open or a short write ends the test run. Returning the path lets a call stand where
    // the path is needed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
    return path;
}

} // namespace kvartix::test
