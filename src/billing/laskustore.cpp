/*
 * Maps Lasku to table `Lasku` of a period database through one ordered list of text columns, each
 * paired with a member pointer, which drives loading, inserting, rewriting, listing and
 * columnTexts() alike. The rows travel in column `Data` as encodeRivit() text of gridRows() and
 * come back through decodeRivit() and rowsFromGrid(). insert() and remove() run inside a
 * Transaction committed only after every statement has returned. rewrite() and setStatus() read
 * changes() after their single UPDATE to find a key that matches no invoice.
 */
#include "billing/laskustore.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/transaction.h"

#include <limits>

namespace kvartix {

namespace {

/** A text column of `Lasku` and the field that holds it. */
struct TextColumn
{
    QString name;
    // The Lasku member holding this column, so one loop reads or writes every text column through
    // lasku.*field.
    QString Lasku::*field;
};

// The text columns in table order (after `LaskuID`, `YritysID`, `AsiakasID`; before
// `Status` and `Data`). All but `Laskunumero` are written back when an edit is saved.
const QList<TextColumn> &textColumns()
{
    // Order matters: insert() lists its values without column names, so this list must follow the
    // table's column order between AsiakasID and Status.
    static const QList<TextColumn> columns{
        {QStringLiteral("LaskuNimiA"), &Lasku::LaskuNimiA},
        {QStringLiteral("LaskuNimiB"), &Lasku::LaskuNimiB},
        {QStringLiteral("LaskuOsoite"), &Lasku::LaskuOsoite},
        {QStringLiteral("LaskuPostiNRO"), &Lasku::LaskuPostiNRO},
        {QStringLiteral("LaskuPostiTMP"), &Lasku::LaskuPostiTMP},
        {QStringLiteral("LaskuSähköposti"), &Lasku::LaskuSähköposti},
        {QStringLiteral("YTunnus"), &Lasku::YTunnus},
        {QStringLiteral("LaskuPVM"), &Lasku::LaskuPVM},
        {QStringLiteral("Laskunumero"), &Lasku::Laskunumero},
        {QStringLiteral("Viitenumero"), &Lasku::Viitenumero},
        {QStringLiteral("Maksuehto"), &Lasku::Maksuehto},
        {QStringLiteral("Eräpäivä"), &Lasku::Eräpäivä},
        {QStringLiteral("Tilaaja"), &Lasku::Tilaaja},
        {QStringLiteral("Tilausnumero"), &Lasku::Tilausnumero},
        {QStringLiteral("Tilausviite"), &Lasku::Tilausviite},
        {QStringLiteral("Omaviite"), &Lasku::Omaviite},
        {QStringLiteral("LähetePVM"), &Lasku::LähetePVM},
        {QStringLiteral("LäheteNRO"), &Lasku::LäheteNRO},
        {QStringLiteral("ToimitusNimiA"), &Lasku::ToimitusNimiA},
        {QStringLiteral("ToimitusNimiB"), &Lasku::ToimitusNimiB},
        {QStringLiteral("ToimitusOsoite"), &Lasku::ToimitusOsoite},
        {QStringLiteral("ToimitusPostiNRO"), &Lasku::ToimitusPostiNRO},
        {QStringLiteral("ToimitusPostiTMP"), &Lasku::ToimitusPostiTMP},
        {QStringLiteral("ToimitusSähköposti"), &Lasku::ToimitusSähköposti},
        {QStringLiteral("Pankki"), &Lasku::Pankki},
        {QStringLiteral("Tilinumero"), &Lasku::Tilinumero},
        {QStringLiteral("Vero"), &Lasku::Vero},
        {QStringLiteral("Veroton"), &Lasku::Veroton},
        {QStringLiteral("Verollinen"), &Lasku::Verollinen},
        {QStringLiteral("Viivakoodi"), &Lasku::Viivakoodi},
    };
    return columns;
}

const QString laskuIdColumn = QStringLiteral("LaskuID");
// rewrite() leaves this column out, so an edit never changes an invoice's number.
const QString numberColumn = QStringLiteral("Laskunumero");
const QString dataColumn = QStringLiteral("Data");

QString encodedRows(const Lasku &lasku)
{
    const GridRows rows = lasku.gridRows();
    const int count = int(lasku.rivit.size());
    // The check sees the same rows and count that are encoded; a non-empty answer is a message for
    // the user, thrown before anything is written.
    const QString refused = separatorInRows(rows, count);
    if (!refused.isEmpty())
        throw Error(refused);
    return encodeRivit(rows, count);
}

Lasku fromRecord(const QStringList &columns, const QVariantList &values)
{
    // A column missing from the result reads as a null QVariant, so its field becomes 0 or an
    // empty string.
    const auto value = [&](const QString &name) {
        const qsizetype i = columns.indexOf(name);
        return i < 0 ? QVariant() : values.at(i);
    };
    Lasku lasku;
    lasku.LaskuID = value(laskuIdColumn).toLongLong();
    lasku.YritysID = value(QStringLiteral("YritysID")).toLongLong();
    lasku.AsiakasID = value(QStringLiteral("AsiakasID")).toLongLong();
    for (const TextColumn &column : textColumns())
        lasku.*column.field = value(column.name).toString();
    lasku.Status = value(QStringLiteral("Status")).toLongLong();
    const DecodedRows decoded = decodeRivit(value(dataColumn).toString());
    lasku.rivit = Lasku::rowsFromGrid(decoded.rows, int(decoded.rows.size()));
    // rowsFromGrid() returns at least one row, so an empty Data is turned back into an empty list
    // rather than one empty row.
    if (decoded.rows.isEmpty())
        lasku.rivit.clear();
    return lasku;
}

} // namespace

Lasku LaskuStore::load(qint64 laskuID)
{
    const QueryResult result = m_period.query(
        QStringLiteral("SELECT * FROM Lasku WHERE LaskuID = :LaskuID"), {{laskuIdColumn, laskuID}});
    if (result.rows.isEmpty())
        throw Error(QStringLiteral("Laskua (tunniste %1) ei löydy tietokannasta.").arg(laskuID));
    // SELECT * with lookups by name in fromRecord() keeps loading independent of the table's
    // column order.
    return fromRecord(result.columns, result.rows.first());
}

qint64 LaskuStore::insert(const Lasku &lasku)
{
    // Built once: :LaskuID, :YritysID, :AsiakasID, each text column in list order, then :Status
    // and :Data, matching the table's positional order.
    static const QString statement = [] {
        QString parameters = QStringLiteral(":LaskuID,:YritysID,:AsiakasID");
        for (const TextColumn &column : textColumns())
            parameters += QStringLiteral(",:") + column.name;
        return QStringLiteral("insert into Lasku values (%1,:Status,:Data)").arg(parameters);
    }();
    // Encoding before the transaction opens lets a refused separator throw before the database is
    // touched.
    const QString data = encodedRows(lasku);
    Transaction transaction(m_period);
    // The key is read inside the same transaction as the insert that uses it; commit() is reached
    // only when execute() returns.
    const qint64 key = nextLaskuID();
    Bindings values{
        {laskuIdColumn, key},
        {QStringLiteral("YritysID"), lasku.YritysID},
        {QStringLiteral("AsiakasID"), lasku.AsiakasID},
    };
    // Three bindings are already in place; the text columns, Status and Data follow, hence + 5 as
    // a capacity hint.
    values.reserve(textColumns().size() + 5);
    for (const TextColumn &column : textColumns())
        values.append({column.name, lasku.*column.field});
    values.append({QStringLiteral("Status"), lasku.Status});
    values.append({dataColumn, data});
    m_period.execute(statement, values);
    transaction.commit();
    return key;
}

void LaskuStore::rewrite(const Lasku &lasku)
{
    // Only the text columns other than Laskunumero and Data are set; YritysID, AsiakasID and
    // Status are not touched.
    static const QString statement = [] {
        QStringList assignments;
        for (const TextColumn &column : textColumns())
            if (column.name != numberColumn)
                assignments.append(column.name + QStringLiteral(" = :") + column.name);
        assignments.append(QStringLiteral("Data = :Data"));
        return QStringLiteral("UPDATE Lasku SET %1 WHERE LaskuID = :LaskuID")
            .arg(assignments.join(QStringLiteral(", ")));
    }();
    Bindings values{{laskuIdColumn, lasku.LaskuID}};
    values.reserve(textColumns().size() + 2);
    for (const TextColumn &column : textColumns())
        if (column.name != numberColumn)
            values.append({column.name, lasku.*column.field});
    // encodedRows() throws here, before execute(), when a cell holds a separator, so the stored
    // invoice stays as it was.
    values.append({dataColumn, encodedRows(lasku)});
    // One statement: every column is written, or none.
    m_period.execute(statement, values);
    // Zero changes means no invoice has that key: the UPDATE ran but matched nothing.
    if (m_period.changes() != 1)
        throw Error(QStringLiteral("Laskua ei tallennettu: laskua (tunniste %1) ei löydy "
                                   "tietokannasta.")
                        .arg(lasku.LaskuID));
}

void LaskuStore::remove(qint64 laskuID)
{
    // A later invoice may get the same key: payments must not pass on to it.
    Transaction transaction(m_period);
    // Payments and reminders go first, then the invoice, and all three commit together; changes()
    // is not read, so an unknown key removes nothing and raises no error.
    m_period.execute(QStringLiteral("delete from Suoritus where LaskuID = :LaskuID"),
                     {{laskuIdColumn, laskuID}});
    m_period.execute(QStringLiteral("delete from Muistutus where LaskuID = :LaskuID"),
                     {{laskuIdColumn, laskuID}});
    m_period.execute(QStringLiteral("delete from Lasku where LaskuID = :LaskuID"),
                     {{laskuIdColumn, laskuID}});
    transaction.commit();
}

QList<Lasku> LaskuStore::loadListHeaders(const QList<qint64> &statuses)
{
    // By place, not by name: a list over ten periods of 10,000 invoices reads a million cells.
    static const QList<QString Lasku::*> fields{&Lasku::Laskunumero, &Lasku::LaskuPVM,
                                                &Lasku::LaskuNimiA,  &Lasku::Eräpäivä,
                                                &Lasku::Viitenumero, &Lasku::Verollinen};
    QStringList columns{laskuIdColumn, QStringLiteral("Status")};
    // Column names are picked by member pointer from textColumns(), giving the order LaskuID,
    // Status, then `fields` in order, which the reading loop below relies on.
    for (QString Lasku::*field : fields)
        for (const TextColumn &column : textColumns())
            if (column.field == field)
                columns.append(column.name);
    QString where;
    Bindings bindings;
    if (!statuses.isEmpty()) {
        QStringList parameters;
        for (qint64 status : statuses) {
            // Parameters are named s0, s1, … from the count before each append: statuses {1, 3}
            // give ":s0,:s1".
            bindings.append({QStringLiteral("s%1").arg(bindings.size()), status});
            parameters << QLatin1Char(':') + bindings.last().first;
        }
        // A row written without a status (older programs, hand-made files) reads as 0.
        where = QStringLiteral(" WHERE coalesce(Status, 0) IN (%1)").arg(parameters.join(u','));
    }
    // With no statuses there is no WHERE clause, and every invoice is listed.
    const QueryResult result = m_period.query(
        QStringLiteral("SELECT %1 FROM Lasku%2 ORDER BY LaskuID").arg(columns.join(u','), where),
        bindings);
    // Each Lasku starts as a default, so the fields that are not selected stay empty.
    QList<Lasku> laskut(result.rows.size());
    for (qsizetype row = 0; row < result.rows.size(); ++row) {
        const QVariantList &values = result.rows.at(row);
        Lasku &lasku = laskut[row];
        lasku.LaskuID = values.at(0).toLongLong();
        lasku.Status = values.at(1).toLongLong();
        for (qsizetype i = 0; i < fields.size(); ++i)
            lasku.*fields.at(i) = values.at(i + 2).toString();
    }
    return laskut;
}

qint64 LaskuStore::status(qint64 laskuID)
{
    const QueryResult result =
        m_period.query(QStringLiteral("SELECT Status FROM Lasku WHERE LaskuID = :LaskuID"),
                       {{laskuIdColumn, laskuID}});
    if (result.rows.isEmpty())
        throw Error(QStringLiteral("Laskua (tunniste %1) ei löydy tietokannasta.").arg(laskuID));
    // A NULL Status converts to 0 through toLongLong().
    return result.rows.first().first().toLongLong();
}

void LaskuStore::setStatus(qint64 laskuID, qint64 status)
{
    m_period.execute(QStringLiteral("UPDATE Lasku SET Status = :Status WHERE LaskuID = :LaskuID"),
                     {{QStringLiteral("Status"), status}, {laskuIdColumn, laskuID}});
    // Zero changes means no invoice has that key.
    if (m_period.changes() != 1)
        throw Error(QStringLiteral("Laskua (tunniste %1) ei löydy tietokannasta.").arg(laskuID));
}

qint64 LaskuStore::nextLaskuID()
{
    const QueryResult result = m_period.query(QStringLiteral("SELECT max(LaskuID) FROM Lasku"));
    // max() over an empty table still returns one row, holding NULL, which reads as 0 and gives
    // key 1.
    return result.rows.first().first().toLongLong() + 1;
}

qint64 LaskuStore::nextLaskunumero()
{
    // Numbers are stored as typed; the engine keeps a whole number as an integer. Read from
    // the top of the number index, past the few numbers stored as text, which sort above.
    const QueryResult result = m_period.query(
        QStringLiteral("SELECT Laskunumero FROM Lasku WHERE typeof(Laskunumero) = 'integer' "
                       "ORDER BY Laskunumero DESC LIMIT 1"));
    // With no whole number stored, counting starts from 0.
    const qint64 largest = result.rows.isEmpty() ? 0 : result.rows.first().first().toLongLong();
    // Keeps the + 1 below from overflowing.
    if (largest == std::numeric_limits<qint64>::max())
        throw Error(QStringLiteral("Laskun numero %1 on suurin mahdollinen: seuraavaa numeroa "
                                   "ei voi antaa.\rAloita uusi laskutuskausi pienemmillä "
                                   "numeroilla.")
                        .arg(largest));
    // A negative largest number still gives 1: -5 gives max(-5, 0) + 1 = 1.
    return std::max<qint64>(largest, 0) + 1;
}

QHash<QString, QString> LaskuStore::columnTexts(const Lasku &lasku)
{
    // Data is encoded here without the separatorInRows() check that encodedRows() makes before a
    // write.
    QHash<QString, QString> texts{
        {laskuIdColumn, QString::number(lasku.LaskuID)},
        {QStringLiteral("YritysID"), QString::number(lasku.YritysID)},
        {QStringLiteral("AsiakasID"), QString::number(lasku.AsiakasID)},
        {QStringLiteral("Status"), QString::number(lasku.Status)},
        {dataColumn, encodeRivit(lasku.gridRows(), int(lasku.rivit.size()))},
    };
    // The text column names differ from the fixed keys above, so no entry is overwritten.
    for (const TextColumn &column : textColumns())
        texts.insert(column.name, lasku.*column.field);
    return texts;
}

} // namespace kvartix
