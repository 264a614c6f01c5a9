// The start until the invoice page shows the last invoice, beside its floor: a bare Qt main
// window shown. Both are made, shown and waited for in turn in every iteration, as the
// program itself starts (the start-up scheduled from the event loop).
#include "benchoffice.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"

#include <QApplication>
#include <QMainWindow>
#include <QtTest>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

template <typename Predicate>
void waitUntil(Predicate &&done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_StartToLastInvoice(benchmark::State &state)
{
    Office office(int(state.range(0)));
    const QString lastNumber = QString::number(18000 + office.invoices);
    double floorTotal = 0;
    double startTotal = 0;
    bool shown = true;
    for (auto _ : state) {
        {
            QMainWindow bare;
            floorTotal += seconds([&] {
                bare.resize(1171, 750);
                bare.show();
                if (!QTest::qWaitForWindowExposed(&bare))
                    state.SkipWithError("the bare window was never shown");
                QCoreApplication::processEvents();
            });
        }
        std::unique_ptr<TformMain> window;
        const double start = seconds([&] {
            window = std::make_unique<TformMain>(office.desktop.folders, QString());
            window->show();
            window->scheduleStart();
            if (!QTest::qWaitForWindowExposed(window.get()))
                state.SkipWithError("the main window was never shown");
            waitUntil([&] { return window->isInvoicePageShown(); });
            QCoreApplication::processEvents();
        });
        shown = shown && window->editor().headerValue(1, 1) == lastNumber;
        startTotal += start;
        state.SetIterationTime(start);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!shown)
        state.SkipWithError("the invoice page does not show the last invoice");
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTotal / n * 1e3;
    state.counters["start_ms"] = startTotal / n * 1e3;
    state.counters["ratio"] = startTotal / floorTotal;
}
BENCHMARK(BM_StartToLastInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
