#pragma once

#include <QString>

namespace kvartix {

/** True when the text, blanks around it removed, is a whole number that fits 32 bits. */
bool isNumber(const QString &text);

/** True when the text is a number with a decimal comma (optional sign and exponent). */
bool isFloat(const QString &text);

/** Reads a number with a decimal comma; `ok` as for isFloat(). */
double toFloat(const QString &text, bool *ok = nullptr);

/** "%.2f" with a decimal comma, never through the locale. */
QString formatAmount(double value);

} // namespace kvartix
