/*
 * Keeps the main window's placement as five integers in the WINDOW section of a settings file,
 * read and written through IniFile. Reading gives an invalid placement when any coordinate or size
 * is missing or out of range, so a caller restores nothing rather than damaged geometry. Saving
 * writes all five keys every time.
 */
#include "settings/windowplacement.h"

#include "settings/inifile.h"

namespace kvartix {

namespace {
const QString sectionWindow = QStringLiteral("WINDOW");
const QString keyLeft = QStringLiteral("LEFT");
const QString keyTop = QStringLiteral("TOP");
const QString keyWidth = QStringLiteral("WIDTH");
const QString keyHeight = QStringLiteral("HEIGHT");
const QString keyMaximized = QStringLiteral("MAXIMIZED");

// Far beyond any screen: a value outside is damage, not a place.
constexpr int coordinateLimit = 100000;
// One past the limit, so an absent LEFT or TOP fails the range check just as damage does; WIDTH
// and HEIGHT default to 0, below their lower bound of 1.
constexpr int missing = coordinateLimit + 1;
} // namespace

WindowPlacement readWindowPlacement(const QString &fileName)
{
    const IniFile file(fileName);
    const int left = file.ReadInteger(sectionWindow, keyLeft, missing);
    const int top = file.ReadInteger(sectionWindow, keyTop, missing);
    const int width = file.ReadInteger(sectionWindow, keyWidth, 0);
    const int height = file.ReadInteger(sectionWindow, keyHeight, 0);
    const auto inRange = [](int value, int low) {
        return value >= low && value <= coordinateLimit;
    };
    if (!inRange(left, -coordinateLimit) || !inRange(top, -coordinateLimit) || !inRange(width, 1) ||
        !inRange(height, 1))
        return {};
    // Only a stored 1 counts as maximized; a missing key or any other value means a normal window.
    return {QRect(left, top, width, height), file.ReadInteger(sectionWindow, keyMaximized, 0) == 1};
}

void saveWindowPlacement(const QString &fileName, const WindowPlacement &placement)
{
    IniFile file(fileName);
    file.WriteInteger(sectionWindow, keyLeft, placement.geometry.left());
    file.WriteInteger(sectionWindow, keyTop, placement.geometry.top());
    file.WriteInteger(sectionWindow, keyWidth, placement.geometry.width());
    file.WriteInteger(sectionWindow, keyHeight, placement.geometry.height());
    file.WriteInteger(sectionWindow, keyMaximized, placement.maximized ? 1 : 0);
}

} // namespace kvartix
