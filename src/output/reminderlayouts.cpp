// The payment reminder, Finnish and English: the invoice's head and footer around the figures
// of the reminder and a payment part of its own.
#include "output/reminderdocument.h"

#include "output/layoutbuilders.h"
#include "output/layouttables.h"
#include "output/reportlayouts.h"

namespace kvartix {

using namespace layout;
using namespace Qt::StringLiterals;

namespace {

/** The company's details under the last line, as the invoice of `language` prints them. */
QList<ReportObject> invoiceFooter(PrintLanguage language)
{
    const ReportLayout invoice =
        language == PrintLanguage::English ? englishInvoiceLayout() : finnishInvoiceLayout();
    QList<ReportObject> footer;
    for (const ReportObject &object : invoice.objects) {
        if (object.top >= 245)
            footer.append(object);
    }
    return footer;
}

QString finnishLetter()
{
    return QStringLiteral(
        "Kirjanpitomme mukaan alla oleva lasku on vielä maksamatta. Pyydämme maksamaan avoimen "
        "summan viivästyskorkoineen ja muistutusmaksuineen viimeistään alla olevana "
        "eräpäivänä. Jos olette jo maksaneet laskun, tämä muistutus on aiheeton.");
}

ReportLayout finnishReminderBody()
{
    ReportLayout page;
    page.name = QStringLiteral("frxMuistutusReport");
    // left, top, width, height (mm), font (pt), content, alignment
    page.objects = {
        company(20, 0, 85, 5, timesBold(11), u"NimiA"_s),
        text(110, 0, 85, 7, timesBold(20), u"MAKSUMUISTUTUS"_s),
        logo(4, 2, 15, 15),
        company(20, 5, 85, 5, times(11), u"NimiB"_s),
        line(110, 9, 80),
        company(20, 10, 85, 5, times(11), u"Osoite"_s),
        text(110, 10, 36, 5, times(11), u"Päiväys:"_s),
        variable(146, 10, 44, 5, times(11), u"muistutusPvm"_s),
        company(20, 15, 15, 5, times(11), u"PostiNRO"_s),
        company(32, 15, 73, 5, times(11), u"PostiTMP"_s),
        text(110, 15, 36, 5, times(11), u"Laskun numero:"_s),
        invoice(146, 15, 44, 5, times(11), u"Laskunumero"_s),
        text(110, 20, 36, 5, times(11), u"Laskun päiväys:"_s),
        invoice(146, 20, 44, 5, times(11), u"LaskuPVM"_s),
        invoice(20, 25, 85, 5, timesBold(11), u"LaskuNimiA"_s),
        text(110, 25, 36, 5, times(11), u"Laskun eräpäivä:"_s),
        invoice(146, 25, 44, 5, times(11), u"Eräpäivä"_s),
        invoice(20, 30, 85, 5, times(11), u"LaskuNimiB"_s),
        text(110, 30, 36, 5, times(11), u"Viivästyskorko:"_s),
        variable(146, 30, 44, 5, times(11), u"korkoProsentti"_s),
        invoice(20, 35, 85, 5, times(11), u"LaskuOsoite"_s),
        text(110, 35, 36, 5, times(11), u"Viitteemme:"_s),
        invoice(146, 35, 44, 5, times(11), u"Omaviite"_s),
        invoice(20, 40, 85, 5, times(11), u"LaskuPostiNRO"_s),
        invoice(20, 45, 85, 5, times(11), u"LaskuPostiTMP"_s),
        invoice(20, 55, 85, 5, times(11), u"YTunnus"_s),
        line(5, 75, 185),
        text(5, 79, 185, 15, times(11), finnishLetter()),
        text(5, 100, 160, 5, courier(11), u"Laskun summa (€):"_s, Qt::AlignRight),
        invoice(165, 100, 25, 5, courier(11), u"Verollinen"_s, Qt::AlignRight),
        text(5, 105, 160, 5, courier(11), u"Maksettu (€):"_s, Qt::AlignRight),
        variable(165, 105, 25, 5, courier(11), u"maksettu"_s, Qt::AlignRight),
        text(5, 110, 160, 5, courier(11), u"Avoinna (€):"_s, Qt::AlignRight),
        variable(165, 110, 25, 5, courier(11), u"avoinna"_s, Qt::AlignRight),
        variable(5, 115, 160, 5, courier(11), u"korkoSelite"_s, Qt::AlignRight),
        variable(165, 115, 25, 5, courier(11), u"korko"_s, Qt::AlignRight),
        text(5, 120, 160, 5, courier(11), u"Muistutusmaksu (€):"_s, Qt::AlignRight),
        variable(165, 120, 25, 5, courier(11), u"kulu"_s, Qt::AlignRight),
        line(110, 126, 80),
        text(5, 128, 160, 5, courierBold(12), u"Maksettava yhteensä (€):"_s, Qt::AlignRight),
        variable(165, 128, 25, 5, courierBold(12), u"yhteensa"_s, Qt::AlignRight),
        // No rows of its own: the rows block stays empty.
        rows(5, 140, 185, 40, courier(9)),
        text(5, 200, 25, 5, times(11), u"Eräpäivä:"_s),
        variable(30, 200, 50, 5, timesBold(11), u"erapaiva"_s),
        text(5, 210, 25, 5, times(11), u"Viitenumero:"_s),
        invoice(30, 210, 50, 5, times(11), u"Viitenumero"_s),
        text(100, 210, 65, 5, courierBold(12), u"Maksettava (€):"_s, Qt::AlignRight),
        variable(165, 210, 25, 5, courierBold(12), u"yhteensa"_s, Qt::AlignRight),
        line(5, 220, 185),
        text(5, 221, 36, 5, times(12), u"Virtuaaliviivakoodi:"_s),
        invoice(42, 221, 122, 5, times(12), u"Viivakoodi"_s),
        barcode(14, 229, 13, u"Viivakoodi"_s),
        qrCode(169, 222, 20, u"epcQr"_s),
    };
    return page;
}

} // namespace

ReportLayout finnishReminderLayout()
{
    ReportLayout page = finnishReminderBody();
    page.objects.append(invoiceFooter(PrintLanguage::Finnish));
    return page;
}

ReportLayout englishReminderLayout()
{
    using C = LayoutChange;
    const Source fixed = Source::Fixed;
    ReportLayout page = withChanges(
        finnishReminderBody(), QStringLiteral("frxMuistutusReport_UK"),
        {
            C{fixed, u"MAKSUMUISTUTUS"_s, u"PAYMENT REMINDER"_s},
            C{fixed, u"Päiväys:"_s, u"Date:"_s},
            C{fixed, u"Laskun numero:"_s, u"Invoice number:"_s},
            C{fixed, u"Laskun päiväys:"_s, u"Invoice date:"_s},
            C{fixed, u"Laskun eräpäivä:"_s, u"Invoice due date:"_s},
            C{fixed, u"Viivästyskorko:"_s, u"Default interest:"_s},
            C{fixed, u"Viitteemme:"_s, u"Our reference:"_s},
            C{fixed, finnishLetter(),
              u"According to our records the invoice below is still unpaid. Please pay the "
              u"open amount with the late-payment interest and the reminder fee by the due "
              u"date below. If you have already paid the invoice, please disregard this "
              u"reminder."_s},
            C{fixed, u"Laskun summa (€):"_s, u"Invoice total (€):"_s},
            C{fixed, u"Maksettu (€):"_s, u"Paid (€):"_s},
            C{fixed, u"Avoinna (€):"_s, u"Open (€):"_s},
            C{fixed, u"Muistutusmaksu (€):"_s, u"Reminder fee (€):"_s},
            C{fixed, u"Maksettava yhteensä (€):"_s, u"Total due (€):"_s},
            C{fixed, u"Eräpäivä:"_s, u"Due date:"_s},
            C{fixed, u"Viitenumero:"_s, u"Reference no:"_s},
            C{fixed, u"Maksettava (€):"_s, u"Amount due (€):"_s},
            C{fixed, u"Virtuaaliviivakoodi:"_s, u"Virtual barcode:"_s},
        });
    page.objects.append(invoiceFooter(PrintLanguage::English));
    return page;
}

} // namespace kvartix
