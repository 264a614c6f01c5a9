#include "mail/invoicemailtext.h"

#include "billing/rowtext.h"

#include <algorithm>

namespace kvartix {

namespace {

constexpr qsizetype nameWidth = 30;
constexpr qsizetype continuationLines = 3;
constexpr qsizetype separatorLength = 105;
const QString lineEnd = QStringLiteral("\r\n");

// Grid columns of the invoice rows.
enum Column {
    NameColumn = 2,
    QuantityColumn,
    UnitColumn,
    PriceColumn,
    VatPercentColumn,
    VatColumn,
    NetColumn,
    GrossColumn
};

struct Labels
{
    QString from, to, date, number, terms, termsUnit, due, heading, total, reference, bank, account,
        barcode, phone, vat, net, vatAmount;
};

const Labels &labelsFor(PrintLanguage language)
{
    static const Labels finnish{
        QStringLiteral("Lähettäjä        : "),
        QStringLiteral("Vastaanottaja    : "),
        QStringLiteral("Päivämäärä       : "),
        QStringLiteral("Laskunumero      : "),
        QStringLiteral("Maksuehto        : "),
        QStringLiteral(" päivää"),
        QStringLiteral("Eräpäivä         : "),
        QStringLiteral("Tuote                             Määrä   Yks     Hinta    ALV%       "
                       "ALV €        Veroton     Verollinen"),
        QStringLiteral("Laskun summa (€) : "),
        QStringLiteral("Viitenumero      : "),
        QStringLiteral("Pankki           : "),
        QStringLiteral("Tilinumero       : "),
        QStringLiteral("Viivakoodi       : "),
        QStringLiteral("Puh. "),
        QStringLiteral("ALV %1 %"),
        QStringLiteral("veroton "),
        QStringLiteral("vero "),
    };
    static const Labels english{
        QStringLiteral("From             : "),
        QStringLiteral("To               : "),
        QStringLiteral("Invoice date     : "),
        QStringLiteral("Invoice number   : "),
        QStringLiteral("Payment terms    : "),
        QStringLiteral(" days"),
        QStringLiteral("Due date         : "),
        QStringLiteral("Product                             Qty   Unit    Price    VAT%       "
                       "VAT €      Excl. VAT          Total"),
        QStringLiteral("Invoice total (€): "),
        QStringLiteral("Reference no     : "),
        QStringLiteral("Bank             : "),
        QStringLiteral("IBAN             : "),
        QStringLiteral("Barcode          : "),
        QStringLiteral("Phone "),
        QStringLiteral("VAT %1 %"),
        QStringLiteral("excl. VAT "),
        QStringLiteral("VAT "),
    };
    return language == PrintLanguage::English ? english : finnish;
}

bool isBreakCharacter(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'-';
}

bool isQuotationMark(QChar c)
{
    return c == u'"' || c == u'\u201C' || c == u'\u201D';
}

QString rightAligned(const QString &value, qsizetype width)
{
    return value.rightJustified(width, u' ', false);
}

void appendRow(QString &text, const QStringList &cells)
{
    const QString name = rowCellText(cells, NameColumn);
    const QStringList wrapped =
        name.size() > nameWidth ? wrapProductName(name, nameWidth) : QStringList{name};

    text += wrapped.first().trimmed().leftJustified(nameWidth, u' ', false);
    text += rightAligned(rowCellText(cells, QuantityColumn), 9);
    text += rightAligned(cutUnit(rowCellText(cells, UnitColumn)), 6);
    text += rightAligned(rowCellText(cells, PriceColumn), 10);
    text += rightAligned(rowCellText(cells, VatPercentColumn), 8);
    text += rightAligned(rowCellText(cells, VatColumn), 12);
    text += rightAligned(rowCellText(cells, NetColumn), 15);
    text += rightAligned(rowCellText(cells, GrossColumn), 15);
    text += lineEnd;

    const qsizetype last = std::min(wrapped.size(), 1 + continuationLines);
    for (qsizetype i = 1; i < last; ++i)
        text += wrapped.at(i) + lineEnd;
}

/** A row that shows nothing (the empty group that closes every stored invoice) is left out. */
bool showsAnything(const QStringList &cells)
{
    for (int column = NameColumn; column <= GrossColumn; ++column) {
        if (!cells.value(column).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QStringList wrapProductName(const QString &name, qsizetype width)
{
    QStringList lines;
    const qsizetype size = name.size();
    qsizetype start = 0;
    // A line never ends inside quotation marks, so every line starts outside them.
    while (size - start > width) {
        bool quoted = false;
        qsizetype breakAt = -1;
        for (qsizetype i = start; i < size; ++i) {
            const QChar c = name.at(i);
            if (isQuotationMark(c)) {
                quoted = !quoted;
                continue;
            }
            // A break character that opens the line would make a line of itself alone.
            if (quoted || i == start || !isBreakCharacter(c))
                continue;
            if (i - start + 1 > width && breakAt >= 0)
                break;
            breakAt = i;
            if (i - start + 1 > width)
                break; // a word longer than the line: the first break after it
        }
        if (breakAt < 0)
            break; // no break left: the rest is one line
        lines.append(name.sliced(start, breakAt + 1 - start));
        start = breakAt + 1;
    }
    if (start < size)
        lines.append(name.sliced(start));
    return lines;
}

QString invoiceMailRowsText(const QList<QStringList> &rows, int nextRivi)
{
    QString text;
    const qsizetype last = std::min(qsizetype(nextRivi) - 1, rows.size());
    for (qsizetype r = 0; r < last; ++r) {
        if (showsAnything(rows.at(r)))
            appendRow(text, rows.at(r));
    }
    return text;
}

QStringList invoiceMailLines(const InvoiceMailValues &values, PrintLanguage language)
{
    const Labels &l = labelsFor(language);
    const QString separator(separatorLength, u'-');

    QStringList lines{
        l.from + values.senderAddress,
        l.to + values.recipientAddress,
        QStringLiteral(" "),
        l.date + values.laskuPvm,
        l.number + values.laskunumero,
        l.terms + values.maksuehto + l.termsUnit,
        l.due + values.erapaiva,
        separator,
        l.heading,
    };
    QStringList rowLines = invoiceMailRowsText(values.rows, values.nextRivi).split(lineEnd);
    rowLines.removeLast(); // what follows the last line end
    lines += rowLines;
    lines += QString();
    // One line per VAT rate: the taxable amount and the VAT, as the law asks of an invoice.
    for (const VatRateLine &rate : values.vatRates)
        lines += l.vat.arg(rate.rate).leftJustified(17) + QStringLiteral(": ") + l.net + rate.net +
                 QStringLiteral("  ") + l.vatAmount + rate.vat;
    lines += {
        l.total + values.verollinen,
        l.reference + values.viitenumero,
        l.bank + values.pankki,
        l.account + values.tilinumero,
        l.barcode + values.viivakoodi,
        separator,
        values.nimiA,
        values.osoite,
        values.postiNro,
        values.postiTmp,
        l.phone + values.puhelin,
    };
    return lines;
}

} // namespace kvartix
