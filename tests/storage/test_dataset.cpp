/*
 * Holds DataSet to what reading the whole table gives. Most tests use table T on rows.db, made
 * afresh by init with an exclusive connection and dropped by cleanup, open a data set on a SELECT,
 * and compare values by row number and by key after moves and writes. Writes go to the table first
 * and are then announced with insertKey, refreshRow or removeKey, after which verifySameAsFresh
 * compares the data set row by row with one newly opened. The text-order tests compare
 * keysInTextOrder with a stable QCollator sort of the same texts, across locales and after changes
 * to data, schema or locale.
 */
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/error.h"
#include "storage/transaction.h"

#include <QCollator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace kvartix;

/**
 * The data set reads its table on demand: these tests hold it to what a whole-table read gives,
 * across the blocks it reads and the rows it forgets, and after the writes it is told of.
 */
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsAcrossBlocksAndCache();
    void browsingOverGaps_data();
    void browsingOverGaps();
    void writesInPlace_data();
    void writesInPlace();
    void textsNumberRowsAsValueAt();
    void startReadsNoKeys();
    void textOrderIsCollatorOrder_data();
    void textOrderIsCollatorOrder();
    void textOrderFollowsChanges_data();
    void textOrderFollowsChanges();
    void tableNameIsTheNameAfterFrom_data();
    void tableNameIsTheNameAfterFrom();

private:
    // Inserts every key in one transaction through executeEach, naming each row "rivi <key>",
    // which the tests use to check the name field.
    void fill(const QList<int> &keys);
    void insert(int key, const QString &name);
    /** Every row of `data`, compared with a data set that reads the table afresh. */
    void verifySameAsFresh(const DataSet &data);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Opened in init on rows.db, which holds table T with integer key id and text name.
    std::unique_ptr<Connection> m_connection;
};

void TestDataSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_connection = std::make_unique<Connection>(Locking::Exclusive);
    m_connection->open(m_dir->filePath(QStringLiteral("rows.db")), OpenMode::CreateIfMissing);
    m_connection->execute(
        QStringLiteral("CREATE TABLE T (id INTEGER NOT NULL, name VARCHAR, PRIMARY KEY (id))"));
}

void TestDataSet::cleanup()
{
    // Reset before m_dir, so the database file is closed before the temporary directory is
    // removed.
    m_connection.reset();
    m_dir.reset();
}

// Writes one row to the table without telling any data set; the data set learns of it only through
// insertKey or by reading its keys again.
void TestDataSet::insert(int key, const QString &name)
{
    m_connection->execute(QStringLiteral("insert into T values (:id, :name)"),
                          {{QStringLiteral("id"), key}, {QStringLiteral("name"), name}});
}

void TestDataSet::fill(const QList<int> &keys)
{
    Transaction transaction(*m_connection);
    m_connection->executeEach(
        QStringLiteral("insert into T values (:id, :name)"), int(keys.size()), [&](int i) {
            return Bindings{{QStringLiteral("id"), keys.at(i)},
                            {QStringLiteral("name"), QStringLiteral("rivi %1").arg(keys.at(i))}};
        });
    transaction.commit();
}

void TestDataSet::verifySameAsFresh(const DataSet &data)
{
    // The fresh data set reads T as it stands now, so a row the tested one still serves from an
    // earlier read shows up as a difference.
    DataSet fresh(*m_connection, QStringLiteral("SELECT * FROM T"));
    fresh.open();
    QCOMPARE(data.recordCount(), fresh.recordCount());
    QCOMPARE(data.isEmpty(), fresh.isEmpty());
    for (int row = 1; row <= fresh.recordCount(); ++row) {
        QCOMPARE(data.valueAt(row, QStringLiteral("id")), fresh.valueAt(row, QStringLiteral("id")));
        QCOMPARE(data.valueAt(row, QStringLiteral("name")),
                 fresh.valueAt(row, QStringLiteral("name")));
    }
}

void TestDataSet::rowsAcrossBlocksAndCache()
{
    // Every third key, so that row numbers and keys differ; more rows than the cache holds.
    QList<int> keys;
    // 3000 keys 3, 6, … 9000: row n holds key 3n, so row 2 holds 6 and a mix-up of row number and
    // key cannot pass.
    for (int i = 1; i <= 3000; ++i)
        keys << 3 * i;
    fill(keys);
    DataSet data(*m_connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    QCOMPARE(data.fieldNames(), QStringList({QStringLiteral("id"), QStringLiteral("name")}));
    QCOMPARE(data.recordCount(), 3000);
    // Forwards, backwards and leaping: each row is the one of its number.
    const QList<int> rows{1, 128, 129, 256, 257, 3000, 2999, 1, 1500, 2873, 2, 1025, 3000};
    for (int row : rows) {
        QCOMPARE(data.valueAt(row, QStringLiteral("id")).toInt(), 3 * row);
        QCOMPARE(data.valueAt(row, QStringLiteral("name")).toString(),
                 QStringLiteral("rivi %1").arg(3 * row));
    }
    for (int row = 1; row <= 3000; ++row)
        QCOMPARE(data.valueAt(row, QStringLiteral("id")).toInt(), 3 * row);
    // A stride of 7 back from 3000 reads 3000, 2993, … down to 4, out of the order of any read
    // before.
    for (int row = 3000; row >= 1; row -= 7)
        QCOMPARE(data.valueAt(row, QStringLiteral("id")).toInt(), 3 * row);
    // setRecNo moves the current row, so value reads row 2001, whose key is 3 × 2001 = 6003.
    data.setRecNo(2001);
    QCOMPARE(data.value(QStringLiteral("id")).toInt(), 6003);
    QCOMPARE(data.recNo(), 2001);
    // Row 3001 lies past the 3000 rows, and nimi is no field of T, whose field is name: both must
    // throw Error.
    QVERIFY_THROWS_EXCEPTION(Error, data.valueAt(3001, QStringLiteral("id")));
    QVERIFY_THROWS_EXCEPTION(Error, data.valueAt(1, QStringLiteral("nimi")));
}

void TestDataSet::browsingOverGaps_data()
{
    QTest::addColumn<bool>("keysRead"); // the keys read first (as a list does), or never
    QTest::newRow("keys never read") << false;
    QTest::newRow("keys read") << true;
}

void TestDataSet::browsingOverGaps()
{
    QFETCH(bool, keysRead);
    // Keys with gaps, so a move by one row must skip the missing keys: the row after key 7 is key
    // 20, not 8.
    fill({5, 7, 20, 21, 90});
    DataSet data(*m_connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    // With keysRead the count makes the data set read its keys before any move; otherwise the
    // moves run with the keys unread.
    if (keysRead)
        QCOMPARE(data.recordCount(), 5);
    const auto key = [&] { return data.value(QStringLiteral("id")).toInt(); };
    QCOMPARE(key(), 5);
    // Moving before the first row leaves the first row current, as moving past the last row does
    // further on.
    data.prior();
    QCOMPARE(key(), 5);
    data.next();
    data.next();
    QCOMPARE(key(), 20);
    data.last();
    QCOMPARE(key(), 90);
    data.next();
    QCOMPARE(key(), 90);
    data.prior();
    QCOMPARE(key(), 21);
    data.first();
    QCOMPARE(key(), 5);
    // setCurrentKey reports whether a row with that key exists; 22 has none, so the current row
    // stays on 21, the fourth row.
    QVERIFY(data.setCurrentKey(21));
    QVERIFY(!data.setCurrentKey(22));
    QCOMPARE(key(), 21);
    QCOMPARE(data.recNo(), 4);

    QSignalSpy changed(&data, &DataSet::changed);
    // The data set is on the first row here, so the first call moves and signals; the second finds
    // it already on the last row.
    data.last();
    data.last();
    QCOMPARE(changed.count(), 1); // a move that moves nothing says nothing
}

void TestDataSet::writesInPlace_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current"); // the key current before the steps; 0: none
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("after"); // the key current afterwards; 0: none

    const QList<int> three{10, 20, 30};
    QTest::newRow("insert after the last") << three << 20 << "insert 40" << 20;
    QTest::newRow("insert before the current") << three << 20 << "insert 15" << 20;
    QTest::newRow("insert into an empty table: it becomes current")
        << QList<int>{} << 0 << "insert 1" << 1;
    QTest::newRow("rewrite the current") << three << 20 << "rewrite 20" << 20;
    QTest::newRow("delete another") << three << 20 << "delete 10" << 20;
    QTest::newRow("delete the current: the next takes its number")
        << three << 20 << "delete 20" << 30;
    QTest::newRow("delete the current last: the new last") << three << 30 << "delete 30" << 20;
    // Deleting the only row leaves the data set empty, read as key 0 through isEmpty.
    QTest::newRow("delete the only row") << QList<int>{10} << 10 << "delete 10" << 0;
    // Trace from current 30 in {10, 20, 30}: deleting 20 gives {10, 30}; 31 is inserted and
    // rewritten; deleting 30 hands its row number to 31; inserting 5 before it leaves 31 current.
    QTest::newRow("delete, insert, rewrite, delete")
        << three << 30 << "delete 20; insert 31; rewrite 31; delete 30; insert 5" << 31;
}

void TestDataSet::writesInPlace()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    QFETCH(QString, steps);
    QFETCH(int, after);

    // Once with the keys not yet read, once with them read: both must stay true to the table.
    for (bool keysRead : {false, true}) {
        // Emptied before each pass, since the first pass has already run the same steps on the
        // table.
        m_connection->execute(QStringLiteral("DELETE FROM T"));
        fill(keys);
        DataSet data(*m_connection, QStringLiteral("SELECT * FROM T"));
        data.open();
        // A current of 0 sets no key, leaving the data set where open put it.
        if (current)
            QVERIFY(data.setCurrentKey(current));
        // Called only so that the keys are read before the writes.
        if (keysRead)
            data.recordCount();
        // Rows read before a write are not served stale afterwards.
        for (int row = 1; row <= keys.size(); ++row)
            data.valueAt(row, QStringLiteral("name"));
        QSignalSpy reset(&data, &DataSet::rowsReset);
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Each step here names a key, taken from the second word.
            const int key = words.at(1).toInt();
            if (words.at(0) == QStringLiteral("insert")) {
                insert(key, QStringLiteral("uusi %1").arg(key));
                // Each write goes to the table first and is then announced with the matching call;
                // nothing else tells the data set.
                data.insertKey(key);
            } else if (words.at(0) == QStringLiteral("rewrite")) {
                m_connection->execute(
                    QStringLiteral("update T set name = 'muutettu' where id = :id"),
                    {{QStringLiteral("id"), key}});
                data.refreshRow(key);
            } else {
                m_connection->execute(QStringLiteral("delete from T where id = :id"),
                                      {{QStringLiteral("id"), key}});
                data.removeKey(key);
            }
        }
        // Each step must signal rowsReset exactly once; the steps are one more than the
        // semicolons, so "delete 20; insert 31" expects two.
        QCOMPARE(reset.count(), steps.count(QLatin1Char(';')) + 1);
        verifySameAsFresh(data);
        // With no row there is no current value to read, so an empty data set compares as key 0.
        QCOMPARE(data.isEmpty() ? 0 : data.value(QStringLiteral("id")).toInt(), after);
        // The current key must also be the key of the row that recNo names, so that recNo and
        // value agree.
        if (after)
            QCOMPARE(data.valueAt(data.recNo(), QStringLiteral("id")).toInt(), after);
    }
}

void TestDataSet::textsNumberRowsAsValueAt()
{
    fill({3, 4, 8});
    DataSet data(*m_connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    const QStringList fields{QStringLiteral("name"), QStringLiteral("id")};
    // keyList gives the keys in row order.
    QCOMPARE(data.keyList(), (QList<qint64>{3, 4, 8}));
    // A key with no row is left out.
    const QHash<qint64, QStringList> texts = data.textsOf({8, 3, 5}, fields);
    // Each key's texts follow the order of the fields asked for, name before id, with the id
    // turned into text.
    QCOMPARE(texts,
             (QHash<qint64, QStringList>{{3, {QStringLiteral("rivi 3"), QStringLiteral("3")}},
                                         {8, {QStringLiteral("rivi 8"), QStringLiteral("8")}}}));
    // Row numbers follow keyList: the third key, 8, is row 3.
    QCOMPARE(data.valueAt(3, QStringLiteral("id")).toInt(), 8);
    // An unknown field throws here as it does in valueAt.
    QVERIFY_THROWS_EXCEPTION(Error, data.textsOf({3}, {QStringLiteral("nimi")}));
    data.close();
    // A closed data set gives no texts and counts no rows instead of throwing.
    QVERIFY(data.textsOf({3}, fields).isEmpty());
    QCOMPARE(data.recordCount(), 0);
}

void TestDataSet::startReadsNoKeys()
{
    // The first and last rows and their neighbours are found without reading the keys: a row
    // inserted behind the data set's back is not counted until the keys are read.
    fill({1, 2, 3});
    DataSet data(*m_connection, QStringLiteral("SELECT * FROM T"));
    data.open();
    data.last();
    data.prior();
    QCOMPARE(data.value(QStringLiteral("id")).toInt(), 2);
    // Goes to the table without insertKey.
    insert(4, QStringLiteral("ohi"));
    // Asking for the count reads the keys, which now include 4.
    QCOMPARE(data.recordCount(), 4);
    data.refresh();
    // After refresh key 2 is still row 2, the current row.
    QCOMPARE(data.recNo(), 2);
}

void TestDataSet::textOrderIsCollatorOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("Finnish") << "fi_FI";
    QTest::newRow("Swedish") << "sv_SE";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("English") << "en_US";
    QTest::newRow("C") << "C";
}

void TestDataSet::textOrderIsCollatorOrder()
{
    // The database's order must be exactly what sorting the lines with QCollator gives, texts
    // that compare equal keeping their row order.
    QFETCH(QString, locale);
    // The QCollator below takes the default locale; the scope guard puts the system locale back
    // even when a compare ends the test early.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });

    const QStringList names = {
        "Åke",   "Ääni",   "Öljy",       "Zeta",      "zeta",          "ZETA",          "Ø",
        "Æ",     "Ü",      "Y",          "Vesi",      "Wesi",          "vesi",          "Émile",
        "Emile", "emile",  "Eemeli",     "A\u030Ake", "a\u0301\u0323", "a\u0323\u0301", "ß",
        "ss",    "10",     "9",          "2",         "Tie 10",        "Tie 9",         "",
        " ",     "-",      "A-B",        "AB",        "A B",           "a_b",           "@",
        "a@b",   "Alku",   "Alku Oy",    "alku",      "\u00A0x",       "x\u200B",       "\u0131",
        "I",     "\u4E2D", "\U0001F600", "Ab\tc",     "\r\n"};
    // Stored as text, as a number, as nothing, or as bytes that are no valid UTF-8.
    QVariantList seconds = {QString(), QVariant(), 10, 9, 2.5, "b", "B", "Å", "@", "\r\n"};
    for (const char *bytes : {"\xE2\x82@", "\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xFF"})
        seconds << QByteArray(bytes);
    m_connection->execute(QStringLiteral("CREATE TABLE P (a VARCHAR, b)"));
    QList<QVariantList> rows;
    // Twice 47 names × 15 second values = 1410 rows, each name paired with each second value
    // twice.
    for (qsizetype i = 0; i < 2 * names.size() * seconds.size(); ++i) {
        // Every pair twice, in no order: equal lines must keep their row order.
        const qsizetype pair = i * 7919 % (names.size() * seconds.size());
        rows << QVariantList{names.at(pair % names.size()), seconds.at(pair / names.size())};
    }
    Transaction transaction(*m_connection);
    m_connection->executeEach(QStringLiteral("insert into P values (:a, :b)"), int(rows.size()),
                              [&](int i) {
                                  return Bindings{{QStringLiteral("a"), rows.at(i).at(0)},
                                                  {QStringLiteral("b"), rows.at(i).at(1)}};
                              });
    transaction.commit();
    DataSet data(*m_connection, QStringLiteral("SELECT * FROM P"));
    data.open();

    QCollator collator;
    // The expected order ignores case; the stable sort below keeps lines that compare equal in key
    // order.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Also with more fields than an SQL function takes (a field may come twice).
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    // Two fields plus 130 copies of b make 132 fields.
    const QStringList many = two + QStringList(130, QStringLiteral("b"));
    for (const QStringList &fields : {two, many}) {
        // column picks the field that leads each line, so the sort goes by that field's text
        // first, then by every field in order.
        for (int column : {0, 1}) {
            QStringList lines;
            for (const QVariantList &texts : std::as_const(rows)) {
                const auto text = [&](const QString &field) {
                    return texts.at(field == QStringLiteral("a") ? 0 : 1).toString();
                };
                // For fields a and b, column 1 and row ("Zeta", 10) the line is
                // "10@Zeta\r\n10\r\n".
                QString line = text(fields.at(column)) + u'@';
                for (const QString &field : fields)
                    line += text(field) + QStringLiteral("\r\n");
                lines << line;
            }
            QList<qint64> expected;
            // The expected keys are 1 to the row count, key k standing for the k-th inserted row
            // and so for lines[k - 1].
            for (qint64 key = 1; key <= rows.size(); ++key)
                expected << key;
            std::stable_sort(expected.begin(), expected.end(), [&](qint64 a, qint64 b) {
                return collator.compare(lines.at(a - 1), lines.at(b - 1)) < 0;
            });
            QCOMPARE(data.keysInTextOrder(fields, column), expected);
        }
    }
}

void TestDataSet::textOrderFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("written on this connection, the data set not told") << "write";
    QTest::newRow("written by another connection") << "other";
    QTest::newRow("written and sorted in a transaction, then rolled back") << "rollback";
    QTest::newRow("the schema changed") << "schema";
    QTest::newRow("the locale changed") << "locale";
}

void TestDataSet::textOrderFollowsChanges()
{
    // A data set sorted again gives what a fresh one gives, whatever changed in between.
    QFETCH(QString, change);
    // Only the locale case sets a default locale, but the guard puts back the system locale in
    // every case.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    // A separate file that two connections without an exclusive lock can share.
    const QString file = m_dir->filePath(QStringLiteral("shared.db"));
    Connection mine(Locking::Normal);
    mine.open(file, OpenMode::CreateIfMissing);
    mine.execute(QStringLiteral("CREATE TABLE P (a VARCHAR, b VARCHAR)"));
    mine.execute(QStringLiteral("INSERT INTO P VALUES ('Öljy', 'ö'), ('Aho', 'b'), "
                                "('Zeta', 'z'), ('Åke', 'å'), ('Berg', 'a')"));
    Connection other(Locking::Normal);
    other.open(file, OpenMode::Existing);
    DataSet data(mine, QStringLiteral("SELECT * FROM P"));
    data.open();
    const QStringList fields{QStringLiteral("a"), QStringLiteral("b")};
    const QList<qint64> before{5, 2, 3, 4, 1}; // a, b, z, å, ö
    QCOMPARE(data.keysInTextOrder(fields, 1), before);

    const QString write = QStringLiteral("UPDATE P SET b = 'c' WHERE a = 'Öljy'");
    if (change == QStringLiteral("write")) {
        mine.execute(write);
    } else if (change == QStringLiteral("other")) {
        other.execute(write);
    } else if (change == QStringLiteral("rollback")) {
        Transaction transaction(mine);
        mine.execute(write);
        // Inside the transaction the write shows: b = 'c' puts Öljy, key 1, after Aho (b) and
        // before Zeta (z). The transaction ends without commit at the end of this block.
        QCOMPARE(data.keysInTextOrder(fields, 1), (QList<qint64>{5, 2, 1, 3, 4}));
    } else if (change == QStringLiteral("schema")) {
        mine.execute(QStringLiteral("ALTER TABLE P RENAME COLUMN b TO old"));
        // The sort must now read the new column b, which holds 'x' in every row.
        mine.execute(QStringLiteral("ALTER TABLE P ADD COLUMN b VARCHAR DEFAULT 'x'"));
    } else {
        QLocale::setDefault(QLocale(QStringLiteral("en_US"))); // å and ö before z
    }
    DataSet fresh(mine, QStringLiteral("SELECT * FROM P"));
    fresh.open();
    const QList<qint64> expected = fresh.keysInTextOrder(fields, 1);
    // Every change but the rollback alters the order, so a data set that kept its old sort would
    // fail the compare below.
    QCOMPARE(expected != before, change != QStringLiteral("rollback"));
    QCOMPARE(data.keysInTextOrder(fields, 1), expected);
}

void TestDataSet::tableNameIsTheNameAfterFrom_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << "SELECT * FROM Lasku"
                           << "Lasku";
    QTest::newRow("two spaces") << "SELECT *  FROM Asiakas"
                                << "Asiakas";
    QTest::newRow("lower case, a tab, more after") << "select * from\tTuote where rowid > 0"
                                                   << "Tuote";
    // FROMAGE and x_FROM hold FROM inside other words; only FROM standing alone counts.
    QTest::newRow("FROM inside other words") << "SELECT FROMAGE, x_FROM FROM Yritys"
                                             << "Yritys";
    // Nothing but spaces after FROM gives an empty name.
    QTest::newRow("no name") << "SELECT * FROM  "
                             << "";
}

void TestDataSet::tableNameIsTheNameAfterFrom()
{
    QFETCH(QString, statement);
    QFETCH(QString, table);
    // The data set is never opened: the name comes from the statement text alone.
    QCOMPARE(DataSet(*m_connection, statement).tableName(), table);
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "test_dataset.moc"
