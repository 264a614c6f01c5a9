#include "billing/rowencoding.h"

#include "billing/rowtext.h"

#include "billing/rowarithmetic.h"

#include <algorithm>

namespace kvartix {

namespace {

constexpr QChar cellSeparator = u'\u00BB'; // »
constexpr QChar rowSeparator = u'\u00BD';  // ½
constexpr int storedColumns = 9;           // "Rivi" to "Veroton (€)"; the gross is recomputed
constexpr int gridColumns = 10;

constexpr qsizetype nameWidth = 30;
constexpr int continuationLines = 3;

/** The last grid row stored: even an invoice without rows keeps its one empty group. */
int lastStoredRow(int nextRivi)
{
    return std::max(nextRivi, 1);
}

/** A cell of the grid, from row 1; rows and cells that the list lacks are empty. */
QStringView cellAt(const GridRows &rows, int row, int column)
{
    if (row < 1 || row > rows.size())
        return {};
    const QStringList &cells = rows.at(row - 1);
    if (column >= cells.size())
        return {};
    return cells.at(column);
}

bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

bool isRemovedForStorage(QChar c)
{
    return c == u'"' || c == u'#' || c == u'&';
}

/** The quote characters go first: blanks behind them would else stay until the next save. */
QString strippedForStorage(QStringView stored)
{
    QString cell = stored.toString();
    cell.removeIf(isRemovedForStorage);
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && isBlankOrControl(cell.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(cell.at(end - 1)))
        --end;
    return cell.sliced(begin, end - begin);
}

bool isBreakBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBreakAfter(QChar c)
{
    return isBreakBlank(c) || c == u'-';
}

/** Where [start, end) ends once the blanks it ends with are left out. */
qsizetype visibleEnd(const QString &text, qsizetype start, qsizetype end)
{
    while (end > start && isBreakBlank(text.at(end - 1)))
        --end;
    return end;
}

/**
 * Word wrap: a line ends after a blank, a tab or a hyphen. The blanks at a break stay at the end
 * of the line they close and take no width there, so a line of 30 characters followed by a blank
 * still fits, and the next line never starts with a blank. A word longer than the width stays
 * whole on a line of its own.
 */
QStringList wrapText(const QString &text, qsizetype width)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = size;
        if (visibleEnd(text, start, size) - start > width) {
            qsizetype fitting = -1;
            qsizetype overlong = -1;
            for (qsizetype i = start; i < size; ++i) {
                if (!isBreakAfter(text.at(i)))
                    continue;
                if (visibleEnd(text, start, i + 1) - start <= width) {
                    fitting = i + 1;
                } else {
                    overlong = i + 1;
                    break;
                }
            }
            end = fitting >= 0 ? fitting : overlong >= 0 ? overlong : size;
            while (end < size && isBreakBlank(text.at(end)))
                ++end;
        }
        lines.append(text.sliced(start, end - start));
        start = end;
    }
    return lines;
}

void appendPrintRow(QString &text, const QStringList &cells)
{
    const QString name = rowCellText(cells, 2);
    QStringList wrapped;
    QString namePart;
    if (name.size() <= nameWidth) {
        namePart = name;
    } else {
        wrapped = wrapText(name, nameWidth);
        namePart = wrapped.first().trimmed();
    }

    text += rowCellText(cells, 1).leftJustified(11);
    text += namePart.leftJustified(nameWidth);
    text += rowCellText(cells, 3).rightJustified(7);
    text += cutUnit(rowCellText(cells, 4)).rightJustified(7);
    text += rowCellText(cells, 5).rightJustified(10);
    text += rowCellText(cells, 6).rightJustified(7);
    text += rowCellText(cells, 7).rightJustified(11);
    text += rowCellText(cells, 9).rightJustified(13);
    text += u'\r';

    const qsizetype last = std::min<qsizetype>(wrapped.size(), 1 + continuationLines);
    for (qsizetype i = 1; i < last; ++i) {
        text += QString(11, u' ');
        text += wrapped.at(i);
        text += u'\r';
    }
}

const QString &columnTitle(int column)
{
    static const QString titles[storedColumns] = {
        QStringLiteral("Rivi"),  QStringLiteral("Koodi"),   QStringLiteral("Tuote"),
        QStringLiteral("Määrä"), QStringLiteral("Yksikkö"), QStringLiteral("Hinta"),
        QStringLiteral("ALV%"),  QStringLiteral("ALV (€)"), QStringLiteral("Veroton (€)"),
    };
    return titles[column];
}

} // namespace

QString encodeRivit(const GridRows &rows, int nextRivi)
{
    const int last = lastStoredRow(nextRivi);
    QString data;
    data.reserve(qsizetype(last) * 48);
    for (int r = 1; r <= last; ++r) {
        for (int c = 0; c < storedColumns; ++c) {
            data += strippedForStorage(cellAt(rows, r, c));
            data += c + 1 < storedColumns ? cellSeparator : rowSeparator;
        }
    }
    return data;
}

DecodedRows decodeRivit(const QString &data)
{
    DecodedRows decoded;
    QStringList cells;
    qsizetype cellStart = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data.at(i);
        if (c != cellSeparator && c != rowSeparator)
            continue;
        cells.append(data.sliced(cellStart, i - cellStart));
        cellStart = i + 1;
        if (c == rowSeparator) {
            while (cells.size() < gridColumns)
                cells.append(QString());
            decoded.rows.append(cells);
            cells.clear();
        }
    }

    // The row after the last group read, the closing empty group of every save included; a
    // save numbers the rows again before it stores them.
    decoded.nextRivi = int(decoded.rows.size()) + 1;
    return decoded;
}

QString separatorInRows(const GridRows &rows, int nextRivi)
{
    const int last = lastStoredRow(nextRivi);
    for (int r = 1; r <= last; ++r) {
        for (int c = 0; c < storedColumns; ++c) {
            const QStringView cell = cellAt(rows, r, c);
            const auto found = std::find_if(cell.cbegin(), cell.cend(), [](QChar ch) {
                return ch == cellSeparator || ch == rowSeparator;
            });
            if (found == cell.cend())
                continue;
            return QStringLiteral("Rivin ") + QString::number(r) + QStringLiteral(" sarakkeessa ") +
                   columnTitle(c) + QStringLiteral(" on merkki ") + *found +
                   QStringLiteral("; sitä ei voi tallentaa. Poista merkki ja tallenna uudelleen.");
        }
    }
    return {};
}

QString getPrintData(const GridRows &rows, int nextRivi)
{
    QString text;
    const qsizetype last = std::min(qsizetype(nextRivi) - 1, rows.size());
    for (qsizetype r = 1; r <= last; ++r) {
        const QStringList &cells = rows.at(r - 1);
        // An empty row between rows in use would print as a line of blanks between them.
        if (isRowInUse(cells))
            appendPrintRow(text, cells);
    }
    return text;
}

} // namespace kvartix
