// Browsing a period of 1,000 to 100,000 invoices: a step of the navigator to the next and the
// last invoice, the invoice pick list of "Etsi lasku" filled and cancelled, and the invoice
// list of "Poista lasku" shown on the current invoice and cancelled.
#include "benchoffice.h"

#include "app/tformmain.h"
#include "invoice/invoicepage.h"
#include "invoice/tformlaskulista.h"
#include "support/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QToolButton>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

enum class Browse { Navigator, FindList, DeleteList };

void runBrowse(benchmark::State &state, Browse kind)
{
    Office office(int(state.range(0)));
    std::unique_ptr<TformMain> window;
    if (const QByteArray failure = office.start(window); !failure.isEmpty()) {
        state.SkipWithError(failure.constData());
        return;
    }
    InvoicePage &page = window->invoicePage();
    QAction *find = window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Etsi lasku"));
    QAction *remove = window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Poista lasku"));
    for (auto _ : state) {
        test::ModalScript script;
        switch (kind) {
        case Browse::Navigator:
            page.navigatorFirst->click();
            page.navigatorNext->click();
            page.navigatorLast->click();
            break;
        case Browse::FindList:
            script.expect(QStringLiteral("pick list"), [](QDialog &) { return 0; });
            find->trigger();
            break;
        case Browse::DeleteList:
            script.expectPassword(QStringLiteral("salasana"));
            script.expect(QStringLiteral("invoice list"), [](QDialog &dialog) {
                auto *list = qobject_cast<TformLaskuLista *>(&dialog);
                // What the screen shows of it: the rows around the current one.
                const QModelIndex current = list->LaskuListaDBGrid->currentIndex();
                for (int row = current.row() - 15; row <= current.row(); ++row)
                    for (int column = 0; column < 35; ++column)
                        benchmark::DoNotOptimize(
                            list->LaskuListaDBGrid->model()->index(row, column).data());
                return 0;
            });
            remove->trigger();
            break;
        }
    }
}

void BM_BrowseNavigator(benchmark::State &state)
{
    runBrowse(state, Browse::Navigator);
}
BENCHMARK(BM_BrowseNavigator)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BrowseFindList(benchmark::State &state)
{
    runBrowse(state, Browse::FindList);
}
BENCHMARK(BM_BrowseFindList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BrowseDeleteList(benchmark::State &state)
{
    runBrowse(state, Browse::DeleteList);
}
BENCHMARK(BM_BrowseDeleteList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
