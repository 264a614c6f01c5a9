#include "mail/mailcommands.h"

#include "invoice/invoiceeditor.h"
#include "mail/invoicemail.h"
#include "mail/tformemail.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QWidget>

namespace kvartix {

MailCommands::MailCommands(Workspace &workspace, InvoiceEditor &editor, PdfWriter writePdf,
                           LanguageSource language, QWidget *window, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor), m_writePdf(std::move(writePdf)),
      m_language(std::move(language)), m_window(window),
      m_form(std::make_unique<TformEmail>(window))
{
}

MailCommands::~MailCommands() = default;

void MailCommands::menuEmailLaskuClick()
{
    // The stored invoice, not what the editor may hold unsaved, is what goes out.
    m_editor.loadLasku();
    const QString pdfPath = m_writePdf();

    const DataSet &company = m_ws.mainFDQuery;
    const DataSet &invoice = m_ws.laskuFDQuery;
    m_form->setLines(invoiceMailLines(
        invoiceMailValues(company, invoice, m_editor.gridRows(), m_editor.nextRivi),
        m_language()));
    if (showModal(*m_form) != QDialog::Accepted)
        return;

    InvoiceMailDelivery delivery;
    delivery.senderAddress = company.text(QStringLiteral("Sähköposti"));
    delivery.recipientText = invoice.text(QStringLiteral("LaskuSähköposti"));
    delivery.bccText = m_ws.settings.emailBcc;
    delivery.laskunumero = invoice.text(QStringLiteral("Laskunumero"));
    delivery.bodyLines = m_form->lines();
    delivery.pdfPath = pdfPath;

    switch (m_ws.settings.mailType) {
    case 0:
        sendInvoiceToMailProgram(delivery, m_window ? quintptr(m_window->winId()) : 0);
        break;
    case 1:
        if (sendInvoiceBySmtp(smtpAccount(m_ws.settings), delivery).sent)
            messageDialog(smtpSentMessage(), MessageKind::Information, QMessageBox::Ok,
                          {QStringLiteral("OK")});
        else
            messageDialog(smtpFailedMessage(), MessageKind::Error, QMessageBox::Ok,
                          {QStringLiteral("OK")});
        break;
    default:
        break;
    }
}

} // namespace kvartix
