/*
 * Computes invoice amounts by passing each row's quantity, price and VAT to calculateAmounts(),
 * and turns rows into the grid's cell lists and back.
 */
#include "billing/lasku.h"

#include <algorithm>

namespace kvartix {

namespace {

QString cell(const QStringList &cells, int column)
{
    // Cells past the end of a short list read as empty strings.
    return column < cells.size() ? cells.at(column) : QString();
}

} // namespace

bool LaskuRivi::isEmpty() const
{
    // A row is empty when every typed field equals that of a default row, so all seven are empty.
    return *this == LaskuRivi();
}

InvoiceAmounts Lasku::amounts() const
{
    QList<RowInput> inputs;
    inputs.reserve(rivit.size());
    for (const LaskuRivi &rivi : rivit)
        inputs.append({rivi.Määrä, rivi.Hinta, rivi.ALV});
    return calculateAmounts(inputs);
}

void Lasku::recalculate()
{
    const InvoiceTotals totals = amounts().totals;
    Vero = totals.vat;
    Veroton = totals.net;
    Verollinen = totals.gross;
}

GridRows Lasku::gridRows() const
{
    const InvoiceAmounts computed = amounts();
    GridRows rows;
    rows.reserve(rivit.size());
    for (qsizetype i = 0; i < rivit.size(); ++i) {
        const LaskuRivi &r = rivit.at(i);
        // The index assumes computed.rows holds one entry per row of rivit, in the same order.
        const RowAmounts &a = computed.rows.at(i);
        rows.append(
            {r.Rivi, r.Koodi, r.Tuote, r.Määrä, r.Yksikkö, r.Hinta, r.ALV, a.vat, a.net, a.gross});
    }
    return rows;
}

QList<LaskuRivi> Lasku::rowsFromGrid(const GridRows &rows, int count)
{
    QList<LaskuRivi> rivit;
    // At least one row is returned: a count of 0 or less still gives one empty row, and grid rows
    // past `count` are dropped.
    for (int row = 0; row < std::max(count, 1); ++row) {
        const QStringList cells = row < rows.size() ? rows.at(row) : QStringList();
        rivit.append({cell(cells, 0), cell(cells, 1), cell(cells, 2), cell(cells, 3),
                      cell(cells, 4), cell(cells, 5), cell(cells, 6)});
    }
    return rivit;
}

} // namespace kvartix
