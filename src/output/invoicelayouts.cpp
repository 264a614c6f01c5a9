// The invoice, Finnish and English: every object of the page, top to bottom.
#include "output/layouttables.h"

#include "output/layoutbuilders.h"
#include "output/reportlayouts.h"

namespace kvartix {

using namespace layout;
using namespace Qt::StringLiterals;

ReportLayout finnishInvoiceLayout()
{
    ReportLayout page;
    page.name = QStringLiteral("frxLaskuReport");
    // left, top, width, height (mm), font (pt), content, alignment
    page.objects = {
        company(20, 0, 85, 5, timesBold(11), u"NimiA"_s),
        text(110, 0, 30, 7, timesBold(20), u"LASKU"_s),
        pageNumber(160, 0, 35, 5, times(11), u"%1 (%2)"_s),
        logo(4, 2, 15, 15),
        company(20, 5, 85, 5, times(11), u"NimiB"_s),
        line(110, 9, 80),
        company(20, 10, 85, 5, times(11), u"Osoite"_s),
        text(110, 10, 30.2, 5, times(11), u"Numero:"_s),
        invoice(140, 10, 50, 5, times(11), u"Laskunumero"_s),
        company(20, 15, 15, 5, times(11), u"PostiNRO"_s),
        company(32, 15, 73, 5, times(11), u"PostiTMP"_s),
        text(110, 15, 30, 5, times(11), u"Päiväys:"_s),
        invoice(140, 15, 50, 5, times(11), u"LaskuPVM"_s),
        text(110, 20, 30, 5, times(11), u"Lähete:"_s),
        invoice(140, 20, 50, 5, times(11), u"LäheteNRO"_s),
        invoice(20, 25, 85, 5, timesBold(11), u"LaskuNimiA"_s),
        text(110, 25, 30.2, 5, times(11), u"Toimitus pvm:"_s),
        invoice(140, 25, 50, 5, times(11), u"LähetePVM"_s),
        invoice(20, 30, 85, 5, times(11), u"LaskuNimiB"_s),
        text(110, 30, 30.2, 5, times(11), u"Maksuehto:"_s),
        invoice(140, 30, 10, 5, times(11), u"Maksuehto"_s),
        text(151, 30, 39, 5, times(11), u"päivää"_s),
        invoice(20, 35, 85, 5, times(11), u"LaskuOsoite"_s),
        text(110, 35, 30.2, 5, times(11), u"Eräpäivä:"_s),
        invoice(140, 35, 50, 5, times(11), u"Eräpäivä"_s),
        invoice(20, 40, 85, 5, times(11), u"LaskuPostiNRO"_s),
        text(110, 40, 30.2, 5, times(11), u"Viivästyskorko:"_s),
        variable(140, 40, 10, 5, times(11), u"laskuKorko"_s),
        text(151, 40, 39, 5, times(11), u"%"_s),
        invoice(20, 45, 85, 5, times(11), u"LaskuPostiTMP"_s),
        text(110, 45, 30.2, 5, times(11), u"Tilaaja:"_s),
        invoice(140, 45, 50, 5, times(11), u"Tilaaja"_s),
        text(110, 50, 30.2, 5, times(11), u"Tilausnumero:"_s),
        invoice(140, 50, 50, 5, times(11), u"Tilausnumero"_s),
        invoice(20, 55, 85, 5, times(11), u"YTunnus"_s),
        text(110, 55, 30.2, 5, times(11), u"Tilausviite:"_s),
        invoice(140, 55, 50, 5, times(11), u"Tilausviite"_s),
        text(110, 60, 30.2, 5, times(11), u"Viitteemme:"_s),
        invoice(140, 60, 50, 5, times(11), u"Omaviite"_s),
        line(5, 80, 185),
        text(5, 81, 185, 5, courierBold(9), rowsHeaderLine(PrintLanguage::Finnish)),
        rows(5, 87, 185, 93, courier(9)),
        variable(5, 183, 101, 12, courier(9), u"infoText"_s),
        text(110, 183, 55, 5, courier(11), u"ALV yhteensä (€):"_s, Qt::AlignRight),
        invoice(165, 183, 25, 5, courier(11), u"Vero"_s, Qt::AlignRight),
        text(110, 188, 55, 5, courier(11), u"Veroton yhteensä (€):"_s, Qt::AlignRight),
        invoice(165, 188, 25, 5, courier(11), u"Veroton"_s, Qt::AlignRight),
        // The taxable amount and VAT of each rate, under the totals they add up to.
        variable(80, 193, 110, 16, courier(9), u"alvErittely"_s, Qt::AlignRight),
        text(5, 210, 25, 5, times(11), u"Viitenumero:"_s),
        invoice(30, 210, 50, 5, times(11), u"Viitenumero"_s),
        text(110, 210, 55, 5, courierBold(12), u"Lasku yhteensä (€):"_s, Qt::AlignRight),
        invoice(165, 210, 25, 5, courierBold(12), u"Verollinen"_s, Qt::AlignRight),
        line(5, 220, 185),
        text(5, 221, 36, 5, times(12), u"Virtuaaliviivakoodi:"_s),
        invoice(42, 221, 122, 5, times(12), u"Viivakoodi"_s),
        barcode(14, 229, 13, u"Viivakoodi"_s),
        qrCode(168, 222.5, 21, u"epcQr"_s),
        line(5, 245, 185),
        company(5, 247, 54, 5, times(10), u"NimiA"_s),
        text(64, 247, 25, 5, times(10), u"Pankki:"_s),
        invoice(90, 247, 40, 5, times(10), u"Pankki"_s),
        text(140, 247, 20, 5, times(10), u"Y-tunnus:"_s),
        company(165, 247, 30, 5, times(10), u"YTunnus"_s),
        company(5, 251, 54, 5, times(10), u"Osoite"_s),
        text(64, 251, 25, 5, times(10), u"BIC-koodi:"_s),
        company(90, 251, 25, 5, times(10), u"BIC"_s),
        text(140, 251, 23, 5, times(10), u"Kaupparek. no:"_s),
        company(165, 251, 30, 5, times(10), u"KRekisteri"_s),
        company(5, 255, 32, 5, times(10), u"PostiNRO"_s),
        company(17, 255, 42, 5, times(10), u"PostiTMP"_s),
        text(64, 255, 25, 5, times(10), u"Tilinumero:"_s),
        invoice(90, 255, 40, 5, times(10), u"Tilinumero"_s),
        text(140, 255, 20, 5, times(10), u"Kotipaikka:"_s),
        company(165, 255, 30, 5, times(10), u"Kotipaikka"_s),
        text(5, 259, 16.2, 5, times(10), u"Puhelin:"_s),
        company(22, 259, 37, 5, times(10), u"Puhelin"_s),
        company(5, 263, 83, 5, times(10), u"Sähköposti"_s),
        variable(90, 263, 105, 9, times(10), u"mainosText"_s),
        company(5, 267, 83, 5, times(10), u"Verkkosivut"_s),
    };
    return page;
}

ReportLayout englishInvoiceLayout()
{
    // Each change: source, the Finnish content, then the English content, left, top, width
    // where they differ ({} keeps the Finnish one).
    using C = LayoutChange;
    const Source fixed = Source::Fixed;
    return withChanges(finnishInvoiceLayout(), QStringLiteral("frxLaskuReport_UK"),
                       {
                           C{fixed, u"LASKU"_s, u"INVOICE"_s, {}, {}, 40},
                           C{fixed, u"%1 (%2)"_s, u"%1/%2"_s},
                           C{fixed, u"Numero:"_s, u"Invoice number:"_s},
                           C{fixed, u"Päiväys:"_s, u"Invoice date:"_s},
                           C{fixed, u"Lähete:"_s, u"Note number:"_s},
                           C{fixed, u"Toimitus pvm:"_s, u"Shipment date:"_s},
                           C{fixed, u"Maksuehto:"_s, u"Payment terms:"_s},
                           C{fixed, u"päivää"_s, u"days"_s},
                           C{fixed, u"Eräpäivä:"_s, u"Due date:"_s},
                           C{fixed, u"Viivästyskorko:"_s, u"Default interest:"_s},
                           C{fixed, u"Tilaaja:"_s, u"Buyer:"_s},
                           C{fixed, u"Tilausnumero:"_s, u"Order number:"_s},
                           C{fixed, u"Tilausviite:"_s, u"Order reference:"_s},
                           C{fixed, u"Viitteemme:"_s, u"Our reference:"_s},
                           C{fixed, rowsHeaderLine(PrintLanguage::Finnish),
                             rowsHeaderLine(PrintLanguage::English)},
                           C{Source::Variable, u"infoText"_s, {}, {}, {}, 100},
                           C{fixed, u"ALV yhteensä (€):"_s, u"VAT total(€):"_s},
                           C{fixed, u"Veroton yhteensä (€):"_s, u"Excl. VAT total (€):"_s},
                           C{fixed, u"Viitenumero:"_s, u"Reference no:"_s},
                           C{fixed, u"Lasku yhteensä (€):"_s, u"Invoice total (€):"_s},
                           C{fixed, u"Virtuaaliviivakoodi:"_s, u"Virtual barcode:"_s, {}, 222},
                           C{Source::Invoice, u"Viivakoodi"_s, {}, {}, 222},
                           C{fixed, u"Pankki:"_s, u"Bank:"_s, 70, {}, 15},
                           // The Y-tunnus is the business ID; a VAT number is another one.
                           C{fixed, u"Y-tunnus:"_s, u"Business ID:"_s, {}, {}, 24},
                           C{fixed, u"BIC-koodi:"_s, u"BIC:"_s, 70, {}, 15},
                           C{Source::Company, u"BIC"_s, {}, {}, {}, 40},
                           C{fixed, u"Kaupparek. no:"_s, u"Trade reg no:"_s, {}, {}, 20},
                           C{fixed, u"Tilinumero:"_s, u"IBAN:"_s, 70, {}, 15},
                           C{fixed, u"Kotipaikka:"_s, u"Hometown:"_s},
                           C{fixed, u"Puhelin:"_s, u"Phone:"_s},
                       });
}

} // namespace kvartix
