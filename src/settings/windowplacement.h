#pragma once

#include <QRect>
#include <QString>

namespace kvartix {

/** Where the main window was: its normal (not maximised) geometry and whether it was maximised. */
struct WindowPlacement
{
    QRect geometry; ///< the window's inside, without its frame; empty when none was saved
    bool maximized = false;

    bool isValid() const { return geometry.isValid(); }
    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

/**
 * The placement kept in the [WINDOW] section of the settings file `fileName`; an invalid one
 * when the file, the section or a key is missing or holds something that isn't a size.
 */
WindowPlacement readWindowPlacement(const QString &fileName);

/** Writes the placement into the [WINDOW] section, the rest of the file kept as it is. */
void saveWindowPlacement(const QString &fileName, const WindowPlacement &placement);

} // namespace kvartix
