#include "mail/emailsettingscommand.h"

#include "mail/tformemailsettings.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QLineEdit>

namespace kvartix {

EmailSettingsCommand::EmailSettingsCommand(Workspace &workspace, QWidget *parent)
    : m_ws(workspace), m_parent(parent)
{
}

TformEmailSettings &EmailSettingsCommand::form() const
{
    if (!m_form)
        m_form = new TformEmailSettings(m_parent);
    return *m_form;
}

EmailSettingsCommand::~EmailSettingsCommand()
{
    delete m_form.data();
}

void EmailSettingsCommand::SahkopostiClick()
{
    if (!askPassword(m_ws.settings.strPassword))
        return;
    TformEmailSettings &form = this->form();
    Settings &settings = m_ws.settings;
    form.showSettings(settings);
    form.setRevealCode(settings.revealCode);
    // Equal to the field's own text after the first opening; the first one brings in what
    // the start-up read.
    form.editBcc->setText(settings.emailBcc);

    const int result = showModal(form);
    // The field holds the blind-copy address for the run, however the dialog closed.
    settings.emailBcc = form.editBcc->text();
    if (result != QDialog::Accepted)
        return;
    // Checked again for a dialog accepted other than by "Talleta"; nothing is taken over.
    if (const auto problem = form.inputProblem())
        throw Error(problem->message);
    form.takeSettings(settings);
    saveEmailSettings(m_ws);
}

} // namespace kvartix
