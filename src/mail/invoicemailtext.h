#pragma once

#include "billing/rowarithmetic.h"
#include "storage/printlanguage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvartix {

/** Everything the invoice e-mail's text shows, as the records and the invoice grid hold it. */
struct InvoiceMailValues
{
    QString senderAddress;    ///< the active company's `Sähköposti`
    QString recipientAddress; ///< the invoice's `LaskuSähköposti`
    QString laskuPvm;
    QString laskunumero;
    QString maksuehto;
    QString erapaiva;
    QString verollinen;
    QString viitenumero;
    QString viivakoodi;
    QString pankki;     ///< the company's, not the invoice's
    QString tilinumero; ///< the company's, not the invoice's
    QString nimiA;
    QString osoite;
    QString postiNro;
    QString postiTmp;
    QString puhelin;
    /** The invoice grid's cells, row 1 first, ten cells a row ("Rivi" to "Verollinen (€)"). */
    QList<QStringList> rows;
    /** The grid's row counter: rows 1 to `nextRivi` − 1 are shown. */
    int nextRivi = 0;
    /** The taxable amount and VAT of each rate used, shown above the total. */
    QList<VatRateLine> vatRates;
};

/**
 * The rows as 105 columns of monospaced text: name 30 (left), quantity 9, unit 6 (its first
 * five characters), price 10, VAT% 8, VAT 12, net 15 and gross 15 (right); a longer value is
 * written whole and pushes the rest of its line right. A name longer than 30 is wrapped, and
 * its second to fourth lines follow the row line. Rows that show nothing are left out. Every
 * line ends with CR LF.
 */
QString invoiceMailRowsText(const QList<QStringList> &rows, int nextRivi);

/**
 * A product name wrapped at `width`: each line ends after the last blank, tab or hyphen that
 * keeps it within the width (the break character stays at its end); a word that is longer is
 * not split, and nothing breaks inside a part in double quotation marks.
 */
QStringList wrapProductName(const QString &name, qsizetype width);

/** The message text, one entry per line, as the preview shows it and the body carries it. */
QStringList invoiceMailLines(const InvoiceMailValues &values, PrintLanguage language);

} // namespace kvartix
