#include "registers/einvoicecommands.h"

#include "registers/customercommands.h"
#include "registers/tformverkkolasku.h"
#include "settings/settingsfiles.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

namespace kvartix {

EInvoiceCommands::EInvoiceCommands(Workspace &workspace, CustomerCommands &customers)
    : m_ws(workspace), m_customers(customers),
      m_form([] { return std::make_unique<TformVerkkolasku>(); })
{
}

EInvoiceCommands::~EInvoiceCommands() = default;

void EInvoiceCommands::menuAsiakasVerkkolaskuClick()
{
    const int row = m_customers.selectAsiakas();
    if (row < 0)
        return;
    DataSet &customers = m_ws.asiakasFDQuery;
    customers.setRecNo(row);
    const qlonglong asiakasId = customers.value(QStringLiteral("AsiakasID")).toLongLong();
    Connection &company = m_ws.yritysFDConnection;
    m_form->setWindowTitle(QStringLiteral("Verkkolaskuosoite - ") +
                           customers.text(QStringLiteral("LaskuNimiA")));
    m_form->setAddress(EInvoiceAddressStore(company).load(asiakasId).value_or(EInvoiceAddress()));
    if (showModal(*m_form) != QDialog::Accepted)
        return;
    if (!company.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    Transaction transaction(company);
    EInvoiceAddressStore(company).save(asiakasId, m_form->address());
    transaction.commit();
}

void EInvoiceCommands::menuOmaVerkkolaskuClick()
{
    const qlonglong yritysId = m_ws.activeYritysID();
    const CompanyEInvoicing own = readCompanyEInvoicing(m_ws, yritysId);
    m_form->setWindowTitle(QStringLiteral("Oma verkkolaskuosoite - ") +
                           m_ws.mainFDQuery.text(QStringLiteral("NimiA")));
    m_form->setAddress({own.address, own.operatorCode});
    if (showModal(*m_form) != QDialog::Accepted)
        return;
    const EInvoiceAddress value = m_form->address();
    saveCompanyEInvoicing(m_ws, yritysId, {value.address, value.operatorCode});
}

} // namespace kvartix
