#pragma once

#include "mail/invoicemailtext.h"
#include "output/finvoicecommand.h"
#include "output/remindercommands.h"
#include "ui/onfirstuse.h"

#include <QObject>

#include <memory>

class QTemporaryDir;
class QWidget;

namespace kvartix {

class Connection;
class OutputCommands;
class SendProgressDialog;
class TformEmail;
class Workspace;
struct InvoiceMailDelivery;

/**
 * "Lähetä sähköpostilla": the stored invoice that the page shows, as a PDF made just now,
 * mailed to its customer in the print language, with its Finvoice file when the preview's
 * option is ticked. Through SMTP the mail leaves on a thread of
 * its own while a window with "Peruuta" shows that it goes on.
 */
class MailCommands : public QObject
{
    Q_OBJECT

public:
    MailCommands(Workspace &workspace, OutputCommands &output, QWidget *window,
                 QObject *parent = nullptr);
    ~MailCommands() override;

    TformEmail &form() const { return *m_form; }
    SendProgressDialog &progress() const { return *m_progress; }

    void menuEmailLaskuClick();

    /**
     * The payment reminder of the stored invoice shown, mailed like the invoice: its PDF
     * attached, subject "Maksumuistutus " + number. The reminder is recorded once sent.
     */
    void menuEmailMuistutusClick();
    /** The same for invoice `laskuID` of a period database open for writing. */
    void mailReminder(Connection &period, qint64 laskuID);
    /** The same for invoice `laskuID` of the active company's period `kausi`. */
    void mailReminder(const QString &kausi, qint64 laskuID);
    /**
     * The open-invoices list's "Maksumuistutus…": asks whether the reminder of invoice
     * `laskuID` of period `kausi` is previewed, printed, written as PDF or mailed, and does it.
     */
    void remindAsChosen(const QString &kausi, qint64 laskuID);

    ReminderCommands &reminders() { return m_reminders; }

private:
    /** The spare folder for attachments, made on first use. */
    QString spareFolder();
    /** Sends by the mail type of the settings; true when sent or handed to the mail program. */
    bool send(const InvoiceMailDelivery &delivery);
    bool sendBySmtp(const InvoiceMailDelivery &delivery);

    Workspace &m_ws;
    OutputCommands &m_output;
    QWidget *m_window;
    FinvoiceCommand m_finvoice;
    ReminderCommands m_reminders;
    OnFirstUse<TformEmail> m_form;
    OnFirstUse<SendProgressDialog> m_progress;
    bool m_running = false; ///< the command is under way: it is never started a second time
    /** Attachments written outside the PDF folder; the mail program may read them later. */
    std::unique_ptr<QTemporaryDir> m_spareFolder;
};

} // namespace kvartix
