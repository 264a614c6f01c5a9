// The open invoices list of a company with ten periods of 10,000 invoices each: in every
// period a tenth open, a tenth partly paid and the rest paid (a pessimistic company: most
// have far fewer open). The list as the dialog first gets it, the list of every invoice that
// "Näytä myös maksetut ja hyvitetyt" reads, their parts, and a floor to compare with: the same
// columns and rows stepped through by SQLite alone, nothing converted.
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "receivables/companyperiods.h"
#include "receivables/receivablelist.h"
#include "storage/connection.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"
#include "storage/transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

using namespace kvartix;

namespace {

constexpr int periodCount = 10;
constexpr int invoicesPerPeriod = 10000;

const QString insertInvoice = QStringLiteral(
    "insert into Lasku values (:LaskuID, 1, '1', :Nimi, 'Osasto', 'Katu 1', '80100', "
    "'Joensuu', 'asiakas@example.fi', '1234567-8', :PVM, :Laskunumero, '180014', 14, "
    ":Erapaiva, '', '', '', '', '1.12.2026', :Laskunumero, 'Asiakas Oy', '', 'Katu 1', "
    "'80100', 'Joensuu', '', 'Pankki', 'FI3512345678901234', '4,80', '20,00', '24,80', "
    "'435123456789012340000248000000000000000000180014261215', :Status, :Data)");

const QString rows = QStringLiteral("1»K1»Tuote»2»kpl»10,00»24»4,80»20,00½").repeated(5);

/** The company's ten period files; the last is current, held open as the program holds it. */
struct Company
{
    QTemporaryDir dir;
    QList<PeriodRef> refs;
    Connection current{Locking::Exclusive};

    Company()
    {
        for (int p = 0; p < periodCount; ++p) {
            const QString name = QString::number(2017 + p);
            refs.append({p + 1, name, dir.filePath(name + QStringLiteral(".db"))});
            Connection period(Locking::Normal);
            createKausiDatabase(period, refs.last().path);
            Transaction transaction(period);
            for (int id = 1; id <= invoicesPerPeriod; ++id) {
                // Dates over the year, as a real period has them.
                const QDate date = QDate(2017 + p, 1, 1).addDays(id % 365);
                const int status = id % 10 == 0 ? 0 : id % 10 == 5 ? 2 : 1;
                period.execute(
                    insertInvoice,
                    {{QStringLiteral("LaskuID"), id},
                     {QStringLiteral("Nimi"), QStringLiteral("Asiakas %1").arg(id % 500)},
                     {QStringLiteral("PVM"), date.toString(QStringLiteral("d.M.yyyy"))},
                     {QStringLiteral("Laskunumero"), (2017 + p) * 100000 + id},
                     {QStringLiteral("Erapaiva"),
                      date.addDays(14).toString(QStringLiteral("d.M.yyyy"))},
                     {QStringLiteral("Status"), status},
                     {QStringLiteral("Data"), rows}});
                if (status != 0)
                    period.execute(QStringLiteral("insert into Suoritus (LaskuID, PVM, Summa, "
                                                  "Arkistointitunnus) values (:l, '2026-12-01', "
                                                  ":s, 'käsin')"),
                                   {{QStringLiteral("l"), id},
                                    {QStringLiteral("s"), status == 2 ? 1000 : 2480}});
            }
            transaction.commit();
        }
        openDatabase(current, DatabaseKind::Period, refs.last().path);
    }

    CompanyPeriods periods() { return CompanyPeriods(refs, &current); }
};

Company &company()
{
    static Company c;
    return c;
}

/** The floor: each file opened read-only and the list's columns and rows stepped through. */
qint64 bareSelect(Company &c, ReceivableScope scope)
{
    const QByteArray sql =
        "SELECT l.LaskuID, l.Laskunumero, l.LaskuPVM, l.LaskuNimiA, l.Eräpäivä, l.Viitenumero, "
        "l.Verollinen, l.Status, (SELECT sum(Summa) FROM Suoritus s WHERE s.LaskuID = "
        "l.LaskuID) FROM Lasku l" +
        QByteArray(scope == ReceivableScope::All ? "" : " WHERE l.Status IN (0, 2)");
    qint64 checksum = 0;
    for (const PeriodRef &period : c.refs) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(period.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            checksum += sqlite3_column_int64(statement, 0) + sqlite3_column_int64(statement, 8);
            for (int column = 1; column <= 6; ++column)
                checksum += sqlite3_column_bytes(statement, column);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    return checksum;
}

template <typename F> double millisecondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

/** The list in `scope` (the benchmark's argument), with its floor measured in the same run. */
void BM_List(benchmark::State &state)
{
    const auto scope = ReceivableScope(state.range(0));
    Company &c = company();
    const CompanyPeriods periods = c.periods();
    double floor = 1e9; // the best of five
    for (int i = 0; i < 5; ++i)
        floor = std::min(floor,
                         millisecondsOf([&] { benchmark::DoNotOptimize(bareSelect(c, scope)); }));
    double total = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        total += millisecondsOf([&] {
            const ReceivableList list = listReceivables(periods, QDate(2026, 12, 17), scope);
            rows = list.rows.size();
        });
    }
    const double each = total / double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["floor_ms"] = floor;
    state.counters["ratio_to_floor"] = each / floor;
}
BENCHMARK(BM_List)
    ->ArgName("all")
    ->Arg(int(ReceivableScope::Unsettled))
    ->Arg(int(ReceivableScope::All))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The parts, to see where the time goes.

void BM_BareSelectOfEveryInvoice(benchmark::State &state)
{
    Company &c = company();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareSelect(c, ReceivableScope::All));
}
BENCHMARK(BM_BareSelectOfEveryInvoice)->Unit(benchmark::kMillisecond);

void BM_LoadListHeaders(benchmark::State &state)
{
    const CompanyPeriods periods = company().periods();
    for (auto _ : state)
        for (const PeriodRef &period : periods.periods())
            periods.read(period, [](Connection &connection) {
                benchmark::DoNotOptimize(LaskuStore(connection).loadListHeaders());
            });
}
BENCHMARK(BM_LoadListHeaders)->Unit(benchmark::kMillisecond);

void BM_PaidByInvoice(benchmark::State &state)
{
    const CompanyPeriods periods = company().periods();
    for (auto _ : state)
        for (const PeriodRef &period : periods.periods())
            periods.read(period, [](Connection &connection) {
                benchmark::DoNotOptimize(PaymentStore(connection).paidByInvoice());
            });
}
BENCHMARK(BM_PaidByInvoice)->Unit(benchmark::kMillisecond);

void BM_Balances(benchmark::State &state)
{
    const CompanyPeriods periods = company().periods();
    for (auto _ : state)
        for (const PeriodRef &period : periods.periods())
            periods.read(period, [](Connection &connection) {
                benchmark::DoNotOptimize(PaymentStore(connection).balances());
            });
}
BENCHMARK(BM_Balances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
