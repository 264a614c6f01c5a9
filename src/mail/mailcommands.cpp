#include "mail/mailcommands.h"

#include "billing/lasku.h"
#include "mail/invoicemail.h"
#include "mail/sendprogress.h"
#include "mail/tformemail.h"
#include "output/documentfiles.h"
#include "output/outputcommands.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QWidget>

namespace kvartix {

MailCommands::MailCommands(Workspace &workspace, OutputCommands &output, QWidget *window,
                           QObject *parent)
    : QObject(parent), m_ws(workspace), m_output(output), m_window(window),
      m_finvoice(workspace, output), m_form(std::make_unique<TformEmail>(window)),
      m_progress(std::make_unique<SendProgressDialog>(window))
{
}

MailCommands::~MailCommands() = default;

void MailCommands::menuEmailLaskuClick()
{
    // While a mail is on its way the window still takes events: no second one is started.
    if (m_running)
        return;
    const QScopedValueRollback running(m_running, true);
    // The stored invoice, not what the editor may hold unsaved, is what goes out.
    const std::optional<Lasku> lasku = m_output.shownLasku();
    if (!lasku)
        return;
    if (!m_spareFolder || !m_spareFolder->isValid())
        m_spareFolder = std::make_unique<QTemporaryDir>();
    if (!m_spareFolder->isValid())
        throw Error(QStringLiteral("Liitteelle ei voi tehdä väliaikaista kansiota: ") +
                    m_spareFolder->errorString());
    const QString pdfPath = m_output.exportPdfForMail(*lasku, m_spareFolder->path());

    // An invoice that makes no Finvoice leaves the option off, its tip telling why.
    const FinvoiceDraft finvoice = m_finvoice.draft(*lasku);
    m_form->offerFinvoice(finvoice.message.refusal);

    const DataSet &company = m_ws.mainFDQuery;
    m_form->setLines(
        invoiceMailLines(invoiceMailValues(company, *lasku), m_ws.settings.printLanguage));
    if (showModal(*m_form) != QDialog::Accepted)
        return;

    InvoiceMailDelivery delivery;
    delivery.senderAddress = company.text(QStringLiteral("Sähköposti"));
    delivery.recipientText = lasku->LaskuSähköposti;
    delivery.bccText = m_ws.settings.emailBcc;
    delivery.laskunumero = lasku->Laskunumero;
    delivery.bodyLines = m_form->lines();
    delivery.pdfPath = pdfPath;
    if (m_form->finvoiceWanted()) {
        delivery.finvoicePath =
            pdfFilePath(m_spareFolder->path(), finvoiceFileName(lasku->Laskunumero));
        saveFinvoiceFile(delivery.finvoicePath, finvoice.message.bytes);
    }

    switch (m_ws.settings.mailType) {
    case 0:
        sendInvoiceToMailProgram(delivery, m_window ? quintptr(m_window->winId()) : 0);
        break;
    case 1:
        sendBySmtp(delivery);
        break;
    default:
        break;
    }
}

void MailCommands::sendBySmtp(const InvoiceMailDelivery &delivery)
{
    const SmtpAccount account = smtpAccount(m_ws.settings);
    const SmtpResult result =
        sendWithProgress(*m_progress,
                         QStringLiteral("Lähetetään lasku %1 osoitteeseen %2…")
                             .arg(delivery.laskunumero, delivery.recipientText),
                         [&](const std::atomic<bool> &cancel) {
                             return sendInvoiceBySmtp(account, delivery, &cancel);
                         });
    if (result.sent)
        messageDialog(smtpSentMessage(), MessageKind::Information, QMessageBox::Ok,
                      {QStringLiteral("OK")});
    else if (result.cause != SmtpFailure::Cancelled) // the user who cancelled knows
        messageDialog(smtpFailedMessage(result.cause), MessageKind::Error, QMessageBox::Ok,
                      {QStringLiteral("OK")});
}

} // namespace kvartix
