// Reading a period database of 10,000 invoices through the invoice data set, and telling it of
// one insert: read again whole, or updated in place as a save does.
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/schema.h"
#include "storage/transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kvartix;

namespace {

const QString insertInvoice = QStringLiteral(
    "insert into Lasku values (:LaskuID, 1, '1', 'Asiakas Oy', 'Osasto', 'Katu 1', '80100', "
    "'Joensuu', 'asiakas@example.fi', '1234567-8', '1.12.2026', :Laskunumero, '180014', 14, "
    "'15.12.2026', '', '', '', '', '1.12.2026', :Laskunumero, 'Asiakas Oy', '', 'Katu 1', "
    "'80100', 'Joensuu', '', 'Pankki', 'FI3512345678901234', '4,80', '20,00', '24,80', "
    "'435123456789012340000248000000000000000000180014261215', 0, :Data)");

const QString rows = QStringLiteral("1»K1»Tuote»2»kpl»10,00»24»4,80»20,00½");

struct PeriodFile
{
    QTemporaryDir dir;
    Connection connection{Locking::Exclusive};

    explicit PeriodFile(int invoices)
    {
        createKausiDatabase(connection, dir.filePath(QStringLiteral("2026.db")));
        Transaction transaction(connection);
        const QString data = rows.repeated(5);
        connection.executeEach(insertInvoice, invoices, [&](int run) {
            return Bindings{{QStringLiteral("LaskuID"), run + 1},
                            {QStringLiteral("Laskunumero"), 18001 + run},
                            {QStringLiteral("Data"), data}};
        });
        transaction.commit();
    }
};

void BM_ReadInvoiceDataSet(benchmark::State &state)
{
    PeriodFile file(int(state.range(0)));
    DataSet invoices(file.connection, QStringLiteral("SELECT * FROM Lasku"));
    for (auto _ : state) {
        invoices.open();
        for (int row = 1; row <= invoices.recordCount(); ++row)
            benchmark::DoNotOptimize(invoices.valueAt(row, QStringLiteral("Data")));
    }
}
BENCHMARK(BM_ReadInvoiceDataSet)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_InsertAndRefresh(benchmark::State &state)
{
    PeriodFile file(int(state.range(0)));
    DataSet invoices(file.connection, QStringLiteral("SELECT * FROM Lasku"));
    invoices.open();
    int next = int(state.range(0));
    for (auto _ : state) {
        ++next;
        file.connection.execute(insertInvoice, {{QStringLiteral("LaskuID"), next},
                                                {QStringLiteral("Laskunumero"), 18000 + next},
                                                {QStringLiteral("Data"), rows}});
        invoices.refresh();
        invoices.last();
        benchmark::DoNotOptimize(invoices.recNo());
    }
}
BENCHMARK(BM_InsertAndRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_InsertInPlace(benchmark::State &state)
{
    PeriodFile file(int(state.range(0)));
    DataSet invoices(file.connection, QStringLiteral("SELECT * FROM Lasku"));
    invoices.open();
    int next = int(state.range(0));
    for (auto _ : state) {
        ++next;
        file.connection.execute(insertInvoice, {{QStringLiteral("LaskuID"), next},
                                                {QStringLiteral("Laskunumero"), 18000 + next},
                                                {QStringLiteral("Data"), rows}});
        invoices.insertKey(next);
        invoices.last();
        benchmark::DoNotOptimize(invoices.value(QStringLiteral("LaskuID")));
    }
}
BENCHMARK(BM_InsertInPlace)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
