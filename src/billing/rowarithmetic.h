#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvartix {

/** The typed texts of one invoice row that its amounts come from. */
struct RowInput
{
    QString quantity;   // "Määrä"
    QString price;      // "Hinta"
    QString vatPercent; // "ALV%"; negative when the price includes the VAT
};

/** A row's computed texts: "ALV (€)", "Veroton (€)", "Verollinen (€)"; all empty when unusable. */
struct RowAmounts
{
    QString vat;
    QString net;
    QString gross;
};

/** The texts of the three totals: "ALV yht (€) ", "Veroton yht (€) ", "Laskun summa (€) ". */
struct InvoiceTotals
{
    QString vat = QStringLiteral("0,00");
    QString net = QStringLiteral("0,00");
    QString gross = QStringLiteral("0,00");

    friend bool operator==(const InvoiceTotals &, const InvoiceTotals &) = default;
};

/** The sums of the rows of one VAT rate, as texts ("%.2f" with a comma). */
struct VatRateLine
{
    QString rate; ///< the rate as a positive percentage, without needless decimals: "25,5"
    QString net;  ///< the taxable amount
    QString vat;

    friend bool operator==(const VatRateLine &, const VatRateLine &) = default;
};

/** What a recalculation writes into the rows grid and the totals grid. */
struct InvoiceAmounts
{
    QList<RowAmounts> rows; // one for each row given, in the same order
    InvoiceTotals totals;   // the sums of the usable rows; 0,00 when none is usable
    /** One line per VAT rate used, highest rate first; they add up to the totals exactly. */
    QList<VatRateLine> vatRates;
};

/**
 * The amounts of every row, the totals and the sums per VAT rate. A row is usable when its
 * three texts are numbers with a decimal comma and its amounts stay finite. With a positive
 * VAT% the VAT is added to the price; with zero or a negative VAT% the price includes it, and
 * the rate is the VAT% without its sign. Each row's VAT, net and gross are rounded to cents
 * with ties to even (the VAT of a positive VAT% from the unrounded price, the net of an
 * included VAT likewise), and every sum adds those rounded cents: the rows, the lines per rate
 * and the totals always agree to the cent.
 */
[[nodiscard]] InvoiceAmounts calculateAmounts(const QList<RowInput> &rows);

/** Which rows get their row number written, and the row counter's new value. */
struct RowNumbering
{
    QList<int> numberedRows; // grid rows, from 1, whose "Rivi" cell gets that same number
    int next = 1;            // one below the last row in use
};

/**
 * Numbers the rows in use with their own grid row (so a gap stays a gap) and counts them. When
 * the row counter is 0 or less, nothing is numbered and the new value is 1.
 */
[[nodiscard]] RowNumbering renumber(int nextRivi, const QList<bool> &rowsInUse);

/** A row is in use when any of its cells holds text; blanks count as text. */
bool isRowInUse(const QStringList &cells);

} // namespace kvartix
