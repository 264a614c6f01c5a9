/*
 * Prepares invoice row cells for fixed-width text. rowCellText() trims a cell and turns each
 * line-break character into a blank, and cutUnit() shortens a unit to unitLength characters.
 */
#include "billing/rowtext.h"

#include <algorithm>

namespace kvartix {

namespace {

constexpr qsizetype unitLength = 5;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

QString rowCellText(const QStringList &cells, int column)
{
    QString cell = cells.value(column).trimmed();
    std::replace_if(cell.begin(), cell.end(), isLineBreak, QChar(u' '));
    return cell;
}

QString cutUnit(const QString &unit)
{
    qsizetype length = std::min(unit.size(), unitLength);
    // If the last kept character is a high surrogate, the cut moves back one so half a pair is
    // never printed; the unit then keeps four characters.
    if (length < unit.size() && unit.at(length - 1).isHighSurrogate())
        --length;
    return unit.left(length);
}

} // namespace kvartix
