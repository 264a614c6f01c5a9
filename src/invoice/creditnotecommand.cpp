/*
 * Turns the stored invoice the editor shows into a credit note. It refuses unstored or already
 * credited invoices, gives the note the period's next invoice number and a reference derived from
 * it, and asks the user to confirm. It then stores the note against the original and updates the
 * invoice data set. Finally the page shows the note locked.
 */
#include "invoice/creditnotecommand.h"

#include "billing/creditnote.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "billing/referencenumber.h"
#include "billing/rfreference.h"
#include "invoice/invoiceeditor.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"

namespace kvartix {

namespace {

// An information box with one OK button; the answer is not used.
void inform(const QString &text)
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

} // namespace

void CreditNoteCommand::menuHyvityslaskuClick()
{
    // Only what is stored can be credited: an invoice being written is not yet an invoice.
    if (!m_editor.showsStoredLasku()) {
        inform(QStringLiteral("Hyvitettävää laskua ei ole: valitse tallennettu lasku ensin."));
        return;
    }
    LaskuStore store(m_ws.laskuFDConnection);
    const Lasku original = store.load(m_ws.loadedLaskuID);
    // One status check refuses both cases the message names, so no invoice is credited twice.
    if (original.Status == qint64(LaskuStatus::Credited)) {
        inform(QStringLiteral("Lasku %1 on jo hyvitetty tai on itse hyvityslasku: sitä ei voi "
                              "hyvittää uudelleen.")
                   .arg(original.Laskunumero));
        return;
    }

    // Number and reference are made before the question, so the user confirms the very number the
    // note will carry.
    const QString number = QString::number(store.nextLaskunumero());
    ReferenceNumber reference = calcViitenumero(number);
    // The RF form is built from the national reference only when that succeeded and the RF option
    // is on; a failure of either throws Error before the question is asked.
    if (reference.ok() && m_ws.settings.invoiceOptions.rfReference)
        reference = makeRfReference(reference.reference);
    if (!reference.ok())
        throw Error(reference.refusal);

    if (messageDialog(QStringLiteral("Tehdäänkö laskusta %1 hyvityslasku?\rHyvityslasku saa "
                                     "numeron %2, ja lasku %1 merkitään hyvitetyksi.")
                          .arg(original.Laskunumero, number),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Tee hyvityslasku"), QStringLiteral("Peruuta")}) != mrOk)
        return;

    const Lasku note = makeCreditNote(original, number, reference.reference, today());
    const qint64 noteID = storeCreditNote(m_ws.laskuFDConnection, note, original.LaskuID);
    // The note's key is added, the original's row re-read, and the note made current, so loadLasku
    // shows the note.
    m_ws.laskuFDQuery.insertKey(noteID);
    m_ws.laskuFDQuery.refreshRow(original.LaskuID); // now credited
    m_ws.laskuFDQuery.setCurrentKey(noteID);
    m_editor.loadLasku();
    // Shown in the view state, not opened for editing.
    m_editor.setLaskuLocked(true);
}

} // namespace kvartix
