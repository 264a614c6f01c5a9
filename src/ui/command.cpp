#include "ui/command.h"

#include "storage/error.h"
#include "ui/messages.h"

namespace kvartix {

void runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const Error &error) {
        showMessage(error.message());
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace kvartix
