#include "billing/lasku.h"

#include "billing/numbers.h"

#include <algorithm>
#include <cmath>

namespace kvartix {

namespace {

QString cell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

} // namespace

bool LaskuRivi::isEmpty() const
{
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
        const RowAmounts &a = computed.rows.at(i);
        rows.append(
            {r.Rivi, r.Koodi, r.Tuote, r.Määrä, r.Yksikkö, r.Hinta, r.ALV, a.vat, a.net, a.gross});
    }
    return rows;
}

GridRows Lasku::printRows() const
{
    GridRows rows = gridRows();
    for (QStringList &cells : rows) {
        bool priceOk = false;
        bool rateOk = false;
        const double price = toFloat(cells.at(5), &priceOk);
        const double rate = toFloat(cells.at(6), &rateOk);
        if (!priceOk || !rateOk || rate >= 0 || cells.at(9).isEmpty())
            continue;
        cells[5] = formatAmount(std::nearbyint(price * 100 / (100 - rate) * 100) / 100);
        cells[6] = cells.at(6).trimmed().mid(1);
    }
    return rows;
}

QList<LaskuRivi> Lasku::rowsFromGrid(const GridRows &rows, int count)
{
    QList<LaskuRivi> rivit;
    for (int row = 0; row < std::max(count, 1); ++row) {
        const QStringList cells = row < rows.size() ? rows.at(row) : QStringList();
        rivit.append({cell(cells, 0), cell(cells, 1), cell(cells, 2), cell(cells, 3),
                      cell(cells, 4), cell(cells, 5), cell(cells, 6)});
    }
    return rivit;
}

} // namespace kvartix
