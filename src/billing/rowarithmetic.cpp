#include "billing/rowarithmetic.h"

#include "billing/numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvartix {

namespace {

/** To cents with ties to even, in extended precision: stored invoices were rounded this way. */
double round2(double x)
{
    const long double cents = std::nearbyint(static_cast<long double>(x) * 100.0L);
    return static_cast<double>(cents * 0.01L);
}

/** "%.2f" with a decimal comma, without the sign that a rounded-away negative residue leaves. */
QString amountText(double value)
{
    QString text = formatAmount(value);
    if (text == u"-0,00")
        text.remove(0, 1);
    return text;
}

struct Amounts
{
    double vat = 0;
    double net = 0;
    double gross = 0;
};

std::optional<Amounts> rowAmounts(const RowInput &row)
{
    bool quantityOk = false;
    bool priceOk = false;
    bool vatOk = false;
    const double quantity = toFloat(row.quantity, &quantityOk);
    const double price = toFloat(row.price, &priceOk);
    const double vatPercent = toFloat(row.vatPercent, &vatOk);
    if (!quantityOk || !priceOk || !vatOk)
        return std::nullopt;

    const double base = quantity * price;
    Amounts a;
    if (vatPercent > 0) {
        a.vat = round2(vatPercent * base / 100);
        a.net = base;
        a.gross = base + a.vat;
    } else {
        a.gross = base;
        a.net = round2(base * 100 / (100 - vatPercent));
        a.vat = a.gross - a.net;
    }
    // Numbers near the limits of double overflow; "inf" or "nan" is no amount to invoice.
    if (!std::isfinite(a.vat) || !std::isfinite(a.net) || !std::isfinite(a.gross))
        return std::nullopt;
    return a;
}

} // namespace

InvoiceAmounts calculateAmounts(const QList<RowInput> &rows)
{
    InvoiceAmounts result;
    result.rows.reserve(rows.size());
    Amounts sums;
    for (const RowInput &row : rows) {
        const std::optional<Amounts> a = rowAmounts(row);
        if (!a) {
            result.rows.append(RowAmounts());
            continue;
        }
        result.rows.append({amountText(a->vat), amountText(a->net), amountText(a->gross)});
        sums.vat += a->vat;
        sums.net += a->net;
        sums.gross += a->gross;
    }
    // Never an old sum: with no usable row the totals are 0,00.
    result.totals = {amountText(sums.vat), amountText(sums.net), amountText(sums.gross)};
    return result;
}

RowNumbering renumber(int nextRivi, const QList<bool> &rowsInUse)
{
    RowNumbering numbering;
    if (nextRivi <= 0)
        return numbering;
    for (qsizetype i = 0; i < rowsInUse.size(); ++i)
        if (rowsInUse.at(i))
            numbering.numberedRows.append(int(i + 1));
    // The next product goes below the last row in use, so a gap above it never gets written
    // over; with the rows in one block this is the count + 1.
    numbering.next = numbering.numberedRows.isEmpty() ? 1 : numbering.numberedRows.last() + 1;
    return numbering;
}

bool isRowInUse(const QStringList &cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const QString &c) { return !c.isEmpty(); });
}

} // namespace kvartix
