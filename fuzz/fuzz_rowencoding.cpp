// The stored form of invoice rows: whatever the grid holds, a save followed by a load and a
// save without an edit stores the same text, and reading any stored text never fails.

#include "billing/rowencoding.h"
#include "fuzzinput.h"

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

/** Grid rows as the tests write them: one row per line, cells separated by "|". */
GridRows gridOf(const QString &text)
{
    GridRows rows;
    for (const QString &line : text.split(u'\n')) {
        QStringList cells = line.split(u'|');
        while (cells.size() < 10)
            cells.append(QString());
        rows.append(cells);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString text = textOf(bytes);

    // Any stored text reads back, and its rows print.
    const DecodedRows read = decodeRivit(text);
    require(read.nextRivi == read.rows.size() + 1, "nextRivi counts the groups read");
    getPrintData(read.rows, read.nextRivi);

    const GridRows grid = gridOf(text);
    const int nextRivi = int(grid.size()) + 1 - (size % 3); // also rows left below nextRivi
    if (!separatorInRows(grid, nextRivi).isEmpty())
        return 0; // refused before a save
    const QString stored = encodeRivit(grid, nextRivi);
    require(stored.count(u'\u00BD') == qMax(nextRivi, 1), "one group per stored row", stored);
    for (const QChar c : {u'"', u'#', u'&'})
        require(!stored.contains(c), "quote characters removed", stored);

    const DecodedRows loaded = decodeRivit(stored);
    require(loaded.rows.size() == qMax(nextRivi, 1), "every group comes back", stored);
    require(encodeRivit(loaded.rows, nextRivi) == stored, "saving again stores the same", stored);
    const QString printed = getPrintData(loaded.rows, loaded.nextRivi);
    require(printed.isEmpty() || printed.endsWith(u'\r'), "print lines end in CR", printed);
    return 0;
}
