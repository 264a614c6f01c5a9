/*
 * Parses the crash request once into a step name and a count, then counts each matching call and
 * ends the process at the wanted one.
 */
#include "storage/crashpoint.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace kvartix {

namespace {

struct WantedCrash
{
    QByteArray step;
    int count = 1;
};

WantedCrash wantedCrash()
{
    WantedCrash wanted;
    const QByteArray value = qgetenv("KVARTIX_CRASH_AT");
    const qsizetype hash = value.indexOf('#');
    wanted.step = hash < 0 ? value : value.first(hash);
    if (hash >= 0)
        wanted.count = value.mid(hash + 1).toInt();
    return wanted;
}

} // namespace

void crashPoint(const char *step)
{
    static const WantedCrash wanted = wantedCrash();
    if (wanted.step.isEmpty() || wanted.step != step)
        return;
    static std::atomic<int> reached = 0;
    if (++reached != wanted.count)
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace kvartix
