#include "billing/rowarithmetic.h"

#include "billing/cents.h"
#include "billing/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace kvartix {

namespace {

// rint() and llrint() round as nearbyint() does, without its costly guard of the inexact flag.

/** To cents with ties to even, in extended precision: stored invoices were rounded this way. */
double round2(double x)
{
    return static_cast<double>(std::rint(static_cast<long double>(x) * 100.0L) * 0.01L);
}

/** Whole cents, rounded as round2() rounds. */
qint64 toCents(double x)
{
    return std::llrint(static_cast<long double>(x) * 100.0L);
}

struct Cents
{
    qint64 vat = 0;
    qint64 net = 0;
    qint64 gross = 0;
};

/** One row's amounts in cents and its rate; none when the row is not usable. */
std::optional<std::pair<Cents, double>> rowAmounts(const RowInput &row)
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
    double vat = 0;
    double net = 0;
    double gross = 0;
    if (vatPercent > 0) {
        vat = round2(vatPercent * base / 100);
        net = base;
        gross = base + vat;
    } else {
        gross = base;
        net = round2(base * 100 / (100 - vatPercent));
        vat = gross - net;
    }
    // Numbers near the limits of double overflow; "inf" or "nan" is no amount to invoice, and
    // neither is one beyond what cents can count.
    constexpr double limit = 9.0e16;
    for (const double amount : {vat, net, gross})
        if (!std::isfinite(amount) || std::fabs(amount) * 100 >= limit)
            return std::nullopt;
    // The rounded figure stays as it is; the row's third figure is what makes it add up.
    Cents cents;
    if (vatPercent > 0) {
        cents.vat = toCents(vat);
        cents.net = toCents(net);
        cents.gross = cents.net + cents.vat;
    } else {
        cents.gross = toCents(gross);
        cents.net = toCents(net);
        cents.vat = cents.gross - cents.net;
    }
    return std::pair{cents, std::fabs(vatPercent)};
}

} // namespace

QString vatRateText(double rate)
{
    QString text = formatDecimal(rate, 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u','))
        text.chop(1);
    return text;
}

InvoiceAmounts calculateAmounts(const QList<RowInput> &rows)
{
    InvoiceAmounts result;
    result.rows.reserve(rows.size());
    Cents sums;
    std::map<double, Cents, std::greater<>> byRate; // highest rate first
    for (const RowInput &row : rows) {
        const auto amounts = rowAmounts(row);
        if (!amounts) {
            result.rows.append(RowAmounts());
            continue;
        }
        const auto &[a, rate] = *amounts;
        result.rows.append({formatCents(a.vat), formatCents(a.net), formatCents(a.gross)});
        for (Cents *sum : {&sums, &byRate[rate]}) {
            sum->vat += a.vat;
            sum->net += a.net;
            sum->gross += a.gross;
        }
    }
    // Never an old sum: with no usable row the totals are 0,00.
    result.totals = {formatCents(sums.vat), formatCents(sums.net), formatCents(sums.gross)};
    for (const auto &[rate, sum] : byRate)
        result.vatRates.append(
            VatRateLine{vatRateText(rate), formatCents(sum.net), formatCents(sum.vat)});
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
