#pragma once

#include "billing/reminder.h"
#include "output/documentoutput.h"
#include "output/reportlayout.h"

namespace kvartix {

class Workspace;

// The tables behind reminderLayout(); use that, which builds each layout once.
ReportLayout finnishReminderLayout();
ReportLayout englishReminderLayout();

/** The payment reminder's layout, `frxMuistutusReport` or `frxMuistutusReport_UK`. */
const ReportLayout &reminderLayout(PrintLanguage language);

/** "<number>-muistutus.pdf", made safe as an invoice's PDF name is. */
QString reminderPdfFileName(const QString &laskunumero);

/**
 * The reminder terms of the active company: its late-payment interest rate and its invoice
 * options. Throws Error (Finnish) when the rate can't be read.
 */
ReminderTerms companyReminderTerms(const Workspace &ws);

/**
 * The interest line's label: the rate, the days' span and their count, e.g.
 * "Viivästyskorko 10,5 % 16.12.2026–17.1.2027, 33 päivää (€):".
 */
QString reminderInterestText(const Reminder &reminder, PrintLanguage language);

/**
 * The payment reminder of `lasku` as a document in the request's language: the invoice's
 * number and dates, the figures of `reminder`, its due date, the invoice's reference, and the
 * bank barcode and payment QR code of the amount due. A barcode that can't be made is left
 * out, and the reason is among the problems. Throws NotConnectedError when the main database
 * is closed.
 */
PreparedDocument prepareReminder(Workspace &ws, const Lasku &lasku, const Reminder &reminder,
                                 const DocumentRequest &request);

} // namespace kvartix
