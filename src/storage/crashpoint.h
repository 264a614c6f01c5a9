#pragma once

namespace kvartix {

/**
 * A step between two writes where the crash tests end the program as a power cut or a killed
 * process would. When the environment variable KVARTIX_CRASH_AT names `step` (or "step#N",
 * the N-th time the step is reached), the process is killed at once, with no clean-up at all.
 * Otherwise it costs one comparison; the variable is read once.
 */
void crashPoint(const char *step);

} // namespace kvartix
