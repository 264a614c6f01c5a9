#include "billing/duedate.h"

#include "billing/bankingdays.h"
#include "billing/numbers.h"

#include <QLocale>

#include <algorithm>

namespace kvartix {

namespace {

// The short format writes four-digit years; a later date could not be read back.
constexpr int lastReadableYear = 9999;

} // namespace

QDate parseShortDate(const QString &text)
{
    // Blanks typed around a date are no reason to refuse it.
    return QLocale::system().toDate(text.trimmed(), QLocale::ShortFormat);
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
