/*
 * Carries out the customer menu commands on the company database. A customer is picked from the
 * shared pick list and its addresses are copied into the invoice being edited, or it is added,
 * edited or deleted through a TformAsiakas form. Every command moves the shared asiakasFDQuery to
 * the picked row and reads the customer from that current row, so the pick must come before
 * filling the form or the invoice. Writes go through yritysFDConnection, and the data set is
 * refreshed afterwards so the pick list sees the change.
 */
#include "registers/customercommands.h"

#include "billing/einvoiceaddress.h"
#include "invoice/invoiceeditor.h"
#include "registers/picklist.h"
#include "registers/tformasiakas.h"
#include "storage/currentrowguard.h"
#include "storage/identifiers.h"
#include "storage/rowupdate.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "ui/mainview.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/tformselect.h"

#include <QLineEdit>

namespace kvartix {

namespace {

// Reads `column` from the current row of `customers`.
QString text(const DataSet &customers, QStringView column)
{
    return customers.text(column.toString());
}

// Returns the texts of the seven columns in the given order, the form in which setBilling and
// setDelivery take them.
QStringList columnTexts(const DataSet &customers, const std::array<QStringView, 7> &columns)
{
    QStringList values;
    for (QStringView column : columns)
        values << text(customers, column);
    return values;
}

} // namespace

CustomerCommands::CustomerCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                                   OnFirstUse<TformSelect> &formSelect, QObject *parent)
    : QObject(parent), m_ws(workspace), m_view(view), m_editor(editor), m_formSelect(formSelect),
      m_form([] { return std::make_unique<TformAsiakas>(); })
{
}

CustomerCommands::~CustomerCommands() = default;

// Returns the picked row number of asiakasFDQuery, or -1 when the pick list is cancelled.
int CustomerCommands::selectAsiakas()
{
    TformSelect &pick = *m_formSelect;
    const int s = pickListFontSize(pick) - 2;
    pick.setWindowTitle(pickListCaption(m_ws, QStringLiteral(" - Asiakkaat")));
    pick.FirstCol = 2;
    pick.LastCol = 6;
    // The blanks after "Nimi" are part of the header as the users know it.
    pick.slColNames = {QStringLiteral("Nimi   "),          QStringLiteral("Alanimi"),
                       QStringLiteral("Osoite"),           QStringLiteral("Postinumero"),
                       QStringLiteral("Postitoimipaikka"), QString()};
    pick.slSelNames = {QStringLiteral("LaskuNimiA"),    QStringLiteral("LaskuNimiB"),
                       QStringLiteral("LaskuOsoite"),   QStringLiteral("LaskuPostiNRO"),
                       QStringLiteral("LaskuPostiTMP"), QString()};
    pick.dbQuery = &m_ws.asiakasFDQuery;
    // For example, a pick list font size of 10 gives s = 8, so the columns are 320, 320, 320, 240
    // and 240 pixels. Those add up to 180 × 8 = 1440; plus 25, the fixed width is 1465.
    pick.setColumnWidths({s * 40, s * 40, s * 40, s * 30, s * 30});
    pick.setFixedWidth(s * 180 + 25);
    if (pick.pick() != QDialog::Accepted)
        return -1;
    return pick.RecordNo;
}

bool CustomerCommands::invoiceIsEdited() const
{
    // A new or unlocked invoice counts as being edited; then a picked customer goes into the
    // invoice instead of into the form.
    return m_editor.bUusiLasku || !m_editor.bLocked;
}

bool CustomerCommands::connected() const
{
    // Callers stop without writing when this returns false; the user has already been told.
    if (m_ws.yritysFDConnection.isConnected())
        return true;
    showMessage(QStringLiteral("Not connected"));
    return false;
}

void CustomerCommands::copyAsiakasToLasku()
{
    const DataSet &customers = m_ws.asiakasFDQuery;
    QStringList billing;
    // The billing block has seven values, ending with the e-mail and the Y-tunnus. The delivery
    // block has six and no Y-tunnus. Neither block copies a phone column.
    for (QStringView column : {u"LaskuNimiA", u"LaskuNimiB", u"LaskuOsoite", u"LaskuPostiNRO",
                               u"LaskuPostiTMP", u"LaskuSähköposti", u"YTunnus"})
        billing << text(customers, column);
    QStringList delivery;
    for (QStringView column : {u"ToimitusNimiA", u"ToimitusNimiB", u"ToimitusOsoite",
                               u"ToimitusPostiNRO", u"ToimitusPostiTMP", u"ToimitusSähköposti"})
        delivery << text(customers, column);
    m_editor.setBillingBlock(billing);
    m_editor.setDeliveryBlock(delivery);
}

void CustomerCommands::fillFormFromCurrent()
{
    const DataSet &customers = m_ws.asiakasFDQuery;
    m_form->setBilling(columnTexts(customers, billingColumns));
    m_form->editYTunnus->setText(text(customers, u"YTunnus"));
    m_form->setDelivery(columnTexts(customers, deliveryColumns));
}

void CustomerCommands::menuAsiakasValitseClick()
{
    const int row = selectAsiakas();
    if (row < 0)
        return;
    // Makes the picked customer current; everything read below comes from the current row.
    m_ws.asiakasFDQuery.setRecNo(row);
    if (invoiceIsEdited()) {
        copyAsiakasToLasku();
        return;
    }
    fillFormFromCurrent();
    m_form->setMode(TformAsiakas::Mode::View);
    showModal(*m_form);
    m_form->enableButtons();
}

void CustomerCommands::vleLaskuDblClick()
{
    // A double-click picks a customer only while an invoice is being edited; otherwise it does
    // nothing.
    if (!invoiceIsEdited())
        return;
    const int row = selectAsiakas();
    if (row < 0)
        return;
    m_ws.asiakasFDQuery.setRecNo(row);
    copyAsiakasToLasku();
}

void CustomerCommands::menuAsiakasUusiClick()
{
    TformAsiakas &form = *m_form;
    // The form opens with sample values, and accepting it unchanged saves them as they stand.
    form.setBilling({QStringLiteral("Omayritys Oy"), QStringLiteral("Matti Meikäläinen"),
                     QStringLiteral("Omakatu 1"), QStringLiteral("80100"),
                     QStringLiteral("Joensuu"), QStringLiteral("040xxxxxxx"),
                     QStringLiteral("matti.meikalainen@example.fi")});
    form.setDelivery({QStringLiteral("Omayritys Oy"), QStringLiteral("Liisa Virtanen"),
                      QStringLiteral("Omakatu 1"), QStringLiteral("80100"),
                      QStringLiteral("Joensuu"), QStringLiteral("040xxxxxxx"),
                      QStringLiteral("liisa.virtanen@example.fi")});
    // No sample Y-tunnus: an invoice must never carry one the user didn't type.
    form.editYTunnus->clear();
    form.setMode(TformAsiakas::Mode::New);
    if (showModal(form) != QDialog::Accepted)
        return;
    // The connection is checked only after the form is accepted, so nothing is written when there
    // is none.
    if (!connected())
        return;

    DataSet &customers = m_ws.asiakasFDQuery;
    // A closed data set would hand out a key that the table already holds.
    if (!customers.isOpen())
        customers.open();
    {
        // The key is found by walking the rows; the current customer stays the one it was.
        const CurrentRowGuard currentCustomer(customers, QStringLiteral("AsiakasID"));
        // The insert names no columns, so these values bind by position. The order of the binding
        // names in the statement must match the table's column order: key, company, seven billing,
        // seven delivery, then YTunnus and Data.
        Bindings bindings{{QStringLiteral("AsiakasID"), nextAsiakasID(m_ws)},
                          {QStringLiteral("YritysID"), m_ws.activeYritysID()}};
        const QStringList billing = form.billing();
        const QStringList delivery = form.delivery();
        for (int row = 0; row < TformAsiakas::rowCount; ++row)
            bindings.append({billingColumns[row].toString(), billing.at(row)});
        for (int row = 0; row < TformAsiakas::rowCount; ++row)
            bindings.append({deliveryColumns[row].toString(), delivery.at(row)});
        bindings.append({QStringLiteral("YTunnus"), form.editYTunnus->text()});
        bindings.append({QStringLiteral("Data"), QStringLiteral("")});

        // The commit is reached only when execute returns. The refresh comes after the commit and
        // inside the guard's scope, so the guard's end restores the current customer on the
        // refreshed rows.
        Transaction transaction(m_ws.yritysFDConnection);
        m_ws.yritysFDConnection.execute(
            QStringLiteral("insert into Asiakas values (:AsiakasID,:YritysID,:LaskuNimiA,"
                           ":LaskuNimiB,:LaskuOsoite,:LaskuPostiNRO,:LaskuPostiTMP,:LaskuPuhelin,"
                           ":LaskuSähköposti,:ToimitusNimiA,:ToimitusNimiB,:ToimitusOsoite,"
                           ":ToimitusPostiNRO,:ToimitusPostiTMP,:ToimitusPuhelin,"
                           ":ToimitusSähköposti,:YTunnus,:Data)"),
            bindings);
        transaction.commit();
        customers.refresh();
    }
    // After a new customer, the main view returns to the invoice page.
    m_view.showInvoicePage();
}

bool CustomerCommands::chooseAndShow(TformAsiakas::Mode mode)
{
    const int row = selectAsiakas();
    if (row < 0)
        return false;
    m_ws.asiakasFDQuery.setRecNo(row);
    fillFormFromCurrent();
    m_form->setMode(mode);
    const int result = showModal(*m_form);
    m_form->enableButtons();
    // True only when a customer was picked, the form was accepted and the database is connected.
    // The picked customer is then the current row, which the callers read its key from.
    return result == QDialog::Accepted && connected();
}

void CustomerCommands::menuAsiakasMuokkaaClick()
{
    if (!chooseAndShow(TformAsiakas::Mode::Edit))
        return;
    DataSet &customers = m_ws.asiakasFDQuery;
    TformAsiakas &form = *m_form;
    // The key comes from the current row that chooseAndShow left. updateRow pairs each value with
    // its column name, so the order here may differ from the insert.
    const qlonglong asiakasId = customers.value(QStringLiteral("AsiakasID")).toLongLong();
    ColumnValues columns;
    const QStringList billing = form.billing();
    const QStringList delivery = form.delivery();
    for (int row = 0; row < TformAsiakas::rowCount; ++row)
        columns.append({billingColumns[row].toString(), billing.at(row)});
    columns.append({QStringLiteral("YTunnus"), form.editYTunnus->text()});
    for (int row = 0; row < TformAsiakas::rowCount; ++row)
        columns.append({deliveryColumns[row].toString(), delivery.at(row)});
    updateRow(m_ws.yritysFDConnection, QStringLiteral("Asiakas"), QStringLiteral("AsiakasID"),
              asiakasId, columns);
    customers.refresh();
}

void CustomerCommands::menuAsiakasPoistaClick()
{
    // The password is asked before the pick list, so a wrong or cancelled password shows no
    // customer.
    if (!askPassword(m_ws.settings.strPassword))
        return;
    if (!chooseAndShow(TformAsiakas::Mode::Delete))
        return;
    DataSet &customers = m_ws.asiakasFDQuery;
    const qlonglong asiakasId = customers.value(QStringLiteral("AsiakasID")).toLongLong();
    Connection &company = m_ws.yritysFDConnection;
    {
        // The customer row and its e-invoice address are removed in the same transaction and
        // committed together.
        Transaction transaction(company);
        company.execute(QStringLiteral("delete from Asiakas where AsiakasID = :AsiakasID"),
                        {{QStringLiteral("AsiakasID"), asiakasId}});
        // A later customer may get the same key: it must not inherit this one's address.
        EInvoiceAddressStore(company).remove(asiakasId);
        transaction.commit();
    }
    // The refresh drops the deleted customer from the pick list.
    customers.refresh();
}

} // namespace kvartix
