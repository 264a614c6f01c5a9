#pragma once

#include "mail/invoicemailtext.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace kvartix {

class InvoiceEditor;
class TformEmail;
class Workspace;

/** "Lähetä sähköpostilla": the invoice shown, as a PDF, mailed to its customer. */
class MailCommands : public QObject
{
    Q_OBJECT

public:
    /** Writes the current invoice's PDF into the company PDF folder and returns its path. */
    using PdfWriter = std::function<QString()>;
    /** The print language of the moment, which the message follows. */
    using LanguageSource = std::function<MailLanguage()>;

    MailCommands(Workspace &workspace, InvoiceEditor &editor, PdfWriter writePdf,
                 LanguageSource language, QWidget *window, QObject *parent = nullptr);
    ~MailCommands() override;

    TformEmail &form() const { return *m_form; }

    void menuEmailLaskuClick();

private:
    Workspace &m_ws;
    InvoiceEditor &m_editor;
    PdfWriter m_writePdf;
    LanguageSource m_language;
    QWidget *m_window;
    std::unique_ptr<TformEmail> m_form;
};

} // namespace kvartix
