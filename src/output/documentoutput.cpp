#include "output/documentoutput.h"

#include "billing/creditnote.h"
#include "billing/epcqr.h"
#include "billing/laskustore.h"
#include "billing/paymentformat.h"
#include "output/companylogo.h"
#include "output/fixedtexts.h"
#include "output/pdfexport.h"
#include "output/reportlayouts.h"
#include "output/reportrenderer.h"
#include "storage/error.h"
#include "storage/workspace.h"

#include <QDir>

namespace kvartix {

namespace {

void storeRowsText(Workspace &ws, const QString &rowsText)
{
    ws.mainFDConnection.execute(
        QStringLiteral("UPDATE Yritys SET Tulostus = :Tulostus WHERE YritysID = :YritysID"),
        {{QStringLiteral("Tulostus"), rowsText},
         {QStringLiteral("YritysID"), ws.activeYritysID()}});
    ws.mainFDQuery.refresh();
}

/** One line per VAT rate: the rate, the taxable amount and the VAT. */
QString vatRateLines(const Lasku &lasku, PrintLanguage language)
{
    const bool english = language == PrintLanguage::English;
    QStringList lines;
    // Fixed widths in the monospaced font, so the lines read as a table.
    for (const VatRateLine &rate : lasku.amounts().vatRates)
        lines << (english ? QStringLiteral("VAT %1 %   excl. VAT %2   VAT %3")
                          : QStringLiteral("ALV %1 %   veroton %2   vero %3"))
                     .arg(rate.rate, 4)
                     .arg(rate.net, 10)
                     .arg(rate.vat, 9);
    return lines.join(QStringLiteral("\r\n"));
}

/** The VAT number "FI" + the Y-tunnus digits, with its label; empty when not registered. */
QString vatNumberLine(const Workspace &ws, PrintLanguage language)
{
    if (!ws.settings.invoiceOptions.vatRegistered)
        return {};
    QString digits = ws.mainFDQuery.text(QStringLiteral("YTunnus"));
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    return (language == PrintLanguage::English ? QStringLiteral("VAT no: FI")
                                               : QStringLiteral("ALV-tunniste: FI")) +
           digits;
}

/** The layout of the request; a credit note's invoice says so in its title. */
ReportLayout layoutFor(const Lasku &lasku, const DocumentRequest &request)
{
    const ReportLayout &layout = reportLayout(request.kind, request.language);
    if (request.kind != DocumentKind::Lasku || creditedInvoiceNumber(lasku).isEmpty())
        return layout;
    const bool english = request.language == PrintLanguage::English;
    return withChanges(
        layout, layout.name,
        {{Source::Fixed, english ? QStringLiteral("INVOICE") : QStringLiteral("LASKU"),
          english ? QStringLiteral("CREDIT NOTE") : QStringLiteral("HYVITYSLASKU"), std::nullopt,
          std::nullopt, 80.0}});
}

} // namespace

QHash<QString, QString> currentRecord(const DataSet &dataSet)
{
    QHash<QString, QString> record;
    if (!dataSet.isOpen() || dataSet.recNo() == 0)
        return record;
    for (const QString &field : dataSet.fieldNames())
        record.insert(field, dataSet.text(field));
    return record;
}

QString paymentQrPayload(const Lasku &lasku, const DataSet &company)
{
    if (lasku.Viivakoodi.isEmpty())
        return {};
    const EpcQrPayload qr = makeEpcQrPayload(
        {company.text(QStringLiteral("BIC")), company.text(QStringLiteral("NimiA")),
         lasku.Tilinumero, lasku.Verollinen, lasku.Viitenumero});
    return qr.ok() ? QString::fromUtf8(qr.payload) : QString();
}

PreparedDocument prepareDocument(Workspace &ws, const Lasku &lasku, const DocumentRequest &request)
{
    if (!ws.mainFDConnection.isConnected())
        throw NotConnectedError();
    const QDir companyFolder(ws.activeCompanyFolder());
    storeRowsText(ws, getPrintData(lasku.printRows(), lasku.nextRivi()));

    ReportData data;
    data.company = currentRecord(ws.mainFDQuery);
    data.invoice = LaskuStore::columnTexts(lasku);
    // Read as the banks print them; stored without blanks.
    data.invoice.insert(QStringLiteral("Tilinumero"), formatIban(lasku.Tilinumero));
    data.invoice.insert(QStringLiteral("Viitenumero"), formatReference(lasku.Viitenumero));
    if (request.kind == DocumentKind::Lasku) {
        data.variables.insert(QStringLiteral("laskuKorko"), ws.settings.laskuKorko);
        data.variables.insert(QStringLiteral("alvErittely"), vatRateLines(lasku, request.language));
        data.variables.insert(QStringLiteral("epcQr"), paymentQrPayload(lasku, ws.mainFDQuery));
        data.variables.insert(QStringLiteral("alvTunniste"), vatNumberLine(ws, request.language));
        data.variables.insert(QStringLiteral("infoText"),
                              fixedTextVariable(companyFolder.filePath(
                                  fixedTextFileName(FixedText::Info, request.language))));
    }
    data.variables.insert(QStringLiteral("mainosText"),
                          fixedTextVariable(companyFolder.filePath(
                              fixedTextFileName(FixedText::Advert, request.language))));

    PreparedDocument document;
    finishDocument(document, layoutFor(lasku, request), std::move(data), companyFolder.path(),
                   request.programFolder);
    return document;
}

void finishDocument(PreparedDocument &document, const ReportLayout &layout, ReportData data,
                    const QString &companyFolder, const QString &programFolder)
{
    const LoadedLogo logo =
        cachedLogo(findLogoFile(companyFolder, programFolder), logoLimit(layout));
    data.logo = logo.image;
    if (!logo.problem.isEmpty())
        document.problems.append(logo.problem);
    document.report = prepareReport(layout, std::move(data));
}

void writeDocumentPdf(const PreparedDocument &document, const QString &path)
{
    writeReportPdf(document.report, path);
}

} // namespace kvartix
