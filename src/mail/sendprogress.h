#pragma once

#include "mail/smtpsender.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvartix {

/**
 * The window shown while an e-mail is sent: what is being sent, a busy bar and "Peruuta". It
 * closes by itself when the send has ended. "Peruuta", Esc and the close box ask the send to
 * stop; the window stays until it has.
 */
class SendProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SendProgressDialog(QWidget *parent = nullptr);

    /** Readies the window for a new send, described by `what`. */
    void start(const QString &what);
    /** Set once the user asked the send to stop; read by the sending thread. */
    const std::atomic<bool> &cancelRequested() const { return m_cancel; }
    /** The send has ended: the window closes. */
    void sendEnded();
    bool hasEnded() const { return m_ended; }

    void reject() override;

    QLabel *labelStatus;
    QProgressBar *progressBusy;
    QPushButton *buttonCancel;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void requestCancel();

    std::atomic<bool> m_cancel{false};
    bool m_ended = false;
};

/**
 * Runs `send` on a thread of its own while `dialog` is shown through the modal seam, so the
 * window stays painted; returns what `send` returned once it has ended. `send` gets the flag
 * that the dialog's "Peruuta" sets.
 */
SmtpResult sendWithProgress(SendProgressDialog &dialog, const QString &what,
                            const std::function<SmtpResult(const std::atomic<bool> &)> &send);

} // namespace kvartix
