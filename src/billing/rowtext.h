#pragma once

#include <QString>
#include <QStringList>

namespace kvartix {

// The cells of an invoice row as fixed-width texts show them (the printout and the e-mail).

/** A cell trimmed, with a line break inside it shown as a blank so it never ends the line. */
QString rowCellText(const QStringList &cells, int column);

/** The unit as printed: its first five characters, without splitting a surrogate pair. */
QString cutUnit(const QString &unit);

} // namespace kvartix
