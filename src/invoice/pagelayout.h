#pragma once

#include <QList>

namespace kvartix {

// Widths of the invoice page's grids and editors, from the window's width. All divisions
// drop the remainder, as the page was laid out at design time.

/** The ten columns of the rows grid for a window of width `w`. */
QList<int> rowGridColumnWidths(int w);
/** The six columns of the totals grid; the last two keep their width of 135. */
QList<int> totalsGridColumnWidths(int w);
/** The billing, invoice-data and delivery-note editors, side by side. */
QList<int> headerEditorWidths(int windowWidth);

/** Rows grid from `windowWidth − 12`, totals grid from `windowWidth − 9`, on a resize. */
int rowGridBasis(int windowWidth);
int totalsGridBasis(int windowWidth);

} // namespace kvartix
