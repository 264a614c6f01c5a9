#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvartix {

/** The cells of the rows grid, row 1 first; each row holds the ten cells of columns 0 to 9. */
using GridRows = QList<QStringList>;

/**
 * The stored form of the invoice rows: for grid rows 1 to `nextRivi` (at least row 1, so an
 * invoice without rows is one empty group), the nine cells of columns 0 to 8, each without
 * its '"', '#' and '&' and then stripped of surrounding blanks and control characters, and
 * followed by "»", the ninth by "½". Nothing is escaped: check the rows with
 * separatorInRows() first.
 */
QString encodeRivit(const GridRows &rows, int nextRivi);

/** The rows read back from their stored form. */
struct DecodedRows
{
    GridRows rows;    ///< one entry per group read, its cells as stored, at least ten of them
    int nextRivi = 1; ///< one more than the number of groups read
};

/**
 * Reads the stored form back; text after the last "½" is dropped. A group of fewer than ten
 * cells is filled up with empty ones, and one of more keeps its extra cells.
 */
DecodedRows decodeRivit(const QString &data);

/**
 * Why the rows can't be stored: a cell of the rows and columns that encodeRivit() stores holding
 * a "»" or "½", which would be read back as a separator. The reason, a sentence for the user,
 * names the first such cell's row, column and character; empty when the rows can be stored.
 */
QString separatorInRows(const GridRows &rows, int nextRivi);

/**
 * The rows as monospaced text for printing, rows 1 to `nextRivi` − 1 with the empty ones left
 * out: one line per row (code, name, quantity, unit, price, VAT%, VAT amount, gross amount in
 * fixed widths; a longer value pushes the rest of the line right) and up to three continuation
 * lines of a name longer than 30, wrapped after blanks, tabs and hyphens. Each line ends with a
 * carriage return alone; a line break inside a cell prints as a blank.
 */
QString getPrintData(const GridRows &rows, int nextRivi);

} // namespace kvartix
