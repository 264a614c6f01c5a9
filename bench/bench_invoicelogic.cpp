// The invoice page's arithmetic and barcode: every key typed in the rows grid recomputes all 25
// rows and the totals, and every save builds the barcode.
#include "billing/bankbarcode.h"
#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/referencenumber.h"
#include "billing/rowarithmetic.h"
#include "floorratio.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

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

/** fullRows() read already: the quantity, the price in cents and the VAT%. */
struct ParsedRow
{
    qint64 quantity;
    qint64 priceCents;
    qint64 vatPercent;
};

std::vector<ParsedRow> parsedRows()
{
    std::vector<ParsedRow> rows;
    for (int r = 1; r <= 25; ++r)
        rows.push_back({r, r * 300 + 95, r % 2 ? 24 : -14});
    return rows;
}

struct Sums
{
    qint64 vat = 0;
    qint64 net = 0;
    qint64 gross = 0;
};

/** The floor: the same sums, the totals and one per rate, from integers and without texts. */
std::array<Sums, 3> sumsOf(const std::vector<ParsedRow> &rows)
{
    std::array<Sums, 3> sums; // the totals, VAT added, VAT included
    for (const ParsedRow &row : rows) {
        const qint64 base = row.quantity * row.priceCents;
        Sums amounts;
        if (row.vatPercent > 0) {
            amounts.vat = (base * row.vatPercent + 50) / 100;
            amounts.net = base;
            amounts.gross = base + amounts.vat;
        } else {
            const qint64 divisor = 100 - row.vatPercent;
            amounts.gross = base;
            amounts.net = (base * 200 + divisor) / (2 * divisor);
            amounts.vat = base - amounts.net;
        }
        for (Sums *sum : {&sums[0], &sums[row.vatPercent > 0 ? 1 : 2]}) {
            sum->vat += amounts.vat;
            sum->net += amounts.net;
            sum->gross += amounts.gross;
        }
    }
    return sums;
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

void BM_RecalcLaskuFloor(benchmark::State &state)
{
    const std::vector<ParsedRow> rows = parsedRows();
    for (auto _ : state) {
        std::array<Sums, 3> sums = sumsOf(rows);
        benchmark::DoNotOptimize(sums);
    }
    if (formatCents(sumsOf(rows)[0].gross) != calculateAmounts(fullRows()).totals.gross)
        state.SkipWithError("the floor's sums differ from the invoice's");
}
BENCHMARK(BM_RecalcLaskuFloor)->Unit(benchmark::kMicrosecond);

void BM_MakeViivakoodi(benchmark::State &state)
{
    const QString account = QStringLiteral("FI35 1234 5678 9012 34");
    const QString sum = QStringLiteral("1234,50");
    const QString reference = calcViitenumero(QStringLiteral("18001")).reference;
    // Written in the locale that main() sets, which reads it back.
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

int main(int argc, char **argv)
{
    // Dates are read in the user's locale, as in the program: a Finnish one. In the C locale a
    // short date has a two-digit year, read as 19xx, and the barcode refuses it.
    qputenv("LANG", "fi_FI.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QList<RowInput> rows = fullRows();
    const std::vector<ParsedRow> parsed = parsedRows();
    const bench::FloorRatio times =
        bench::measureAgainstFloor([&] { benchmark::DoNotOptimize(calculateAmounts(rows)); },
                                   [&] { benchmark::DoNotOptimize(sumsOf(parsed)); });
    bench::printFloorRatio("Row arithmetic, 25 full rows",
                           "the same sums from integers read already", times);
    return 0;
}
