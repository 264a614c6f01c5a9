#include "output/reportlayouts.h"

#include "output/layouttables.h"
#include "storage/error.h"

namespace kvartix {

const ReportObject &ReportLayout::rowsObject() const
{
    for (const ReportObject &object : objects) {
        if (object.kind == ObjectKind::Rows)
            return object;
    }
    throw Error(QStringLiteral("Raportissa %1 ei ole laskurivien kenttää.").arg(name));
}

QString rowsHeaderLine(PrintLanguage language)
{
    // Each heading starts at the column where the rows text (getPrintData) starts its value.
    if (language == PrintLanguage::English)
        return QStringLiteral("Code       Product                           Qty   Unit     Price"
                              "   VAT%        VAT    Total (€)");
    return QStringLiteral("Koodi      Tuote                           Määrä    Yks     Hinta"
                          "   ALV%       Vero    Summa (€)");
}

ReportLayout withChanges(ReportLayout base, const QString &name, const QList<LayoutChange> &changes)
{
    base.name = name;
    // Matching runs against the untouched twin, so that one change never feeds another.
    const QList<ReportObject> original = base.objects;
    for (const LayoutChange &change : changes) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < original.size(); ++i) {
            const ReportObject &object = original.at(i);
            const bool carriesText =
                object.kind == ObjectKind::Text || object.kind == ObjectKind::PageNumber;
            if (!carriesText || object.source != change.source || object.content != change.match)
                continue;
            if (found >= 0)
                throw Error(QStringLiteral("%1: \"%2\" on kahdesti.").arg(name, change.match));
            found = i;
        }
        if (found < 0)
            throw Error(QStringLiteral("%1: \"%2\" puuttuu.").arg(name, change.match));
        ReportObject &object = base.objects[found];
        object.content = change.content.value_or(object.content);
        object.left = change.left.value_or(object.left);
        object.top = change.top.value_or(object.top);
        object.width = change.width.value_or(object.width);
    }
    return base;
}

const ReportLayout &reportLayout(DocumentKind kind, PrintLanguage language)
{
    static const ReportLayout laskuFi = finnishInvoiceLayout();
    static const ReportLayout laskuEn = englishInvoiceLayout();
    static const ReportLayout laheteFi = finnishNoteLayout();
    static const ReportLayout laheteEn = englishNoteLayout();
    const bool english = language == PrintLanguage::English;
    if (kind == DocumentKind::Lasku)
        return english ? laskuEn : laskuFi;
    return english ? laheteEn : laheteFi;
}

} // namespace kvartix
