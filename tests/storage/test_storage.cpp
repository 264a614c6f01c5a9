#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/error.h"
#include "storage/filenames.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "support/filesizelimit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;

namespace {

/** "name TYPE notnull pk" for every column, in table order. */
QStringList columnsOf(Connection &connection, const QString &table)
{
    // table_info returns one row per column as cid, name, type, notnull, default, pk; indexes 1,
    // 2, 3 and 5 give a line such as "YritysID INTEGER NOT NULL PK". A pk value above zero marks a
    // key column.
    QStringList columns;
    const QueryResult info = connection.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const QVariantList &row : info.rows)
        columns << QStringLiteral("%1 %2%3%4")
                       .arg(row[1].toString(), row[2].toString(),
                            row[3].toInt() ? QStringLiteral(" NOT NULL") : QString(),
                            row[5].toInt() ? QStringLiteral(" PK") : QString());
    return columns;
}

int userVersion(Connection &connection)
{
    // Returns 0 for a file that never set user_version.
    return connection.query(QStringLiteral("PRAGMA user_version")).rows.at(0).at(0).toInt();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** How each kind of file is created, and one row that a test can write into it and count. */
struct FileKind
{
    // Creates and sets up a new file of this kind at the given path.
    void (*create)(Connection &connection, const QString &path);
    // A full row for the kind's table, so a test can check that it survives a migration.
    const char *insert;
    // The table that the count query reads after the insert.
    const char *table;
};

FileKind fileKind(DatabaseKind kind)
{
    // Period breaks out to the return after the switch, so each listed kind returns a value and
    // the function never ends without one.
    switch (kind) {
    case DatabaseKind::Main:
        return {createMainDatabase,
                "insert into Yritys values (1, 'kanta', 'Alku Oy', '', 'Tie 1', '80100', "
                "'Joensuu', '', '', 14, 'Pankki', '', 'FI00', '123-4', '', '', '', '', '')",
                "Yritys"};
    case DatabaseKind::Company:
        return {createYritysDatabase, "insert into Laskutuskausi values (1, 1, '2024')",
                "Laskutuskausi"};
    case DatabaseKind::Period:
        break;
    }
    // Lists exactly the NOT NULL columns of Lasku, leaving the nullable ones empty.
    return {createKausiDatabase,
            "insert into Lasku (LaskuID, YritysID, AsiakasID, YTunnus, LaskuPVM, Laskunumero, "
            "Viitenumero, Maksuehto, Eräpäivä, LähetePVM, LäheteNRO, Pankki, Tilinumero, Vero, "
            "Veroton, Verollinen, Viivakoodi) values (1, 1, '1', '', '', 18001, '', 14, '', '', "
            "'', '', '', '', '', '', '')",
            "Lasku"};
}

QStringList tablesOf(Connection &connection)
{
    QStringList tables;
    // Leaves out SQLite's internal tables, such as the sequence table that AUTOINCREMENT adds. The
    // comparisons take rowid order as creation order.
    const QueryResult result = connection.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY rowid"));
    for (const QVariantList &row : result.rows)
        tables << row[0].toString();
    return tables;
}

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void schemaOfEachFile();
    void errorsNameTheFile_data();
    void errorsNameTheFile();
    void keysAreRowIdentifiers();
    void identifierRules_data();
    void identifierRules();
    void identifiersNeedAnOpenConnection();
    void refreshKeepsTheCurrentRow();
    void repointingClosesTheDataSets();
    void failingStatementLeavesTheRowAsItWas();
    void nestedTransactions();
    void valuesAreBoundNotPasted();
    void repeatedStatementsRunAfresh();
    void exclusiveFileIsLockedForASecondConnection();
    void normalLockingSharesTheFile();
    void schemaVersions_data();
    void schemaVersions();
    void upgradedCompanyFileEqualsANewOne();
    void interruptedWriteIsRolledBackOnOpening();
    void failedCreationLeavesNoFile_data();
    void failedCreationLeavesNoFile();
    void openingNeverCreatesAFile_data();
    void openingNeverCreatesAFile();
    void unsafeFileNames_data();
    void unsafeFileNames();
    void safeFileNames_data();
    void safeFileNames();
    void databaseNames_data();
    void databaseNames();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestStorage::schemaOfEachFile()
{
    Connection main(Locking::Exclusive);
    createMainDatabase(main, path(QStringLiteral("main.db")));
    // The main file holds only Yritys.
    QCOMPARE(tablesOf(main), QStringList{QStringLiteral("Yritys")});
    QCOMPARE(
        columnsOf(main, QStringLiteral("Yritys")),
        (QStringList{"YritysID INTEGER NOT NULL PK", "Tietokanta VARCHAR NOT NULL",
                     "NimiA VARCHAR NOT NULL", "NimiB VARCHAR NOT NULL", "Osoite VARCHAR NOT NULL",
                     "PostiNRO VARCHAR NOT NULL", "PostiTMP VARCHAR NOT NULL", "Puhelin VARCHAR",
                     "Sähköposti VARCHAR", "Maksuehto NUMERIC", "Pankki VARCHAR NOT NULL",
                     "BIC VARCHAR", "Tilinumero VARCHAR NOT NULL", "YTunnus VARCHAR NOT NULL",
                     "KRekisteri VARCHAR", "Kotipaikka VARCHAR", "Verkkosivut VARCHAR",
                     "Data VARCHAR", "Tulostus VARCHAR"}));
    const QString yritysSql =
        main.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Yritys'"))
            .rows[0][0]
            .toString();
    // AUTOINCREMENT does not show in table_info, so it is checked in the stored statement.
    QVERIFY(yritysSql.contains(QStringLiteral("PRIMARY KEY AUTOINCREMENT")));

    Connection company(Locking::Normal);
    createYritysDatabase(company, path(QStringLiteral("yritys.db")));
    // The four company tables, in the order they are created.
    QCOMPARE(tablesOf(company),
             (QStringList{"Asiakas", "Laskutuskausi", "Tuote", "Verkkolaskuosoite"}));
    QStringList asiakas{"AsiakasID INTEGER NOT NULL PK", "YritysID INTEGER NOT NULL"};
    for (const char *name :
         {"LaskuNimiA", "LaskuNimiB", "LaskuOsoite", "LaskuPostiNRO", "LaskuPostiTMP",
          "LaskuPuhelin", "LaskuSähköposti", "ToimitusNimiA", "ToimitusNimiB", "ToimitusOsoite",
          "ToimitusPostiNRO", "ToimitusPostiTMP", "ToimitusPuhelin", "ToimitusSähköposti"})
        asiakas << QString::fromUtf8(name) + QStringLiteral(" VARCHAR");
    asiakas << "YTunnus VARCHAR NOT NULL"
            << "Data VARCHAR";
    QCOMPARE(columnsOf(company, QStringLiteral("Asiakas")), asiakas);
    QCOMPARE(columnsOf(company, QStringLiteral("Laskutuskausi")),
             (QStringList{"KausiID INTEGER NOT NULL PK", "YritysID NUMERIC NOT NULL",
                          "Kausi VARCHAR NOT NULL"}));
    QCOMPARE(columnsOf(company, QStringLiteral("Tuote")),
             (QStringList{"TuoteID INTEGER NOT NULL PK", "YritysID NUMERIC NOT NULL",
                          "Tuotekoodi VARCHAR", "Tuotenimi VARCHAR NOT NULL",
                          "Yksikkö VARCHAR NOT NULL", "Yksikköhinta VARCHAR"}));
    QCOMPARE(columnsOf(company, QStringLiteral("Verkkolaskuosoite")),
             (QStringList{"AsiakasID INTEGER NOT NULL PK", "Osoite VARCHAR NOT NULL",
                          "Operaattori VARCHAR NOT NULL"}));

    Connection period(Locking::Exclusive);
    createKausiDatabase(period, path(QStringLiteral("2024.db")));
    // The period file at the current version has its payments and reminders tables beside Lasku.
    QCOMPARE(tablesOf(period), (QStringList{"Lasku", "Suoritus", "Muistutus"}));
    QCOMPARE(columnsOf(period, QStringLiteral("Suoritus")),
             (QStringList{"SuoritusID INTEGER NOT NULL PK", "LaskuID INTEGER NOT NULL",
                          "PVM VARCHAR NOT NULL", "Summa INTEGER NOT NULL",
                          "Arkistointitunnus VARCHAR NOT NULL"}));
    QStringList lasku{"LaskuID INTEGER NOT NULL PK", "YritysID NUMERIC NOT NULL",
                      "AsiakasID VARCHAR NOT NULL"};
    for (const char *name : {"LaskuNimiA", "LaskuNimiB", "LaskuOsoite", "LaskuPostiNRO",
                             "LaskuPostiTMP", "LaskuSähköposti"})
        lasku << QString::fromUtf8(name) + QStringLiteral(" VARCHAR");
    lasku << "YTunnus VARCHAR NOT NULL"
          << "LaskuPVM VARCHAR NOT NULL"
          << "Laskunumero INTEGER NOT NULL"
          << "Viitenumero VARCHAR NOT NULL"
          << "Maksuehto INTEGER NOT NULL"
          << "Eräpäivä VARCHAR NOT NULL"
          << "Tilaaja VARCHAR"
          << "Tilausnumero VARCHAR"
          << "Tilausviite VARCHAR"
          << "Omaviite VARCHAR"
          << "LähetePVM VARCHAR NOT NULL"
          << "LäheteNRO VARCHAR NOT NULL";
    for (const char *name : {"ToimitusNimiA", "ToimitusNimiB", "ToimitusOsoite", "ToimitusPostiNRO",
                             "ToimitusPostiTMP", "ToimitusSähköposti"})
        lasku << QString::fromUtf8(name) + QStringLiteral(" VARCHAR");
    lasku << "Pankki VARCHAR NOT NULL"
          << "Tilinumero VARCHAR NOT NULL"
          << "Vero VARCHAR NOT NULL"
          << "Veroton VARCHAR NOT NULL"
          << "Verollinen VARCHAR NOT NULL"
          << "Viivakoodi VARCHAR NOT NULL"
          << "Status NUMERIC"
          << "Data VARCHAR";
    QCOMPARE(columnsOf(period, QStringLiteral("Lasku")), lasku);

    // An existing file is left alone.
    period.execute(QStringLiteral("CREATE TABLE Extra (x)"));
    // Calling create again on an existing file does not rebuild it; the Extra table made through
    // the open connection is still there.
    createKausiDatabase(period, path(QStringLiteral("2024.db")));
    QVERIFY(tablesOf(period).contains(QStringLiteral("Extra")));
}

void TestStorage::keysAreRowIdentifiers()
{
    Connection company(Locking::Normal);
    createYritysDatabase(company, path(QStringLiteral("keys.db")));
    // The key 7 is given explicitly, not left to the engine.
    company.execute(QStringLiteral("insert into Tuote values (7, 1, '', 'a', 'kpl', '1,00')"));
    const QueryResult rowid = company.query(QStringLiteral("SELECT rowid FROM Tuote"));
    // An INTEGER PRIMARY KEY column stands for the rowid, so the key read back as rowid is 7.
    QCOMPARE(rowid.rows[0][0].toInt(), 7);
}

void TestStorage::identifierRules_data()
{
    // The next key is the largest present plus one, or 1 when there are none. For example, keys 1,
    // 5, 3 give 6, not 4.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QList<int>{} << 1;
    QTest::newRow("1, 5, 3") << QList<int>{1, 5, 3} << 6;
    QTest::newRow("invoice numbers") << QList<int>{18001, 18002, 18003} << 18004;
}

void TestStorage::identifierRules()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    Workspace ws;
    // The Workspace's own connection is used, since nextYritysID reads through the Workspace's
    // data set.
    createMainDatabase(ws.mainFDConnection,
                       path(QStringLiteral("ids-%1.db").arg(QTest::currentDataTag())));
    for (int key : keys)
        ws.mainFDConnection.execute(
            QStringLiteral("insert into Yritys (YritysID, Tietokanta, NimiA, NimiB, Osoite, "
                           "PostiNRO, PostiTMP, Pankki, Tilinumero, YTunnus) values "
                           "(:id, 't', 'n', '', 'o', 'p', 't', 'b', 'FI', 'y')"),
            {{QStringLiteral("id"), key}});
    // The data set must be open before asking for an id.
    ws.mainFDQuery.open();
    QCOMPARE(nextYritysID(ws), expected);
    // After nextYritysID the data set stands on its last record.
    QCOMPARE(ws.mainFDQuery.recNo(), ws.mainFDQuery.recordCount());

    // The largest key, once deleted, is handed out again despite AUTOINCREMENT.
    if (QByteArray(QTest::currentDataTag()) == "invoice numbers") {
        // The key is derived from the rows present. After 18003 is deleted the largest is 18002,
        // so 18003 comes back even though AUTOINCREMENT would not reuse it.
        ws.mainFDConnection.execute(QStringLiteral("delete from Yritys where YritysID = 18003"));
        // The data set must be refreshed to see the deletion; otherwise it still holds 18003.
        ws.mainFDQuery.refresh();
        QCOMPARE(nextYritysID(ws), 18003);
    }
}

void TestStorage::identifiersNeedAnOpenConnection()
{
    Workspace ws;
    // A Workspace whose connection was never opened makes each id helper throw NotConnectedError.
    QVERIFY_THROWS_EXCEPTION(NotConnectedError, nextYritysID(ws));
    QVERIFY_THROWS_EXCEPTION(NotConnectedError, nextAsiakasID(ws));
    // The shared Error base carries the text "Not connected" for a user-facing message.
    try {
        nextTuoteID(ws);
    } catch (const Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Not connected"));
    }
}

void TestStorage::refreshKeepsTheCurrentRow()
{
    Connection connection(Locking::Normal);
    connection.open(path(QStringLiteral("refresh.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR)"));
    for (int id = 1; id <= 3; ++id)
        connection.execute(
            QStringLiteral("insert into T values (:id, :name)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("name"), QString::number(id)}});
    DataSet data(connection, QStringLiteral("SELECT * FROM T"));
    // recNo is 0 before opening and 1-based afterwards, so opening lands on record 1.
    QCOMPARE(data.recNo(), 0);
    data.open();
    QCOMPARE(data.recNo(), 1);
    QCOMPARE(data.tableName(), QStringLiteral("T"));
    // Moves to the second row, named "2", before the table grows.
    data.setRecNo(2);
    connection.execute(QStringLiteral("insert into T values (4, 'x')"));
    data.refresh();
    QCOMPARE(data.recordCount(), 4);
    // Refresh reloads all four rows but keeps the position, so the current row is still the one
    // named "2".
    QCOMPARE(data.recNo(), 2);
    QCOMPARE(data.text(QStringLiteral("name")), QStringLiteral("2"));

    // Stands on row 4, which the delete below removes together with row 3.
    data.last();
    connection.execute(QStringLiteral("delete from T where id >= 3"));
    data.refresh();
    // With only two rows left, refresh moves the position to the new last row, 2.
    QCOMPARE(data.recNo(), 2);
    data.setRecNo(99);
    // An out-of-range position leaves recNo at 2.
    QCOMPARE(data.recNo(), 2);
    // Asking for a field the query lacks throws instead of returning an empty value.
    QVERIFY_THROWS_EXCEPTION(Error, data.value(QStringLiteral("missing")));
}

void TestStorage::repointingClosesTheDataSets()
{
    Connection connection(Locking::Normal);
    connection.open(path(QStringLiteral("first.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY)"));
    connection.execute(QStringLiteral("insert into T values (1)"));
    DataSet data(connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    QVERIFY(data.isOpen());
    // Opening another file on the same Connection closes every data set bound to it and clears its
    // rows.
    connection.open(path(QStringLiteral("second.db")), OpenMode::CreateIfMissing);
    QVERIFY(!data.isOpen());
    QCOMPARE(data.recordCount(), 0);
    connection.close();
    // Once the connection is closed, reopening the data set throws NotConnectedError.
    QVERIFY_THROWS_EXCEPTION(NotConnectedError, data.open());
}

void TestStorage::failingStatementLeavesTheRowAsItWas()
{
    Connection connection(Locking::Exclusive);
    createMainDatabase(connection, path(QStringLiteral("whole.db")));
    connection.execute(QStringLiteral(
        "insert into Yritys values (1, 'kanta', 'Alku Oy', '', 'Tie 1', '80100', 'Joensuu', '', "
        "'', 14, 'Pankki', '', 'FI00', '123-4', '', '', '', '', '')"));
    try {
        // The three updates run inside one transaction. The third throws and unwinds past commit,
        // so the transaction ends uncommitted and the first two updates are undone.
        Transaction transaction(connection);
        connection.execute(
            QStringLiteral("update Yritys set NimiA = 'Uusi Oy' where YritysID = 1"));
        connection.execute(
            QStringLiteral("update Yritys set Osoite = 'Katu 2' where YritysID = 1"));
        // NOT NULL: the engine refuses the third statement of the command.
        connection.execute(QStringLiteral("update Yritys set Pankki = NULL where YritysID = 1"));
        transaction.commit();
        QFAIL("the statement should have failed");
    } catch (const DatabaseError &) {
    }
    const QueryResult row =
        connection.query(QStringLiteral("SELECT NimiA, Osoite, Pankki FROM Yritys"));
    // All three fields still hold their values from before the transaction.
    QCOMPARE(row.rows[0], (QVariantList{"Alku Oy", "Tie 1", "Pankki"}));
}

void TestStorage::nestedTransactions()
{
    Connection connection(Locking::Normal);
    connection.open(path(QStringLiteral("nested.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY)"));
    {
        // The outer transaction stays committable after the inner one is discarded.
        Transaction outer(connection);
        connection.execute(QStringLiteral("insert into T values (1)"));
        {
            Transaction inner(connection);
            connection.execute(QStringLiteral("insert into T values (2)"));
        } // dropped: only the inner insert goes
        outer.commit();
    }
    // Only the row from the outer transaction remains.
    QCOMPARE(connection.query(QStringLiteral("SELECT id FROM T")).rows.size(), 1);
}

void TestStorage::valuesAreBoundNotPasted()
{
    Connection connection(Locking::Normal);
    connection.open(path(QStringLiteral("bound.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR)"));
    // Quotes, a statement separator, a comment marker and non-ASCII characters, which would break
    // a statement if pasted into its text.
    const QString tricky = QStringLiteral("O'Brien\"; DROP TABLE T; -- ä € \u00bd");
    connection.execute(QStringLiteral("insert into T values (1, :name)"),
                       {{QStringLiteral("name"), tricky}});
    // The value reads back unchanged, and the table is still there to read from.
    QCOMPARE(connection.query(QStringLiteral("SELECT name FROM T")).rows[0][0].toString(), tricky);
    // A parameter name the statement lacks is an error, not ignored, while :id stays unbound.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             connection.execute(QStringLiteral("insert into T values (:id, 'x')"),
                                                {{QStringLiteral("nosuch"), 1}}));
}

void TestStorage::repeatedStatementsRunAfresh()
{
    Connection connection(Locking::Exclusive);
    connection.open(path(QStringLiteral("again.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR)"));
    const QString insert = QStringLiteral("insert into T values (:id, :name)");
    const QString select = QStringLiteral("SELECT name FROM T WHERE id = :id");
    // The first run stores id 1 named "a".
    connection.execute(insert, {{QStringLiteral("id"), 1}, {QStringLiteral("name"), "a"}});
    // A run that failed, on a key taken or on a parameter missing, leaves nothing behind.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError,
        connection.execute(insert, {{QStringLiteral("id"), 1}, {QStringLiteral("name"), "b"}}));
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError,
        connection.execute(insert, {{QStringLiteral("id"), 3}, {QStringLiteral("nosuch"), "c"}}));
    // A value left out is empty, not the one that the last run gave.
    connection.execute(insert, {{QStringLiteral("id"), 2}});
    QCOMPARE(connection.query(select, {{QStringLiteral("id"), 2}}).rows,
             (QList<QVariantList>{{QVariant()}}));
    // integers returns one column as qint64. Only keys 1 and 2 exist, so neither failed run left a
    // row, including id 3.
    QCOMPARE(connection.integers(QStringLiteral("SELECT id FROM T ORDER BY id")),
             (QList<qint64>{1, 2}));

    // Many other statements between two runs of one.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(connection.query(QStringLiteral("SELECT %1").arg(i)).rows.at(0).at(0), i);
    // After a hundred different statements, the first select still returns the first row's name.
    QCOMPARE(connection.query(select, {{QStringLiteral("id"), 1}}).rows.at(0).at(0), "a");

    // Statements once run hold no table: it can be dropped and made anew, and they read the
    // new one; nor do they outlive the file.
    connection.execute(QStringLiteral("DROP TABLE T"));
    // The new table has its columns in the other order, yet the same select finds 'uusi' by column
    // name.
    connection.execute(QStringLiteral("CREATE TABLE T (name VARCHAR, id INTEGER PRIMARY KEY)"));
    connection.execute(QStringLiteral("insert into T values ('uusi', 1)"));
    QCOMPARE(connection.query(select, {{QStringLiteral("id"), 1}}).rows.at(0).at(0), "uusi");
    // Opening another file on the same connection; the select then reads the new file's empty
    // table.
    connection.open(path(QStringLiteral("other.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR)"));
    QVERIFY(connection.query(select, {{QStringLiteral("id"), 1}}).rows.isEmpty());
}

void TestStorage::exclusiveFileIsLockedForASecondConnection()
{
    const QString file = path(QStringLiteral("locked.db"));
    Connection first(Locking::Exclusive);
    // The first connection holds the file under exclusive locking.
    createMainDatabase(first, file);
    Connection second(Locking::Exclusive);
    try {
        second.open(file);
        QFAIL("a second connection must find the file locked");
    } catch (const DatabaseError &error) {
        // The message begins with the Finnish lock sentence and names the file.
        QVERIFY2(error.message().startsWith(QStringLiteral("Tietokanta on lukittu")),
                 qPrintable(error.message()));
        QVERIFY(error.message().contains(file));
    }
    // A refused open leaves the second connection unconnected.
    QVERIFY(!second.isConnected());
    Connection reader(Locking::Normal);
    // A normal-locking reader is also refused while the exclusive connection holds the file.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reader.open(file));
}

void TestStorage::normalLockingSharesTheFile()
{
    const QString file = path(QStringLiteral("shared.db"));
    Connection first(Locking::Normal);
    createYritysDatabase(first, file);
    Connection second(Locking::Normal);
    // Two normal-locking connections open one file side by side, and the second sees all four
    // company tables.
    second.open(file);
    QCOMPARE(tablesOf(second).size(), 4);
}

void TestStorage::schemaVersions_data()
{
    QTest::addColumn<int>("kindNumber");
    QTest::addColumn<int>("version");
    // What later versions added ("TABLE name", "INDEX name"); the released program's files
    // lack them.
    QTest::addColumn<QStringList>("laterObjects");
    // The kind is carried as an int and cast back in the test. The current versions are main 1,
    // company 2 and period 5, and the main file has nothing to drop.
    QTest::newRow("main database") << int(DatabaseKind::Main) << 1 << QStringList();
    QTest::newRow("company database") << int(DatabaseKind::Company) << 2
                                      << QStringList{QStringLiteral("TABLE Verkkolaskuosoite")};
    QTest::newRow("period database")
        << int(DatabaseKind::Period) << 5
        << QStringList{QStringLiteral("TABLE Suoritus"), QStringLiteral("TABLE Muistutus"),
                       QStringLiteral("INDEX LaskuLaskunumero"), QStringLiteral("INDEX LaskuHaku")};
}

void TestStorage::schemaVersions()
{
    QFETCH(int, kindNumber);
    QFETCH(int, version);
    QFETCH(QStringList, laterObjects);
    const auto kind = DatabaseKind(kindNumber);
    // One row per kind supplies its create function, its test row and the table to count.
    const FileKind files = fileKind(kind);
    const QString file = path(QStringLiteral("versions-%1.db").arg(QTest::currentDataTag()));
    const QString count = QStringLiteral("SELECT count(*) FROM ") + QLatin1String(files.table);
    QCOMPARE(currentSchemaVersion(kind), version);

    // A new file carries the current version from the start.
    {
        Connection connection(Locking::Normal);
        // The new file already reads the current version, and the test row goes in before the
        // later objects are dropped.
        files.create(connection, file);
        QCOMPARE(userVersion(connection), version);
        connection.execute(QString::fromUtf8(files.insert));
        // As the program's released version left its files: no version at all.
        for (const QString &object : laterObjects)
            connection.execute(QStringLiteral("DROP ") + object);
        // Version 0 makes openDatabase treat the file as version 1 and run every later step.
        connection.execute(QStringLiteral("PRAGMA user_version = 0"));
    }

    // A file of version 0 is taken as version 1, brought up to the current version, and
    // keeps its rows.
    Connection connection(Locking::Exclusive);
    // Migration recreates each dropped object and sets the current version.
    openDatabase(connection, kind, file);
    QCOMPARE(connection.path(), file);
    QCOMPARE(userVersion(connection), version);
    // The one row written before the objects were dropped is still there.
    QCOMPARE(connection.query(count).rows[0][0].toInt(), 1);
    for (const QString &object : laterObjects) {
        // "TABLE Suoritus" becomes "table" and "suoritus", matched against type and lower(name) so
        // that case does not matter.
        const QStringList typeAndName = object.toLower().split(u' ');
        QCOMPARE(connection
                     .query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = :type "
                                           "AND lower(name) = :name"),
                            {{QStringLiteral("type"), typeAndName[0]},
                             {QStringLiteral("name"), typeAndName[1]}})
                     .rows[0][0]
                     .toInt(),
                 1);
    }
    // Sets the version one past the current one, as a file from a newer program would have.
    connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
    connection.close();

    // A file from a newer program is refused and not written to; the connection stays where
    // it was.
    const QString other = path(QStringLiteral("other-%1.db").arg(QTest::currentDataTag()));
    // The connection is pointed at another file first, so the test can show that a refused open
    // leaves it there.
    files.create(connection, other);
    const QByteArray before = fileBytes(file);
    try {
        openDatabase(connection, kind, file);
        QFAIL("a newer file must be refused");
    } catch (const Error &error) {
        // The message names the file with the platform's native separators.
        QCOMPARE(error.message(),
                 QStringLiteral("Tietokanta \"%1\" on tehty ohjelman uudemmalla versiolla, eikä "
                                "tämä versio voi avata sitä.")
                     .arg(QDir::toNativeSeparators(file)));
    }
    QCOMPARE(connection.path(), other);
    // The refused file is byte for byte unchanged, and no journal is left beside it, so nothing
    // was written.
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
}

void TestStorage::upgradedCompanyFileEqualsANewOne()
{
    // Each entry joins type, name and stored SQL, so columns, order and constraints must all
    // match.
    const auto schemaOf = [](Connection &connection) {
        QStringList entries;
        for (const QVariantList &row :
             connection
                 .query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
                 .rows)
            entries << row[0].toString() + u' ' + row[1].toString() + u' ' + row[2].toString();
        return entries;
    };
    const QString newFile = path(QStringLiteral("new-company.db"));
    Connection fresh(Locking::Normal);
    createYritysDatabase(fresh, newFile);

    // A company file as the released program made it: the first version's tables, a customer.
    const QString oldFile = path(QStringLiteral("old-company.db"));
    {
        Connection old(Locking::Normal);
        old.open(oldFile, OpenMode::CreateIfMissing);
        // Only the first version's three tables are created, and user_version is left at 0.
        createAsiakasTable(old);
        createLaskutuskausiTable(old);
        createTuoteTable(old);
        old.execute(QStringLiteral("insert into Asiakas (AsiakasID, YritysID, LaskuNimiA, "
                                   "YTunnus) values (3, 1, 'Osto Oy', '1234567-8')"));
    }

    Connection upgraded(Locking::Normal);
    openDatabase(upgraded, DatabaseKind::Company, oldFile);
    // Migration gives the same version and schema as a new file and keeps the customer row.
    QCOMPARE(userVersion(upgraded), userVersion(fresh));
    QCOMPARE(schemaOf(upgraded), schemaOf(fresh));
    QCOMPARE(upgraded.query(QStringLiteral("SELECT LaskuNimiA FROM Asiakas")).rows,
             (QList<QVariantList>{{QStringLiteral("Osto Oy")}}));

    // The step ran once: opening again neither fails nor loses what the new table holds.
    upgraded.execute(
        QStringLiteral("insert into Verkkolaskuosoite values (3, '003712345678', 'OKOYFIHH')"));
    upgraded.close();
    // The second open finds the current version and runs no step; the Verkkolaskuosoite row
    // remains, so the table was not recreated.
    openDatabase(upgraded, DatabaseKind::Company, oldFile);
    QCOMPARE(upgraded.query(QStringLiteral("SELECT count(*) FROM Verkkolaskuosoite")).rows[0][0],
             QVariant(1));
}

void TestStorage::interruptedWriteIsRolledBackOnOpening()
{
    // A copy of a file and its journal taken half-way through a write is what a crash leaves:
    // a hot journal, which only a connection that writes can roll back.
    const QString file = path(QStringLiteral("interrupted.db"));
    const QString copy = path(QStringLiteral("interrupted-copy.db"));
    Connection writer(Locking::Normal);
    createKausiDatabase(writer, file);
    // A one-page cache makes the insert spill changed pages into the file while the transaction is
    // still open.
    writer.execute(QStringLiteral("PRAGMA cache_size = 1"));
    {
        Transaction transaction(writer);
        // More pages than the cache holds, so that the write reaches the file before commit.
        writer.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO Lasku (LaskuID, YritysID, AsiakasID, YTunnus, LaskuPVM, Laskunumero, "
            "Viitenumero, Maksuehto, Eräpäivä, LähetePVM, LäheteNRO, Pankki, Tilinumero, Vero, "
            "Veroton, Verollinen, Viivakoodi, Data) SELECT i, 1, '1', '', '', i, '', 14, '', '', "
            "'', '', '', '', '', '', '', printf('%.500c', 'x') FROM n"));
        // The copies are taken inside the transaction, so the copied journal still holds the pages
        // from before the write.
        QVERIFY(QFile::copy(file, copy));
        QVERIFY(QFile::copy(file + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    }

    Connection connection(Locking::Exclusive);
    // Opening the copy for writing rolls the hot journal back before migration checks the version.
    openDatabase(connection, DatabaseKind::Period, copy);
    QCOMPARE(userVersion(connection), currentSchemaVersion(DatabaseKind::Period));
    // None of the 2000 uncommitted invoices remains, and the journal is gone.
    QCOMPARE(connection.query(QStringLiteral("SELECT count(*) FROM Lasku")).rows[0][0].toInt(), 0);
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
}

void TestStorage::failedCreationLeavesNoFile_data()
{
    QTest::addColumn<int>("kindNumber");
    QTest::newRow("main database") << int(DatabaseKind::Main);
    QTest::newRow("company database") << int(DatabaseKind::Company);
    QTest::newRow("period database") << int(DatabaseKind::Period);
}

void TestStorage::failedCreationLeavesNoFile()
{
    QFETCH(int, kindNumber);
    const FileKind files = fileKind(DatabaseKind(kindNumber));
    const QString folder = path(QStringLiteral("full-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("uusi.db"));
    // A disk that fills up half-way through the tables: nothing is left at the file's place
    // that a later start or add would take for the database, nor anything beside it.
    const test::ChildOutcome outcome = test::runWithFileSizeLimit(3000, [&] {
        try {
            Connection connection(Locking::Normal);
            files.create(connection, file);
            return QStringLiteral("made");
        } catch (const Error &error) {
            return error.message();
        }
    });
    QVERIFY(outcome.exited);
    // Creation must fail on the size limit, and the message must say so.
    QVERIFY2(outcome.text.contains(QStringLiteral("tiedoston kokoraja")), qPrintable(outcome.text));
    // Hidden entries are listed too, so neither the database nor a journal may remain in the
    // folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestStorage::openingNeverCreatesAFile_data()
{
    QTest::addColumn<bool>("leftEmpty"); // false: no file at all
    QTest::newRow("missing") << false;
    QTest::newRow("empty, as a failed open left it") << true;
}

void TestStorage::openingNeverCreatesAFile()
{
    QFETCH(bool, leftEmpty);
    const QString file = path(QStringLiteral("gone-%1.db").arg(QTest::currentDataTag()));
    if (leftEmpty) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    Connection connection(Locking::Exclusive);
    try {
        // Opening with no mode treats both a missing file and a zero-length file as a missing
        // database.
        connection.open(file);
        QFAIL("a missing database must not be opened");
    } catch (const MissingDatabaseError &error) {
        QCOMPARE(error.path(), file);
        QVERIFY(error.message().contains(QDir::toNativeSeparators(file)));
    }
    QVERIFY(!connection.isConnected());
    // The failed open neither creates a file nor writes to an empty one, which stays at size 0.
    QCOMPARE(QFileInfo::exists(file), leftEmpty);
    QCOMPARE(QFileInfo(file).size(), 0);

    // Where the program means to create the file, it does, tables and all.
    createKausiDatabase(connection, file);
    QCOMPARE(tablesOf(connection), (QStringList{"Lasku", "Suoritus", "Muistutus"}));
}

void TestStorage::unsafeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "2024" << true;
    QTest::newRow("blank inside") << "Alku Oy" << true;
    QTest::newRow("leading blank") << " 2024" << true;
    QTest::newRow("Finnish letters") << "Äänekoski" << true;
    QTest::newRow("one dot") << "v.2024" << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("dots inside") << "x..y" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("star") << "a*b" << false;
    QTest::newRow("question") << "a?b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("angle") << "a<b>" << false;
    QTest::newRow("pipe") << "a|b" << false;
    QTest::newRow("control") << QStringLiteral("a\tb") << false;
    QTest::newRow("empty") << "" << false;
    // Windows drops a final dot or blank, and reserves device names in every folder.
    QTest::newRow("trailing blank") << "2024 " << false;
    QTest::newRow("trailing dot") << "2024." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("device") << "CON" << false;
    QTest::newRow("device in lower case") << "nul" << false;
    QTest::newRow("device with an extension") << "Com1.db" << false;
    QTest::newRow("device, blank, extension") << "LPT9 .txt" << false;
    QTest::newRow("device with a superscript digit") << "COM²" << false;
    QTest::newRow("device name inside a longer name") << "CONSOLE" << true;
    QTest::newRow("device name after the dot") << "kausi.con" << true;
    QTest::newRow("port ten") << "COM10" << true;
}

void TestStorage::unsafeFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    // isSafeFileName must agree with the row's expectation.
    QCOMPARE(isSafeFileName(name), safe);
    // safeFileName always returns a name that passes the check, whatever it is given.
    QVERIFY(isSafeFileName(safeFileName(name)));
    // A name already safe comes back unchanged.
    if (safe)
        QCOMPARE(safeFileName(name), name);
}

void TestStorage::safeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // An empty name or "." becomes "_". A final dot or blank becomes "_", a device name gets "_"
    // before any extension, and each separator or dot of ".." becomes "_", so "../a/b" gives
    // "___a_b".
    QTest::newRow("dot: a folder of its own") << "."
                                              << "_";
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("final dot") << "Virtanen & Co."
                               << "Virtanen & Co_";
    QTest::newRow("final blank") << "Oy "
                                 << "Oy_";
    QTest::newRow("device") << "con"
                            << "con_";
    QTest::newRow("device with an extension") << "NUL.pdf"
                                              << "NUL_.pdf";
    QTest::newRow("separators and parent") << "../a/b"
                                           << "___a_b";
}

void TestStorage::safeFileNames()
{
    QFETCH(QString, name);
    QTEST(safeFileName(name), "safe");
}

void TestStorage::databaseNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "2024" << true;
    QTest::newRow("unsafe file name") << "20/24" << false;
    // Choosing a logo replaces every "LaskuLogo.*" of the company folder.
    QTest::newRow("the logo's name") << "laskulogo" << false;
    QTest::newRow("the logo's name with a dot") << "LaskuLogo.vanha" << false;
    QTest::newRow("longer name") << "LaskuLogot" << true;
}

void TestStorage::databaseNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(unsafeDatabaseNameReason(name).isEmpty(), accepted);
}

void TestStorage::errorsNameTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // the first line; %1 is the file
    // Four failures: a file that is not SQLite, a write through a read-only open, a missing table
    // and pages overwritten with 0xff.
    QTest::newRow("not a database") << "garbage"
                                    << "Tiedosto \"%1\" ei ole tämän ohjelman tietokanta.";
    QTest::newRow("no write permission")
        << "read-only"
        << "Tietokantaa \"%1\" ei voi avata tai kirjoittaa: kirjoitusoikeus puuttuu tai kansiota "
           "ei ole.";
    QTest::newRow("table missing")
        << "empty"
        << "Tietokannasta \"%1\" puuttuu taulu: se ei ole tämän ohjelman tietokanta "
           "tai se on vahingoittunut.";
    QTest::newRow("damaged") << "damaged"
                             << "Tietokanta \"%1\" on vahingoittunut.";
}

void TestStorage::errorsNameTheFile()
{
    // One Finnish sentence per kind a user can act on, naming the file; the engine's own text
    // follows on the second line for support.
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QString file = path(kind + QStringLiteral(".db"));
    // 4096 bytes of 'x' carry no SQLite header, so the engine rejects the file as not a database.
    if (kind == u"garbage") {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    } else {
        Connection maker(Locking::Normal);
        maker.open(file, OpenMode::CreateIfMissing);
        maker.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, x TEXT)"));
        // 200 rows of 200 characters give the file enough pages for the damage below to land
        // inside table data.
        for (int i = 0; i < 200; ++i)
            maker.execute(QStringLiteral("INSERT INTO t (x) VALUES (:x)"),
                          {{QStringLiteral("x"), QString(200, u'a')}});
    }
    if (kind == u"damaged") {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Overwrites 8192 bytes from offset 4096 and leaves the start of the file intact, so the
        // open succeeds and the damage shows only when rows are read.
        damaged.seek(4096);
        damaged.write(QByteArray(8192, '\xff'));
    }
    try {
        Connection connection(Locking::Normal);
        // Only the read-only case opens with ReadOnly; the others open an existing file normally.
        connection.open(file, kind == u"read-only" ? OpenMode::ReadOnly : OpenMode::Existing);
        if (kind == u"read-only")
            connection.execute(QStringLiteral("INSERT INTO t (x) VALUES ('y')"));
        else
            connection.query(kind == u"empty" ? QStringLiteral("SELECT * FROM Lasku")
                                              : QStringLiteral("SELECT count(*), max(x) FROM t"));
        QFAIL("no error");
    } catch (const DatabaseError &error) {
        const QStringList lines = error.message().split(u'\n');
        // Exactly two lines: the user sentence, then non-empty engine text.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), said.arg(QDir::toNativeSeparators(file)));
        QVERIFY(!lines.last().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"
