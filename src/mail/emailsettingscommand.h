#pragma once

#include <QPointer>

class QWidget;

namespace kvartix {

class TformEmailSettings;
class Workspace;

/**
 * The command "Sähköpostin asetukset" of the menu "Asetukset": the e-mail settings dialog,
 * guarded by the access password, and the saving of what it holds. The dialog is made here
 * and lives as long as this object; its blind-copy field holds that setting for the run.
 */
class EmailSettingsCommand
{
public:
    EmailSettingsCommand(Workspace &workspace, QWidget *parent = nullptr);
    ~EmailSettingsCommand();
    EmailSettingsCommand(const EmailSettingsCommand &) = delete;
    EmailSettingsCommand &operator=(const EmailSettingsCommand &) = delete;

    /** The dialog, made at its first use so that the start does not wait for it. */
    TformEmailSettings &form() const;

    /**
     * Asks for the access password, shows the dialog filled from the settings in memory and,
     * after "Talleta", takes its values over and stores them. The blind-copy text is taken
     * over however the dialog closes. A failing write throws kvartix::Error.
     */
    void SahkopostiClick();

private:
    Workspace &m_ws;
    QPointer<QWidget> m_parent;
    // The parent widget may delete the dialog first; then the pointer turns null.
    mutable QPointer<TformEmailSettings> m_form;
};

} // namespace kvartix
