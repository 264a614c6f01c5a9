#include "storage/schema.h"

#include "storage/atomicfile.h"
#include "storage/connection.h"
#include "storage/crashpoint.h"
#include "storage/databasefile.h"
#include "storage/error.h"
#include "storage/schemaversion.h"
#include "storage/transaction.h"

#include <QDir>
#include <QFile>

namespace kvartix {

void createYritysTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Yritys ("
                                      "YritysID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                                      "Tietokanta VARCHAR NOT NULL, "
                                      "NimiA VARCHAR NOT NULL, "
                                      "NimiB VARCHAR NOT NULL, "
                                      "Osoite VARCHAR NOT NULL, "
                                      "PostiNRO VARCHAR NOT NULL, "
                                      "PostiTMP VARCHAR NOT NULL, "
                                      "Puhelin VARCHAR, "
                                      "Sähköposti VARCHAR, "
                                      "Maksuehto NUMERIC, "
                                      "Pankki VARCHAR NOT NULL, "
                                      "BIC VARCHAR, "
                                      "Tilinumero VARCHAR NOT NULL, "
                                      "YTunnus VARCHAR NOT NULL, "
                                      "KRekisteri VARCHAR, "
                                      "Kotipaikka VARCHAR, "
                                      "Verkkosivut VARCHAR, "
                                      "Data VARCHAR, "
                                      "Tulostus VARCHAR)"));
}

void createAsiakasTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Asiakas ("
                                      "AsiakasID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                                      "YritysID INTEGER NOT NULL, "
                                      "LaskuNimiA VARCHAR, "
                                      "LaskuNimiB VARCHAR, "
                                      "LaskuOsoite VARCHAR, "
                                      "LaskuPostiNRO VARCHAR, "
                                      "LaskuPostiTMP VARCHAR, "
                                      "LaskuPuhelin VARCHAR, "
                                      "LaskuSähköposti VARCHAR, "
                                      "ToimitusNimiA VARCHAR, "
                                      "ToimitusNimiB VARCHAR, "
                                      "ToimitusOsoite VARCHAR, "
                                      "ToimitusPostiNRO VARCHAR, "
                                      "ToimitusPostiTMP VARCHAR, "
                                      "ToimitusPuhelin VARCHAR, "
                                      "ToimitusSähköposti VARCHAR, "
                                      "YTunnus VARCHAR NOT NULL, "
                                      "Data VARCHAR)"));
}

void createLaskutuskausiTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Laskutuskausi ("
                                      "KausiID INTEGER NOT NULL, "
                                      "YritysID NUMERIC NOT NULL, "
                                      "Kausi VARCHAR NOT NULL, "
                                      "PRIMARY KEY (KausiID))"));
}

void createTuoteTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Tuote ("
                                      "TuoteID INTEGER NOT NULL, "
                                      "YritysID NUMERIC NOT NULL, "
                                      "Tuotekoodi VARCHAR, "
                                      "Tuotenimi VARCHAR NOT NULL, "
                                      "Yksikkö VARCHAR NOT NULL, "
                                      "Yksikköhinta VARCHAR NULL, "
                                      "PRIMARY KEY (TuoteID))"));
}

void createLaskuTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Lasku ("
                                      "LaskuID INTEGER NOT NULL, "
                                      "YritysID NUMERIC NOT NULL, "
                                      "AsiakasID VARCHAR NOT NULL, "
                                      "LaskuNimiA VARCHAR, "
                                      "LaskuNimiB VARCHAR, "
                                      "LaskuOsoite VARCHAR, "
                                      "LaskuPostiNRO VARCHAR, "
                                      "LaskuPostiTMP VARCHAR, "
                                      "LaskuSähköposti VARCHAR, "
                                      "YTunnus VARCHAR NOT NULL, "
                                      "LaskuPVM VARCHAR NOT NULL, "
                                      "Laskunumero INTEGER NOT NULL, "
                                      "Viitenumero VARCHAR NOT NULL, "
                                      "Maksuehto INTEGER NOT NULL, "
                                      "Eräpäivä VARCHAR NOT NULL, "
                                      "Tilaaja VARCHAR, "
                                      "Tilausnumero VARCHAR, "
                                      "Tilausviite VARCHAR, "
                                      "Omaviite VARCHAR, "
                                      "LähetePVM VARCHAR NOT NULL, "
                                      "LäheteNRO VARCHAR NOT NULL, "
                                      "ToimitusNimiA VARCHAR, "
                                      "ToimitusNimiB VARCHAR, "
                                      "ToimitusOsoite VARCHAR, "
                                      "ToimitusPostiNRO VARCHAR, "
                                      "ToimitusPostiTMP VARCHAR, "
                                      "ToimitusSähköposti VARCHAR, "
                                      "Pankki VARCHAR NOT NULL, "
                                      "Tilinumero VARCHAR NOT NULL, "
                                      "Vero VARCHAR NOT NULL, "
                                      "Veroton VARCHAR NOT NULL, "
                                      "Verollinen VARCHAR NOT NULL, "
                                      "Viivakoodi VARCHAR NOT NULL, "
                                      "Status NUMERIC, "
                                      "Data VARCHAR, "
                                      "PRIMARY KEY (LaskuID))"));
}

void createSuoritusTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Suoritus ("
                                      "SuoritusID INTEGER NOT NULL, "
                                      "LaskuID INTEGER NOT NULL, "
                                      "PVM VARCHAR NOT NULL, "
                                      "Summa INTEGER NOT NULL, "
                                      "Arkistointitunnus VARCHAR NOT NULL, "
                                      "PRIMARY KEY (SuoritusID))"));
    connection.execute(QStringLiteral("CREATE INDEX SuoritusLasku ON Suoritus (LaskuID)"));
    // The bank's archive id is what keeps a statement read twice from being booked twice.
    connection.execute(QStringLiteral("CREATE UNIQUE INDEX SuoritusArkisto ON Suoritus "
                                      "(Arkistointitunnus) WHERE Arkistointitunnus <> 'käsin'"));
}

void createMuistutusTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Muistutus ("
                                      "MuistutusID INTEGER NOT NULL, "
                                      "LaskuID INTEGER NOT NULL, "
                                      "PVM VARCHAR NOT NULL, "
                                      "Kulu INTEGER NOT NULL, "
                                      "Korko INTEGER NOT NULL, "
                                      "PRIMARY KEY (MuistutusID))"));
    connection.execute(QStringLiteral("CREATE INDEX MuistutusLasku ON Muistutus (LaskuID)"));
}

void createLaskunumeroIndex(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE INDEX LaskuLaskunumero ON Lasku (Laskunumero)"));
}

void createLaskuHakuIndex(Connection &connection)
{
    connection.execute(
        QStringLiteral("CREATE INDEX LaskuHaku ON Lasku (Laskunumero, LaskuPVM, LaskuNimiA)"));
}

void createVerkkolaskuosoiteTable(Connection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE Verkkolaskuosoite ("
                                      "AsiakasID INTEGER NOT NULL PRIMARY KEY, "
                                      "Osoite VARCHAR NOT NULL, "
                                      "Operaattori VARCHAR NOT NULL)"));
}

namespace {

const char *kindName(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Main:
        return "main";
    case DatabaseKind::Company:
        return "company";
    case DatabaseKind::Period:
        break;
    }
    return "period";
}

template <typename... Create>
void createDatabase(Connection &connection, const QString &path, DatabaseKind kind,
                    Create... create)
{
    // A file held by this very connection is looked at through it: it may be locked to others.
    const bool held = connection.isConnected() && connection.path() == path;
    if ((held ? inspectDatabaseFile(connection, kind) : inspectDatabaseFile(path, kind)) ==
        DatabaseFileState::Whole)
        return;
    const QByteArray step = kindName(kind);
    // Made whole under another name, then renamed: a crash leaves no file at `path` that lacks
    // its tables, and a file left under the other name is only ever made again or removed.
    const QString building = unfinishedName(path);
    if (!removeDatabaseFile(building))
        throw Error(QStringLiteral("Keskeneräistä tietokantaa \"%1\" ei voi poistaa.")
                        .arg(QDir::toNativeSeparators(building)));
    try {
        Connection maker(Locking::Normal);
        maker.open(building, OpenMode::CreateIfMissing);
        Transaction transaction(maker);
        (create(maker), ...);
        // The tables above are those of version 1; the later steps make the rest, as they do in
        // an old file, so that a new file and an upgraded one are alike.
        upgradeSchema(maker, kind, 1);
        markCurrentSchemaVersion(maker, kind);
        crashPoint((step + "-database-tables").constData());
        transaction.commit();
    } catch (...) {
        removeDatabaseFile(building);
        throw;
    }
    crashPoint((step + "-database-built").constData());
    // What stands at `path` holds nothing (inspected above); its journal would be played back
    // into the new file.
    if (!removeDatabaseFile(path) || !QFile::rename(building, path)) {
        removeDatabaseFile(building);
        throw Error(QStringLiteral("Tietokantaa \"%1\" ei voi luoda: tiedostoa ei voi "
                                   "nimetä uudelleen.")
                        .arg(QDir::toNativeSeparators(path)));
    }
    syncFolder(path);
    connection.open(path);
}

} // namespace

void createMainDatabase(Connection &mainConnection, const QString &path)
{
    createDatabase(mainConnection, path, DatabaseKind::Main, createYritysTable);
}

void createYritysDatabase(Connection &companyConnection, const QString &path)
{
    createDatabase(companyConnection, path, DatabaseKind::Company, createAsiakasTable,
                   createLaskutuskausiTable, createTuoteTable);
}

void createKausiDatabase(Connection &periodConnection, const QString &path)
{
    createDatabase(periodConnection, path, DatabaseKind::Period, createLaskuTable);
}

} // namespace kvartix
