#pragma once

#include "mail/invoicemailtext.h"
#include "mail/smtpsender.h"

namespace kvartix {

class DataSet;
struct Lasku;
struct Settings;

/**
 * Shown with messageDialog after an SMTP send: information; or an error, whose second line
 * tells the cause in plain Finnish.
 */
QString smtpSentMessage();
QString smtpFailedMessage(SmtpFailure cause);

/** One invoice e-mail as it leaves the program. */
struct InvoiceMailDelivery
{
    QString senderAddress; ///< the active company's `Sähköposti`
    QString recipientText; ///< the invoice's `LaskuSähköposti`; may list several, with commas
    QString bccText;       ///< the e-mail settings' blind-copy text; empty gives none
    QString laskunumero;
    QString subjectWord = QStringLiteral("Lasku"); ///< the subject's word before the number
    QStringList bodyLines; ///< the preview's lines; each is sent followed by CR LF
    QString pdfPath;
    QString finvoicePath; ///< the invoice's Finvoice file, sent after the PDF; empty gives none

    /** The files that go with the mail, the PDF first. */
    QStringList attachments() const;
};

/** The text's values from the active company's record and the invoice (bank and account
 * from the company). */
InvoiceMailValues invoiceMailValues(const DataSet &company, const Lasku &lasku);

/** The SMTP account of the settings: security 1 is implicit TLS, anything else STARTTLS. */
SmtpAccount smtpAccount(const Settings &settings);

/**
 * Sends through SMTP: subject "Lasku " (the subject word) + number, the recipients in To, the
 * blind copies in the envelope only, the attachments in order. On failure the caller shows
 * smtpFailedMessage(); the next call starts afresh. Blocks until done; `cancel` stops it.
 */
SmtpResult sendInvoiceBySmtp(const SmtpAccount &account, const InvoiceMailDelivery &delivery,
                             const std::atomic<bool> *cancel = nullptr);

/**
 * Hands the invoice to the user's mail program: subject "Lasku " (the subject word) + number +
 * ".pdf", sender name and address the company's address, the attachments in order, blind
 * copies only when set. Throws EMapiMailerException, whose text the caller shows; a user who
 * cancels is no error.
 */
void sendInvoiceToMailProgram(const InvoiceMailDelivery &delivery, quintptr windowHandle);

} // namespace kvartix
