#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace kvartix {

/**
 * An amount text in whole cents: an optional sign, digits, and optionally `decimalPoint` with
 * fraction digits, of which those after the second must be zeros (a bank writes "12.50000").
 * Blanks around the text are allowed, none inside. Nothing when the text is anything else or
 * has more than 15 digits before the point.
 */
std::optional<qint64> parseCents(const QString &text, QChar decimalPoint = u',');

/** Cents as "%.2f" writes them, with a decimal comma and never "-0,00". */
QString formatCents(qint64 cents);

} // namespace kvartix
