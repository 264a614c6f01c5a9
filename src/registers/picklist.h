#pragma once

#include <QString>

namespace kvartix {

class TformSelect;
class Workspace;

/** A register's pick-list caption: the active company's name followed by `suffix`. */
QString pickListCaption(const Workspace &workspace, const QString &suffix);

/** The point size of the pick list's grid, from which the registers size its columns. */
int pickListFontSize(const TformSelect &formSelect);

} // namespace kvartix
