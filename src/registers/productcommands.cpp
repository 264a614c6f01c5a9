#include "registers/productcommands.h"

#include "invoice/invoiceeditor.h"
#include "registers/picklist.h"
#include "registers/tformtuote.h"
#include "storage/currentrowguard.h"
#include "storage/identifiers.h"
#include "storage/rowupdate.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "ui/mainview.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/tformselect.h"

#include <QPushButton>

namespace kvartix {

namespace {

const QString selectCaption = QStringLiteral("Valitse");

/** Gives the pick list's button back its own caption however the pick ends. */
class SelectCaptionRestorer
{
public:
    explicit SelectCaptionRestorer(QPushButton &button) : m_button(button) {}
    ~SelectCaptionRestorer() { m_button.setText(selectCaption); }
    SelectCaptionRestorer(const SelectCaptionRestorer &) = delete;
    SelectCaptionRestorer &operator=(const SelectCaptionRestorer &) = delete;

private:
    QPushButton &m_button;
};

} // namespace

ProductCommands::ProductCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                                 OnFirstUse<TformSelect> &formSelect, QObject *parent)
    : QObject(parent), m_ws(workspace), m_view(view), m_editor(editor), m_formSelect(formSelect),
      m_form([] { return std::make_unique<TformTuote>(); })
{
}

ProductCommands::~ProductCommands() = default;

int ProductCommands::selectTuote()
{
    TformSelect &pick = *m_formSelect;
    const int s = pickListFontSize(pick) - 2;
    pick.setWindowTitle(pickListCaption(m_ws, QStringLiteral(" - Tuotteet")));
    pick.FirstCol = 2;
    pick.LastCol = 5;
    pick.slColNames = {QStringLiteral("Tuotekoodi"),
                       QStringLiteral("Tuotenimi"),
                       QStringLiteral("Yksikkö"),
                       QStringLiteral("Hinta"),
                       QString(),
                       QString()};
    pick.slSelNames = {QStringLiteral("Tuotekoodi"),
                       QStringLiteral("Tuotenimi"),
                       QStringLiteral("Yksikkö"),
                       QStringLiteral("Yksikköhinta"),
                       QString(),
                       QString()};
    pick.dbQuery = &m_ws.tuoteFDQuery;
    pick.setColumnWidths({s * 20, s * 50, s * 10, s * 10});
    pick.setFixedWidth(s * 90 + 24);
    if (pick.pick() != QDialog::Accepted)
        return -1;
    return pick.RecordNo;
}

bool ProductCommands::connected() const
{
    if (m_ws.yritysFDConnection.isConnected())
        return true;
    showMessage(QStringLiteral("Not connected"));
    return false;
}

void ProductCommands::addTuoteToLasku()
{
    const DataSet &products = m_ws.tuoteFDQuery;
    QStringList values;
    for (const ProductRow &row : productRows)
        values << products.text(row.column.toString());
    m_editor.addProductRow(values);
}

void ProductCommands::fillFormFromCurrent()
{
    QStringList values;
    for (const ProductRow &row : productRows)
        values << m_ws.tuoteFDQuery.text(row.column.toString());
    m_form->setValues(values);
}

void ProductCommands::menuTuoteValitseClick()
{
    int row = -1;
    {
        SelectCaptionRestorer restorer(*m_formSelect->buttonSelect);
        if (!m_editor.bLocked)
            m_formSelect->buttonSelect->setText(QStringLiteral("Lisää laskuun"));
        row = selectTuote();
    }
    if (row < 0)
        return;
    m_ws.tuoteFDQuery.setRecNo(row);
    if (!m_editor.bLocked) {
        addTuoteToLasku();
        return;
    }
    fillFormFromCurrent();
    m_form->setMode(TformTuote::Mode::View);
    showModal(*m_form);
    m_form->buttonRemoveData->setEnabled(true);
}

void ProductCommands::buttonAddItemClick()
{
    const int row = selectTuote();
    if (row < 0)
        return;
    m_ws.tuoteFDQuery.setRecNo(row);
    if (!m_editor.bLocked)
        addTuoteToLasku();
}

void ProductCommands::menuTuoteUusiClick()
{
    TformTuote &form = *m_form;
    form.setValues({QStringLiteral("C0001"), QStringLiteral("Ämpäri"), QStringLiteral("kpl"),
                    QStringLiteral("1,00")});
    form.setMode(TformTuote::Mode::New);
    if (showModal(form) != QDialog::Accepted)
        return;
    if (!connected())
        return;

    DataSet &products = m_ws.tuoteFDQuery;
    // A closed data set would hand out a key that the table already holds.
    if (!products.isOpen())
        products.open();
    {
        // The key is found by walking the rows; the current product stays the one it was.
        const CurrentRowGuard currentProduct(products, QStringLiteral("TuoteID"));
        Bindings bindings{{QStringLiteral("TuoteID"), nextTuoteID(m_ws)},
                          {QStringLiteral("YritysID"), m_ws.activeYritysID()}};
        const QStringList values = form.values();
        for (int row = 0; row < TformTuote::rowCount; ++row)
            bindings.append({productRows[row].column.toString(), values.at(row)});

        Transaction transaction(m_ws.yritysFDConnection);
        m_ws.yritysFDConnection.execute(
            QStringLiteral("insert into Tuote values (:TuoteID,:YritysID,:Tuotekoodi,:Tuotenimi,"
                           ":Yksikkö,:Yksikköhinta)"),
            bindings);
        transaction.commit();
        products.refresh();
    }
    m_view.showInvoicePage();
}

void ProductCommands::menuTuoteMuokkaaClick()
{
    const int row = selectTuote();
    if (row < 0)
        return;
    DataSet &products = m_ws.tuoteFDQuery;
    products.setRecNo(row);
    products.refresh();
    TformTuote &form = *m_form;
    fillFormFromCurrent();
    form.setMode(TformTuote::Mode::Edit);
    const int result = showModal(form);
    form.buttonRemoveData->setEnabled(true);
    if (result != QDialog::Accepted)
        return;
    if (!connected())
        return;

    const qlonglong tuoteId = products.value(QStringLiteral("TuoteID")).toLongLong();
    const QStringList values = form.values();
    ColumnValues columns;
    for (int row = 0; row < TformTuote::rowCount; ++row)
        columns.append({productRows[row].column.toString(), values.at(row)});
    updateRow(m_ws.yritysFDConnection, QStringLiteral("Tuote"), QStringLiteral("TuoteID"), tuoteId,
              columns);
    products.refresh();
}

void ProductCommands::menuTuotePoistaClick()
{
    if (!askPassword(m_ws.settings.strPassword))
        return;
    const int row = selectTuote();
    if (row < 0)
        return;
    DataSet &products = m_ws.tuoteFDQuery;
    products.setRecNo(row);
    if (messageDialog(QStringLiteral("Poista tuote: ") +
                          products.text(QStringLiteral("Tuotenimi")) + QLatin1Char('?'),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (!connected())
        return;

    const qlonglong tuoteId = products.value(QStringLiteral("TuoteID")).toLongLong();
    Connection &company = m_ws.yritysFDConnection;
    {
        Transaction transaction(company);
        company.execute(QStringLiteral("delete from Tuote where TuoteID = :TuoteID"),
                        {{QStringLiteral("TuoteID"), tuoteId}});
        transaction.commit();
    }
    products.refresh();
}

} // namespace kvartix
