#pragma once

#include <QString>

#include <optional>

namespace kvartix {

/** True when standard input is a terminal (and not a pipe or a file). */
bool stdinIsTerminal();

/**
 * Reads one line from standard input, its line ending removed and every other character
 * kept. On a terminal the prompt goes to standard error and the typed characters are not
 * echoed; the echo is restored even when the program is interrupted. Nothing on end of input.
 */
std::optional<QString> readHiddenLine(const QString &prompt);

} // namespace kvartix
