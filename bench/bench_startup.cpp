// The start until the invoice page shows the last invoice, beside its floor: a bare Qt main
// window shown. Each is a process of its own, started and waited for in turn in every
// iteration, so that both pay the same start of Qt; the program's start is scheduled from the
// event loop as main() schedules it. A second floor is the same window showing one line of
// text: the least that any start showing text pays, for the system's font configuration is
// read before the first text is drawn (ratio_text).
#include "benchoffice.h"

#include "app/application.h"
#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QtTest>

#include <benchmark/benchmark.h>

#ifdef Q_OS_LINUX
#include <link.h>
#endif

#include <cstdlib>
#include <cstring>
#include <optional>

using namespace kvartix;
using namespace kvartix::bench;

namespace {

const char *const bareChild = "--bare-window";
const char *const textChild = "--text-window";
const char *const programChild = "--program"; // followed by the desktop's folder and a number

template <typename Predicate> void waitUntil(Predicate &&done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/** A floor's process: a bare main window, shown, with one line of text when `text` is set. */
int runBareWindow(bool text)
{
    auto *bare = new QMainWindow;
    if (text)
        bare->setCentralWidget(new QLabel(QStringLiteral("Lasku 19000")));
    bare->resize(1171, 750);
    bare->show();
    const bool exposed = QTest::qWaitForWindowExposed(bare);
    QCoreApplication::processEvents();
    return exposed ? 0 : 2;
}

/**
 * Whether an image format plugin has been loaded. The start shows no picture that needs one, and
 * loading them (with their libraries) cost it milliseconds. Known on Linux only. The loaded
 * objects are asked of the dynamic loader: reading /proc/self/maps took the program's process a
 * millisecond that the floors do not pay.
 */
bool imagePluginLoaded()
{
#ifdef Q_OS_LINUX
    const auto isImagePlugin = [](dl_phdr_info *info, size_t, void *) {
        return info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/") ? 1 : 0;
    };
    return dl_iterate_phdr(isImagePlugin, nullptr) != 0;
#else
    return false;
#endif
}

/**
 * The program's process: its main window started until the page shows `lastNumber`. The window
 * is left to the process's end, as the bare one is: tearing it down is not part of the start.
 */
int runProgram(const QString &desktopFolder, const QString &lastNumber)
{
    auto *window = new TformMain(test::Desktop::foldersIn(desktopFolder), QString());
    window->show();
    window->scheduleStart();
    const bool exposed = QTest::qWaitForWindowExposed(window);
    waitUntil([&] { return window->isInvoicePageShown(); });
    QCoreApplication::processEvents();
    if (imagePluginLoaded())
        return 4;
    return exposed && window->editor().headerValue(1, 1) == lastNumber ? 0 : 3;
}

/** Seconds until the child process of these arguments has ended; negative when it failed. */
double runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double took = seconds([&] {
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(120000);
    });
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return ok ? took : -1;
}

void BM_StartToLastInvoice(benchmark::State &state)
{
    Office office(int(state.range(0)));
    const QStringList program{QString::fromLatin1(programChild), office.desktop.path({}),
                              QString::number(18000 + office.invoices)};
    double floorTotal = 0;
    double textTotal = 0;
    double startTotal = 0;
    for (auto _ : state) {
        const double floor = runChild({QString::fromLatin1(bareChild)});
        const double text = runChild({QString::fromLatin1(textChild)});
        const double start = runChild(program);
        if (floor < 0 || text < 0 || start < 0) {
            state.SkipWithError(
                "a start failed, did not show the last invoice, or loaded an image plugin");
            return;
        }
        floorTotal += floor;
        textTotal += text;
        startTotal += start;
        state.SetIterationTime(start);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTotal / n * 1e3;
    state.counters["floor_text_ms"] = textTotal / n * 1e3;
    state.counters["start_ms"] = startTotal / n * 1e3;
    state.counters["ratio"] = startTotal / floorTotal;
    state.counters["ratio_text"] = startTotal / textTotal;
}
// Twenty of each process: a bare window's start alone varies by several milliseconds from one
// process to the next, and with ten the ratio of one run varied by a twentieth.
BENCHMARK(BM_StartToLastInvoice)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    // The program's process starts as main() starts the program; the bare one as Qt starts.
    const bool program = argc > 1 && qstrcmp(argv[1], programChild) == 0;
    std::optional<FontConfigurationReader> fonts;
    if (program)
        fonts.emplace();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The children end at once: how long a process takes to tear down is not its start.
    if (arguments.value(1) == QLatin1String(bareChild))
        std::_Exit(runBareWindow(false));
    if (arguments.value(1) == QLatin1String(textChild))
        std::_Exit(runBareWindow(true));
    if (program) {
        prepareApplication(app);
        fonts->wait();
        std::_Exit(runProgram(arguments.value(2), arguments.value(3)));
    }
    return runBenchmarks(argc, argv);
}
