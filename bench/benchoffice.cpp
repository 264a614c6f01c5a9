/*
 * Builds the fixture for the benchmarks that drive the whole program: an Office fills a test
 * desktop with one company whose period "2026" holds the given number of five-row invoices, and
 * hands out its period file, an exclusively opened copy of it, or a started main window. The free
 * helpers type a new invoice into a started window, read the peak resident memory, set the
 * headless platform and Finnish locale before the application object exists, and run the
 * benchmarks that the command line names.
 */
#include "benchoffice.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"

#include <QPushButton>
#include <QTableWidget>

#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace kvartix::bench {

QString fiveRows()
{
    QString rows;
    for (int row = 1; row <= 5; ++row)
        rows += QStringLiteral("%1»K1»Tuote»2»kpl»10,00»24»4,80»20,00½").arg(row);
    return rows + QStringLiteral("»»»»»»»»½");
}

Office::Office(int count) : invoices(count)
{
    company.periods = {QStringLiteral("2026")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    desktop.addInvoices(company, QStringLiteral("2026"), count, 5);
}

Office::~Office() = default;

QString Office::periodFile() const
{
    return desktop.companyFile(company.id, QStringLiteral("2026.db"));
}

std::unique_ptr<Connection> Office::openFloorCopy()
{
    const QString copy = desktop.path(QStringLiteral("floor.db"));
    // QFile::copy does not overwrite an existing file, so the earlier copy is removed first;
    // otherwise each call would reopen the copy left by the previous call.
    QFile::remove(copy);
    QFile::copy(periodFile(), copy);
    auto connection = std::make_unique<Connection>(Locking::Exclusive);
    connection->open(copy);
    return connection;
}

QByteArray Office::start(std::unique_ptr<TformMain> &window)
{
    window = std::make_unique<TformMain>(desktop.folders, QString());
    return test::startWindow(*window);
}

void writeNewInvoice(TformMain &window)
{
    InvoicePage &page = window.invoicePage();
    page.buttonUusiLasku->click();
    window.editor().setHeaderValue(0, 0, QStringLiteral("Asiakas Oy"));
    QTableWidget *rows = page.sgLasku;
    rows->item(0, 2)->setText(QStringLiteral("Tuote"));
    rows->item(0, 3)->setText(QStringLiteral("2"));
    rows->item(0, 5)->setText(QStringLiteral("10,00"));
    rows->item(0, 6)->setText(QStringLiteral("24"));
}

double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    // VmHWM is given in kB, so 51200 kB gives 50.0 MiB.
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

void useOffscreenPlatform()
{
    // The tests' desktop screen: on Qt's default 800-pixel screen the main window would be
    // narrowed below its design width, and measured smaller than a user sees it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KVARTIX_BENCH_SCREEN);
    qputenv("LANG", "fi_FI.UTF-8");
}

int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvartix::bench
