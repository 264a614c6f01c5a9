#pragma once

#include <QDate>
#include <QString>

namespace kvartix {

/** A due date as text, or the Finnish message that tells the user why none was made. */
struct DueDate
{
    QString text;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * The due date: the invoice date plus the payment term in days, both as typed. A term that is
 * empty, not a whole number or negative counts as 0 days. An invoice date that the short date
 * format can't read is refused, and so is a term that would carry the date past the year 9999.
 */
[[nodiscard]] DueDate calcErapaiva(const QString &invoiceDate, const QString &paymentTerm);

/** As above; with `onBankingDay` a due date on a weekend or bank holiday moves to the next
 * banking day. */
[[nodiscard]] DueDate calcErapaiva(const QString &invoiceDate, const QString &paymentTerm,
                                   bool onBankingDay);

/**
 * Reads a date in the system's short date format: digits and the format's separators only,
 * years 1 to 9999. An invalid date when it can't be read.
 */
QDate parseShortDate(const QString &text);

/** Writes a date in the system's short date format. */
QString formatShortDate(const QDate &date);

} // namespace kvartix
