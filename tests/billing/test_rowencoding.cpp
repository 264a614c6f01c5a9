/*
 * Checks how the billing library stores, checks and prints invoice rows. encodeRivit turns grid
 * rows into one stored text, with » between cells and ½ closing each row group. decodeRivit reads
 * that text back together with the next row counter, separatorInRows names the first stored cell
 * holding either separator, and getPrintData lays the rows out as fixed-width lines each ended by
 * a carriage return. Rows are written in the tests as text with | between cells and turned into
 * ten-cell grid rows by parseRow. The nextRivi counter decides which rows take part: encoding and
 * the separator check reach row nextRivi itself, while printing stops before it.
 */
#include "billing/rowencoding.h"

#include <QTest>

#include <algorithm>

using namespace kvartix;

namespace {

// One grid row as "Rivi|Koodi|Tuote|Määrä|Yksikkö|Hinta|ALV%|ALV (€)|Veroton (€)|Verollinen (€)",
// filled up to the grid's ten cells; an empty text is an empty row.
QStringList parseRow(const QString &row)
{
    // Splitting gives fewer than ten cells for a short text, so the list is padded with empty
    // cells. An empty text gives one empty cell and so ten, which is how an empty row is written.
    // A longer text keeps all its cells, which the decode case with more than nine cells relies
    // on.
    QStringList cells = row.split(u'|');
    while (cells.size() < 10)
        cells.append(QString());
    return cells;
}

GridRows parseRows(const QStringList &rows)
{
    GridRows grid;
    for (const QString &row : rows)
        grid.append(parseRow(row));
    return grid;
}

// 25 rows as a user would leave them: Finnish letters, the euro sign, blanks inside cells and
// every fifth name long enough to wrap.
QStringList fullInvoice()
{
    QStringList rows;
    for (int r = 1; r <= 25; ++r) {
        // Every fifth name is longer than the print width of 30, so five rows get continuation
        // lines in printLinesEndInCarriageReturns.
        const QString name =
            r % 5 == 0
                ? QStringLiteral("Asennustyö %1: vanhan varaajan irrotus ja uuden asennus").arg(r)
                : QStringLiteral("Työkalu %1 äöå, 12 €").arg(r);
        rows << QStringLiteral("%1|P-%2|%3|%4|kpl|%5,95|24|%6,00|%7,00|%8,00")
                    .arg(r)
                    .arg(100 + r)
                    .arg(name)
                    .arg(r)
                    .arg(r * 3)
                    .arg(r * 7)
                    .arg(r * 30)
                    .arg(r * 37);
    }
    return rows;
}

QString refusal(int row, const QString &column, QChar separator)
{
    // The row number is one-based and the column is the grid title, so the tests can build the
    // expected refusal for any position and either separator.
    return QStringLiteral("Rivin %1 sarakkeessa %2 on merkki %3; sitä ei voi tallentaa. Poista "
                          "merkki ja tallenna uudelleen.")
        .arg(QString::number(row), column, QString(separator));
}

// Eight » and a closing ½: the nine stored cells of a row, all empty.
const QString emptyGroup = QStringLiteral("»»»»»»»»½");

} // namespace

/** The stored form of the invoice rows, the refusal of separators and the printable rows text. */
class TestRowEncoding : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();

    void separatorRefused_data();
    void separatorRefused();
    void refusalText();
    void separatorAccepted_data();
    void separatorAccepted();

    void printData_data();
    void printData();
    void printLinesEndInCarriageReturns();
};

void TestRowEncoding::encode_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");
    QTest::addColumn<QString>("data");

    // A row is stored as nine cells, the gross being left out, so each group has eight » before
    // its ½. With nextRivi 2 the encoder also writes the group for row 2, which is empty here.
    QTest::newRow("abc typed as a product name")
        << QStringList{"1||abc"} << 2 << QStringLiteral("1»»abc»»»»»»½»»»»»»»»½");
    // With no rows a single empty group is written, both for counter 1 and for a counter not yet
    // set (0).
    QTest::newRow("no rows") << QStringList() << 1 << emptyGroup;
    QTest::newRow("counter not yet set") << QStringList() << 0 << emptyGroup;
    // The double quote, # and & are removed, but the blanks on both sides of the removed & remain,
    // which leaves two blanks in "5  pidike".
    QTest::newRow("quote, hash and ampersand removed")
        << QStringList{"1|A&B|\"Kaapeli\" #5 & pidike"} << 2
        << QStringLiteral("1»AB»Kaapeli 5  pidike»»»»»»½") + emptyGroup;
    // Leading and trailing blanks and control characters are stripped, the tab, CR, LF and
    // no-break space among them, while \x02 and the double blank inside the cell stay.
    QTest::newRow("surrounding blanks and control characters stripped, inner ones kept")
        << QStringList{QStringLiteral(" 1|\x01\t P  1\x02x \r\n|Työ  €\u00A0")} << 2
        << QStringLiteral("1»P  1\x02x»Työ  €»»»»»»½") + emptyGroup;
    QTest::newRow("gross column not stored")
        << QStringList{"1|P-1|Ruuvi|2|kpl|10,00|24|4,80|20,00|24,80"} << 2
        << QStringLiteral("1»P-1»Ruuvi»2»kpl»10,00»24»4,80»20,00½") + emptyGroup;
    // An empty row in the middle is stored as an empty group, so row 3 keeps its position.
    QTest::newRow("gap kept as an empty group")
        << QStringList{"1||a", "", "3||c"} << 4
        << QStringLiteral("1»»a»»»»»»½") + emptyGroup + QStringLiteral("3»»c»»»»»»½") + emptyGroup;
    // The counter reaches past the list, so the missing rows up to row 3 are stored as empty
    // groups.
    QTest::newRow("rows the list lacks stored empty")
        << QStringList{"1||a"} << 3 << QStringLiteral("1»»a»»»»»»½") + emptyGroup + emptyGroup;
    // Rows past row nextRivi are left out: with counter 2, rows 1 and 2 are stored and row 3 is
    // not.
    QTest::newRow("rows below nextRivi not stored")
        << QStringList{"1||a", "2||b", "3||c"} << 2 << QStringLiteral("1»»a»»»»»»½2»»b»»»»»»½");
}

void TestRowEncoding::encode()
{
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);
    QFETCH(QString, data);

    QCOMPARE(encodeRivit(parseRows(rows), nextRivi), data);
}

void TestRowEncoding::decode_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");

    // Decoding gives one row per group ended by ½, the closing empty group included. It sets
    // nextRivi to the number of groups plus one, so two groups give 3.
    QTest::newRow("abc typed as a product name")
        << QStringLiteral("1»»abc»»»»»»½»»»»»»»»½") << QStringList{"1||abc", ""} << 3;
    QTest::newRow("no rows") << emptyGroup << QStringList{""} << 2;
    // An empty text gives no rows and the counter 1.
    QTest::newRow("empty text") << QString() << QStringList() << 1;
    QTest::newRow("groups + 1") << QStringLiteral("1»»a»»»»»»½2»»b»»»»»»½")
                                << QStringList{"1||a", "2||b"} << 3;
    QTest::newRow("gap and the closing empty group")
        << QStringLiteral("1»»a»»»»»»½") + emptyGroup + QStringLiteral("3»»c»»»»»»½") + emptyGroup
        << QStringList{"1||a", "", "3||c", ""} << 5;
    QTest::newRow("several empty groups at the end")
        << QStringLiteral("1»»a»»»»»»½") + emptyGroup + emptyGroup << QStringList{"1||a", "", ""}
        << 4;
    // The blank is not stripped on decoding, so the row comes back holding it.
    QTest::newRow("a group holding one blank is in use")
        << QStringLiteral("»» »»»»»»½") << QStringList{"|| "} << 2;
    // Only text closed by ½ forms a group. The unfinished tail after the last ½ is dropped, and
    // with no ½ at all nothing is decoded.
    QTest::newRow("text after the last ½ dropped")
        << QStringLiteral("1»»a»»»»»»½2»»b»»") << QStringList{"1||a"} << 2;
    QTest::newRow("no ½ at all") << QStringLiteral("1»»a»»") << QStringList() << 1;
    // Groups with fewer cells come back padded to the ten grid cells. The expected rows go through
    // parseRows, which pads the same way.
    QTest::newRow("short group filled up with empty cells")
        << QStringLiteral("a½b»c½") << QStringList{"a", "b|c"} << 3;
    // Surplus cells are kept, so the gross cell at index 9 and an eleventh cell come back as they
    // were stored.
    QTest::newRow("more than nine cells kept")
        << QStringLiteral("1»»abc»»»»»»»24,80»x½") << QStringList{"1||abc|||||||24,80|x"} << 2;
}

void TestRowEncoding::decode()
{
    QFETCH(QString, data);
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);

    const DecodedRows decoded = decodeRivit(data);
    QCOMPARE(decoded.rows, parseRows(rows));
    QCOMPARE(decoded.nextRivi, nextRivi);
}

void TestRowEncoding::roundTrip_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");

    QTest::newRow("full invoice of 25 rows") << fullInvoice() << 26;
    QTest::newRow("rows 1 and 3 with a gap")
        << QStringList{"1|P-1|Ruuvi|2|kpl|1,00|24|0,48|2,00|2,48", "",
                       "3|P-3|Mutteri M8|4|kpl|0,50|24|0,48|2,00|2,48"}
        << 4;
    QTest::newRow("one row") << QStringList{"1||Työ: asennus|2,5|h|65,00|24|39,00|162,50|"} << 2;
    QTest::newRow("no rows") << QStringList() << 1;
}

void TestRowEncoding::roundTrip()
{
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);

    const GridRows grid = parseRows(rows);
    const QString data = encodeRivit(grid, nextRivi);
    const DecodedRows decoded = decodeRivit(data);

    // The closing empty group comes back too, and counts.
    QCOMPARE(decoded.rows.size(), qsizetype(qMax(nextRivi, 1)));
    QCOMPARE(decoded.nextRivi, qMax(nextRivi, 1) + 1);
    // The encoder stored the rows missing from the list as empty groups, so the expected grid is
    // padded with empty rows to the decoded length before the rows are compared.
    GridRows stored = grid;
    while (stored.size() < decoded.rows.size())
        stored.append(parseRow(QString()));
    for (qsizetype r = 0; r < decoded.rows.size(); ++r) {
        stored[r][9].clear(); // the gross is recomputed on loading
        QCOMPARE(decoded.rows.at(r), stored.at(r));
    }
    // Loading and saving again without a change (the save numbers the rows again, which gives
    // the counter it had) stores the same text, and prints the same rows.
    QCOMPARE(encodeRivit(decoded.rows, nextRivi), data);
    QCOMPARE(getPrintData(decoded.rows, decoded.nextRivi), getPrintData(stored, nextRivi));
}

void TestRowEncoding::separatorRefused_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");
    QTest::addColumn<QString>("reason");

    // » is U+00BB and ½ is U+00BD, and the refusal names whichever of them it met.
    const QChar cellSeparator(0x00BB);
    const QChar rowSeparator(0x00BD);
    // The row number in the refusal is the row's position in the grid, here the third.
    QTest::newRow("» in a product name") << QStringList{"1||a", "2||b", "3||Nuoli » oikealle"} << 4
                                         << refusal(3, "Tuote", cellSeparator);
    QTest::newRow("½ l as a product name")
        << QStringList{"1||½ l"} << 2 << refusal(1, "Tuote", rowSeparator);
    QTest::newRow("½ alone in the unit")
        << QStringList{"1||Maito|2|½"} << 2 << refusal(1, "Yksikkö", rowSeparator);
    // Row 2 holds » in Hinta and row 3 holds ½ in Koodi. The scan goes row by row, so row 2 is
    // reported.
    QTest::newRow("first cell in row order named")
        << QStringList{"1||a", "2|||||1»2", "3|½"} << 4 << refusal(2, "Hinta", cellSeparator);
    // Within one cell the character met first decides: ½ stands before », so ½ is named.
    QTest::newRow("first character in the cell named")
        << QStringList{"1||a½b»c"} << 2 << refusal(1, "Tuote", rowSeparator);
    QTest::newRow("below a gap") << QStringList{"1||a", "", "3|»"} << 4
                                 << refusal(3, "Koodi", cellSeparator);
    // Row 2 is row nextRivi, which the encoder stores as its closing group, so it is checked too.
    // Its Rivi cell is empty, yet the refusal numbers it 2 from its position.
    QTest::newRow("in row nextRivi, which is stored too")
        << QStringList{"1||a", "||»"} << 2 << refusal(2, "Tuote", cellSeparator);

    const QStringList titles{"Rivi",  "Koodi", "Tuote",   "Määrä",      "Yksikkö",
                             "Hinta", "ALV%",  "ALV (€)", "Veroton (€)"};
    // Each of the nine stored columns gets "1»" in turn, in an otherwise empty ten-cell row. The
    // gross column is left out here and is accepted in separatorAccepted.
    for (int column = 0; column < titles.size(); ++column) {
        QStringList cells(10);
        cells[column] = QStringLiteral("1»");
        QTest::addRow("in column %d", column)
            << QStringList{cells.join(u'|')} << 2 << refusal(1, titles.at(column), cellSeparator);
    }
}

void TestRowEncoding::separatorRefused()
{
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);
    QFETCH(QString, reason);

    QCOMPARE(separatorInRows(parseRows(rows), nextRivi), reason);
}

void TestRowEncoding::refusalText()
{
    const GridRows rows = parseRows({"1||a", "2||b", "3||Nuoli » oikealle"});
    // The literal text is compared here instead of the refusal helper's output, so the helper's
    // own wording is checked as well.
    QCOMPARE(separatorInRows(rows, 4),
             QStringLiteral("Rivin 3 sarakkeessa Tuote on merkki »; sitä ei voi tallentaa. Poista "
                            "merkki ja tallenna uudelleen."));
}

void TestRowEncoding::separatorAccepted_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");

    QTest::newRow("ordinary text") << fullInvoice() << 26;
    // These characters look like the separators but are not them, so the row is accepted.
    QTest::newRow("look-alike characters") << QStringList{"1|‹1›|Lainaus «kirja« › ¼ ¾ º · •"} << 2;
    // » and ½ in the gross cell pass because that cell is not stored.
    QTest::newRow("gross column, which is not stored") << QStringList{"1||a|||||||»½"} << 2;
    // Row 3 holds ½ but lies past row nextRivi, so it is not checked.
    QTest::newRow("rows below the stored ones") << QStringList{"1||a", "2||b", "3||½ l"} << 2;
    QTest::newRow("no rows") << QStringList() << 1;
}

void TestRowEncoding::separatorAccepted()
{
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);

    QCOMPARE(separatorInRows(parseRows(rows), nextRivi), QString());
}

void TestRowEncoding::printData_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("nextRivi");
    QTest::addColumn<QStringList>("lines");

    // Widths: code 11, name 30, quantity 7, unit 7, price 10, VAT% 7, VAT 11, gross 13.
    const QString screw = QStringLiteral(
        "P-100      Ruuvi                               2    kpl     10,00     24       4,80"
        "        24,80");
    // The Rivi and Veroton cells are not printed. The line holds code, name, quantity, unit,
    // price, VAT%, VAT and gross, whose widths add up to 96 characters.
    QTest::newRow("Rivi and Veroton not printed")
        << QStringList{"1|P-100|Ruuvi|2|kpl|10,00|24|4,80|20,00|24,80"} << 2 << QStringList{screw};
    // Blanks and tabs around each cell are stripped before the cell is placed in its column.
    QTest::newRow("surrounding blanks stripped")
        << QStringList{" 1 | P-100 |\tRuuvi  |2 | kpl|10,00 |24| 4,80|20,00| 24,80 "} << 2
        << QStringList{screw};

    const auto nut = [](const QString &name) {
        return QStringLiteral("1|M8|%1|100|kpl|0,12|24|2,88|12,00|14,88").arg(name);
    };
    // A name of exactly the 30-character width fills the column and needs no second line.
    QTest::newRow("30 characters, no wrap")
        << QStringList{nut("Mutteri kuusiokulma M8 sinkity")} << 2
        << QStringList{"M8         Mutteri kuusiokulma M8 sinkity    100    kpl      0,12     24"
                       "       2,88        14,88"};
    // At 31 characters the name breaks after its last blank. The continuation starts under the
    // name column, after 11 blanks for the code width.
    QTest::newRow("31 characters wrap at the last blank")
        << QStringList{nut("Mutteri kuusiokulma M8 sinkitty")} << 2
        << QStringList{"M8         Mutteri kuusiokulma M8            100    kpl      0,12     24"
                       "       2,88        14,88",
                       "           sinkitty"};
    // The blank right after the 30th character is where the break falls, so the first line keeps
    // all 30 characters.
    QTest::newRow("blank after 30 characters takes no width")
        << QStringList{nut("Mutteri kuusiokulma M8 sinkity lisä")} << 2
        << QStringList{"M8         Mutteri kuusiokulma M8 sinkity    100    kpl      0,12     24"
                       "       2,88        14,88",
                       "           lisä"};
    // A tab counts as a break point like a blank and is printed as it is.
    QTest::newRow("tab is a break")
        << QStringList{"1|P|Kuusiokolopultti\tM8x40\tsinkitty\tDIN912|10|kpl|0,50|24|1,20|5,00|"
                       "6,20"}
        << 2
        << QStringList{"P          Kuusiokolopultti\tM8x40             10    kpl      0,50     24"
                       "       1,20         6,20",
                       "           sinkitty\tDIN912"};
    // A hyphen is also a break point, and it stays at the end of the first part.
    QTest::newRow("hyphen stays on the line it ends")
        << QStringList{"1|LP-7|Lämpöpumppu-ilmanvaihtokonesuodatin|1|kpl|39,90|24|9,58|39,90|49,48"}
        << 2
        << QStringList{"LP-7       Lämpöpumppu-                        1    kpl     39,90     24"
                       "       9,58        49,48",
                       "           ilmanvaihtokonesuodatin"};

    const QString workLine = QStringLiteral(
        "ASE        Asennustyö: vanhan                3,5      h     65,00     24      54,60"
        "       282,10");
    // Blanks at a break stay at the end of the line they follow, so continuation lines can end in
    // a blank.
    QTest::newRow("four lines")
        << QStringList{"1|ASE|Asennustyö: vanhan lämminvesivaraajan irrotus, uuden 300 litran "
                       "varaajan asennus ja koekäyttö|3,5|h|65,00|24|54,60|227,50|282,10"}
        << 2
        << QStringList{workLine, "           lämminvesivaraajan irrotus, ",
                       "           uuden 300 litran varaajan ", "           asennus ja koekäyttö"};
    // A row prints at most four lines. The rest of the name is dropped and the next row follows
    // directly.
    QTest::newRow("fifth line dropped")
        << QStringList{"1|ASE|Asennustyö: vanhan lämminvesivaraajan irrotus, uuden 300 litran "
                       "varaajan asennus, putkiliitokset ja koekäyttö|3,5|h|65,00|24|54,60|227,50|"
                       "282,10",
                       "2|P-1|Ruuvi|2|kpl|10,00|24|4,80|20,00|24,80"}
        << 3
        << QStringList{workLine, "           lämminvesivaraajan irrotus, ",
                       "           uuden 300 litran varaajan ",
                       "           asennus, putkiliitokset ja ",
                       "P-1        Ruuvi                               2    kpl     10,00     24"
                       "       4,80        24,80"};

    const auto valve = [](const QString &name) {
        return QStringLiteral("1|KV|%1|1|kpl|120,00|24|28,80|120,00|148,80").arg(name);
    };
    // A word longer than the column is never split. It is printed whole, and the following columns
    // shift right by the overflow: 1 here and 10 for the 40-character word.
    QTest::newRow("31-character word stays whole")
        << QStringList{valve("Kaukolämmönjakokeskuksenventtii")} << 2
        << QStringList{"KV         Kaukolämmönjakokeskuksenventtii      1    kpl    120,00     24"
                       "      28,80       148,80"};
    QTest::newRow("40-character word stays whole")
        << QStringList{valve("Kaukolämmönjakokeskuksenvaihtoventtiilit")} << 2
        << QStringList{"KV         Kaukolämmönjakokeskuksenvaihtoventtiilit      1    kpl    120,00"
                       "     24      28,80       148,80"};
    // When the long word follows a short one, the short word ends the first line and the long word
    // takes a line of its own.
    QTest::newRow("40-character word on a line of its own")
        << QStringList{valve("Osa Kaukolämmönjakokeskuksenvaihtoventtiilit musta")} << 2
        << QStringList{"KV         Osa                                 1    kpl    120,00     24"
                       "      28,80       148,80",
                       "           Kaukolämmönjakokeskuksenvaihtoventtiilit ", "           musta"};
    QTest::newRow("blanks after a long word stay with it, next line starts with a letter")
        << QStringList{valve("Osa Kaukolämmönjakokeskuksenvaihtoventtiilit   musta")} << 2
        << QStringList{"KV         Osa                                 1    kpl    120,00     24"
                       "      28,80       148,80",
                       "           Kaukolämmönjakokeskuksenvaihtoventtiilit   ",
                       "           musta"};

    // The unit is cut to five characters and then right-aligned in its column of seven. The next
    // case has the cut fall inside a sign made of two UTF-16 units, so that sign is dropped whole
    // and four characters remain.
    QTest::newRow("unit cut to 5 characters")
        << QStringList{"1|K|Kahvi|2,5|kilogramma|12,00|14|4,20|30,00|34,20"} << 2
        << QStringList{"K          Kahvi                             2,5  kilog     12,00     14"
                       "       4,20        34,20"};
    // The sign would be cut in half, leaving a character that no font can draw.
    QTest::newRow("unit cut before a character it can't hold whole")
        << QStringList{QStringLiteral("1|K|Kahvi|2,5|pktx\U0001F4E6|12,00|14|4,20|30,00|34,20")}
        << 2
        << QStringList{"K          Kahvi                             2,5   pktx     12,00     14"
                       "       4,20        34,20"};
    // Only the name and the unit are ever shortened or wrapped. A wider value takes the room it
    // needs and everything after it moves right, with no blank left between adjacent columns.
    QTest::newRow("values longer than their width push the line right")
        << QStringList{"1|ABC-123456789|Ruuvi|12345678|kpl|12345678,00|24|1234567890,00|1,00|"
                       "12345678901234,00"}
        << 2
        << QStringList{"ABC-123456789Ruuvi                         12345678    kpl12345678,00     "
                       "241234567890,0012345678901234,00"};
    // The CR and the LF inside the name each become a blank, giving two blanks between Ruuvi and
    // M8.
    QTest::newRow("line break inside a cell printed as a blank")
        << QStringList{"1|P-100|Ruuvi\r\nM8|2|kpl|10,00|24|4,80|20,00|24,80"} << 2
        << QStringList{"P-100      Ruuvi  M8                           2    kpl     10,00     24"
                       "       4,80        24,80"};

    const QString first = QStringLiteral(
        "A          Eka                                 1    kpl      1,00     24       0,24"
        "         1,24");
    const QString third = QStringLiteral(
        "C          Kolmas                              3    kpl      1,00     24       0,72"
        "         3,72");
    const QStringList gapped{"1|A|Eka|1|kpl|1,00|24|0,24|1,00|1,24", "",
                             "3|C|Kolmas|3|kpl|1,00|24|0,72|3,00|3,72"};
    // The empty middle row prints nothing, not even a blank line.
    QTest::newRow("empty row between rows skipped") << gapped << 4 << QStringList{first, third};
    // Printing stops before row nextRivi, so counter 2 prints row 1 only.
    QTest::newRow("rows from nextRivi on not printed") << gapped << 2 << QStringList{first};
    // A counter beyond the list prints the rows there are.
    QTest::newRow("row list shorter than the counter")
        << QStringList{gapped.first()} << 5 << QStringList{first};
    QTest::newRow("no rows") << QStringList() << 1 << QStringList();
    // Counter 0 prints nothing even though rows exist.
    QTest::newRow("counter not yet set") << gapped << 0 << QStringList();
}

void TestRowEncoding::printData()
{
    QFETCH(QStringList, rows);
    QFETCH(int, nextRivi);
    QFETCH(QStringList, lines);

    // Every line, the last one included, ends in a carriage return, so the expected text is built
    // the same way.
    QString expected;
    for (const QString &line : lines)
        expected += line + u'\r';
    const QString text = getPrintData(parseRows(rows), nextRivi);
    // Line by line first, so that a failure shows the line that differs.
    QCOMPARE(text.split(u'\r'), expected.split(u'\r'));
    QCOMPARE(text, expected);
}

void TestRowEncoding::printLinesEndInCarriageReturns()
{
    const QString text = getPrintData(parseRows(fullInvoice()), 26);

    // The printed text ends each line with a carriage return alone; no line feed appears anywhere.
    QVERIFY(!text.contains(u'\n'));
    QVERIFY(text.endsWith(u'\r'));
    QStringList lines = text.split(u'\r');
    // Splitting on the final carriage return leaves an empty last piece, which is removed before
    // the lines are counted.
    QCOMPARE(lines.takeLast(), QString());
    // Every row has one line of the full width; its continuation lines start with 11 blanks.
    const qsizetype rowLines = std::count_if(lines.cbegin(), lines.cend(),
                                             [](const QString &line) { return line.size() == 96; });
    // 96 is the sum of the column widths. No value in fullInvoice is wider than its column, so
    // each row's first line is exactly that long.
    QCOMPARE(rowLines, qsizetype(25));
    for (const QString &line : lines)
        QVERIFY2(line.size() == 96 || line.startsWith(QString(11, u' ')), qPrintable(line));
    // The five long names add continuation lines, so there are more lines than rows.
    QVERIFY(lines.size() > 25);
}

QTEST_GUILESS_MAIN(TestRowEncoding)
#include "test_rowencoding.moc"
