#pragma once

// A desktop of one company whose period holds a given number of invoices, for the benchmarks
// that drive the whole program: saving, starting, and the memory the period takes.

#include "app/fixture.h"
#include "invoicerow.h"
#include "storage/connection.h"

#include <QString>

#include <chrono>
#include <memory>

namespace kvartix {
class TformMain;
}

namespace kvartix::bench {

/** Alku Oy with one customer, one product and period "2026" of `invoices` invoices. */
struct Office
{
    explicit Office(int invoices);
    ~Office();

    test::Desktop desktop;
    test::Desktop::Company company;
    int invoices = 0;

    /** The period's database file. */
    QString periodFile() const;
    /** A copy of the period's database, opened as the program opens one: the floor's table. */
    std::unique_ptr<Connection> openFloorCopy();
    /** The main window, started; empty text when the start showed nothing. */
    QByteArray start(std::unique_ptr<TformMain> &window);
};

/** F2, then a customer's name and one product row typed in: ready for F3. */
void writeNewInvoice(TformMain &window);

/** The rows of an invoice with five filled rows, in their stored form. */
QString fiveRows();

/** Seconds that `f` takes. */
template <typename F> double seconds(F &&f)
{
    const auto begin = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

/** The process's peak resident memory (VmHWM) in MiB; 0 when it can't be read. */
double peakMemoryMiB();

/** Headless Qt, the Finnish locale of the tests: set before the application object exists. */
void useOffscreenPlatform();

/** Runs the benchmarks that the command line names (all by default); main()'s return value. */
int runBenchmarks(int argc, char **argv);

} // namespace kvartix::bench
