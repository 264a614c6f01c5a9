#include "billing/duedate.h"

#include "billing/bankingdays.h"
#include "billing/numbers.h"

#include <QLocale>

#include <algorithm>

namespace kvartix {

namespace {

// The short format writes four-digit years; a later date could not be read back.
constexpr int firstReadableYear = 1;
constexpr int lastReadableYear = 9999;

/**
 * Digits and the characters the format puts between them, nothing else: the parser itself
 * takes a signed year ("7.1.-2024"), which the barcode would then carry with its sign.
 */
bool hasOnlyDateCharacters(const QString &text, const QString &format)
{
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) {
        return (c >= u'0' && c <= u'9') || (!c.isLetterOrNumber() && format.contains(c));
    });
}

} // namespace

QDate parseShortDate(const QString &text)
{
    // Blanks typed around a date are no reason to refuse it.
    const QString trimmed = text.trimmed();
    const QLocale locale = QLocale::system();
    if (!hasOnlyDateCharacters(trimmed, locale.dateFormat(QLocale::ShortFormat)))
        return {};
    const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (date.year() < firstReadableYear || date.year() > lastReadableYear)
        return {};
    return date;
}

QString formatShortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

DueDate calcErapaiva(const QString &invoiceDate, const QString &paymentTerm)
{
    qint64 days = 0;
    if (isNumber(paymentTerm))
        days = std::max(0, paymentTerm.trimmed().toInt());

    const QDate date = parseShortDate(invoiceDate);
    if (!date.isValid())
        return {QString(), QStringLiteral("Laskun päivämäärä \"%1\" ei ole kelvollinen päivämäärä.")
                               .arg(invoiceDate)};

    const QDate due = date.addDays(days);
    if (!due.isValid() || due.year() > lastReadableYear)
        return {QString(),
                QStringLiteral("Eräpäivää ei voi laskea: maksuehto \"%1\" on liian pitkä.")
                    .arg(paymentTerm)};

    return {formatShortDate(due), QString()};
}

DueDate calcErapaiva(const QString &invoiceDate, const QString &paymentTerm, bool onBankingDay)
{
    DueDate due = calcErapaiva(invoiceDate, paymentTerm);
    if (onBankingDay && due.ok()) {
        const QDate banking = nextBankingDay(parseShortDate(due.text));
        if (banking.isValid() && banking.year() <= lastReadableYear)
            due.text = formatShortDate(banking);
    }
    return due;
}

} // namespace kvartix
