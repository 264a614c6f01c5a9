// Peak memory (VmHWM) of the program with a period of 100,000 invoices open, after 100 saves
// of a new invoice. Run alone: the peak is the process's own.
#include "benchoffice.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

void BM_PeakMemoryAfterSaves(benchmark::State &state)
{
    for (auto _ : state) {
        Office office(int(state.range(0)));
        std::unique_ptr<TformMain> window;
        if (const QByteArray failure = office.start(window); !failure.isEmpty()) {
            state.SkipWithError(failure.constData());
            return;
        }
        state.counters["open_MiB"] = peakMemoryMiB();
        test::ModalScript script;
        for (int save = 0; save < state.range(1); ++save) {
            writeNewInvoice(*window);
            window->invoicePage().buttonTalletaLasku->click();
        }
        if (!script.ok())
            state.SkipWithError(script.report().constData());
        state.counters["peak_MiB"] = peakMemoryMiB();
    }
}
BENCHMARK(BM_PeakMemoryAfterSaves)->Args({100000, 100})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
