#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;

namespace {

// Reads SQLite's user_version header field, the number that migration compares and raises; a file
// that never set it reads 0.
int userVersion(Connection &connection)
{
    return connection.query(QStringLiteral("PRAGMA user_version")).rows.at(0).at(0).toInt();
}

/** Every table and index of the file with its statement, by name. */
QList<QVariantList> schemaOf(Connection &connection)
{
    // Ordering by name makes the list independent of the order in which objects were created, so a
    // migrated file and a new one compare equal when they hold the same objects.
    return connection
        .query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"))
        .rows;
}

QList<QVariantList> invoicesOf(Connection &connection)
{
    // Ordered by key, so two reads of the same rows compare equal element by element with
    // QCOMPARE.
    return connection.query(QStringLiteral("SELECT * FROM Lasku ORDER BY LaskuID")).rows;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // Returns the whole content so a test can check, byte for byte, that opening a file did not
    // write to it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** A period file as the first release left it: table Lasku only, with three invoices. */
void makeOldPeriodFile(const QString &path, int version)
{
    // Tables build up with the version: 0 and 1 give Lasku only, 2 adds Suoritus with one payment,
    // 3 adds Muistutus, and 4 adds the invoice number index. For example, version 3 yields Lasku
    // with three rows, Suoritus with one row, an empty Muistutus and user_version 3.
    Connection old(Locking::Normal);
    old.open(path, OpenMode::CreateIfMissing);
    createLaskuTable(old);
    // Invoices get keys 1 to 3, numbers 18001 to 18003 and references "18001" to "18003"; the
    // reference is the text "1800" followed by i.
    for (int i = 1; i <= 3; ++i)
        old.execute(
            QStringLiteral("insert into Lasku values (:id, 1, '7', 'Äänekosken Öljy Oy', '', "
                           "'Tie 1', '44100', 'Äänekoski', '', '1234567-8', '1.12.2026', :number, "
                           ":ref, 14, '15.12.2026', '', '', '', '', '1.12.2026', '', '', '', '', "
                           "'', '', '', 'Pankki', 'FI3512345678901234', '4,80', '20,00', '24,80', "
                           "'', 0, '1|K1|Työ|2|h|10,00|24|')"),
            {{QStringLiteral("id"), i},
             {QStringLiteral("number"), 18000 + i},
             {QStringLiteral("ref"), QStringLiteral("1800%1").arg(i)}});
    // A file of version 2 has its payments table already, with a payment in it.
    if (version >= 2) {
        createSuoritusTable(old);
        old.execute(QStringLiteral("insert into Suoritus values (1, 1, '2026-12-10', 1000, "
                                   "'käsin')"));
    }
    if (version >= 3)
        createMuistutusTable(old);
    if (version >= 4)
        createLaskunumeroIndex(old);
    // Written last and for every version, including 0, which leaves the field at the value SQLite
    // reports for a file that never set it.
    old.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QList<QVariantList> paymentsOf(Connection &connection)
{
    // Below version 2 the test never calls this before migration, so its expected payments stay an
    // empty list.
    return connection.query(QStringLiteral("SELECT * FROM Suoritus ORDER BY SuoritusID")).rows;
}

} // namespace

class TestPeriodMigration : public QObject
{
    Q_OBJECT

private slots:
    void oldFileGetsThePaymentsTable_data();
    void oldFileGetsThePaymentsTable();
    void failedStepLeavesTheFileAsItWas_data();
    void failedStepLeavesTheFileAsItWas();

private:
    // All rows share one temporary folder, and each file name carries the row's version so that
    // rows do not overwrite each other.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// One row per older version, from a file with no version kept up to version 4, the one just below
// the current 5.
void TestPeriodMigration::oldFileGetsThePaymentsTable_data()
{
    QTest::addColumn<int>("oldVersion");
    QTest::newRow("no version kept") << 0;
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 2") << 2;
    QTest::newRow("version 3") << 3;
    QTest::newRow("version 4") << 4;
}

void TestPeriodMigration::oldFileGetsThePaymentsTable()
{
    QFETCH(int, oldVersion);
    // The original stays untouched as the source of expected rows, and only the copy is migrated.
    const QString original = path(QStringLiteral("old-%1.db").arg(oldVersion));
    const QString copy = path(QStringLiteral("copy-%1.db").arg(oldVersion));
    makeOldPeriodFile(original, oldVersion);
    // The copy is taken before anything opens either file, so both start out identical.
    QVERIFY(QFile::copy(original, copy));
    QList<QVariantList> invoicesBefore;
    QList<QVariantList> paymentsBefore;
    {
        Connection look(Locking::Normal);
        look.open(original, OpenMode::ReadOnly);
        // Rows are read from the original with a read-only connection, so the comparison below
        // does not depend on anything the migration did.
        invoicesBefore = invoicesOf(look);
        if (oldVersion >= 2)
            paymentsBefore = paymentsOf(look);
    }
    QCOMPARE(invoicesBefore.size(), 3);

    Connection connection(Locking::Exclusive);
    // Runs whatever steps take the copy from oldVersion to the current version.
    openDatabase(connection, DatabaseKind::Period, copy);
    const int current = currentSchemaVersion(DatabaseKind::Period);
    // Pins the current version, so adding a migration step makes this test fail until it covers
    // the new version.
    QCOMPARE(current, 5);
    QCOMPARE(userVersion(connection), current);
    QCOMPARE(invoicesOf(connection), invoicesBefore);
    // For versions 0 and 1 the expected list is empty, which checks that the newly created
    // Suoritus table is empty; from version 2 the one payment must survive.
    QCOMPARE(paymentsOf(connection), paymentsBefore);
    // The reminders table exists after migration and starts empty at every old version.
    QCOMPARE(connection.query(QStringLiteral("SELECT count(*) FROM Muistutus")).rows[0][0],
             QVariant(0));

    // Alike to a file made new by this version, indexes included.
    Connection fresh(Locking::Normal);
    // A brand-new file is created for each row; createKausiDatabase gives it the current version.
    createKausiDatabase(fresh, path(QStringLiteral("new-%1.db").arg(oldVersion)));
    QCOMPARE(userVersion(fresh), current);
    // The stored SQL text is compared as well, so migrated tables and indexes must match the new
    // file's statements exactly, not just their columns.
    QCOMPARE(schemaOf(connection), schemaOf(fresh));

    // The table is usable: a payment goes in, and a second archive id the same does not.
    connection.execute(QStringLiteral("insert into Suoritus values (2, 2, '2026-12-16', 2480, "
                                      "'20261216TEST000001')"));
    // The second insert uses a new key and reuses only the archive id, so the failure can come
    // only from a uniqueness rule on that column.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError,
        connection.execute(QStringLiteral("insert into Suoritus values (3, 3, '2026-12-16', 100, "
                                          "'20261216TEST000001')")));
    // A reminder for invoice 2 shows that Muistutus accepts rows after migration.
    connection.execute(
        QStringLiteral("insert into Muistutus values (1, 2, '2026-12-17', 500, 95)"));
    // Closed before the snapshot, so the bytes taken are those of the file between the two
    // openings.
    connection.close();

    // A second opening finds nothing to do and writes nothing.
    const QByteArray migrated = fileBytes(copy);
    // The file is now at the current version, so no step should run.
    openDatabase(connection, DatabaseKind::Period, copy);
    QCOMPARE(userVersion(connection), current);
    connection.close();
    // Identical bytes show that the second opening wrote nothing to the file, not even the version
    // field.
    QCOMPARE(fileBytes(copy), migrated);
}

// Each row starts the file one version below a step and puts an index under the name that step
// creates after its table. Version 1 exercises the payments step, and version 2 exercises the
// reminders step.
void TestPeriodMigration::failedStepLeavesTheFileAsItWas_data()
{
    QTest::addColumn<int>("oldVersion");
    QTest::addColumn<QString>("takenIndex"); // a name the step makes last, after its table
    QTest::addColumn<QString>("stepTable");
    QTest::newRow("payments") << 1 << QStringLiteral("SuoritusArkisto")
                              << QStringLiteral("Suoritus");
    QTest::newRow("reminders") << 2 << QStringLiteral("MuistutusLasku")
                               << QStringLiteral("Muistutus");
}

void TestPeriodMigration::failedStepLeavesTheFileAsItWas()
{
    QFETCH(int, oldVersion);
    QFETCH(QString, takenIndex);
    QFETCH(QString, stepTable);
    const QString file = path(QStringLiteral("taken-%1.db").arg(oldVersion));
    makeOldPeriodFile(file, oldVersion);
    {
        Connection old(Locking::Normal);
        old.open(file);
        // The planted index sits on Lasku, so the step's own CREATE INDEX clashes on the name only
        // after the step has created its table.
        old.execute(QStringLiteral("CREATE INDEX %1 ON Lasku (Viitenumero)").arg(takenIndex));
    }
    Connection connection(Locking::Exclusive);
    // The name clash surfaces from openDatabase as a DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, openDatabase(connection, DatabaseKind::Period, file));
    connection.close();

    // The step's table doesn't stay behind; the file keeps its version and its rows.
    Connection look(Locking::Normal);
    look.open(file, OpenMode::ReadOnly);
    // The version still reads oldVersion, so the failed step's changes and the version update were
    // undone together.
    QCOMPARE(userVersion(look), oldVersion);
    // Counts every sqlite_master entry whose tbl_name is the step's table, so the table and any
    // index on it must both be gone. The planted index belongs to Lasku and is not counted.
    QCOMPARE(look.query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE tbl_name = :t"),
                        {{QStringLiteral("t"), stepTable}})
                 .rows[0][0]
                 .toInt(),
             0);
    QCOMPARE(invoicesOf(look).size(), 3);
    // For the reminders row, the payment written by makeOldPeriodFile must survive the failed
    // step.
    if (oldVersion >= 2)
        QCOMPARE(paymentsOf(look).size(), 1);
}

QTEST_GUILESS_MAIN(TestPeriodMigration)
#include "test_periodmigration.moc"
