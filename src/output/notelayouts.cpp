// The delivery note, Finnish and English: every object of the page, top to bottom. It prints
// the delivery address where the invoice prints the billing address, and has no payment part.
#include "output/layoutbuilders.h"
#include "output/layouttables.h"
#include "output/reportlayouts.h"

namespace kvartix {

using namespace layout;
using namespace Qt::StringLiterals;

ReportLayout finnishNoteLayout()
{
    ReportLayout page;
    page.name = QStringLiteral("frxLaheteReport");
    // left, top, width, height (mm), font (pt), content, alignment
    page.objects = {
        company(20, 0, 85, 5, timesBold(11), u"NimiA"_s),
        text(110, 0, 40, 7, timesBold(20), u"LÄHETE"_s),
        pageNumber(160, 0, 35, 5, times(11), u"%1 (%2)"_s),
        logo(4, 2, 15, 15),
        company(20, 5, 85, 5, times(11), u"NimiB"_s),
        line(110, 9, 80),
        company(20, 10, 85, 5, times(11), u"Osoite"_s),
        text(110, 10, 30.2, 5, times(11), u"Lähete nro:"_s),
        invoice(140, 10, 50, 5, times(11), u"LäheteNRO"_s),
        company(20, 15, 15, 5, times(11), u"PostiNRO"_s),
        company(35, 15, 70, 5, times(11), u"PostiTMP"_s),
        text(110, 15, 30.2, 5, times(11), u"Päivämäärä:"_s),
        invoice(140, 15, 50, 5, times(11), u"LähetePVM"_s),
        text(110, 20, 30.2, 5, times(11), u"Tilaaja:"_s),
        invoice(140, 20, 50, 5, times(11), u"Tilaaja"_s),
        invoice(20, 25, 85, 5, timesBold(11), u"ToimitusNimiA"_s),
        text(110, 25, 30.2, 5, times(11), u"Tilausnumero:"_s),
        invoice(140, 25, 50, 5, times(11), u"Tilausnumero"_s),
        invoice(20, 30, 85, 5, times(11), u"ToimitusNimiB"_s),
        text(110, 30, 30.2, 5, times(11), u"Tilausviite:"_s),
        invoice(140, 30, 50, 5, times(11), u"Tilausviite"_s),
        invoice(20, 35, 85, 5, times(11), u"ToimitusOsoite"_s),
        text(110, 35, 30.2, 5, times(11), u"Viitteemme:"_s),
        invoice(140, 35, 50, 5, times(11), u"Omaviite"_s),
        invoice(20, 40, 85, 5, times(11), u"ToimitusPostiNRO"_s),
        invoice(20, 45, 85, 5, times(11), u"ToimitusPostiTMP"_s),
        invoice(20, 55, 85, 5, times(11), u"YTunnus"_s),
        line(5, 70, 185),
        text(5, 71, 185, 5, courierBold(9), rowsHeaderLine(PrintLanguage::Finnish) + u"\r\n"_s),
        rows(5, 77, 185, 163, courier(9)),
        line(4, 245, 185),
        company(4, 247, 54, 5, times(10), u"NimiA"_s),
        text(64, 247, 25, 5, times(10), u"Pankki:"_s),
        invoice(90, 247, 40, 5, times(10), u"Pankki"_s),
        text(140, 247, 20, 5, times(10), u"Y-tunnus:"_s),
        company(165, 247, 30, 5, times(10), u"YTunnus"_s),
        company(4, 251, 54, 5, times(10), u"Osoite"_s),
        text(64, 251, 25, 5, times(10), u"BIC-koodi:"_s),
        company(90, 251, 25, 5, times(10), u"BIC"_s),
        text(140, 251, 23, 5, times(10), u"Kaupparek. no:"_s),
        company(165, 251, 30, 5, times(10), u"KRekisteri"_s),
        company(4, 255, 32, 5, times(10), u"PostiNRO"_s),
        company(16, 255, 42, 5, times(10), u"PostiTMP"_s),
        text(64, 255, 25, 5, times(10), u"Tilinumero:"_s),
        invoice(90, 255, 40, 5, times(10), u"Tilinumero"_s),
        text(140, 255, 20, 5, times(10), u"Kotipaikka:"_s),
        company(165, 255, 30, 5, times(10), u"Kotipaikka"_s),
        text(4, 259, 16.2, 5, times(10), u"Puhelin:"_s),
        company(21, 259, 37, 5, times(10), u"Puhelin"_s),
        company(4, 263, 83, 5, times(10), u"Sähköposti"_s),
        variable(90, 263, 105, 9, times(10), u"mainosText"_s),
        company(4, 267, 83, 5, times(10), u"Verkkosivut"_s),
    };
    return page;
}

ReportLayout englishNoteLayout()
{
    // Each change: source, the Finnish content, then the English content, left, top, width
    // where they differ ({} keeps the Finnish one).
    using C = LayoutChange;
    const Source fixed = Source::Fixed;
    return withChanges(finnishNoteLayout(), QStringLiteral("frxLaheteReport_UK"),
                       {
                           C{fixed, u"LÄHETE"_s, u"NOTE"_s},
                           C{fixed, u"%1 (%2)"_s, u"%1/%2"_s},
                           C{fixed, u"Lähete nro:"_s, u"Note number:"_s},
                           C{fixed, u"Päivämäärä:"_s, u"Date:"_s},
                           C{fixed, u"Tilaaja:"_s, u"Buyer:"_s},
                           C{fixed, u"Tilausnumero:"_s, u"Order number:"_s},
                           C{fixed, u"Tilausviite:"_s, u"Order reference:"_s},
                           C{fixed, u"Viitteemme:"_s, u"Our reference:"_s},
                           C{fixed, rowsHeaderLine(PrintLanguage::Finnish) + u"\r\n"_s,
                             rowsHeaderLine(PrintLanguage::English)},
                           C{fixed, u"Pankki:"_s, u"Bank:"_s, 70, {}, 16},
                           // The Y-tunnus is the business ID; a VAT number is another one.
                           C{fixed, u"Y-tunnus:"_s, u"Business ID:"_s, {}, {}, 24},
                           C{fixed, u"BIC-koodi:"_s, u"BIC:"_s, 70, {}, 16},
                           C{Source::Company, u"BIC"_s, {}, {}, {}, 40},
                           C{fixed, u"Kaupparek. no:"_s, u"Trade reg no:"_s, {}, {}, 20},
                           C{fixed, u"Tilinumero:"_s, u"IBAN:"_s, 70, {}, 16},
                           C{fixed, u"Kotipaikka:"_s, u"Hometown:"_s},
                           C{fixed, u"Puhelin:"_s, u"Phone no:"_s},
                           C{Source::Company, u"Sähköposti"_s, {}, {}, {}, 82},
                           C{Source::Company, u"Verkkosivut"_s, {}, {}, {}, 82},
                           C{Source::Variable, u"mainosText"_s, {}, {}, {}, 104},
                       });
}

} // namespace kvartix
