/*
 * Tests LaskuStore against a fresh period database built in a temporary directory before each test
 * function, covering insert, load, remove, rewrite, the next key and invoice number, the stored
 * text form of invoice rows and Lasku::recalculate totals. init deletes any earlier database file
 * and builds the schema, and cleanup drops the connection. Raw queries through the same connection
 * check what actually lands in the Lasku table, beside what the store hands back.
 */
#include "billing/laskustore.h"

#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace kvartix;

namespace {

// One invoice with a single computed row, 2 × 10,00 at 24 %, which gives net 20,00, tax 4,80 and
// total 24,80, plus an empty row; recalculate runs so that the totals match the rows, as the load
// comparisons need.
Lasku sampleLasku()
{
    Lasku lasku;
    lasku.YritysID = 1;
    lasku.AsiakasID = 7;
    lasku.LaskuNimiA = QStringLiteral("Äänekosken Öljy Oy");
    lasku.LaskuSähköposti = QStringLiteral("laskut@example.fi");
    lasku.YTunnus = QStringLiteral("1234567-8");
    lasku.LaskuPVM = QStringLiteral("1.12.2026");
    lasku.Laskunumero = QStringLiteral("18001");
    lasku.Viitenumero = QStringLiteral("180014");
    lasku.Maksuehto = QStringLiteral("14");
    lasku.Eräpäivä = QStringLiteral("15.12.2026");
    lasku.LähetePVM = QStringLiteral("1.12.2026");
    lasku.ToimitusNimiA = QStringLiteral("Varasto");
    lasku.Pankki = QStringLiteral("Pankki");
    lasku.Tilinumero = QStringLiteral("FI3512345678901234");
    // The second, empty row checks that blank rows survive storage: it is written as nine empty
    // cells.
    lasku.rivit = {{"1", "K1", "Työ", "2", "h", "10,00", "24"}, {}};
    lasku.recalculate();
    return lasku;
}

} // namespace

class TestLaskuStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip();
    void storedFormOfTheRows();
    void rewriteKeepsIdentityAndNumber();
    void rewriteOfAMissingInvoiceFails();
    void nextNumbers_data();
    void nextNumbers();
    void keysFromTheLargest();
    void totalsFollowTheRows();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_period;
};

void TestLaskuStore::init()
{
    // A new connection for each test, so that no state reaches the next; the file is removed first
    // because m_dir lives as long as the test object.
    m_period = std::make_unique<Connection>(Locking::Exclusive);
    const QString path = m_dir.filePath(QStringLiteral("kausi.db"));
    QFile::remove(path);
    createKausiDatabase(*m_period, path);
}

void TestLaskuStore::cleanup()
{
    m_period.reset();
}

void TestLaskuStore::roundTrip()
{
    LaskuStore store(*m_period);
    Lasku lasku = sampleLasku();
    // Keys start at 1 in an empty period; the key is not written back into lasku, so it is set by
    // hand before the whole record is compared.
    const qint64 key = store.insert(lasku);
    QCOMPARE(key, 1);
    lasku.LaskuID = key;
    QCOMPARE(store.load(key), lasku);
    QCOMPARE(store.load(key).Verollinen, QStringLiteral("24,80"));
    // The same record inserted again gets the new key 2: insert does not use the LaskuID already
    // set in lasku.
    QCOMPARE(store.insert(lasku), 2);
    store.remove(1);
    // Loading a removed key throws Error rather than returning an empty invoice.
    QVERIFY_THROWS_EXCEPTION(Error, store.load(1));
    QCOMPARE(store.load(2).LaskuNimiA, lasku.LaskuNimiA);
}

void TestLaskuStore::storedFormOfTheRows()
{
    LaskuStore store(*m_period);
    store.insert(sampleLasku());
    const QueryResult stored = m_period->query(
        QStringLiteral("SELECT Data, Status, typeof(Laskunumero), Vero FROM Lasku"));
    // Cells are joined by » and each row is closed by ½; the first row carries its seven cells
    // plus the computed tax 4,80 and net 20,00, and the empty row has nine empty cells.
    QCOMPARE(stored.rows.first().at(0).toString(),
             QStringLiteral("1»K1»Työ»2»h»10,00»24»4,80»20,00½»»»»»»»»½"));
    QCOMPARE(stored.rows.first().at(1).toLongLong(), 0);
    // The number text "18001" is stored with SQLite's integer type, not as text.
    QCOMPARE(stored.rows.first().at(2).toString(), QStringLiteral("integer"));
    QCOMPARE(stored.rows.first().at(3).toString(), QStringLiteral("4,80"));

    // A separator in a cell would scramble the rows when read back: nothing is stored.
    Lasku broken = sampleLasku();
    broken.rivit[0].Tuote = QStringLiteral("a»b");
    // The cells are checked before anything is written, so the row count stays at 1.
    QVERIFY_THROWS_EXCEPTION(Error, store.insert(broken));
    QCOMPARE(m_period->query(QStringLiteral("SELECT count(*) FROM Lasku")).rows.first().first(),
             QVariant(1));
}

void TestLaskuStore::rewriteKeepsIdentityAndNumber()
{
    LaskuStore store(*m_period);
    const qint64 key = store.insert(sampleLasku());
    Lasku edited = store.load(key);
    edited.Laskunumero = QStringLiteral("99999");
    edited.YritysID = 5;
    edited.Status = 3;
    edited.LaskuNimiA = QStringLiteral("Uusi nimi");
    edited.rivit[0].Määrä = QStringLiteral("3");
    edited.recalculate();
    // rewrite keeps Laskunumero, YritysID and Status from the stored row and replaces the name and
    // rows: 3 × 10,00 × 1,24 gives 37,20.
    store.rewrite(edited);

    const Lasku stored = store.load(key);
    QCOMPARE(stored.Laskunumero, QStringLiteral("18001"));
    QCOMPARE(stored.YritysID, 1);
    QCOMPARE(stored.Status, 0);
    QCOMPARE(stored.LaskuNimiA, QStringLiteral("Uusi nimi"));
    QCOMPARE(stored.Verollinen, QStringLiteral("37,20"));
    QCOMPARE(stored.rivit, edited.rivit);
}

void TestLaskuStore::rewriteOfAMissingInvoiceFails()
{
    // A rewrite that changes no row is no success: the user's input would be lost unsaid.
    LaskuStore store(*m_period);
    Lasku lasku = sampleLasku();
    lasku.LaskuID = 0;
    // LaskuID 0 and the unused key 42 both throw, since neither matches a stored row.
    QVERIFY_THROWS_EXCEPTION(Error, store.rewrite(lasku));
    lasku.LaskuID = 42;
    QVERIFY_THROWS_EXCEPTION(Error, store.rewrite(lasku));
}

void TestLaskuStore::nextNumbers_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<qint64>("next"); // -1: refused

    QTest::newRow("empty period") << QStringList() << qint64(1);
    // The next number follows the largest stored number, 18005 + 1, not the last one inserted.
    QTest::newRow("largest, not last") << QStringList{"18005", "18001"} << qint64(18006);
    QTest::newRow("past 32 bits") << QStringList{"3000000000"} << qint64(3000000001);
    QTest::newRow("past 31 bits") << QStringList{"2147483647"} << qint64(2147483648);
    // Non-numeric and empty numbers are passed over, so the largest numeric one, 12, decides.
    QTest::newRow("text passed over") << QStringList{"12", "A-100", ""} << qint64(13);
    // The largest qint64 has no successor, so the call throws instead of wrapping.
    QTest::newRow("last 64-bit number")
        << QStringList{QString::number(std::numeric_limits<qint64>::max())} << qint64(-1);
}

void TestLaskuStore::nextNumbers()
{
    QFETCH(QStringList, numbers);
    QFETCH(qint64, next);
    LaskuStore store(*m_period);
    for (const QString &number : numbers) {
        Lasku lasku = sampleLasku();
        lasku.Laskunumero = number;
        store.insert(lasku);
    }
    // Keys here are 1 to n in insert order, so the next key is n + 1.
    QCOMPARE(store.nextLaskuID(), numbers.size() + 1);
    if (next < 0)
        QVERIFY_THROWS_EXCEPTION(Error, store.nextLaskunumero());
    else
        QCOMPARE(store.nextLaskunumero(), next);
}

void TestLaskuStore::keysFromTheLargest()
{
    LaskuStore store(*m_period);
    // Rows written directly, out of order and with gaps, bypassing the store.
    for (int id : {2, 9, 4}) {
        Bindings values{{QStringLiteral("id"), id}, {QStringLiteral("nro"), 18000 + id}};
        m_period->execute(
            QStringLiteral("insert into Lasku (LaskuID, YritysID, AsiakasID, YTunnus, LaskuPVM, "
                           "Laskunumero, Viitenumero, Maksuehto, Eräpäivä, LähetePVM, "
                           "LäheteNRO, Pankki, Tilinumero, Vero, Veroton, Verollinen, "
                           "Viivakoodi) values (:id, 1, '1', '', '', :nro, '', 14, '', '', '', "
                           "'', '', '', '', '', '')"),
            values);
    }
    // The next key is one above the largest key, 9, not the row count 3; the next number is
    // likewise 18009 + 1.
    QCOMPARE(store.nextLaskuID(), 10);
    QCOMPARE(store.nextLaskunumero(), 18010);
    // The raw insert sets no Data column, and load gives an empty row list rather than failing.
    QCOMPARE(store.load(9).rivit, QList<LaskuRivi>());

    m_period->close();
    // Once the connection is closed, store calls throw NotConnectedError.
    QVERIFY_THROWS_EXCEPTION(NotConnectedError, store.nextLaskuID());
    QVERIFY_THROWS_EXCEPTION(NotConnectedError, store.load(9));
}

void TestLaskuStore::totalsFollowTheRows()
{
    // Erasing the only quantity leaves no row that computes: the totals are 0,00, never the
    // old sum.
    Lasku lasku = sampleLasku();
    QCOMPARE(lasku.Verollinen, QStringLiteral("24,80"));
    // An empty quantity makes the only filled row drop out of the sums.
    lasku.rivit[0].Määrä.clear();
    lasku.recalculate();
    QCOMPARE((QStringList{lasku.Vero, lasku.Veroton, lasku.Verollinen}),
             (QStringList{"0,00", "0,00", "0,00"}));
    // With no rows at all the totals are 0,00 too.
    lasku.rivit.clear();
    lasku.recalculate();
    QCOMPARE(lasku.Verollinen, QStringLiteral("0,00"));
}

QTEST_GUILESS_MAIN(TestLaskuStore)
#include "test_laskustore.moc"
