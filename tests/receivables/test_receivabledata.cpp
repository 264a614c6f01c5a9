// The open invoices list and the bank-file import over the period files of a company, read and
// written as the program does: the current period through its own connection, the others
// opened for the one call.
#include "periodfiles.h"

#include "receivables/companyperiods.h"
#include "receivables/paymententry.h"
#include "receivables/paymentimport.h"
#include "receivables/receivablelist.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schemaversion.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

// A fixed day, so the days late stay the same on any run: 2401, due 31.1.2024, is 731 days late on
// 31.1.2026 and 320 more by 17.12.2026, which makes 1051; 2501, due 30.11.2026, is 17; 2601, due
// 16.12.2026, is 1; and 2602, due that day, is not late.
const QDate today(2026, 12, 17);

/** The list as lines: period, number, total, paid, open, status, days late. */
QStringList describe(const QList<Receivable> &rows)
{
    // Amounts appear in cents, as Receivable holds them, so "100,00" written to a period file
    // shows here as 10000.
    QStringList lines;
    for (const Receivable &r : rows)
        lines << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                     .arg(r.kausi, r.laskunumero)
                     .arg(r.total)
                     .arg(r.paid)
                     .arg(r.open())
                     .arg(statusLine(r))
                     .arg(r.daysOverdue);
    return lines;
}

// Runs one statement through a normally locked connection of its own. The connection ends with the
// function, so it is gone before anything else opens the file.
void executeOn(const QString &path, const char *sql)
{
    Connection connection(Locking::Normal);
    connection.open(path);
    connection.execute(QString::fromUtf8(sql));
}

/**
 * A company of three periods: 2024 of schema 1 (before payments), 2025 with a payment, and
 * 2026, the current one, held open as the program holds it.
 */
struct Company
{
    // Holds every period file of the company, and is deleted with the Company. Because it is
    // declared first, it is destroyed last, after the connection below has closed.
    QTemporaryDir dir;
    // The current period's connection, exclusively locked, as the program holds it.
    Connection current{Locking::Exclusive};
    // Each period as id, name and file path. Tests may append periods before calling periods().
    QList<PeriodRef> refs;

    Company()
    {
        refs = {{1, QStringLiteral("2024"), dir.filePath(QStringLiteral("2024.db"))},
                {2, QStringLiteral("2025"), dir.filePath(QStringLiteral("2025.db"))},
                {3, QStringLiteral("2026"), dir.filePath(QStringLiteral("2026.db"))}};
        // 2024 is written at schema version 1, the last argument. Its second invoice gets status
        // 3, which the list shows as credited ("hyvitetty").
        writePeriodFile(refs[0].path,
                        {{1, "2401", "24014", "100,00", "31.1.2024"},
                         {2, "2402", "24027", "50,00", "29.2.2024", 3}},
                        1);
        writePeriodFile(refs[1].path, {{1, "2501", "25016", "200,00", "30.11.2026"},
                                       {2, "2502", "25029", "80,00", "31.12.2026"}});
        // A 50,00 payment on 2501, so the list shows 200,00 total, 50,00 paid and 150,00 open.
        addTestPayment(refs[1].path, 1, 5000, QStringLiteral("käsin"));
        {
            // The braces close this connection before the next files are written and before the
            // current period is opened exclusively.
            Connection status(Locking::Normal);
            status.open(refs[1].path);
            status.execute(QStringLiteral("UPDATE Lasku SET Status = 2 WHERE LaskuID = 1"));
        }
        // These references, 1009 and RF8920260024, are the ones the bank sample pays.
        writePeriodFile(refs[2].path, {{1, "2601", "1009", "56,25", "16.12.2026"},
                                       {2, "2602", "RF8920260024", "310,00", "17.12.2026"}});
        // Written without a status, as older programs did: open.
        executeOn(refs[2].path, "UPDATE Lasku SET Status = NULL WHERE LaskuID = 2");
        // Opened last, after every write to 2026.
        openDatabase(current, DatabaseKind::Period, refs[2].path);
    }
    // Hands over the held connection, so the code under test uses it for 2026 and opens the other
    // periods itself.
    CompanyPeriods periods() { return CompanyPeriods(refs, &current); }
};

} // namespace

// Each test builds its own Company, so no test sees files that another test has changed.
class TestReceivableData : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryPeriodWithoutWritingThem();
    void leavesOutAPeriodThatCantBeRead();
    void paymentEntry_data();
    void paymentEntry();
    void importsABankFile_data();
    void importsABankFile();
    void importBooksNothingForAFileItCantRead();
};

void TestReceivableData::listsEveryPeriodWithoutWritingThem()
{
    Company company;
    // ReceivableScope::All also keeps rows that are not open, such as the credited 2402.
    const ReceivableList list = listReceivables(company.periods(), today, ReceivableScope::All);
    QVERIFY2(list.problems.isEmpty(), qPrintable(list.problems.join(u'\n')));
    QCOMPARE(
        describe(list.rows),
        (QStringList{"2024/2401 10000 0 10000 avoin, erääntynyt 1051",
                     "2024/2402 5000 0 5000 hyvitetty 0",
                     "2025/2501 20000 5000 15000 osittain maksettu, erääntynyt 17",
                     "2025/2502 8000 0 8000 avoin 0", "2026/2601 5625 0 5625 avoin, erääntynyt 1",
                     "2026/2602 31000 0 31000 avoin 0"}));
    QVERIFY(!list.rows[1].isOpen()); // credited: nothing to follow
    // What is still to follow, as the list first shows it.
    QList<Receivable> stillOpen = list.rows;
    stillOpen.removeIf([](const Receivable &r) { return !r.isOpen(); });
    QCOMPARE(describe(listReceivables(company.periods(), today).rows), describe(stillOpen));
    // Only read: the old file keeps its schema and gets no payments table.
    QCOMPARE(schemaVersionOf(company.refs[0].path), 1);
    QVERIFY(!hasSuoritusTable(company.refs[0].path));
}

void TestReceivableData::leavesOutAPeriodThatCantBeRead()
{
    Company company;
    // No 2027.db is written, so this period's file is missing.
    company.refs.append({4, QStringLiteral("2027"), company.dir.filePath("2027.db")});
    // A file that exists but is not a database.
    writeFile(company.dir.filePath("2023.db"), "not a database, only text");
    company.refs.append({5, QStringLiteral("2023"), company.dir.filePath("2023.db")});
    const ReceivableList list = listReceivables(company.periods(), today);
    // The five open invoices of the readable periods are still listed. The two bad periods each
    // add a problem, in the order they were appended.
    QCOMPARE(list.rows.size(), 5);
    QCOMPARE(list.problems.size(), 2);
    QVERIFY2(list.problems[0].startsWith("Kautta 2027 ei voitu lukea: Tietokantatiedosto puuttuu"),
             qPrintable(list.problems[0]));
    QVERIFY2(list.problems[1].startsWith("Kautta 2023 ei voitu lukea:"),
             qPrintable(list.problems[1]));
    // Reading a missing period must not create its file.
    QVERIFY(!QFileInfo::exists(company.dir.filePath("2027.db")));
}

// Every row is checked against an open amount of 150,00 (15000 cents). A row is accepted when its
// refusal is empty.
void TestReceivableData::paymentEntry_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("cents"); // what is booked
    QTest::addColumn<QString>("refusal");
    const qint64 open = 15000;
    Q_UNUSED(open);
    QTest::newRow("all that is open") << "17.12.2026"
                                      << "150,00" << qint64(15000) << "";
    // The spaces are trimmed and a decimal point is accepted: 20.5 becomes 2050 cents.
    QTest::newRow("part, decimal point") << "1.12.2026"
                                         << " 20.5 " << qint64(2050) << "";
    QTest::newRow("not a number") << "17.12.2026"
                                  << "sata" << qint64(0)
                                  << "Summa \"sata\" ei ole rahamäärä (esimerkiksi 125,50).";
    QTest::newRow("thousands separated") << "17.12.2026"
                                         << "1 000,00" << qint64(0)
                                         << "Summa \"1 000,00\" ei ole rahamäärä (esimerkiksi "
                                            "125,50).";
    QTest::newRow("zero") << "17.12.2026"
                          << "0,00" << qint64(0) << "Summan pitää olla suurempi kuin 0,00 €.";
    QTest::newRow("negative") << "17.12.2026"
                              << "-5" << qint64(0) << "Summan pitää olla suurempi kuin 0,00 €.";
    QTest::newRow("over the open amount")
        << "17.12.2026"
        << "150,01" << qint64(0) << "Summa 150,01 € on suurempi kuin laskun avoin summa 150,00 €.";
    QTest::newRow("not a date") << "31.2.2026"
                                << "150,00" << qint64(0)
                                << "Maksupäivä \"31.2.2026\" ei ole päivämäärä (esimerkiksi "
                                   "17.12.2026).";
    // Both fields are bad, yet the refusal names the date, so the date is checked before the
    // amount.
    QTest::newRow("date first") << "eilen"
                                << "sata" << qint64(0)
                                << "Maksupäivä \"eilen\" ei ole päivämäärä (esimerkiksi "
                                   "17.12.2026).";
}

void TestReceivableData::paymentEntry()
{
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(qint64, cents);
    QFETCH(QString, refusal);
    // 15000 is the open amount that a payment may not exceed.
    const PaymentEntry entry = checkPaymentEntry(date, amount, 15000);
    QCOMPARE(entry.refusal, refusal);
    // Cents and date are compared only for accepted entries.
    if (entry.ok()) {
        QCOMPARE(entry.cents, cents);
        // The expected date comes from the same text, parsed with the system locale's short
        // format.
        QCOMPARE(entry.date, QLocale::system().toDate(date, QLocale::ShortFormat));
    }
}

void TestReceivableData::importsABankFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("booked");
    // "käsin-payment" marks the payment the Company already wrote to 2025. The test replaces it
    // with that row as read from the file.
    QTest::addColumn<QStringList>("payments2025"); // as booked, LaskuID:cents:archive id:date
    QTest::addColumn<QStringList>("payments2026");
    QTest::addColumn<QStringList>("summary"); // lines the summary must hold

    QFile sample(QStringLiteral(KVARTIX_BILLING_TEST_DATA "/camt054-v02-fi-handmade.xml"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // The sample pays 1009 (56,25 of 2026/2601) and RF89 2026 0024 (310,00 of 2026/2602); its
    // other references have no invoice here.
    QTest::newRow("Finnish sample")
        << sample.readAll() << 2 << QStringList{"käsin-payment"}
        << QStringList{"2:31000:20261216TEST000002:2026-12-16",
                       "1:5625:20261216TEST000003/2:2026-12-16"}
        << QStringList{"Kirjataan 2 suoritusta laskuille:",
                       "  310,00 €  16.12.2026  lasku 2602 (kausi 2026)",
                       "  56,25 €  16.12.2026  lasku 2601 (kausi 2026)",
                       "Viitteet, joille ei löydy avointa laskua (3):",
                       "  125,50 €  16.12.2026  viite 20260011",
                       "Suoritukset ilman viitettä (1):",
                       "  100,00 €  16.12.2026  Unohtaja Uolevi: \"Lasku 2026004 viite 20260045 "
                       "puuttui\"",
                       "Ohitetaan (veloitukset ja muut kuin hyvitykset) (1):",
                       "  40,00 €  16.12.2026  veloitus"};
    // A 100,00 credit on the 310,00 invoice, so 210,00 is left open.
    QTest::newRow("RF entry, partial, version 08")
        << camtFile("08", {{"100.00", "A1", "RF8920260024"}}) << 1 << QStringList{"käsin-payment"}
        << QStringList{"2:10000:A1:2026-12-16"}
        << QStringList{"  100,00 €  16.12.2026  lasku 2602 (kausi 2026) – osasuoritus, avoimeksi "
                       "jää 210,00 €"};
    // One entry split between the two 2025 invoices. 160,00 against 150,00 open is 10,00 over, and
    // 130,00 against 80,00 is 50,00 over. Both are booked in the 2025 file, after the earlier
    // payment, with archive ids B1/1 and B1/2.
    QTest::newRow("batch entry, both overpaid")
        << camtFile("02", {{"290.00", "B1", "", false, {{"160.00", "25016"}, {"130.00", "25029"}}}})
        << 2 << QStringList{"käsin-payment", "1:16000:B1/1:2026-12-16", "2:13000:B1/2:2026-12-16"}
        << QStringList{}
        << QStringList{"  160,00 €  16.12.2026  lasku 2501 (kausi 2025) – ylisuoritus 10,00 €",
                       "  130,00 €  16.12.2026  lasku 2502 (kausi 2025) – ylisuoritus 50,00 €"};
    // A debit is skipped even when its reference matches an open invoice, so nothing is booked.
    QTest::newRow("a debit with an invoice's reference")
        << camtFile("02", {{"56.25", "D1", "1009", true}}) << 0 << QStringList{"käsin-payment"}
        << QStringList{}
        << QStringList{"Tiliotteella ei ole kirjattavia suorituksia.",
                       "  56,25 €  16.12.2026  veloitus"};
    // 24027 belongs to the credited invoice, so it is reported only by its reference and is not
    // booked. 24014 pays the schema-1 invoice 2401; that payment is the one booked.
    QTest::newRow("credited and old invoices")
        << camtFile("02", {{"50.00", "C1", "24027"}, {"100.00", "C2", "24014"}}) << 1
        << QStringList{"käsin-payment"} << QStringList{}
        << QStringList{"  50,00 €  16.12.2026  viite 24027",
                       "  100,00 €  16.12.2026  lasku 2401 (kausi 2024)"};
}

void TestReceivableData::importsABankFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, booked);
    QFETCH(QStringList, payments2025);
    QFETCH(QStringList, payments2026);
    QFETCH(QStringList, summary);
    Company company;
    // The bank file is written into the company directory, and the import reads it from there.
    const QString path = writeFile(company.dir.filePath("tiliote.xml"), file);
    const QStringList before2025 = paymentsOf(company.refs[1].path);
    // Replaces the placeholder with the existing 2025 payment, so the comparison covers that row
    // as well.
    for (QString &line : payments2025)
        if (line == u"käsin-payment")
            line = before2025.first();

    // Planning comes first. The summary is built from the plan, and applyImport books what the
    // plan holds.
    const ImportPlan plan = planImport(company.periods(), path);
    QVERIFY2(plan.ok(), qPrintable(plan.refusal));
    const QStringList text = importSummary(plan).split(u'\n');
    // The summary only has to contain each expected line, so it may also hold lines the test does
    // not check.
    for (const QString &line : summary)
        QVERIFY2(text.contains(line), qPrintable(line + "\n---\n" + text.join(u'\n')));
    QCOMPARE(applyImport(company.periods(), plan), booked);
    QCOMPARE(paymentsOf(company.refs[1].path), payments2025);
    {
        // The current period is written through its own connection.
        const QueryResult rows = company.current.query(
            "SELECT LaskuID, Summa, Arkistointitunnus, PVM FROM Suoritus ORDER BY SuoritusID");
        QStringList lines;
        for (const QVariantList &row : rows.rows)
            lines << QStringLiteral("%1:%2:%3:%4")
                         .arg(row[0].toLongLong())
                         .arg(row[1].toLongLong())
                         .arg(row[2].toString(), row[3].toString());
        QCOMPARE(lines, payments2026);
    }

    // Read again, the file books nothing: every payment is recorded already.
    const ImportPlan again = planImport(company.periods(), path);
    QVERIFY(again.matches.matched.isEmpty());
    QCOMPARE(again.matches.alreadyRecorded.size(), booked);
    QCOMPARE(applyImport(company.periods(), again), 0);
    // Only this row touches 2024. Taking the payment migrates that file to the current schema, and
    // the second import books nothing more.
    if (QTest::currentDataTag() == QByteArray("credited and old invoices")) {
        // The old period was brought up to date to take the payment, once.
        QCOMPARE(schemaVersionOf(company.refs[0].path), currentSchemaVersion(DatabaseKind::Period));
        QCOMPARE(paymentsOf(company.refs[0].path), QStringList{"1:10000:C2:2026-12-16"});
        QCOMPARE(statusOf(company.refs[0].path, 1), qint64(LaskuStatus::Paid));
        // The credited invoice keeps its status even though its reference was in the file.
        QCOMPARE(statusOf(company.refs[0].path, 2), qint64(LaskuStatus::Credited));
    }
}

void TestReceivableData::importBooksNothingForAFileItCantRead()
{
    Company company;
    // Three files the import refuses: cut-off XML, bytes that are not XML, and a camt.053
    // statement. Only the statement's refusal text is checked exactly.
    const struct
    {
        QByteArray bytes;
        QString refusal;
    } files[] = {
        {"<Document><BkToCstmrDbtCdtNtfctn>", ""},
        {"%PDF-1.4 not xml at all", ""},
        {R"(<?xml version="1.0"?><Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">
<BkToCstmrStmt/></Document>)",
         "Tiedosto on ISO 20022 -sanoma camt.053.001.02 eikä camt.054-maksuaineisto."},
    };
    for (const auto &file : files) {
        // Each round overwrites the same huono.xml.
        const QString path = writeFile(company.dir.filePath("huono.xml"), file.bytes);
        const ImportPlan plan = planImport(company.periods(), path);
        QVERIFY2(!plan.ok(), file.bytes.constData());
        if (!file.refusal.isEmpty())
            QCOMPARE(plan.refusal, file.refusal);
        QVERIFY(plan.matches.matched.isEmpty());
    }
    // A refused file must not migrate the schema-1 period.
    QCOMPARE(schemaVersionOf(company.refs[0].path), 1);
}

// Runs without a GUI. The .moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TestReceivableData)
#include "test_receivabledata.moc"
