// Reading a period database of 10,000 invoices through the invoice data set, and telling it of
// one insert: read again whole, or updated in place as a save does.
#include "invoicerow.h"

#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/schema.h"
#include "storage/transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kvartix;
using kvartix::bench::insertInvoice;

namespace {

// One row in the stored rows text; PeriodFile gives each prebuilt invoice five copies of it, while
// insertOne writes a single copy.
const QString rows = QStringLiteral("1»K1»Tuote»2»kpl»10,00»24»4,80»20,00½");

struct PeriodFile
{
    // Declared before connection, so the connection is destroyed before the temporary folder
    // holding its file is removed.
    QTemporaryDir dir;
    Connection connection{Locking::Exclusive};

    explicit PeriodFile(int invoices)
    {
        createKausiDatabase(connection, dir.filePath(QStringLiteral("2026.db")));
        Transaction transaction(connection);
        const QString data = rows.repeated(5);
        // Runs insertInvoice once per invoice with bindings built from the run index: for 10,000
        // invoices, keys 1 to 10,000 and invoice numbers 18001 to 28000, all inside the one
        // transaction committed below.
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
        // Opened again in every iteration, so each iteration times a full read; rows are numbered
        // from 1 to recordCount().
        invoices.open();
        for (int row = 1; row <= invoices.recordCount(); ++row)
            benchmark::DoNotOptimize(invoices.valueAt(row, QStringLiteral("Data")));
    }
}
BENCHMARK(BM_ReadInvoiceDataSet)->Arg(10000)->Unit(benchmark::kMillisecond);

/** The invoice `key` as a save writes it. */
void insertOne(Connection &connection, int key)
{
    // Invoice numbers continue the prebuilt ones: key 10,001 gets 28001, right after PeriodFile's
    // last number, 28000.
    connection.execute(insertInvoice, {{QStringLiteral("LaskuID"), key},
                                       {QStringLiteral("Laskunumero"), 18000 + key},
                                       {QStringLiteral("Data"), rows}});
}

void BM_InsertAndRefresh(benchmark::State &state)
{
    PeriodFile file(int(state.range(0)));
    DataSet invoices(file.connection, QStringLiteral("SELECT * FROM Lasku"));
    invoices.open();
    // Starts at the prebuilt count, so the first insert uses the next free key: 10,001 for the
    // argument 10,000.
    int next = int(state.range(0));
    for (auto _ : state) {
        ++next;
        insertOne(file.connection, next);
        // Rereads the whole table to pick up the one new row, where BM_InsertInPlace hands the
        // data set only the new key.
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
        insertOne(file.connection, next);
        // Only the new key is given to the data set instead of a refresh; last() then moves to it
        // and value() reads its LaskuID.
        invoices.insertKey(next);
        invoices.last();
        benchmark::DoNotOptimize(invoices.value(QStringLiteral("LaskuID")));
    }
}
BENCHMARK(BM_InsertInPlace)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
