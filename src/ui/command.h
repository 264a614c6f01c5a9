#pragma once

#include <functional>

namespace kvartix {

/**
 * Runs one command of the program. Database, conversion and report errors are exceptions;
 * this is the one place that catches them: it shows the error text in a plain message box
 * and abandons the command, and the program goes on.
 */
void runCommand(const std::function<void()> &command);

} // namespace kvartix
