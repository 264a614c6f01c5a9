#include "output/reminderdocument.h"

#include "billing/cents.h"
#include "billing/duedate.h"
#include "billing/interest.h"
#include "billing/laskustore.h"
#include "billing/paymentformat.h"
#include "billing/rowarithmetic.h"
#include "output/documentfiles.h"
#include "output/fixedtexts.h"
#include "storage/error.h"
#include "storage/workspace.h"

#include <QDir>

namespace kvartix {

namespace {

QString rateText(int hundredths)
{
    return vatRateText(hundredths / 100.0) + QStringLiteral(" %");
}

} // namespace

const ReportLayout &reminderLayout(PrintLanguage language)
{
    static const ReportLayout finnish = finnishReminderLayout();
    static const ReportLayout english = englishReminderLayout();
    return language == PrintLanguage::English ? english : finnish;
}

QString reminderPdfFileName(const QString &laskunumero)
{
    return pdfFileName(DocumentKind::Lasku, laskunumero.trimmed() + QStringLiteral("-muistutus"));
}

ReminderTerms companyReminderTerms(const Workspace &ws)
{
    const std::optional<int> rate = parseInterestRate(ws.settings.laskuKorko);
    if (!rate)
        throw Error(QStringLiteral("Yrityksen viivästyskorko \"%1\" ei ole kelvollinen: korjaa se "
                                   "yrityksen tiedoista (Laskuttava yritys → Muokkaa).")
                        .arg(ws.settings.laskuKorko));
    const InvoiceOptions &options = ws.settings.invoiceOptions;
    return {*rate, options.reminderFeeCents, options.reminderDueDays, options.dueOnBankingDay};
}

QString reminderInterestText(const Reminder &reminder, PrintLanguage language)
{
    const QString span =
        reminder.interestDays > 0
            ? QStringLiteral("%1–%2").arg(formatShortDate(reminder.invoiceDue.addDays(1)),
                                          formatShortDate(reminder.date))
            : QString();
    if (language == PrintLanguage::English)
        return QStringLiteral("Interest %1 %2, %3 days (€):")
            .arg(rateText(reminder.rateHundredths), span)
            .arg(reminder.interestDays);
    return QStringLiteral("Viivästyskorko %1 %2, %3 päivää (€):")
        .arg(rateText(reminder.rateHundredths), span)
        .arg(reminder.interestDays);
}

PreparedDocument prepareReminder(Workspace &ws, const Lasku &lasku, const Reminder &reminder,
                                 const DocumentRequest &request)
{
    if (!ws.mainFDConnection.isConnected())
        throw NotConnectedError();
    const QDir companyFolder(ws.activeCompanyFolder());
    PreparedDocument document;

    // What is paid now: the amount due, into the invoice's account, under its reference.
    Lasku due = lasku;
    due.Verollinen = formatCents(reminder.amountDue());
    due.Viivakoodi = reminder.barcode.digits;
    if (!reminder.barcode.ok())
        document.problems.append(QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: ") +
                                 reminder.barcode.refusal +
                                 QStringLiteral("\rMuistutus tehdään ilman viivakoodia."));

    ReportData data;
    data.company = currentRecord(ws.mainFDQuery);
    // The rows block of the last printed invoice is no part of a reminder.
    data.company.insert(QStringLiteral("Tulostus"), QString());
    data.invoice = LaskuStore::columnTexts(lasku);
    data.invoice.insert(QStringLiteral("Tilinumero"), formatIban(lasku.Tilinumero));
    data.invoice.insert(QStringLiteral("Viitenumero"), formatReference(lasku.Viitenumero));
    data.invoice.insert(QStringLiteral("Verollinen"), formatCents(reminder.total));
    data.invoice.insert(QStringLiteral("Viivakoodi"), reminder.barcode.digits);
    data.variables = {
        {QStringLiteral("muistutusPvm"), formatShortDate(reminder.date)},
        {QStringLiteral("korkoProsentti"), rateText(reminder.rateHundredths)},
        {QStringLiteral("maksettu"), formatCents(reminder.paid)},
        {QStringLiteral("avoinna"), formatCents(reminder.open)},
        {QStringLiteral("korkoSelite"), reminderInterestText(reminder, request.language)},
        {QStringLiteral("korko"), formatCents(reminder.interest)},
        {QStringLiteral("kulu"), formatCents(reminder.fee)},
        {QStringLiteral("yhteensa"), formatCents(reminder.amountDue())},
        {QStringLiteral("erapaiva"), formatShortDate(reminder.dueDate)},
        {QStringLiteral("epcQr"), paymentQrPayload(due, ws.mainFDQuery)},
        {QStringLiteral("mainosText"), fixedTextVariable(companyFolder.filePath(fixedTextFileName(
                                           FixedText::Advert, request.language)))},
    };

    finishDocument(document, reminderLayout(request.language), std::move(data),
                   companyFolder.path(), request.programFolder);
    return document;
}

} // namespace kvartix
