// Browsing a period of 1,000 to 100,000 invoices: a step of the navigator to the next and the
// last invoice, the invoice pick list of "Etsi lasku" filled (and sorted by name) and
// cancelled, and the invoice list of "Poista lasku" shown on the current invoice and cancelled.
// "Poista lasku" asks for the access password first; checking it is slow on purpose (a key
// derivation of 100,000 rounds, about 0.2 s), the same at every size, and most of that figure.
#include "benchoffice.h"
#include "floorratio.h"

#include "app/tformmain.h"
#include "invoice/invoicepage.h"
#include "invoice/tformlaskulista.h"
#include "storage/dataset.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QToolButton>

#include <benchmark/benchmark.h>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

enum class Browse { Navigator, FindList, FindListSorted, DeleteList };

/** Reads what the screen shows of a list: its top rows. */
void readTopRows(const QAbstractItemModel &model, int columns)
{
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(model.index(row, column).data());
}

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
        case Browse::FindListSorted:
            script.expect(QStringLiteral("pick list"), [kind](QDialog &dialog) {
                auto *pick = qobject_cast<TformSelect *>(&dialog);
                if (kind == Browse::FindListSorted)
                    pick->cbSortSelect(2); // "Nimi (A..Ö)"
                readTopRows(*pick->sgSelect->model(), 3);
                return 0;
            });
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

void BM_BrowseFindListSorted(benchmark::State &state)
{
    // Sorted again and again with the table unchanged: the data set's kept order, as when the
    // user opens the sorted list once more.
    runBrowse(state, Browse::FindListSorted);
    // The first sort after the table is read again (fresh_sort_ms), against the same read with
    // the keys taken in row order (floor_ms). A floor for any order the database sorts, measured
    // once by hand: the same lines sorted by their bytes instead of the locale's collation took
    // 64 ms of the sort's 89 at 100,000 invoices.
    Office office(int(state.range(0)));
    std::unique_ptr<Connection> connection = office.openFloorCopy();
    DataSet invoices(*connection, QStringLiteral("SELECT * FROM Lasku"));
    invoices.open();
    const QStringList fields{QStringLiteral("Laskunumero"), QStringLiteral("LaskuPVM"),
                             QStringLiteral("LaskuNimiA")};
    const FloorRatio times = measureAgainstFloor(
        [&] {
            invoices.refresh();
            benchmark::DoNotOptimize(invoices.keysInTextOrder(fields, 2));
        },
        [&] {
            invoices.refresh();
            benchmark::DoNotOptimize(invoices.keyList());
        },
        5, 0.05);
    state.counters["fresh_sort_ms"] = times.subject * 1e3;
    state.counters["floor_ms"] = times.floor * 1e3;
}
BENCHMARK(BM_BrowseFindListSorted)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
    return runBenchmarks(argc, argv);
}
