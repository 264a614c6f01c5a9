// The invoice rows' stored form and printable text: every save encodes the rows, every load
// decodes them, and every print, preview, PDF and e-mail builds the rows text.
#include "billing/rowencoding.h"

#include <benchmark/benchmark.h>

using namespace kvartix;

namespace {

// A full invoice of 25 rows; every fifth name is long enough to wrap onto continuation lines.
GridRows fullRows()
{
    GridRows rows;
    for (int r = 1; r <= 25; ++r) {
        const QString name =
            r % 5 == 0
                ? QStringLiteral("Asennustyö %1: vanhan varaajan irrotus ja uuden asennus").arg(r)
                : QStringLiteral("Työkalu %1 äöå, 12 €").arg(r);
        rows.append({QString::number(r), QStringLiteral("P-%1").arg(100 + r), name,
                     QString::number(r), QStringLiteral("kpl"), QStringLiteral("%1,95").arg(r * 3),
                     QStringLiteral("24"), QStringLiteral("%1,00").arg(r * 7),
                     QStringLiteral("%1,00").arg(r * 30), QStringLiteral("%1,00").arg(r * 37)});
    }
    return rows;
}

void BM_EncodeRivit(benchmark::State &state)
{
    const GridRows rows = fullRows();
    for (auto _ : state) {
        QString data = encodeRivit(rows, 26);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_EncodeRivit)->Unit(benchmark::kMicrosecond);

void BM_DecodeRivit(benchmark::State &state)
{
    const QString data = encodeRivit(fullRows(), 26);
    for (auto _ : state) {
        DecodedRows decoded = decodeRivit(data);
        benchmark::DoNotOptimize(decoded);
    }
    // The 25 rows and the empty group that closes every stored form.
    if (decodeRivit(data).rows.size() != 26)
        state.SkipWithError("the rows did not come back");
}
BENCHMARK(BM_DecodeRivit)->Unit(benchmark::kMicrosecond);

void BM_SeparatorInRows(benchmark::State &state)
{
    const GridRows rows = fullRows();
    for (auto _ : state) {
        QString reason = separatorInRows(rows, 26);
        benchmark::DoNotOptimize(reason);
    }
}
BENCHMARK(BM_SeparatorInRows)->Unit(benchmark::kMicrosecond);

void BM_GetPrintData(benchmark::State &state)
{
    const GridRows rows = fullRows();
    for (auto _ : state) {
        QString text = getPrintData(rows, 26);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GetPrintData)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
