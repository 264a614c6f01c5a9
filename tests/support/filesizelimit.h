#pragma once

#include "storage/atomicfile.h"

#include <QString>

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A full disk for tests that may not mount one: a child process whose files may not grow past
// a few bytes, so that a write past the limit fails as a write to a full disk fails.

namespace kvartix::test {

/** How the child ended, and the text its work gave back. */
struct ChildOutcome
{
    bool exited = false; ///< false: ended by a signal (SIGXFSZ, or a crash)
    int exitCode = -1;
    QString text;
};

/**
 * Runs `work` in a child process under RLIMIT_FSIZE `limit` bytes, with SIGXFSZ handled as
 * the program's main() handles it. `work` returns a text (an error message, say), which
 * comes back in the outcome.
 */
inline ChildOutcome runWithFileSizeLimit(rlim_t limit, const std::function<QString()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        reportFileSizeLimitAsError();
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const QByteArray text = work().toUtf8();
        const ssize_t written = ::write(channel[1], text.constData(), size_t(text.size()));
        ::_exit(written == text.size() ? 0 : 3);
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.text = QString::fromUtf8(text);
    return outcome;
}

} // namespace kvartix::test
