// The invoice page's arithmetic and barcode: every key typed in the rows grid recomputes all 25
// rows and the totals, and every save builds the barcode.
#include "billing/bankbarcode.h"
#include "billing/duedate.h"
#include "billing/referencenumber.h"
#include "billing/rowarithmetic.h"

#include <QDate>

#include <benchmark/benchmark.h>

using namespace kvartix;

namespace {

QList<RowInput> fullRows()
{
    QList<RowInput> rows;
    for (int r = 1; r <= 25; ++r)
        rows.append({QString::number(r), QStringLiteral("%1,95").arg(r * 3),
                     r % 2 ? QStringLiteral("24") : QStringLiteral("-14")});
    return rows;
}

void BM_RecalcLasku(benchmark::State &state)
{
    const QList<RowInput> rows = fullRows();
    for (auto _ : state) {
        InvoiceAmounts amounts = calculateAmounts(rows);
        benchmark::DoNotOptimize(amounts);
    }
}
BENCHMARK(BM_RecalcLasku)->Unit(benchmark::kMicrosecond);

void BM_MakeViivakoodi(benchmark::State &state)
{
    const QString account = QStringLiteral("FI35 1234 5678 9012 34");
    const QString sum = QStringLiteral("1234,50");
    const QString reference = calcViitenumero(QStringLiteral("18001")).reference;
    // Written in whatever locale runs the benchmark, so that it is always readable.
    const QString dueDate = formatShortDate(QDate(2024, 1, 31));
    for (auto _ : state) {
        BankBarcode barcode = makeViivakoodi(account, sum, reference, dueDate);
        benchmark::DoNotOptimize(barcode);
    }
    if (!makeViivakoodi(account, sum, reference, dueDate).ok())
        state.SkipWithError("the sample inputs were refused");
}
BENCHMARK(BM_MakeViivakoodi)->Unit(benchmark::kMicrosecond);

void BM_CalcViitenumero(benchmark::State &state)
{
    const QString base = QStringLiteral("18001");
    for (auto _ : state) {
        ReferenceNumber reference = calcViitenumero(base);
        benchmark::DoNotOptimize(reference);
    }
}
BENCHMARK(BM_CalcViitenumero)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
