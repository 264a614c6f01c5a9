/*
 * Turns the typed date and amount of a hand-marked payment into a PaymentEntry, stopping at the
 * first failed check so that refusal holds a single message.
 */
#include "receivables/paymententry.h"

#include "billing/cents.h"
#include "billing/duedate.h"

namespace kvartix {

PaymentEntry checkPaymentEntry(const QString &dateText, const QString &amountText, qint64 open)
{
    PaymentEntry entry;
    entry.date = parseShortDate(dateText);
    if (!entry.date.isValid()) {
        entry.refusal = QStringLiteral("Maksupäivä \"%1\" ei ole päivämäärä (esimerkiksi %2).")
                            .arg(dateText.trimmed(), formatShortDate(QDate(2026, 12, 17)));
        return entry;
    }
    std::optional<qint64> cents = parseCents(amountText);
    // If the first parse fails, the amount is tried again with '.' as the decimal separator, so an
    // amount typed with a point is also accepted.
    if (!cents)
        cents = parseCents(amountText, u'.');
    if (!cents) {
        entry.refusal = QStringLiteral("Summa \"%1\" ei ole rahamäärä (esimerkiksi 125,50).")
                            .arg(amountText.trimmed());
        return entry;
    }
    if (*cents <= 0) {
        entry.refusal = QStringLiteral("Summan pitää olla suurempi kuin 0,00 €.");
        return entry;
    }
    // An amount equal to the open amount is allowed. With open 12550, an entry of 12550 clears the
    // invoice, while 12551 is refused.
    if (*cents > open) {
        entry.refusal = QStringLiteral("Summa %1 € on suurempi kuin laskun avoin summa %2 €.")
                            .arg(formatCents(*cents), formatCents(open));
        return entry;
    }
    // cents is set only here; every refused entry keeps 0.
    entry.cents = *cents;
    return entry;
}

} // namespace kvartix
