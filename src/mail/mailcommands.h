#pragma once

#include "mail/invoicemailtext.h"

#include <QObject>

#include <memory>

class QTemporaryDir;
class QWidget;

namespace kvartix {

class OutputCommands;
class TformEmail;
class Workspace;

/**
 * "Lähetä sähköpostilla": the stored invoice that the page shows, as a PDF made just now,
 * mailed to its customer in the print language.
 */
class MailCommands : public QObject
{
    Q_OBJECT

public:
    MailCommands(Workspace &workspace, OutputCommands &output, QWidget *window,
                 QObject *parent = nullptr);
    ~MailCommands() override;

    TformEmail &form() const { return *m_form; }

    void menuEmailLaskuClick();

private:
    Workspace &m_ws;
    OutputCommands &m_output;
    QWidget *m_window;
    std::unique_ptr<TformEmail> m_form;
    /** Attachments written outside the PDF folder; the mail program may read them later. */
    std::unique_ptr<QTemporaryDir> m_spareFolder;
};

} // namespace kvartix
