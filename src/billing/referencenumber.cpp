/*
 * Computes the Finnish reference check digit over a digit string. The input is validated first,
 * each refusal returning an empty reference with a Finnish message through refuse(); then the
 * digits are weighted from the right and the check digit appended.
 */
#include "billing/referencenumber.h"

#include <algorithm>

namespace kvartix {

namespace {

// One weight for each digit of the longest base, rightmost digit first.
constexpr char weights[] = "731731731731731731731731731731731";
// One less than sizeof for the string's terminating null: the longest base that has a weight for
// each digit, 33.
constexpr qsizetype maxBaseLength = sizeof(weights) - 1;

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also let through digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

ReferenceNumber refuse(const QString &why)
{
    return {QString(), QStringLiteral("Viitenumeroa ei voi laskea: ") + why};
}

} // namespace

ReferenceNumber calcViitenumero(const QString &base)
{
    if (base.isEmpty())
        return refuse(QStringLiteral("laskun numero puuttuu."));
    if (!std::all_of(base.begin(), base.end(), isAsciiDigit))
        return refuse(QStringLiteral("laskun numerossa \"%1\" saa olla vain numeroita.").arg(base));
    if (base.size() > maxBaseLength)
        return refuse(
            QStringLiteral("laskun numerossa saa olla enintään %1 numeroa.").arg(maxBaseLength));

    int sum = 0;
    for (qsizetype i = 0; i < base.size(); ++i) {
        const int digit = base.at(base.size() - 1 - i).unicode() - '0';
        sum += digit * (weights[i] - '0');
    }
    // Example: base "123" read from the right is 3, 2, 1 with weights 7, 3, 1, so 21 + 6 + 1 = 28,
    // last 8, check 2, reference "1232". A sum ending in 0 gives check 0.
    const int last = sum % 10;
    const int check = last == 0 ? 0 : 10 - last;
    return {base + QString::number(check), QString()};
}

} // namespace kvartix
