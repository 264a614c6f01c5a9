#pragma once

#include "ui/onfirstuse.h"

#include <QObject>

#include <memory>

namespace kvartix {

class InvoiceEditor;
class TformLaskuLista;
class TformSelect;
class Workspace;

/**
 * Writing invoices (starting a new one, saving it new or edited) and moving among them:
 * finding, browsing and deleting invoices and invoice rows.
 */
class InvoiceCommands : public QObject
{
    Q_OBJECT

public:
    InvoiceCommands(Workspace &workspace, InvoiceEditor &editor,
                    OnFirstUse<TformSelect> &formSelect, QObject *parent = nullptr);
    ~InvoiceCommands() override;

    /**
     * The readiness check before a new invoice: tells the user when a company, a period, a
     * customer or a product is missing. −1 when there is no company, else 0.
     */
    int checkBasicData();

    void buttonUusiLaskuClick();
    void buttonTalletaLaskuClick();

    /** The chosen row of the invoice data set, or −1 when the user cancelled. */
    int selectLasku();
    void menuEtsiLaskuClick();
    /** After the navigator moved the invoice data set: the invoice it stands on, viewed. */
    void LaskuNavigatorClick();
    void menuPoistaLaskuClick();
    void menuPoistaLaskuriviClick();

private:
    /** The save's checks, in order; false after showing the first failure. */
    bool checkBeforeSave();

    Workspace &m_ws;
    InvoiceEditor &m_editor;
    OnFirstUse<TformSelect> &m_formSelect;
    OnFirstUse<TformLaskuLista> m_laskuLista;
};

} // namespace kvartix
