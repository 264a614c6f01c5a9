#include "invoice/invoicecommands.h"

#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "invoice/referencenumber.h"
#include "invoice/rowencoding.h"
#include "invoice/tformlaskulista.h"
#include "storage/error.h"
#include "storage/identifiers.h"
#include "storage/rowupdate.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/numbers.h"
#include "ui/tformselect.h"

#include <QApplication>
#include <QInputDialog>
#include <QTableWidget>

namespace kvartix {

namespace {

enum Editor { Billing = 0, InvoiceData = 1, Delivery = 2 };

const QStringList addressFieldNames{QStringLiteral("Nimi"),        QStringLiteral("Alanimi"),
                                    QStringLiteral("Osoite"),      QStringLiteral("Postinumero"),
                                    QStringLiteral("Postitoimipaikka"),
                                    QStringLiteral("Sähköposti")};

void showError(const QString &text)
{
    messageDialog(text, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
}

/** Where each stored column comes from: a header editor's row. */
struct HeaderColumn
{
    const char *column;
    int editor;
    int row;
};

// The columns that an edited invoice writes back, in the order they are written; the header
// columns among them come from the editors, the rest are added by the save.
constexpr HeaderColumn headerColumns[] = {
    {"LaskuNimiA", Billing, 0},       {"LaskuNimiB", Billing, 1},
    {"LaskuOsoite", Billing, 2},      {"LaskuPostiNRO", Billing, 3},
    {"LaskuPostiTMP", Billing, 4},    {"LaskuSähköposti", Billing, 5},
    {"YTunnus", Billing, 6},          {"LaskuPVM", InvoiceData, 0},
    {"Viitenumero", InvoiceData, 2},  {"Maksuehto", InvoiceData, 3},
    {"Eräpäivä", InvoiceData, 4},     {"Tilaaja", InvoiceData, 5},
    {"Tilausnumero", InvoiceData, 6}, {"Tilausviite", InvoiceData, 7},
    {"Omaviite", InvoiceData, 8},     {"LähetePVM", Delivery, 0},
    {"LäheteNRO", Delivery, 1},       {"ToimitusNimiA", Delivery, 2},
    {"ToimitusNimiB", Delivery, 3},   {"ToimitusOsoite", Delivery, 4},
    {"ToimitusPostiNRO", Delivery, 5}, {"ToimitusPostiTMP", Delivery, 6},
    {"ToimitusSähköposti", Delivery, 7},
};

} // namespace

InvoiceCommands::InvoiceCommands(Workspace &workspace, InvoiceEditor &editor,
                                 TformSelect &formSelect, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor), m_formSelect(formSelect),
      m_laskuLista(std::make_unique<TformLaskuLista>(workspace.laskuFDQuery))
{
}

InvoiceCommands::~InvoiceCommands() = default;

int InvoiceCommands::checkBasicData()
{
    const int companies = m_ws.mainFDQuery.recordCount();
    if (companies == 0 || m_ws.kausiFDQuery.recordCount() == 0 ||
        m_ws.asiakasFDQuery.recordCount() == 0 || m_ws.tuoteFDQuery.recordCount() == 0)
        showError(QStringLiteral("jokin seraavista puuttuu:\r- Laskuttava yritys\r- "
                                 "Laskutuskausi\r- Asiakas\r- Tuote"));
    return companies == 0 ? -1 : 0;
}

void InvoiceCommands::buttonUusiLaskuClick()
{
    if (checkBasicData() == -1)
        return;
    InvoiceEditor &editor = m_editor;
    if (!m_ws.laskuFDQuery.isEmpty()) {
        editor.clearLasku();
        editor.setHeaderValue(InvoiceData, 1, QString::number(nextLaskunumero(m_ws)));
    } else {
        QInputDialog input(QApplication::activeWindow());
        input.setInputMode(QInputDialog::TextInput);
        input.setWindowTitle(QStringLiteral("Laskun numero (esim. 18001)"));
        input.setLabelText(QStringLiteral("Anna ensimmäisen laskun numero:"));
        input.setTextValue(QString());
        if (showModal(input) != QDialog::Accepted || input.textValue().isEmpty())
            return;
        const QString number = input.textValue();
        if (messageDialog(QStringLiteral("Onko numero ") + number + QStringLiteral(" oikein?"),
                          MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                          {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}) != mrOk)
            return;
        if (!isNumber(number)) {
            messageDialog(number + QStringLiteral(" ei ole numero!"), MessageKind::Information,
                          QMessageBox::Ok, {QStringLiteral("OK")});
            return;
        }
        editor.clearLasku();
        editor.setHeaderValue(InvoiceData, 1, number);
    }

    const ReferenceNumber reference = calcViitenumero(editor.headerValue(InvoiceData, 1));
    if (!reference.ok())
        throw Error(reference.refusal);
    editor.setHeaderValue(InvoiceData, 2, reference.reference);
    editor.setHeaderValue(InvoiceData, 3, m_ws.mainFDQuery.text(QStringLiteral("Maksuehto")));
    editor.calcErapaiva();
    editor.nextRivi = editor.renumberRivit();
    editor.bUusiLasku = true;
    editor.setLaskuLocked(false);

    QTableWidget *billing = editor.page().vleLasku;
    billing->setCurrentCell(0, 1);
    billing->setFocus();
    editor.focusIndex = 8;
}

bool InvoiceCommands::checkBeforeSave()
{
    const InvoiceEditor &editor = m_editor;
    if (m_ws.asiakasFDQuery.isEmpty()) {
        showError(QStringLiteral("Virhe! Asiakastiedot puuttuvat tietokannasta!"));
        return false;
    }
    if (editor.headerValue(Billing, 0).isEmpty()) {
        showError(QStringLiteral("Virhe! Asiakastiedot puutteellisia!"));
        return false;
    }
    for (int row = 0; row < 6; ++row) {
        if (editor.headerValue(Billing, row).size() > 50) {
            showMessage(QStringLiteral("Kenttä (Laskutus/%1) on liian pitkä!")
                            .arg(addressFieldNames.at(row)));
            return false;
        }
    }
    if (editor.headerValue(Billing, 6).size() > 12) {
        showMessage(QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!"));
        return false;
    }
    for (int row = 0; row <= 4; ++row) {
        if (editor.headerValue(InvoiceData, row).isEmpty()) {
            showError(QStringLiteral("Virhe! Laskun tiedot (esim. Päivämäärä) ovat puutteellisia!"));
            return false;
        }
    }
    for (int row = 2; row <= 7; ++row) {
        if (editor.headerValue(Delivery, row).size() > 50) {
            showMessage(QStringLiteral("Kenttä (Toimitus/%1) on liian pitkä!")
                            .arg(addressFieldNames.at(row - 2)));
            return false;
        }
    }
    return true;
}

void InvoiceCommands::buttonTalletaLaskuClick()
{
    if (!checkBeforeSave())
        return;
    InvoiceEditor &editor = m_editor;
    editor.recalcLasku();
    editor.nextRivi = editor.renumberRivit();
    // A separator typed into a cell would scramble the stored rows when read back.
    const QString refused = separatorInRows(editor.gridRows(), editor.nextRivi);
    if (!refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    const QString barcode = editor.makeViivakoodi();
    const QString data = encodeRivit(editor.gridRows(), editor.nextRivi);
    if (!m_ws.yritysFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    if (editor.bUusiLasku)
        insertLasku(data, barcode);
    else
        rewriteLasku(data, barcode);
    editor.loadLasku();
    editor.setLaskuLocked(true);
}

void InvoiceCommands::insertLasku(const QString &data, const QString &barcode)
{
    const InvoiceEditor &editor = m_editor;
    const DataSet &customer = m_ws.asiakasFDQuery;
    const QTableWidget *totals = editor.page().sgSumma;
    Bindings values{
        {QStringLiteral("LaskuID"), nextLaskuID(m_ws)},
        {QStringLiteral("YritysID"), int(customer.value(QStringLiteral("YritysID")).toLongLong())},
        {QStringLiteral("AsiakasID"),
         int(customer.value(QStringLiteral("AsiakasID")).toLongLong())},
        {QStringLiteral("Laskunumero"), editor.headerValue(InvoiceData, 1)},
        {QStringLiteral("Pankki"), m_ws.mainFDQuery.text(QStringLiteral("Pankki"))},
        {QStringLiteral("Tilinumero"), m_ws.mainFDQuery.text(QStringLiteral("Tilinumero"))},
        {QStringLiteral("Vero"), totals->item(0, 1)->text().trimmed()},
        {QStringLiteral("Veroton"), totals->item(0, 2)->text().trimmed()},
        {QStringLiteral("Verollinen"), totals->item(0, 3)->text().trimmed()},
        {QStringLiteral("Viivakoodi"), barcode},
        {QStringLiteral("Status"), QStringLiteral("0")},
        {QStringLiteral("Data"), data},
    };
    for (const HeaderColumn &header : headerColumns)
        values.append({QString::fromUtf8(header.column),
                       editor.headerValue(header.editor, header.row)});

    Connection &period = m_ws.laskuFDConnection;
    Transaction transaction(period);
    period.execute(
        QStringLiteral(
            "insert into Lasku values (:LaskuID,:YritysID,:AsiakasID,:LaskuNimiA,:LaskuNimiB,"
            ":LaskuOsoite,:LaskuPostiNRO,:LaskuPostiTMP,:LaskuSähköposti,:YTunnus,:LaskuPVM,"
            ":Laskunumero,:Viitenumero,:Maksuehto,:Eräpäivä,:Tilaaja,:Tilausnumero,:Tilausviite,"
            ":Omaviite,:LähetePVM,:LäheteNRO,:ToimitusNimiA,:ToimitusNimiB,:ToimitusOsoite,"
            ":ToimitusPostiNRO,:ToimitusPostiTMP,:ToimitusSähköposti,:Pankki,:Tilinumero,:Vero,"
            ":Veroton,:Verollinen,:Viivakoodi,:Status,:Data)"),
        values);
    transaction.commit();
    m_ws.laskuFDQuery.refresh();
    m_ws.laskuFDQuery.last();
}

void InvoiceCommands::rewriteLasku(const QString &data, const QString &barcode)
{
    const InvoiceEditor &editor = m_editor;
    const QTableWidget *totals = editor.page().sgSumma;
    ColumnValues columns;
    for (const HeaderColumn &header : headerColumns)
        columns.append({QString::fromUtf8(header.column),
                        editor.headerValue(header.editor, header.row)});
    columns.append({QStringLiteral("Pankki"), m_ws.mainFDQuery.text(QStringLiteral("Pankki"))});
    columns.append(
        {QStringLiteral("Tilinumero"), m_ws.mainFDQuery.text(QStringLiteral("Tilinumero"))});
    columns.append({QStringLiteral("Vero"), totals->item(0, 1)->text().trimmed()});
    columns.append({QStringLiteral("Veroton"), totals->item(0, 2)->text().trimmed()});
    columns.append({QStringLiteral("Verollinen"), totals->item(0, 3)->text().trimmed()});
    columns.append({QStringLiteral("Viivakoodi"), barcode});
    columns.append({QStringLiteral("Data"), data});

    // All thirty columns or none: a failing statement leaves the stored invoice as it was.
    updateRow(m_ws.laskuFDConnection, QStringLiteral("Lasku"), QStringLiteral("LaskuID"),
              editor.loadedLaskuID, columns);
    m_ws.laskuFDQuery.refresh();
}

int InvoiceCommands::selectLasku()
{
    const int fontSize = 10;
    m_formSelect.setWindowTitle(m_ws.mainFDQuery.text(QStringLiteral("NimiA")) +
                                QStringLiteral(" - Laskut"));
    m_formSelect.FirstCol = 2;
    m_formSelect.LastCol = 4;
    m_formSelect.slColNames = {QStringLiteral("Laskunumero"), QStringLiteral("Päivä"),
                               QStringLiteral("Nimi")};
    m_formSelect.slSelNames = {QStringLiteral("Laskunumero"), QStringLiteral("LaskuPVM"),
                               QStringLiteral("LaskuNimiA")};
    m_formSelect.dbQuery = &m_ws.laskuFDQuery;
    m_formSelect.setColumnWidths(
        {(fontSize - 2) * 20, (fontSize - 2) * 50, (fontSize - 2) * 50});
    m_formSelect.setFixedWidth((fontSize - 2) * 120 + 21);
    if (m_formSelect.pick() != QDialog::Accepted)
        return -1;
    return m_formSelect.RecordNo;
}

void InvoiceCommands::menuEtsiLaskuClick()
{
    const int row = selectLasku();
    if (row < 0)
        return;
    m_ws.laskuFDQuery.setRecNo(row);
    m_editor.loadLasku();
}

void InvoiceCommands::LaskuNavigatorClick()
{
    if (m_ws.laskuFDQuery.isEmpty())
        return;
    m_editor.loadLasku();
    m_editor.setLaskuLocked(true);
}

void InvoiceCommands::menuPoistaLaskuClick()
{
    if (!askPassword(m_ws.settings.strPassword))
        return;
    DataSet &invoices = m_ws.laskuFDQuery;
    m_laskuLista->prepare();
    if (showModal(*m_laskuLista) != QDialog::Accepted || invoices.recNo() == 0)
        return;
    if (messageDialog(QStringLiteral("Poista lasku numero: ") +
                          invoices.text(QStringLiteral("Laskunumero")),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (!m_ws.yritysFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    const int deleted = int(invoices.value(QStringLiteral("LaskuID")).toLongLong());
    m_ws.laskuFDConnection.execute(QStringLiteral("delete from Lasku where LaskuID = :LaskuID"),
                                   {{QStringLiteral("LaskuID"), deleted}});
    invoices.refresh();
    invoices.last();
    // The editor never goes on showing the deleted invoice, nor saves into it: it shows the
    // invoice now current. Input of another invoice being edited is left alone.
    if (invoices.isEmpty()) {
        m_editor.clearLasku();
    } else if (m_editor.bLocked || deleted == m_editor.loadedLaskuID) {
        m_editor.loadLasku();
        m_editor.setLaskuLocked(true);
    }
}

void InvoiceCommands::menuPoistaLaskuriviClick()
{
    QTableWidget *grid = m_editor.page().sgLasku;
    const int row = grid->currentRow() + 1;
    if (m_editor.bLocked) {
        messageDialog(QStringLiteral("Rivin poistaminen on mahdollista vain muokkaus tilassa!"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }
    if (row < 1)
        return;
    if (messageDialog(QStringLiteral("Poista laskurivi: %1 (?)").arg(row), MessageKind::Confirmation,
                      QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    m_editor.deleteRow(row);
}

} // namespace kvartix
