#pragma once

#include <thread>

class QApplication;

namespace kvartix {

/**
 * Reads the system's font configuration on a thread of its own while Qt starts: on Linux the
 * first text drawn otherwise waits for it. Wait for it before the first widget is made, so that
 * Qt finds the configuration read instead of reading it a second time.
 */
class FontConfigurationReader
{
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;

    void wait();

private:
    std::thread m_thread;
};

/** The program's names, Qt's Finnish texts, its fonts and its style, set on the application. */
void prepareApplication(QApplication &app);

} // namespace kvartix
