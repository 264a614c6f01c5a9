#include "mail/mailcommands.h"

#include "billing/lasku.h"
#include "mail/invoicemail.h"
#include "mail/reminderchoice.h"
#include "mail/remindermailtext.h"
#include "mail/sendprogress.h"
#include "mail/tformemail.h"
#include "output/documentfiles.h"
#include "output/outputcommands.h"
#include "output/reminderdocument.h"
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
      m_finvoice(workspace, output), m_reminders(workspace, output, window),
      m_form([window] { return std::make_unique<TformEmail>(window); }),
      m_progress([window] { return std::make_unique<SendProgressDialog>(window); })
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
    const QString pdfPath = m_output.exportPdfForMail(*lasku, spareFolder());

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

    send(delivery);
}

void MailCommands::menuEmailMuistutusClick()
{
    if (m_running)
        return;
    const std::optional<Lasku> lasku = m_output.shownLasku();
    if (!lasku)
        return;
    mailReminder(m_ws.laskuFDConnection, lasku->LaskuID);
}

void MailCommands::mailReminder(const QString &kausi, qint64 laskuID)
{
    m_reminders.onPeriod(kausi, [&](Connection &period) { mailReminder(period, laskuID); });
}

void MailCommands::remindAsChosen(const QString &kausi, qint64 laskuID)
{
    const std::optional<ReminderWay> way = askReminderWay();
    if (!way)
        return;
    switch (*way) {
    case ReminderWay::Preview:
        return m_reminders.remind(kausi, laskuID, ReminderOutput::Preview);
    case ReminderWay::Print:
        return m_reminders.remind(kausi, laskuID, ReminderOutput::Print);
    case ReminderWay::Pdf:
        return m_reminders.remind(kausi, laskuID, ReminderOutput::Pdf);
    case ReminderWay::Mail:
        return mailReminder(kausi, laskuID);
    }
}

void MailCommands::mailReminder(Connection &period, qint64 laskuID)
{
    if (m_running)
        return;
    const QScopedValueRollback running(m_running, true);
    const std::optional<ReminderDraft> draft = m_reminders.draft(period, laskuID);
    if (!draft)
        return;
    QString pdfPath = m_reminders.writePdf(*draft);
    // The user kept the old file: this reminder goes out from a file of its own.
    if (pdfPath.isEmpty()) {
        pdfPath = pdfFilePath(spareFolder(), reminderPdfFileName(draft->lasku.Laskunumero));
        writeDocumentPdf(draft->document, pdfPath);
    }
    m_form->offerFinvoice(QStringLiteral("Maksumuistutuksesta ei tehdä Finvoice-laskua."));
    const DataSet &company = m_ws.mainFDQuery;
    m_form->setLines(reminderMailLines(invoiceMailValues(company, draft->lasku), draft->reminder,
                                       m_ws.settings.printLanguage));
    if (showModal(*m_form) != QDialog::Accepted)
        return;

    InvoiceMailDelivery delivery;
    delivery.senderAddress = company.text(QStringLiteral("Sähköposti"));
    delivery.recipientText = draft->lasku.LaskuSähköposti;
    delivery.bccText = m_ws.settings.emailBcc;
    delivery.laskunumero = draft->lasku.Laskunumero;
    delivery.subjectWord = QStringLiteral("Maksumuistutus");
    delivery.bodyLines = m_form->lines();
    delivery.pdfPath = pdfPath;
    if (send(delivery))
        recordReminder(period, laskuID, draft->reminder);
}

QString MailCommands::spareFolder()
{
    if (!m_spareFolder || !m_spareFolder->isValid())
        m_spareFolder = std::make_unique<QTemporaryDir>();
    if (!m_spareFolder->isValid())
        throw Error(QStringLiteral("Liitteelle ei voi tehdä väliaikaista kansiota: ") +
                    m_spareFolder->errorString());
    return m_spareFolder->path();
}

bool MailCommands::send(const InvoiceMailDelivery &delivery)
{
    switch (m_ws.settings.mailType) {
    case 0:
        sendInvoiceToMailProgram(delivery, m_window ? quintptr(m_window->winId()) : 0);
        return true;
    case 1:
        return sendBySmtp(delivery);
    default:
        return false;
    }
}

bool MailCommands::sendBySmtp(const InvoiceMailDelivery &delivery)
{
    const SmtpAccount account = smtpAccount(m_ws.settings);
    const SmtpResult result = sendWithProgress(
        *m_progress,
        QStringLiteral("Lähetetään %1 %2 osoitteeseen %3…")
            .arg(delivery.subjectWord.toLower(), delivery.laskunumero, delivery.recipientText),
        [&](const std::atomic<bool> &cancel) {
            return sendInvoiceBySmtp(account, delivery, &cancel);
        });
    if (result.sent)
        messageDialog(smtpSentMessage(), MessageKind::Information, QMessageBox::Ok,
                      {QStringLiteral("OK")});
    else if (result.cause != SmtpFailure::Cancelled) // the user who cancelled knows
        messageDialog(smtpFailedMessage(result.cause), MessageKind::Error, QMessageBox::Ok,
                      {QStringLiteral("OK")});
    return result.sent;
}

} // namespace kvartix
