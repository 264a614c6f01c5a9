#pragma once

#include "ui/onfirstuse.h"

#include <memory>

namespace kvartix {

class CustomerCommands;
class TformVerkkolasku;
class Workspace;

/** The e-invoice addresses: a customer's, from menu "Asiakas", and the company's own. */
class EInvoiceCommands
{
public:
    EInvoiceCommands(Workspace &workspace, CustomerCommands &customers);
    ~EInvoiceCommands();

    /** "Asiakas → Verkkolaskuosoite": picks a customer and edits its address. */
    void menuAsiakasVerkkolaskuClick();
    /** "Asetukset → Oma verkkolaskuosoite": the active company's own address. */
    void menuOmaVerkkolaskuClick();

    TformVerkkolasku &form() const { return *m_form; }

private:
    Workspace &m_ws;
    CustomerCommands &m_customers;
    OnFirstUse<TformVerkkolasku> m_form;
};

} // namespace kvartix
