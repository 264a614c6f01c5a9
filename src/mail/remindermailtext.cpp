#include "mail/remindermailtext.h"

#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/rowarithmetic.h"

namespace kvartix {

namespace {

constexpr qsizetype separatorLength = 105;

/** A label as the invoice e-mail writes them: 17 characters, a colon and a blank. */
QString label(const QString &text)
{
    return text.leftJustified(17) + QStringLiteral(": ");
}

} // namespace

QStringList reminderMailLines(const InvoiceMailValues &values, const Reminder &reminder,
                              PrintLanguage language)
{
    const bool english = language == PrintLanguage::English;
    const auto pick = [english](const char16_t *fi, const char16_t *en) {
        return label(QString::fromUtf16(english ? en : fi));
    };
    const QString separator(separatorLength, u'-');
    const QString rate = vatRateText(reminder.rateHundredths / 100.0) + QStringLiteral(" %");
    const QString interest =
        formatCents(reminder.interest) +
        (english ? QStringLiteral(" (%1, %2 days)") : QStringLiteral(" (%1, %2 päivää)"))
            .arg(rate)
            .arg(reminder.interestDays);

    return {
        pick(u"Lähettäjä", u"From") + values.senderAddress,
        pick(u"Vastaanottaja", u"To") + values.recipientAddress,
        QStringLiteral(" "),
        english ? QStringLiteral("PAYMENT REMINDER") : QStringLiteral("MAKSUMUISTUTUS"),
        QStringLiteral(" "),
        english ? QStringLiteral("According to our records invoice %1 is still unpaid. Please "
                                 "pay the amount below by %2.")
                      .arg(values.laskunumero, formatShortDate(reminder.dueDate))
                : QStringLiteral("Kirjanpitomme mukaan lasku %1 on vielä maksamatta. Pyydämme "
                                 "maksamaan alla olevan summan viimeistään %2.")
                      .arg(values.laskunumero, formatShortDate(reminder.dueDate)),
        english ? QStringLiteral("If you have already paid the invoice, please disregard this "
                                 "reminder.")
                : QStringLiteral("Jos olette jo maksaneet laskun, tämä muistutus on aiheeton."),
        QStringLiteral(" "),
        pick(u"Laskunumero", u"Invoice number") + values.laskunumero,
        pick(u"Laskun päiväys", u"Invoice date") + values.laskuPvm,
        pick(u"Laskun eräpäivä", u"Invoice due date") + values.erapaiva,
        separator,
        pick(u"Laskun summa (€)", u"Invoice total (€)") + formatCents(reminder.total),
        pick(u"Maksettu (€)", u"Paid (€)") + formatCents(reminder.paid),
        pick(u"Avoinna (€)", u"Open (€)") + formatCents(reminder.open),
        pick(u"Viivästyskorko", u"Interest") + interest,
        pick(u"Muistutusmaksu", u"Reminder fee") + formatCents(reminder.fee),
        pick(u"Maksettava (€)", u"Amount due (€)") + formatCents(reminder.amountDue()),
        pick(u"Eräpäivä", u"Due date") + formatShortDate(reminder.dueDate),
        pick(u"Viitenumero", u"Reference no") + values.viitenumero,
        pick(u"Pankki", u"Bank") + values.pankki,
        pick(u"Tilinumero", u"IBAN") + values.tilinumero,
        pick(u"Viivakoodi", u"Barcode") + reminder.barcode.digits,
        separator,
        values.nimiA,
        values.osoite,
        values.postiNro,
        values.postiTmp,
        (english ? QStringLiteral("Phone ") : QStringLiteral("Puh. ")) + values.puhelin,
    };
}

} // namespace kvartix
