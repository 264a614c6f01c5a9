#pragma once

#include "billing/rowarithmetic.h"
#include "billing/rowencoding.h"

#include <QList>
#include <QString>

namespace kvartix {

/** One invoice row as the user typed it; its amounts are computed, never typed. */
struct LaskuRivi
{
    QString Rivi;    ///< the row number as shown
    QString Koodi;   ///< product code
    QString Tuote;   ///< product name
    QString Määrä;   ///< quantity
    QString Yksikkö; ///< unit
    QString Hinta;   ///< unit price
    QString ALV;     ///< VAT percent; negative when the price includes the VAT

    bool isEmpty() const;
    friend bool operator==(const LaskuRivi &, const LaskuRivi &) = default;
};

/**
 * An invoice as stored in table `Lasku` of a period database: the header fields by their
 * column names, the rows as typed, the stored totals and barcode. The totals of the rows are
 * computed by amounts(); recalculate() makes the stored figures those of the rows.
 */
struct Lasku
{
    qint64 LaskuID = 0; ///< 0 until the invoice is stored
    qint64 YritysID = 0;
    qint64 AsiakasID = 0;

    QString LaskuNimiA;
    QString LaskuNimiB;
    QString LaskuOsoite;
    QString LaskuPostiNRO;
    QString LaskuPostiTMP;
    QString LaskuSähköposti;
    QString YTunnus;

    QString LaskuPVM;
    QString Laskunumero;
    QString Viitenumero;
    QString Maksuehto;
    QString Eräpäivä;
    QString Tilaaja;
    QString Tilausnumero;
    QString Tilausviite;
    QString Omaviite;

    QString LähetePVM;
    QString LäheteNRO;
    QString ToimitusNimiA;
    QString ToimitusNimiB;
    QString ToimitusOsoite;
    QString ToimitusPostiNRO;
    QString ToimitusPostiTMP;
    QString ToimitusSähköposti;

    QString Pankki;
    QString Tilinumero;
    QString Vero;
    QString Veroton;
    QString Verollinen;
    QString Viivakoodi;
    qint64 Status = 0;

    /**
     * The rows as stored, from row 1: a gap between rows is an empty row, and a saved invoice
     * ends with one empty row (the empty group that closes its stored form).
     */
    QList<LaskuRivi> rivit;

    /** The amounts of every row and the sums of the rows that compute. */
    InvoiceAmounts amounts() const;
    /** Makes `Vero`, `Veroton` and `Verollinen` the sums of the rows. */
    void recalculate();

    /** The rows as the ten cells of the rows grid, the computed amounts included. */
    GridRows gridRows() const;
    /**
     * gridRows() as printed and mailed: a price that includes the VAT (a negative ALV%) shows
     * as the unit price without VAT, and its rate as a positive percentage; the amounts stay.
     */
    GridRows printRows() const;
    /** The row counter that goes with gridRows(): the row below the last row. */
    int nextRivi() const { return int(rivit.size()) + 1; }
    /** Grid rows 1 to `count` (at least one) as invoice rows; missing cells are empty. */
    static QList<LaskuRivi> rowsFromGrid(const GridRows &rows, int count);

    friend bool operator==(const Lasku &, const Lasku &) = default;
};

} // namespace kvartix
