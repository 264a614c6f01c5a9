#include "mail/sendprogress.h"

#include "ui/modal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace kvartix {

SendProgressDialog::SendProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SendProgressDialog"));
    setWindowTitle(QStringLiteral("Sähköposti"));
    labelStatus = new QLabel(this);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    labelStatus->setMinimumWidth(360);
    labelStatus->setWordWrap(true);
    progressBusy = new QProgressBar(this);
    progressBusy->setObjectName(QStringLiteral("progressBusy"));
    progressBusy->setRange(0, 0); // no steps to count: a bar that shows the work goes on
    progressBusy->setTextVisible(false);
    progressBusy->setAccessibleName(QStringLiteral("Lähetetään"));
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    connect(buttonCancel, &QPushButton::clicked, this, &SendProgressDialog::requestCancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelStatus);
    layout->addWidget(progressBusy);
    layout->addLayout(buttons);
}

void SendProgressDialog::start(const QString &what)
{
    m_cancel = false;
    m_ended = false;
    labelStatus->setText(what);
    buttonCancel->setEnabled(true);
    buttonCancel->setFocus();
}

void SendProgressDialog::requestCancel()
{
    if (m_ended || m_cancel)
        return;
    m_cancel = true;
    labelStatus->setText(QStringLiteral("Lähetystä peruutetaan…"));
    buttonCancel->setEnabled(false);
}

void SendProgressDialog::sendEnded()
{
    m_ended = true;
    QDialog::done(m_cancel ? Rejected : Accepted);
}

void SendProgressDialog::reject()
{
    // Esc: the send is asked to stop; the window closes when it has.
    if (m_ended)
        QDialog::reject();
    else
        requestCancel();
}

void SendProgressDialog::closeEvent(QCloseEvent *event)
{
    if (m_ended) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    requestCancel();
}

SmtpResult sendWithProgress(SendProgressDialog &dialog, const QString &what,
                            const std::function<SmtpResult(const std::atomic<bool> &)> &send)
{
    dialog.start(what);
    SmtpResult result;
    const std::atomic<bool> &cancel = dialog.cancelRequested();
    std::unique_ptr<QThread> worker(QThread::create([&] { result = send(cancel); }));
    // Emitted on the worker thread, run on the dialog's: the window closes from its own thread.
    QObject::connect(worker.get(), &QThread::finished, &dialog, &SendProgressDialog::sendEnded);
    worker->start();
    showModal(dialog);
    if (!worker->isFinished()) {
        // Shown by a responder that did not wait for the end: stop the send here.
        dialog.buttonCancel->click();
        worker->wait();
    }
    worker->wait();
    return result;
}

} // namespace kvartix
