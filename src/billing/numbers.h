#pragma once

#include <QChar>
#include <QString>

namespace kvartix {

/** '0' to '9' only: the program's numbers are never written in another script's digits. */
constexpr bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/** True when the text, blanks around it removed, is a whole number that fits 32 bits. */
bool isNumber(const QString &text);

/** True when the text is a number with a decimal comma (optional sign and exponent). */
bool isFloat(const QString &text);

/** Reads a number with a decimal comma; `ok` as for isFloat(). */
double toFloat(const QString &text, bool *ok = nullptr);

/**
 * `value` with `decimals` (0 to 4) decimals and a decimal comma, never through the locale:
 * rounded from the double's exact value, an exact tie away from zero; a zero has no sign.
 */
QString formatDecimal(double value, int decimals);

/** "%.2f" with a decimal comma, never through the locale. */
QString formatAmount(double value);

} // namespace kvartix
