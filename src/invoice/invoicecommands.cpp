/*
 * Runs the invoice page's commands on the shared Workspace data sets and the InvoiceEditor:
 * starting a new invoice, checking and saving it, picking one through the selection dialog,
 * browsing, and deleting invoices or invoice rows. A new invoice continues the stored numbering,
 * or in an empty period takes a first number the user types and confirms; its reference is derived
 * from that number. Saving runs checkBeforeSave, rebuilds the Lasku from the editor, inserts or
 * rewrites it through LaskuStore, and reloads the editor locked. The editor's header grids are
 * addressed by the Editor indexes and their row numbers.
 */
#include "invoice/invoicecommands.h"

#include "billing/identifierchecks.h"
#include "billing/laskustore.h"
#include "billing/referencenumber.h"
#include "billing/rfreference.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "invoice/tformlaskulista.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/tformselect.h"

#include <QApplication>
#include <QInputDialog>
#include <QTableWidget>

#include <algorithm>
#include <limits>

namespace kvartix {

namespace {

// Indexes of the editor's three header grids, as headerValue and setHeaderValue take them.
enum Editor { Billing = 0, InvoiceData = 1, Delivery = 2 };

// Names for the too-long messages: entry i names billing row i and delivery row i + 2.
const QStringList addressFieldNames{QStringLiteral("Nimi"),
                                    QStringLiteral("Alanimi"),
                                    QStringLiteral("Osoite"),
                                    QStringLiteral("Postinumero"),
                                    QStringLiteral("Postitoimipaikka"),
                                    QStringLiteral("Sähköposti")};

void showError(const QString &text)
{
    messageDialog(text, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
}

/**
 * The first invoice number of a period as typed, blanks around it removed; empty after telling
 * the user why it can't be one. Its reference (the number and a check digit) must stay within
 * the 20 digits of the bank barcode, and the next numbers must fit in 64 bits.
 */
QString checkedFirstNumber(const QString &answer)
{
    const QString number = answer.trimmed();
    // A blank answer or any character but ASCII 0 to 9, a sign included, is refused here, so
    // toLongLong sees digits only; " 18001 " becomes "18001" and passes.
    const bool digits = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!digits) {
        messageDialog(answer + QStringLiteral(" ei ole numero!"), MessageKind::Information,
                      QMessageBox::Ok, {QStringLiteral("OK")});
        return {};
    }
    bool fits = false;
    const qint64 value = number.toLongLong(&fits);
    // "42" parses and is refused as below 100. "99999999999999999999" has 20 digits and overflows
    // qint64, so fits is false and the message names the qint64 maximum instead.
    if (fits && value < 100) {
        messageDialog(QStringLiteral("Laskun numeron on oltava vähintään 100: viitenumerossa "
                                     "pitää olla pankkien vaatimat vähintään 4 numeroa."),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return {};
    }
    if (!fits) {
        messageDialog(QStringLiteral("Numero %1 on liian suuri laskun numeroksi: viitenumeroon "
                                     "mahtuu enintään %2.")
                          .arg(number)
                          .arg(std::numeric_limits<qint64>::max()),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return {};
    }
    return number;
}

} // namespace

// The invoice list dialog is made only on first use, over the workspace's invoice data set; the
// lambda holds the Workspace by reference, so it must outlive this object.
InvoiceCommands::InvoiceCommands(Workspace &workspace, InvoiceEditor &editor,
                                 OnFirstUse<TformSelect> &formSelect, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor), m_formSelect(formSelect),
      m_laskuLista(
          [&workspace] { return std::make_shared<TformLaskuLista>(workspace.laskuFDQuery); })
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
    // Only a missing company stops the caller; a missing period, customer or product is reported
    // but still yields 0, so a new invoice is started anyway.
    return companies == 0 ? -1 : 0;
}

void InvoiceCommands::buttonUusiLaskuClick()
{
    if (checkBasicData() == -1)
        return;
    InvoiceEditor &editor = m_editor;
    // A period with invoices continues their numbering without asking; only an empty period asks
    // for the first number.
    if (!m_ws.laskuFDQuery.isEmpty()) {
        const qint64 next = LaskuStore(m_ws.laskuFDConnection).nextLaskunumero();
        // F8 then goes back to the last invoice of the period.
        m_ws.laskuFDQuery.last();
        editor.clearLasku();
        editor.setHeaderValue(InvoiceData, 1, QString::number(next));
    } else {
        QInputDialog input(QApplication::activeWindow());
        input.setInputMode(QInputDialog::TextInput);
        input.setWindowTitle(QStringLiteral("Laskun numero (esim. 18001)"));
        input.setLabelText(QStringLiteral("Anna ensimmäisen laskun numero:"));
        input.setTextValue(QString());
        // Cancel or an empty answer ends without a message; an answer of blanks only reaches
        // checkedFirstNumber and is refused there with one.
        if (showModal(input) != QDialog::Accepted || input.textValue().isEmpty())
            return;
        // The number is checked whole before the user is asked to confirm it.
        const QString number = checkedFirstNumber(input.textValue());
        if (number.isEmpty())
            return;
        if (messageDialog(QStringLiteral("Onko numero ") + number + QStringLiteral(" oikein?"),
                          MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                          {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}) != mrOk)
            return;
        editor.clearLasku();
        editor.setHeaderValue(InvoiceData, 1, number);
    }

    // The reference comes from invoice data row 1, whichever branch filled it; a failure throws
    // Error after the editor has already been cleared and numbered.
    ReferenceNumber reference = calcViitenumero(editor.headerValue(InvoiceData, 1));
    if (reference.ok() && m_ws.settings.invoiceOptions.rfReference)
        reference = makeRfReference(reference.reference);
    if (!reference.ok())
        throw Error(reference.refusal);
    editor.setHeaderValue(InvoiceData, 2, reference.reference);
    // Row 3 takes the current company's Maksuehto before calcErapaiva runs on the filled header.
    editor.setHeaderValue(InvoiceData, 3, m_ws.mainFDQuery.text(QStringLiteral("Maksuehto")));
    editor.calcErapaiva();
    editor.nextRivi = editor.renumberRivit();
    // bUusiLasku makes the save insert rather than rewrite, and makes checkBeforeSave always check
    // the reference.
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
    // Billing row 0 is the name, the one billing field that must be filled.
    if (editor.headerValue(Billing, 0).isEmpty()) {
        showError(QStringLiteral("Virhe! Asiakastiedot puutteellisia!"));
        return false;
    }
    // Billing rows 0 to 5 allow 50 characters and row 6 allows 12; a field too long is reported
    // through showMessage, missing data through showError.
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
    // All invoice data rows 0 to 4 must be filled; any empty one gets the same message.
    for (int row = 0; row <= 4; ++row) {
        if (editor.headerValue(InvoiceData, row).isEmpty()) {
            showError(
                QStringLiteral("Virhe! Laskun tiedot (esim. Päivämäärä) ovat puutteellisia!"));
            return false;
        }
    }
    // Delivery rows 2 to 7 take names shifted by two: row 2 reports "Nimi", row 7 "Sähköposti".
    for (int row = 2; row <= 7; ++row) {
        if (editor.headerValue(Delivery, row).size() > 50) {
            showMessage(QStringLiteral("Kenttä (Toimitus/%1) on liian pitkä!")
                            .arg(addressFieldNames.at(row - 2)));
            return false;
        }
    }
    // A reference typed over must still reach the invoice: its check digit is checked. One
    // stored as it stands is left alone, so old invoices can still be edited.
    const QString reference = editor.headerValue(InvoiceData, 2);
    if (editor.bUusiLasku || reference != editor.shownLasku().Viitenumero) {
        const IdentifierCheck check = checkReference(reference);
        if (!check.ok()) {
            showMessage(QStringLiteral("Kenttä (Viitenumero): ") + check.reason + u'!');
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
    // Recalculation and renumbering come before editedLasku, so the Lasku read from the editor
    // carries the updated rows.
    editor.recalcLasku();
    editor.nextRivi = editor.renumberRivit();
    Lasku lasku = editor.editedLasku();
    // A separator typed into a cell would scramble the stored rows when read back.
    const QString refused = separatorInRows(lasku.gridRows(), int(lasku.rivit.size()));
    // A non-empty result is the message to show; nothing is stored.
    if (!refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    lasku.recalculate();
    // The barcode is taken from the editor after the Lasku's own recalculation.
    lasku.Viivakoodi = editor.makeViivakoodi();
    if (!m_ws.yritysFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    const DataSet &company = m_ws.mainFDQuery;
    // Bank and account are copied from the current company record on every save, so an edited
    // invoice takes the company's present values.
    lasku.Pankki = company.text(QStringLiteral("Pankki"));
    lasku.Tilinumero = company.text(QStringLiteral("Tilinumero"));
    LaskuStore store(m_ws.laskuFDConnection);
    if (editor.bUusiLasku) {
        const DataSet &customer = m_ws.asiakasFDQuery;
        // A new invoice is tied to the current customer record's YritysID and AsiakasID with
        // Status 0; an edited one is rewritten with the values editedLasku gave it.
        lasku.YritysID = customer.value(QStringLiteral("YritysID")).toLongLong();
        lasku.AsiakasID = customer.value(QStringLiteral("AsiakasID")).toLongLong();
        lasku.Status = 0;
        // The new key is added and the data set moved to its last row; an edited invoice's row is
        // re-read in place instead. Both paths then reload the editor locked.
        m_ws.laskuFDQuery.insertKey(store.insert(lasku));
        m_ws.laskuFDQuery.last();
    } else {
        store.rewrite(lasku);
        m_ws.laskuFDQuery.refreshRow(lasku.LaskuID);
    }
    editor.loadLasku();
    editor.setLaskuLocked(true);
}

int InvoiceCommands::selectLasku()
{
    const int fontSize = 10;
    m_formSelect->setWindowTitle(m_ws.mainFDQuery.text(QStringLiteral("NimiA")) +
                                 QStringLiteral(" - Laskut"));
    // Grid columns 2 to 4 show the three slColNames; slSelNames are the data set fields behind
    // them.
    m_formSelect->FirstCol = 2;
    m_formSelect->LastCol = 4;
    m_formSelect->slColNames = {QStringLiteral("Laskunumero"), QStringLiteral("Päivä"),
                                QStringLiteral("Nimi")};
    // The period file's index LaskuHaku holds these fields: sorting by them reads only it.
    m_formSelect->slSelNames = {QStringLiteral("Laskunumero"), QStringLiteral("LaskuPVM"),
                                QStringLiteral("LaskuNimiA")};
    m_formSelect->dbQuery = &m_ws.laskuFDQuery;
    // With fontSize 10 the factor is 8: columns 160, 400 and 400 wide, and the dialog 8 × 120 + 21
    // = 981.
    m_formSelect->setColumnWidths({(fontSize - 2) * 20, (fontSize - 2) * 50, (fontSize - 2) * 50});
    m_formSelect->setFixedWidth((fontSize - 2) * 120 + 21);
    if (m_formSelect->pick() != QDialog::Accepted)
        return -1;
    // RecordNo is the picked row, which menuEtsiLaskuClick passes to setRecNo.
    return m_formSelect->RecordNo;
}

void InvoiceCommands::menuEtsiLaskuClick()
{
    const int row = selectLasku();
    if (row < 0)
        return;
    m_ws.laskuFDQuery.setRecNo(row);
    // Unlike the navigator and the save, this leaves the editor's lock state as it was.
    m_editor.loadLasku();
}

void InvoiceCommands::LaskuNavigatorClick()
{
    // With no invoices nothing is loaded, and the editor keeps what it shows.
    if (m_ws.laskuFDQuery.isEmpty())
        return;
    m_editor.loadLasku();
    m_editor.setLaskuLocked(true);
}

void InvoiceCommands::menuPoistaLaskuClick()
{
    // A false password check ends the command before the list opens.
    if (!askPassword(m_ws.settings.strPassword))
        return;
    DataSet &invoices = m_ws.laskuFDQuery;
    // prepare runs before every showing of the list, which is kept from its first use.
    m_laskuLista->prepare();
    if (showModal(*m_laskuLista) != QDialog::Accepted || invoices.isEmpty())
        return;
    // The invoice named and deleted is the data set's current record once the list closes.
    if (messageDialog(QStringLiteral("Poista lasku numero: ") +
                          invoices.text(QStringLiteral("Laskunumero")),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (!m_ws.yritysFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    // The key is read before remove and removeKey, and last() then leaves the data set on a
    // remaining invoice when there is one.
    const qint64 deleted = invoices.value(QStringLiteral("LaskuID")).toLongLong();
    LaskuStore(m_ws.laskuFDConnection).remove(deleted);
    invoices.removeKey(deleted);
    invoices.last();
    // The editor never goes on showing the deleted invoice, nor saves into it: it shows the
    // invoice now current, in the view state. Input of another invoice being edited is left
    // alone.
    if (m_editor.bLocked || deleted == m_ws.loadedLaskuID) {
        m_editor.loadLasku();
        m_editor.setLaskuLocked(true);
    }
}

void InvoiceCommands::menuPoistaLaskuriviClick()
{
    QTableWidget *grid = m_editor.page().sgLasku;
    // currentRow counts from 0 and is −1 when no row is current, so row counts from 1 and is 0
    // without a selection. The lock check comes first, then a row below 1 returns without a
    // message.
    const int row = grid->currentRow() + 1;
    if (m_editor.bLocked) {
        messageDialog(QStringLiteral("Rivin poistaminen on mahdollista vain muokkaus tilassa!"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }
    if (row < 1)
        return;
    if (messageDialog(QStringLiteral("Poista laskurivi: %1 (?)").arg(row),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    // deleteRow gets the row number counted from 1, as the question showed it.
    m_editor.deleteRow(row);
}

} // namespace kvartix
