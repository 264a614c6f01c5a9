// Saving an invoice through the program (F3 on the invoice page), new and edited, beside its
// floor: one raw insert or update of a row of the same table, with the same pragmas, in a copy
// of the same period. The two are timed in turn in every iteration; the ratio is printed.
#include "benchoffice.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "storage/workspace.h"
#include "support/modalscript.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

enum class Save { New, Edited };

// Turns the summed seconds into milliseconds per iteration; the ratio of the totals equals that of
// the means, e.g. 0.2 s of floor and 1.0 s of saves over 100 iterations give 2 ms, 10 ms and 5.
void report(benchmark::State &state, double floor, double save)
{
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["save_ms"] = save / n * 1e3;
    state.counters["ratio"] = save / floor;
}

void runSaves(benchmark::State &state, Save kind)
{
    Office office(int(state.range(0)));
    std::unique_ptr<TformMain> window;
    if (const QByteArray failure = office.start(window); !failure.isEmpty()) {
        state.SkipWithError(failure.constData());
        return;
    }
    // The floor runs on its own connection from openFloorCopy(), apart from the one the window
    // saves through.
    std::unique_ptr<Connection> floor = office.openFloorCopy();
    InvoicePage &page = window->invoicePage();
    InvoiceEditor &editor = window->editor();
    test::ModalScript script; // a save that shows any window is a failure
    const QString rows = fiveRows();
    // Keys for the floor's inserts start past the prebuilt invoices, one new key per iteration.
    qint64 nextKey = office.invoices + 1;
    double floorTotal = 0;
    double saveTotal = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (kind == Save::New) {
            floorTotal += seconds([&] {
                floor->execute(insertInvoice, {{QStringLiteral("LaskuID"), nextKey},
                                               {QStringLiteral("Laskunumero"), 18000 + nextKey},
                                               {QStringLiteral("Data"), rows}});
            });
            ++nextKey;
            // Fills the page with a new invoice outside any timed span; only the click on save
            // below is timed.
            writeNewInvoice(*window);
        } else {
            floorTotal += seconds([&] {
                floor->execute(
                    QStringLiteral(
                        "UPDATE Lasku SET LaskuOsoite = :Osoite WHERE LaskuID = :LaskuID"),
                    {{QStringLiteral("Osoite"), QStringLiteral("Katu %1").arg(round)},
                     {QStringLiteral("LaskuID"), office.invoices}});
            });
            // Puts the page into editing and sets the header cell (0, 2) to that address; neither
            // step is timed.
            page.buttonMuokkaaLaskua->click();
            editor.setHeaderValue(0, 2, QStringLiteral("Katu %1").arg(round));
        }
        const double save = seconds([&] { page.buttonTalletaLasku->click(); });
        saveTotal += save;
        // With UseManualTime the reported time is the save alone, not the floor or the setup
        // around it.
        state.SetIterationTime(save);
    }
    // A new save adds one invoice per iteration, so with 1,000 prebuilt and 100 iterations the
    // window must show 1,100; an edit leaves the shown key at office.invoices.
    const qint64 expected =
        kind == Save::New ? office.invoices + state.iterations() : office.invoices;
    if (!script.ok())
        state.SkipWithError(script.report().constData());
    else if (window->workspace().loadedLaskuID != expected || !editor.bLocked)
        state.SkipWithError("the saved invoice is not the one shown");
    // The counters are set even when the run was marked as skipped above.
    report(state, floorTotal, saveTotal);
}

void BM_SaveNewInvoice(benchmark::State &state)
{
    runSaves(state, Save::New);
}
BENCHMARK(BM_SaveNewInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SaveEditedInvoice(benchmark::State &state)
{
    runSaves(state, Save::Edited);
}
BENCHMARK(BM_SaveEditedInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
