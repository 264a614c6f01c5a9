#pragma once

#include <thread>

class QApplication;
class QStyle;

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

/**
 * The program's style: Fusion, whose menu bar overflow button and group box frames cost the start
 * no image plugins.
 */
QStyle *createProgramStyle();

/** The program's names, Qt's Finnish texts, its fonts and its style, set on the application. */
void prepareApplication(QApplication &app);

} // namespace kvartix
