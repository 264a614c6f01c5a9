#include "invoice/invoiceeditor.h"

#include "invoice/invoicepage.h"
#include "storage/workspace.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace kvartix {

namespace {

void setEditable(QTableWidget *grid, bool editable)
{
    grid->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
}

void clearColumn(QTableWidget *grid, int column)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, column)->setText(QString());
}

// The columns of the invoice record that each header editor shows, row by row.
const char *const billingColumns[] = {"LaskuNimiA",    "LaskuNimiB",      "LaskuOsoite",
                                      "LaskuPostiNRO", "LaskuPostiTMP",   "LaskuSähköposti",
                                      "YTunnus"};
const char *const invoiceColumns[] = {"LaskuPVM", "Laskunumero",  "Viitenumero",
                                      "Maksuehto", "Eräpäivä",     "Tilaaja",
                                      "Tilausnumero", "Tilausviite", "Omaviite"};
const char *const deliveryColumns[] = {"LähetePVM",     "LäheteNRO",        "ToimitusNimiA",
                                       "ToimitusNimiB", "ToimitusOsoite",   "ToimitusPostiNRO",
                                       "ToimitusPostiTMP", "ToimitusSähköposti"};

template <std::size_t N>
void fillColumn(QTableWidget *grid, const DataSet &invoices, const char *const (&columns)[N])
{
    for (std::size_t row = 0; row < N; ++row)
        grid->item(int(row), 1)->setText(invoices.text(QString::fromUtf8(columns[row])));
}

} // namespace

InvoiceEditor::InvoiceEditor(Workspace &workspace, InvoicePage &page, QObject *parent)
    : QObject(parent), m_ws(workspace), m_page(page)
{
}

void InvoiceEditor::setLaskuLocked(bool locked)
{
    bLocked = locked;
    if (locked)
        bUusiLasku = false;
    for (QTableWidget *grid : {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete, m_page.sgLasku})
        setEditable(grid, !locked);
    for (QPushButton *button : {m_page.buttonUusiLasku, m_page.buttonMuokkaaLaskua,
                                m_page.buttonTulostaLasku, m_page.buttonTulostaLahete})
        button->setEnabled(locked);
    for (QPushButton *button :
         {m_page.buttonTalletaLasku, m_page.buttonCancel, m_page.buttonAddItem})
        button->setEnabled(!locked);
    focusIndex = 0;
}

void InvoiceEditor::clearLasku()
{
    for (QTableWidget *editor : {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete})
        clearColumn(editor, 1);
    for (int column = 0; column < InvoicePage::rowColumns; ++column)
        clearColumn(m_page.sgLasku, column);
    for (int column = 0; column < 4; ++column)
        m_page.sgSumma->item(0, column)->setText(QString());
    nextRivi = 0;
}

void InvoiceEditor::loadLasku()
{
    const DataSet &invoices = m_ws.laskuFDQuery;
    clearLasku();
    if (invoices.recNo() == 0)
        return;
    fillColumn(m_page.vleLasku, invoices, billingColumns);
    fillColumn(m_page.vleTiedot, invoices, invoiceColumns);
    fillColumn(m_page.vleLähete, invoices, deliveryColumns);
    m_page.sgSumma->item(0, 0)->setText(invoices.text(QStringLiteral("Viivakoodi")));
    m_page.sgSumma->item(0, 1)->setText(invoices.text(QStringLiteral("Vero")));
    m_page.sgSumma->item(0, 2)->setText(invoices.text(QStringLiteral("Veroton")));
    m_page.sgSumma->item(0, 3)->setText(invoices.text(QStringLiteral("Verollinen")));
}

void InvoiceEditor::setKausiText(const QString &kausi)
{
    m_page.editKausi->setText(QLatin1Char(' ') + kausi);
}

void InvoiceEditor::showNoPeriod()
{
    m_page.editKausi->setText(
        QStringLiteral(" Ei laskutuskautta: lisää kausi (Laskutuskausi - Lisää uusi)"));
}

} // namespace kvartix
