#pragma once

#include "billing/reminder.h"
#include "mail/invoicemailtext.h"

namespace kvartix {

/**
 * The payment reminder's e-mail text, one entry per line, in the print language: the
 * invoice's number and dates, the open amount, the interest with its rate and days, the fee,
 * the amount due by the new due date with the reference, bank, account and bank barcode, and
 * the company's signature. `values` gives the invoice's and the company's texts.
 */
QStringList reminderMailLines(const InvoiceMailValues &values, const Reminder &reminder,
                              PrintLanguage language);

} // namespace kvartix
