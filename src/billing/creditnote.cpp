/*
 * Makes a credit note from an invoice, recognises one again, and stores it. makeCreditNote copies
 * the invoice, puts a reference row first and negates each row's quantity. creditedInvoiceNumber
 * reads the invoice number back out of that reference row. storeCreditNote writes the note and
 * marks both invoices credited inside one database transaction, after checking that the original
 * is not already credited.
 */
#include "billing/creditnote.h"

#include "billing/duedate.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "storage/error.h"
#include "storage/transaction.h"

#include <QRegularExpression>

namespace kvartix {

namespace {

/** A quantity with its sign turned: "2" → "-2", "-1,5" → "1,5"; an empty one stays empty. */
QString negatedQuantity(const QString &quantity)
{
    const QString text = quantity.trimmed();
    if (text.isEmpty())
        return text;
    if (text.startsWith(u'-'))
        return text.mid(1);
    if (text.startsWith(u'+'))
        return u'-' + text.mid(1);
    return u'-' + text;
}

} // namespace

QString creditNoteText(const Lasku &original)
{
    return QStringLiteral("Hyvityslasku laskulle %1 (%2)")
        .arg(original.Laskunumero.trimmed(), original.LaskuPVM.trimmed());
}

QString creditedInvoiceNumber(const Lasku &lasku)
{
    // The pattern mirrors creditNoteText. The number must contain no blanks and the date no
    // parentheses, or the reference row is not recognised and the result is empty.
    static const QRegularExpression pattern(
        QStringLiteral("\\AHyvityslasku laskulle (\\S+) \\([^()]*\\)\\z"));
    if (lasku.rivit.isEmpty())
        return {};
    const QRegularExpressionMatch match = pattern.match(lasku.rivit.first().Tuote.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

Lasku makeCreditNote(const Lasku &original, const QString &laskunumero, const QString &viitenumero,
                     const QDate &date)
{
    // The copy keeps the customer, addresses and bank details. Only the identity, dates, term,
    // barcode, status and rows are replaced below.
    Lasku note = original;
    note.LaskuID = 0;
    note.Laskunumero = laskunumero;
    note.Viitenumero = viitenumero;
    note.LaskuPVM = formatShortDate(date);
    note.Maksuehto = QStringLiteral("0");
    note.Eräpäivä = note.LaskuPVM;
    note.Viivakoodi.clear();
    note.Status = qint64(LaskuStatus::Open);

    note.rivit.clear();
    // The reference row carries only the Tuote text, so it adds nothing to the totals.
    LaskuRivi reference;
    reference.Tuote = creditNoteText(original);
    note.rivit.append(reference);
    for (const LaskuRivi &rivi : original.rivit) {
        if (rivi.isEmpty())
            continue;
        LaskuRivi credited = rivi;
        credited.Määrä = negatedQuantity(rivi.Määrä);
        note.rivit.append(credited);
    }
    // Rows are renumbered because the reference row comes first and empty rows are skipped. For
    // example, original rows 1, an empty row and 2 become reference 1, then 2 and 3.
    for (qsizetype i = 0; i < note.rivit.size(); ++i)
        note.rivit[i].Rivi = QString::number(i + 1);
    // Totals are recomputed so that the negated quantities turn each row, each VAT rate and the
    // sum negative.
    note.recalculate();
    return note;
}

qint64 storeCreditNote(Connection &period, Lasku creditNote, qint64 originalID)
{
    LaskuStore store(period);
    Transaction transaction(period);
    const Lasku original = store.load(originalID);
    // Only the original's status is checked. The throw comes before any write, so the transaction
    // is never committed.
    if (original.Status == qint64(LaskuStatus::Credited))
        throw Error(QStringLiteral("Lasku %1 on jo hyvitetty.").arg(original.Laskunumero));
    // The pair cancels out: neither is left for anyone to pay.
    creditNote.Status = qint64(LaskuStatus::Credited);
    // The note's key is taken from the insert, and the original's status is changed in the same
    // uncommitted transaction. The commit makes both changes together.
    const qint64 key = store.insert(creditNote);
    store.setStatus(originalID, qint64(LaskuStatus::Credited));
    transaction.commit();
    return key;
}

} // namespace kvartix
