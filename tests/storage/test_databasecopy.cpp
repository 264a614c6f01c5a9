/*
 * Checks both copy paths: copyDatabase copies through an open connection, even one whose exclusive
 * lock keeps every other connection from opening the file, and copyDatabaseFile copies a file that
 * no connection holds, replacing what the target held. The helpers build a table t of names and
 * read them back ordered by id, so a copy is judged by its rows. A file of filler bytes must make
 * the file copy throw DatabaseError.
 */
#include "storage/connection.h"
#include "storage/databasecopy.h"
#include "storage/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;

namespace {

QStringList names(Connection &connection)
{
    QStringList result;
    // Ordered by id, so the tests can compare with the names in the order makeDatabase inserted
    // them.
    for (const QVariantList &row :
         connection.query(QStringLiteral("SELECT nimi FROM t ORDER BY id")).rows)
        result << row[0].toString();
    return result;
}

void makeDatabase(Connection &connection, const QString &path, const QStringList &rows)
{
    connection.open(path, OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nimi TEXT)"));
    for (const QString &row : rows)
        connection.execute(QStringLiteral("INSERT INTO t (nimi) VALUES (:n)"),
                           {{QStringLiteral("n"), row}});
}

} // namespace

class TestDatabaseCopy : public QObject
{
    Q_OBJECT

private slots:
    void copiesThroughTheConnectionThatHoldsTheLock();
    void copiesAClosedFileOverAnOldCopy();
    void refusesAFileThatIsNoDatabase();
};

void TestDatabaseCopy::copiesThroughTheConnectionThatHoldsTheLock()
{
    QTemporaryDir dir;
    Connection locked(Locking::Exclusive);
    makeDatabase(locked, dir.filePath(QStringLiteral("main.db")), {"Alku Oy", "Toinen Oy"});

    // Nobody else can read the file while the program holds it.
    Connection other(Locking::Normal);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, other.open(locked.path()));

    const QString copy = dir.filePath(QStringLiteral("kopio.db"));
    // The copy is taken through the locking connection itself, since a second connection cannot
    // open the file.
    copyDatabase(locked, copy);
    other.open(copy);
    QCOMPARE(names(other), QStringList({"Alku Oy", "Toinen Oy"}));
    // The source goes on working with its lock.
    locked.execute(QStringLiteral("INSERT INTO t (nimi) VALUES ('Kolmas Oy')"));
    QCOMPARE(names(locked).size(), 3);
}

void TestDatabaseCopy::copiesAClosedFileOverAnOldCopy()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("2024.db"));
    const QString copy = dir.filePath(QStringLiteral("kopio.db"));
    {
        // Both connections live only in this block, so the source and the old copy are closed
        // again before copyDatabaseFile runs.
        Connection connection(Locking::Normal);
        makeDatabase(connection, source, {"uusi"});
        Connection old(Locking::Normal);
        makeDatabase(old, copy, {"vanha 1", "vanha 2"});
    }
    // The target already holds two rows; afterwards it must hold only the source's single row.
    copyDatabaseFile(source, copy);
    Connection check(Locking::Normal);
    check.open(copy);
    QCOMPARE(names(check), QStringList({"uusi"}));
}

void TestDatabaseCopy::refusesAFileThatIsNoDatabase()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("rikki.db"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 filler bytes make a file that is not empty yet holds no database, so the copy must
    // throw rather than write a target.
    file.write(QByteArray(4096, 'x'));
    file.close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             copyDatabaseFile(source, dir.filePath(QStringLiteral("kopio.db"))));
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "test_databasecopy.moc"
