/*
 * Checks that a guard taken on a data set's current row brings the current row back to the row
 * with the same key when the guard's scope ends, whatever the steps in between did. Each data row
 * builds table T from its keys, makes the row with key `current` current, runs the
 * semicolon-separated steps inside the guard's scope, then compares the key current afterwards
 * with `after`. A key of 0 stands for no current row, before and after. The release and restore
 * steps call the guard itself.
 */
#include "storage/connection.h"
#include "storage/currentrowguard.h"
#include "storage/dataset.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;

class TestCurrentRowGuard : public QObject
{
    Q_OBJECT

private slots:
    void returnsToTheRowByKey_data();
    void returnsToTheRowByKey();
};

void TestCurrentRowGuard::returnsToTheRowByKey_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current"); // the key of the current row; 0: none
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("after"); // the key current once the guard has ended; 0: none

    const QList<int> three{10, 20, 30};
    QTest::newRow("moved away") << three << 20 << "last" << 20;
    QTest::newRow("rows inserted before it") << three << 20 << "insert 5; insert 7; refresh" << 20;
    QTest::newRow("a row deleted before it") << three << 20 << "delete 10; refresh" << 20;
    // Once its row is deleted the guard has no key to go back to, so the move to the last row, key
    // 30, stands.
    QTest::newRow("its row deleted: stays where it stands")
        << three << 20 << "delete 20; refresh; last" << 30;
    QTest::newRow("released: stays on the new row") << three << 20 << "last; release" << 30;
    QTest::newRow("restored at once, then released")
        << three << 20 << "last; restore; release" << 20;
    QTest::newRow("no row current at first")
        << QList<int>{} << 0 << "insert 10; insert 20; refresh; last" << 20;
    // Closing the data set leaves no row at all, so afterwards no row is current and the key reads
    // as 0.
    QTest::newRow("data set closed meanwhile") << three << 20 << "close" << 0;
}

void TestCurrentRowGuard::returnsToTheRowByKey()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    QFETCH(QString, steps);
    QFETCH(int, after);

    QTemporaryDir dir;
    Connection connection(Locking::Normal);
    connection.open(dir.filePath(QStringLiteral("rows.db")), OpenMode::CreateIfMissing);
    connection.execute(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY)"));
    for (int key : keys)
        connection.execute(QStringLiteral("insert into T values (:id)"),
                           {{QStringLiteral("id"), key}});
    DataSet data(connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    // indexOf gives -1 for a key not in the list, so current 0 sets record number 0; key 20 in
    // {10, 20, 30} has index 1 and becomes record number 2.
    data.setRecNo(int(keys.indexOf(current)) + 1);
    const auto currentKey = [&] {
        // A record number of zero or less means no row is current, read here as key 0 to match the
        // data rows.
        return data.recNo() > 0 ? data.value(QStringLiteral("id")).toInt() : 0;
    };
    QCOMPARE(currentKey(), current);

    {
        // The guard lives only in this block, so its end, just before the final compare, is where
        // the current row must move back.
        CurrentRowGuard guard(data, QStringLiteral("id"));
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString &verb = words.at(0);
            // Steps without a number, such as refresh or last, get key 0 from value(1); only
            // insert and delete use it.
            const Bindings key{{QStringLiteral("id"), words.value(1).toInt()}};
            if (verb == QStringLiteral("insert"))
                connection.execute(QStringLiteral("insert into T values (:id)"), key);
            else if (verb == QStringLiteral("delete"))
                connection.execute(QStringLiteral("delete from T where id = :id"), key);
            else if (verb == QStringLiteral("refresh"))
                data.refresh();
            else if (verb == QStringLiteral("last"))
                data.last();
            else if (verb == QStringLiteral("close"))
                data.close();
            else if (verb == QStringLiteral("restore"))
                guard.restore();
            else if (verb == QStringLiteral("release"))
                guard.release();
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + verb));
        }
    }
    QCOMPARE(currentKey(), after);
}

QTEST_GUILESS_MAIN(TestCurrentRowGuard)
#include "test_currentrowguard.moc"
