/*
 * Qt Test suite that drives the TformSelect pick-list dialog against small SQLite tables kept in a
 * temporary folder. PickDatabase creates and fills each table and hands out an opened DataSet over
 * it. prepare sets the dialog's public fields the way callers do. Each test then runs
 * dialog.pick() under a ModalScript that expects one shown "pick list" window and lets a lambda
 * act on it while it is open. The free helpers read the grid back through the dialog's own
 * accessors, and the tests then compare row choice, sorting under Finnish collation, keys, layout
 * and reuse of one dialog.
 */
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/error.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QAccessible>
#include <QCollator>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using namespace kvartix;
using kvartix::test::ModalScript;
using kvartix::test::pressButton;

using Rows = QList<QStringList>;

namespace {

/** One SQLite file in a temporary folder, holding the small tables a test creates. */
class PickDatabase
{
public:
    // dir is declared before connection, so it is constructed first and its path already exists
    // when the body opens the database file in it.
    PickDatabase()
    {
        connection.open(dir.filePath(QStringLiteral("pick.db")), OpenMode::CreateIfMissing);
    }

    /**
     * Creates `table` with `columns` ("Name" or "Name TYPE"), inserts `rows` in order and
     * returns the opened data set over it.
     */
    DataSet &table(const QString &table, const QStringList &columns, const Rows &rows)
    {
        // Three parallel lists, one entry per column: the quoted name for the INSERT, the full
        // declaration for CREATE TABLE, and a named placeholder.
        QStringList names;
        QStringList declarations;
        QStringList parameters;
        for (const QString &column : columns) {
            // Splits at the first blank: "AsiakasID INTEGER" gives name "AsiakasID" and type
            // "INTEGER"; "LaskuNimiA" gives an empty type, which becomes VARCHAR below.
            const QString name = column.section(QLatin1Char(' '), 0, 0);
            const QString type = column.section(QLatin1Char(' '), 1);
            names << quoted(name);
            declarations << quoted(name) + QLatin1Char(' ') +
                                (type.isEmpty() ? QStringLiteral("VARCHAR") : type);
            // Numbered from the list's current size, so the n-th column gets ":pn", for example
            // ":p0", ":p1", ":p2" for three columns.
            parameters << QStringLiteral(":p%1").arg(parameters.size());
        }
        // The table name goes in as given, while each column name is quoted.
        connection.execute(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, declarations.join(QLatin1Char(','))));
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
        // Each cell is bound by position, so cell i of a row fills column i. Rows are inserted in
        // list order, which fixes the 1-based record numbers the tests expect.
        for (const QStringList &row : rows) {
            Bindings bindings;
            for (int i = 0; i < row.size(); ++i)
                bindings.append({QStringLiteral("p%1").arg(i), row.at(i)});
            connection.execute(insert, bindings);
        }
        // Held through unique_ptr so that growing the vector never moves a DataSet, which keeps
        // every reference returned earlier valid for the PickDatabase's whole life.
        dataSets.push_back(
            std::make_unique<DataSet>(connection, QStringLiteral("SELECT * FROM ") + table));
        dataSets.back()->open();
        return *dataSets.back();
    }

    // Lets a test run its own SQL, such as setting a cell to NULL, which the string bindings above
    // cannot insert. The test must refresh the data set afterwards.
    Connection &db() { return connection; }

private:
    // Double quotes make each column an SQL identifier, whatever letters it has.
    static QString quoted(const QString &name)
    {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }

    QTemporaryDir dir;
    Connection connection{Locking::Normal};
    // Members are destroyed in reverse order, so the temporary folder is removed only after the
    // connection has closed.
    std::vector<std::unique_ptr<DataSet>> dataSets; // destroyed before the connection
};

/** Sets the dialog up as the callers do: the first fields of `fields` in grid columns. */
void prepare(TformSelect &dialog, DataSet &dataSet, const QStringList &headers,
             const QStringList &fields, int columnWidth = 120)
{
    // pressButton and the accessibility check find the window by this caption, and
    // fitsTheScreenAndScrollsItsColumns expects it as the accessible name.
    dialog.setWindowTitle(QStringLiteral("Testi - Valinta"));
    dialog.FirstCol = 2;
    // Grid columns start at slot 2. For example, three fields give FirstCol 2 and LastCol 4.
    dialog.LastCol = 2 + int(fields.size()) - 1;
    // Every slot up to MaxColumns is written. QStringList::value returns an empty string past the
    // end, so names left by an earlier prepare on the same dialog are cleared.
    for (int k = 0; k < TformSelect::MaxColumns; ++k) {
        dialog.slColNames[k] = headers.value(k);
        dialog.slSelNames[k] = fields.value(k);
    }
    dialog.dbQuery = &dataSet;
    dialog.setColumnWidths(QList<int>(fields.size(), columnWidth));
    // Width is one column width per field plus 60. For example, three fields at 120 give 420.
    dialog.resize(int(fields.size()) * columnWidth + 60, 480);
}

// Counts the columns the grid's model holds, not the configured fields.
int gridColumns(const TformSelect &dialog)
{
    return dialog.sgSelect->model()->columnCount();
}

/** Every row of the list, also those the grid has not scrolled to. */
Rows gridRows(const TformSelect &dialog)
{
    // Goes through rowCount and cellText so the result does not depend on which rows the view has
    // scrolled to.
    Rows rows;
    for (int row = 0; row < dialog.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < gridColumns(dialog); ++column)
            cells << dialog.cellText(row, column);
        rows << cells;
    }
    return rows;
}

QStringList headerTexts(const TformSelect &dialog)
{
    QStringList texts;
    for (int column = 0; column < gridColumns(dialog); ++column)
        texts << dialog.headerText(column);
    return texts;
}

QStringList comboItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

/** Picks sort item `item` with the keyboard, as a user steps through the closed combo box. */
void chooseSortItem(TformSelect &dialog, int item)
{
    // Starts from no chosen item (index -1), so the first Down picks item 0. Item 1 takes two
    // presses.
    for (int i = 0; i <= item; ++i)
        QTest::keyClick(dialog.cbSort, Qt::Key_Down);
}

QPoint cellCentre(const QTableView &grid, int row, int column)
{
    // visualRect is in viewport coordinates, so the point is meant for mouse events sent to the
    // viewport.
    return grid.visualRect(grid.model()->index(row, column)).center();
}

/** The window's close button: the only way out of the pick list without a row. */
int closeWindow(QDialog &dialog)
{
    // Shown first so the close takes the window's own close path. A QDialog closed this way is
    // rejected, so the result is QDialog::Rejected.
    dialog.show();
    dialog.close();
    return dialog.result();
}

struct Outcome
{
    // What pick() returned.
    int result;
    QByteArray failures; ///< empty when the pick list was shown once, as expected
};

/** Runs one pick; `user` acts on the shown pick list and returns its result. */
Outcome runPick(TformSelect &dialog, const ModalScript::Step &user)
{
    // Must exist before pick(), which does not return until the shown window is finished. The
    // script then runs `user` on that window.
    ModalScript script;
    script.expect(QStringLiteral("pick list"), user);
    const int result = dialog.pick();
    return {result, script.ok() ? QByteArray() : script.report()};
}

/** Runs one pick in which the user only looks, then closes the window. */
Outcome lookAndClose(TformSelect &dialog, const std::function<void()> &look)
{
    // `look` is captured by reference. This is fine because runPick returns before lookAndClose
    // does.
    return runPick(dialog, [&look](QDialog &window) {
        look();
        return closeWindow(window);
    });
}

// Plain ints, so QCOMPARE can check them against pick()'s int result.
const int accepted = QDialog::Accepted;
const int rejected = QDialog::Rejected;
// The ID column comes first and is not among the fields, so the grid never shows the table's first
// column.
const QStringList customerColumns = {"AsiakasID INTEGER", "LaskuNimiA", "LaskuNimiB",
                                     "LaskuOsoite"};
const QStringList customerFields = {"LaskuNimiA", "LaskuNimiB", "LaskuOsoite"};
const Rows threeCustomers = {{"1", "Aho", "Anna", "Kuja 1"},
                             {"2", "Berg", "Bo", "Tie 2"},
                             {"3", "Cedergren", "Carl", "Katu 3"}};
// Laskunumero is INTEGER here, unlike in the sort data, which creates its tables from
// invoiceFields and so gives every column VARCHAR.
const QStringList invoiceColumns = {"LaskuID INTEGER", "Laskunumero INTEGER", "LaskuPVM",
                                    "LaskuNimiA"};
const QStringList invoiceFields = {"Laskunumero", "LaskuPVM", "LaskuNimiA"};

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestTformSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillsGridFromDataSet();
    void emptyDataSetCannotBeChosen();
    void unknownFieldFailsBeforeShowing();
    void sortItemsFollowTheTable_data();
    void sortItemsFollowTheTable();
    void sortsByChosenColumn_data();
    void sortsByChosenColumn();
    void choiceAfterSortReturnsDataSetRow_data();
    void choiceAfterSortReturnsDataSetRow();
    void equalLeadingCellsResolveToFirstRow_data();
    void equalLeadingCellsResolveToFirstRow();
    void missingAndEmptyTextsAreAlike();
    void longListSortsAndChoosesAnyRow();
    void changedTextIsNotFound_data();
    void changedTextIsNotFound();
    void keysChooseAndCancel_data();
    void keysChooseAndCancel();
    void fitsTheScreenAndScrollsItsColumns();
    void reshowingRefillsFromTheCallersSettings();
    void barsKeepTheirHeightAndButtonStaysCentred_data();
    void barsKeepTheirHeightAndButtonStaysCentred();
};

// QtTest runs this first, and a failure here skips every other test. The expected sort orders hold
// only under Finnish collation.
void TestTformSelect::initTestCase()
{
    // The sort order under test is the Finnish one; ctest pins LANG=fi_FI.UTF-8.
    QVERIFY2(QLocale().name() == QStringLiteral("fi_FI"),
             qPrintable(QStringLiteral("locale is %1, run through ctest").arg(QLocale().name())));
}

void TestTformSelect::fillsGridFromDataSet()
{
    // Field order in the grid differs from the table's column order, so cells must be fetched by
    // field name, not by position.
    PickDatabase db;
    // Table columns in another order than the grid's, an integer and a NULL field.
    DataSet &customers = db.table(
        QStringLiteral("Asiakas"),
        {"LaskuPostiNRO INTEGER", "LaskuNimiB", "AsiakasID INTEGER", "LaskuNimiA", "LaskuOsoite"},
        {{"80100", "Matti", "1", "Virtanen", "Kuja 1"},
         {"00100", "", "2", "Öljy Oy", "Tie 2"},
         {"33100", "Anna", "3", "Aho", ""}});
    // Run after the insert because the bindings only carry strings. refresh makes the data set see
    // the NULL.
    db.db().execute(QStringLiteral("UPDATE Asiakas SET LaskuOsoite = NULL WHERE AsiakasID = 3"));
    customers.refresh();

    TformSelect dialog;
    prepare(dialog, customers, {"Nimi   ", "Alanimi", "Osoite", "Postinumero"},
            {"LaskuNimiA", "LaskuNimiB", "LaskuOsoite", "LaskuPostiNRO"});
    // Replaces the 120-pixel widths from prepare with four explicit ones, which the grid must
    // keep.
    dialog.setColumnWidths({320, 320, 320, 240});

    QTableView &grid = *dialog.sgSelect;
    Rows rows;
    QStringList headers;
    QList<int> widths;
    bool editable = false;
    int selectedRow = -1;
    // Everything is gathered while the window is open, because after the close the grid may be
    // refilled or cleared.
    const Outcome outcome = lookAndClose(dialog, [&] {
        rows = gridRows(dialog);
        headers = headerTexts(dialog);
        const QAbstractItemModel &cells = *grid.model();
        for (int column = 0; column < cells.columnCount(); ++column) {
            widths << grid.columnWidth(column);
            for (int row = 0; row < cells.rowCount(); ++row)
                editable |= bool(cells.flags(cells.index(row, column)) & Qt::ItemIsEditable);
        }
        selectedRow = grid.currentIndex().row();
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);

    QCOMPARE(outcome.result, rejected);
    // The trailing blanks in "Nimi   " must survive, so headers are shown exactly as given.
    QCOMPARE(headers, QStringList({"Nimi   ", "Alanimi", "Osoite", "Postinumero"}));
    // "00100" went into an INTEGER column and comes back as the number's text.
    QCOMPARE(rows, Rows({{"Virtanen", "Matti", "Kuja 1", "80100"},
                         {"Öljy Oy", "", "Tie 2", "100"},
                         {"Aho", "Anna", "", "33100"}}));
    QCOMPARE(widths, QList<int>({320, 320, 320, 240}));
    QVERIFY(!editable);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(grid.verticalHeader()->isHidden());
    // The first row starts as the current one.
    QCOMPARE(selectedRow, 0);
}

void TestTformSelect::emptyDataSetCannotBeChosen()
{
    PickDatabase db;
    // Two tables in one database: a filled one for the earlier pick and an empty product table.
    DataSet &periods = db.table(QStringLiteral("Laskutuskausi"), {"Kausi"}, {{"2024"}});
    DataSet &products = db.table(QStringLiteral("Tuote"), {"Tuotekoodi", "Tuotenimi"}, {});
    TformSelect dialog;

    // The dialog is reused: an earlier pick ended with OK.
    prepare(dialog, periods, {"Kausi"}, {"Kausi"});
    // Leaves the reused dialog with an Accepted result, so the empty pick must reset it to
    // Rejected.
    const Outcome earlier = runPick(
        dialog, [](QDialog &window) { return pressButton(window, QStringLiteral("Valitse")); });
    QVERIFY2(earlier.failures.isEmpty(), earlier.failures);
    QCOMPARE(earlier.result, accepted);

    prepare(dialog, products, {"Tuotekoodi", "Tuotenimi"}, {"Tuotekoodi", "Tuotenimi"});
    int rowCount = -1;
    QStringList headers;
    int finishedOnPress = -1;
    int resultOnPress = -1;
    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        rowCount = dialog.rowCount();
        headers = headerTexts(dialog);
        // Created inside the pick, so it counts only what happens during this showing.
        QSignalSpy finished(&dialog, &QDialog::finished);
        window.show();
        // With no rows, this click at (20, 20) in the viewport lands on no cell.
        QTest::mouseClick(dialog.sgSelect->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // Pressing Valitse without a row must neither finish the dialog nor turn the result into
        // Accepted.
        resultOnPress = pressButton(window, QStringLiteral("Valitse"));
        finishedOnPress = int(finished.count());
        return closeWindow(window);
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);

    QCOMPARE(rowCount, 0);
    QCOMPARE(headers, QStringList({"Tuotekoodi", "Tuotenimi"}));
    QCOMPARE(finishedOnPress, 0);
    QCOMPARE(resultOnPress, rejected); // not the earlier pick's OK
    QCOMPARE(outcome.result, rejected);
    // RecordNo -1 marks a pick that ended without a row.
    QCOMPARE(dialog.RecordNo, -1);
}

void TestTformSelect::unknownFieldFailsBeforeShowing()
{
    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns, threeCustomers);
    TformSelect dialog;
    // "Kaupunki" is not a column of Asiakas, so the lookup of that field must fail.
    prepare(dialog, customers, {"Nimi", "Kaupunki"}, {"LaskuNimiA", "Kaupunki"});

    // Given no expected window, so any window shown during pick() is reported.
    ModalScript script; // expects no window at all
    // pick() throws Error before showing anything, which shown() == 0 then confirms.
    QVERIFY_THROWS_EXCEPTION(Error, dialog.pick());
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(script.shown(), 0);
}

void TestTformSelect::sortItemsFollowTheTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("barShown");

    // The sort items depend only on the table's name. The headers are always "A", "B", "C" here,
    // yet the items carry their own captions, such as "Nimi (A..Ö)".
    QTest::newRow("companies") << "Yritys" << QStringList() << false;
    QTest::newRow("periods") << "Laskutuskausi" << QStringList() << false;
    QTest::newRow("customers") << "Asiakas" << QStringList({"Nimi (A..Ö)", "Alanimi (A..Ö)"})
                               << true;
    QTest::newRow("products") << "Tuote" << QStringList({"Tuotekoodi (A..Ö)", "Tuotenimi (A..Ö)"})
                              << true;
    QTest::newRow("invoices") << "Lasku"
                              << QStringList({"Laskunumero (A..Ö)", "Päivä (A..Ö)", "Nimi (A..Ö)"})
                              << true;
    // A table unknown to the dialog gets no items and a hidden sort bar.
    QTest::newRow("a table with no sort items") << "Muistio" << QStringList() << false;
}

void TestTformSelect::sortItemsFollowTheTable()
{
    QFETCH(QString, table);
    QFETCH(QStringList, items);
    QFETCH(bool, barShown);

    PickDatabase db;
    // One row in three columns is enough, because only the combo box and bar are checked.
    DataSet &dataSet = db.table(table, {"A", "B", "C"}, {{"a", "b", "c"}});
    TformSelect dialog;
    prepare(dialog, dataSet, {"A", "B", "C"}, {"A", "B", "C"});

    QStringList shownItems;
    int currentIndex = 0;
    bool shown = false;
    const Outcome outcome = lookAndClose(dialog, [&] {
        shownItems = comboItems(*dialog.cbSort);
        currentIndex = dialog.cbSort->currentIndex();
        shown = !dialog.panelSort->isHidden();
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);

    QCOMPARE(shownItems, items);
    // No item is preselected. The closed combo box shows the placeholder instead.
    QCOMPARE(currentIndex, -1);
    QCOMPARE(dialog.cbSort->placeholderText(), QStringLiteral("Valitse"));
    QCOMPARE(shown, barShown);
}

void TestTformSelect::sortsByChosenColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("item");
    // 1-based, matching the order in which PickDatabase inserted the rows.
    QTest::addColumn<QList<int>>("order"); // data-set row numbers, top to bottom

    const QStringList names = {"LaskuNimiA", "LaskuNimiB"};
    // Case is ignored and Å, Ä, Ö come after Z. The result is Aatami (7), bertta (2), Cecilia (6),
    // Zeta (4), Åke (5), Ääni (3), Öljy (1).
    QTest::newRow("Finnish letters after Z, case ignored")
        << "Asiakas" << names
        << Rows({{"Öljy Oy", ""},
                 {"bertta", ""},
                 {"Ääni Oy", ""},
                 {"Zeta Oy", ""},
                 {"Åke Ab", ""},
                 {"Cecilia", ""},
                 {"Aatami", ""}})
        << 0 << QList<int>({7, 2, 6, 4, 5, 3, 1});
    // The three rows compare equal with case ignored, so a stable sort leaves them as 1, 2, 3.
    QTest::newRow("rows differing only in case are equal and keep their order")
        << "Asiakas" << names << Rows({{"AHO", "ANNA"}, {"aho", "anna"}, {"Aho", "Anna"}}) << 0
        << QList<int>({1, 2, 3});
    // Item 1 sorts on the second cell: anna (2), Matti (4), Pekka (1), Örjan (3).
    QTest::newRow("second column")
        << "Asiakas" << names
        << Rows({{"A", "Pekka"}, {"B", "anna"}, {"C", "Örjan"}, {"D", "Matti"}}) << 1
        << QList<int>({2, 4, 1, 3});
    // The two Virtanen rows tie on the sort cell, so the next cell decides: Virtanen Anna (3)
    // comes before Virtanen Matti (1).
    QTest::newRow("equal sort cells ordered by the whole row")
        << "Asiakas" << names
        << Rows({{"Virtanen", "Matti"}, {"Aho", "Anna"}, {"Virtanen", "Anna"}}) << 0
        << QList<int>({2, 3, 1});
    // The sort key joins cells with "@". These cells also hold "@", and must still come back
    // whole: a@z (2), b@a (1), c (3).
    QTest::newRow("names holding @ come back whole")
        << "Asiakas" << names << Rows({{"b@a Oy", "x@y"}, {"a@z Oy", "@"}, {"c Oy", "z"}}) << 0
        << QList<int>({2, 1, 3});
    // A cell holding CR LF, the separator between cells in the sort key, must not be split into
    // extra cells.
    QTest::newRow("a cell holding a line break comes back whole")
        << "Asiakas" << names << Rows({{"Beta", "rivi 1\r\nrivi 2"}, {"Alfa", "z"}}) << 0
        << QList<int>({2, 1});
    // VARCHAR columns compare as text: "1" (5), "100" (2), "1000" (3), "2" (4), "99" (1).
    QTest::newRow("invoice numbers as text: 100 before 99") << "Lasku" << invoiceFields
                                                            << Rows({{"99", "1.1.2024", "A"},
                                                                     {"100", "1.1.2024", "A"},
                                                                     {"1000", "1.1.2024", "A"},
                                                                     {"2", "1.1.2024", "A"},
                                                                     {"1", "1.1.2024", "A"}})
                                                            << 0 << QList<int>({5, 2, 3, 4, 1});
    // Item 1 is the date column, compared as text from the day onward: "1.12.2024" (3),
    // "10.3.2023" (2), "15.6.2022" (4), "2.1.2024" (1).
    QTest::newRow("dates as text, day first") << "Lasku" << invoiceFields
                                              << Rows({{"1", "2.1.2024", "A"},
                                                       {"2", "10.3.2023", "A"},
                                                       {"3", "1.12.2024", "A"},
                                                       {"4", "15.6.2022", "A"}})
                                              << 1 << QList<int>({3, 2, 4, 1});
    // Item 2 is the name column: aho (2), Berg (3), Öberg (1).
    QTest::newRow("invoices by name")
        << "Lasku" << invoiceFields
        << Rows({{"1", "1.1.2024", "Öberg"}, {"2", "1.1.2024", "aho"}, {"3", "1.1.2024", "Berg"}})
        << 2 << QList<int>({2, 3, 1});
    // Case is ignored and codes compare as text: T1 (3), T10 (1), t2 (2).
    QTest::newRow("product codes")
        << "Tuote" << QStringList({"Tuotekoodi", "Tuotenimi"})
        << Rows({{"T10", "x"}, {"t2", "y"}, {"T1", "z"}}) << 0 << QList<int>({3, 1, 2});
}

void TestTformSelect::sortsByChosenColumn()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(Rows, rows);
    QFETCH(int, item);
    QFETCH(QList<int>, order);

    PickDatabase db;
    DataSet &dataSet = db.table(table, columns, rows);
    TformSelect dialog;
    // The same names serve as headers and fields, so the grid shows exactly the table's columns.
    prepare(dialog, dataSet, columns, columns);

    Rows sorted;
    Rows sortedAgain;
    const Outcome outcome = lookAndClose(dialog, [&] {
        chooseSortItem(dialog, item);
        sorted = gridRows(dialog);
        // Called straight on the slot with the current item. Choosing it again must give the same
        // order, not reverse it.
        dialog.cbSortSelect(item); // the same item picked again
        sortedAgain = gridRows(dialog);
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);

    Rows expected;
    // Turns the 1-based record numbers into the table rows expected top to bottom.
    for (int recNo : std::as_const(order))
        expected << rows.at(recNo - 1);
    QCOMPARE(dialog.cbSort->currentIndex(), item);
    QCOMPARE(sorted, expected);
    QCOMPARE(sortedAgain, expected);
}

void TestTformSelect::choiceAfterSortReturnsDataSetRow_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Valitse") << false;
    QTest::newRow("double-click") << true;
}

void TestTformSelect::choiceAfterSortReturnsDataSetRow()
{
    QFETCH(bool, doubleClick);

    PickDatabase db;
    DataSet &invoices = db.table(QStringLiteral("Lasku"), invoiceColumns,
                                 {{"1", "99", "2.1.2024", "Aho"},
                                  {"2", "100", "1.1.2024", "Virtanen"},
                                  {"3", "2", "3.1.2024", "Öberg"},
                                  {"4", "1000", "5.1.2024", "Aalto"}});
    TformSelect dialog;
    prepare(dialog, invoices, {"Laskunumero", "Päivä", "Nimi"}, invoiceFields);

    // Sorted by number the grid reads 100, 1000, 2, 99.
    const QList<int> recordOfGridRow = {2, 4, 3, 1};
    for (int gridRow = 0; gridRow < recordOfGridRow.size(); ++gridRow) {
        // Moves the data set back to its first record before each pick, so recNo at the end
        // reflects this choice only.
        invoices.first();
        const Outcome outcome = runPick(dialog, [&](QDialog &window) {
            window.show();
            chooseSortItem(dialog, 0);
            // Any cell of the row will do, also one past the two that are matched.
            const QPoint cell = cellCentre(*dialog.sgSelect, gridRow, 2);
            QWidget *viewport = dialog.sgSelect->viewport();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
            if (!doubleClick)
                return pressButton(window, QStringLiteral("Valitse"));
            // A double-click arrives as press, release, double-click, release.
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell);
            // The closing release completes the double-click sequence that the line above started.
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell);
            // After a double-click the window has already been finished, so its result is read
            // rather than set here.
            return window.result();
        });
        QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
        QCOMPARE(outcome.result, accepted);
        QCOMPARE(dialog.RecordNo, recordOfGridRow.at(gridRow));
        QCOMPARE(invoices.recNo(), recordOfGridRow.at(gridRow));
        // A chosen row also closes the window.
        QVERIFY(dialog.isHidden());
    }
}

void TestTformSelect::equalLeadingCellsResolveToFirstRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields"); // shown in the grid, matched on the first two
    QTest::addColumn<Rows>("rows");
    // 1-based record numbers. A later row whose leading cells equal an earlier row's gives the
    // earlier record.
    QTest::addColumn<QList<int>>("chosen"); // data-set row returned for each grid row

    const QStringList customer = {"LaskuNimiA", "LaskuNimiB", "LaskuOsoite"};
    // Grid row 2 (Aho, Anna, Katu 2) resolves to record 1, but grid row 3 differs only in the case
    // of "anna" and gets its own record 4. The match is case-sensitive.
    QTest::newRow("customers with the same name and second name")
        << "Asiakas" << customer
        << Rows({{"Aho", "Anna", "Kuja 1"},
                 {"Virtanen", "Matti", "Tie 9"},
                 {"Aho", "Anna", "Katu 2"},
                 {"Aho", "anna", "Polku 5"}})
        << QList<int>({1, 2, 1, 4});
    // The third invoice shares number and date with the first, so choosing it returns record 1
    // even though the names differ.
    QTest::newRow("invoices with the same number and date")
        << "Lasku" << invoiceFields
        << Rows({{"7", "1.1.2024", "Aho"},
                 {"7", "2.1.2024", "Berg"},
                 {"7", "1.1.2024", "Cedergren"}})
        << QList<int>({1, 2, 1});
    // With a single field only that field is compared. The repeated Laskuttaja Oy gives record 1.
    QTest::newRow("companies: one column, one field")
        << "Yritys" << QStringList({"NimiA"})
        << Rows({{"Laskuttaja Oy"}, {"Toinen Oy"}, {"Laskuttaja Oy"}}) << QList<int>({1, 2, 1});
    QTest::newRow("periods: one column, one field")
        << "Laskutuskausi" << QStringList({"Kausi"}) << Rows({{"2023"}, {"2024"}, {"2025"}})
        << QList<int>({1, 2, 3});
}

void TestTformSelect::equalLeadingCellsResolveToFirstRow()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, chosen);

    PickDatabase db;
    QStringList columns = fields;
    // A one-field table gets an extra hidden column with a different value in each row. If that
    // column were compared, the duplicates would become distinct.
    if (fields.size() == 1)
        columns << QStringLiteral("Muuta"); // a second field that must not be compared
    Rows tableRows = rows;
    // The loop also stops at once when there is more than one field, so only one-field tables get
    // the numbers 0, 1, 2.
    for (int i = 0; i < tableRows.size() && fields.size() == 1; ++i)
        tableRows[i] << QString::number(i);
    DataSet &dataSet = db.table(table, columns, tableRows);
    TformSelect dialog;
    prepare(dialog, dataSet, fields, fields);

    // No sort is chosen, so grid rows follow data-set order.
    for (int gridRow = 0; gridRow < chosen.size(); ++gridRow) {
        const Outcome outcome = runPick(dialog, [&](QDialog &window) {
            dialog.setCurrentCell(gridRow, 0);
            return pressButton(window, QStringLiteral("Valitse"));
        });
        QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
        QCOMPARE(outcome.result, accepted);
        QCOMPARE(dialog.RecordNo, chosen.at(gridRow));
        QCOMPARE(dataSet.recNo(), chosen.at(gridRow));
    }
}

void TestTformSelect::missingAndEmptyTextsAreAlike()
{
    PickDatabase db;
    // Both rows share the name "Aho". Only the NULL-or-empty second name differs.
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns,
                                  {{"1", "Aho", "", "Kuja 1"}, {"2", "Aho", "", "Tie 2"}});
    // The first customer has no second name at all, the second an empty one: both show empty.
    db.db().execute(QStringLiteral("UPDATE Asiakas SET LaskuNimiB = NULL WHERE AsiakasID = 1"));
    customers.refresh();
    TformSelect dialog;
    prepare(dialog, customers, customerFields, customerFields);

    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        // Grid row 1 is the second customer. Record 1 comes back, so a NULL cell and an empty cell
        // match.
        dialog.setCurrentCell(1, 0);
        return pressButton(window, QStringLiteral("Valitse"));
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
    QCOMPARE(outcome.result, accepted);
    QCOMPARE(dialog.RecordNo, 1);
}

void TestTformSelect::longListSortsAndChoosesAnyRow()
{
    // More rows than the grid reads at a time or keeps: names in no order, in both cases and
    // with Finnish letters, many of them equal.
    const QStringList names = {"Öljy", "aho", "Aho", "Ääni", "Åke", "zeta", "Berg", "berg"};
    Rows rows;
    for (int i = 0; i < 2500; ++i) {
        // 7919 shares no factor with 2500, so i to mixed is a permutation of 0 to 2499. For
        // example, i = 1 gives 419, the name at 419 % 8 = 3 ("Ääni") and second name "19".
        const int mixed = i * 7919 % 2500;
        rows << QStringList{QString::number(i + 1), names.at(mixed % names.size()),
                            QString::number(mixed % 40), QStringLiteral("Tie %1").arg(i)};
    }
    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns, rows);
    TformSelect dialog;
    prepare(dialog, customers, customerFields, customerFields);

    // The order that sorting the filled grid in memory gave, row by row.
    QList<int> expected(rows.size());
    std::iota(expected.begin(), expected.end(), 0);
    // A default QCollator follows the default locale, which initTestCase has checked is fi_FI.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The key is the sort cell, "@", and the shown cells each ending in CR LF. For example {"1",
    // "Aho", "5", "Tie 0"} gives "Aho@Aho\r\n5\r\nTie 0\r\n".
    const auto line = [&rows](int index) {
        const QStringList &row = rows.at(index);
        return row.at(1) + u'@' + row.mid(1).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    };
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return collator.compare(line(a), line(b)) < 0; });
    Rows sortedRows;
    for (const int index : std::as_const(expected))
        sortedRows << rows.at(index).mid(1);

    Rows shown;
    QModelIndex selected;
    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        window.show();
        // Selects a cell before sorting, to check that sorting keeps the selected position rather
        // than following the row.
        dialog.setCurrentCell(1700, 1);
        chooseSortItem(dialog, 0);
        shown = gridRows(dialog);
        // The selected cell stays where it was on the screen, now showing another row.
        selected = dialog.sgSelect->currentIndex();
        return pressButton(window, QStringLiteral("Valitse"));
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
    QCOMPARE(shown, sortedRows);
    QCOMPARE(selected.row(), 1700);
    QCOMPARE(selected.column(), 1);
    QCOMPARE(outcome.result, accepted);
    // The first row with that name and second name, in data-set order.
    int first = 0;
    // Finds the first data-set row whose name and second name equal those of sorted row 1700. The
    // loop ends because that row came from `rows`.
    while (rows.at(first).mid(1, 2) != sortedRows.at(1700).mid(0, 2))
        ++first;
    // +1 turns the 0-based index into the record number.
    QCOMPARE(dialog.RecordNo, first + 1);
    QCOMPARE(customers.recNo(), first + 1);
}

void TestTformSelect::changedTextIsNotFound_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("changedTo");
    // Each case changes record 1 after the grid is filled, so the grid still shows the old text
    // and the match against the data set fails.
    QTest::newRow("letter case") << "LaskuNimiA"
                                 << "AHO";
    QTest::newRow("trailing blank") << "LaskuNimiA"
                                    << "Aho ";
    QTest::newRow("second cell") << "LaskuNimiB"
                                 << "Anna-Liisa";
}

void TestTformSelect::changedTextIsNotFound()
{
    QFETCH(QString, field);
    QFETCH(QString, changedTo);

    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns, threeCustomers);
    // The caller's current customer, which a failed search must leave in place.
    customers.setRecNo(2);
    TformSelect dialog;
    prepare(dialog, customers, customerFields, customerFields);

    bool openAfterPress = false;
    int finishedAfterPress = -1;
    int recordAfterPress = 0;
    int recNoAfterPress = 0;
    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        window.show();
        // Changed only once the window is up, so the grid keeps the old text. The field name is
        // formatted into the SQL and the new value is bound.
        db.db().execute(
            QStringLiteral("UPDATE Asiakas SET \"%1\" = :value WHERE AsiakasID = 1").arg(field),
            {{QStringLiteral("value"), changedTo}});
        customers.refresh();
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.setCurrentCell(0, 0);
        pressButton(window, QStringLiteral("Valitse"));
        // A failed search keeps the window open, does not finish it, and sets RecordNo to -1.
        openAfterPress = window.isVisible();
        finishedAfterPress = int(finished.count());
        recordAfterPress = dialog.RecordNo;
        recNoAfterPress = customers.recNo();
        // The dialog still works for a row that is unchanged.
        dialog.setCurrentCell(2, 1);
        return pressButton(window, QStringLiteral("Valitse"));
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);

    QVERIFY(openAfterPress);
    QCOMPARE(finishedAfterPress, 0);
    QCOMPARE(recordAfterPress, -1);
    QCOMPARE(recNoAfterPress, 2); // a failed search does not move the current customer
    QCOMPARE(outcome.result, accepted);
    QCOMPARE(dialog.RecordNo, 3);
    QCOMPARE(customers.recNo(), 3);
}

void TestTformSelect::keysChooseAndCancel_data()
{
    QTest::addColumn<int>("key");
    // Key 0 in these rows stands for closing the window instead of pressing a key.
    QTest::addColumn<bool>("onButton"); // the key pressed with the focus on "Valitse"
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("recordNo");
    // Sorted by the second name, grid row 2 is Cedergren: the third row of the data set.
    QTest::newRow("Enter chooses") << int(Qt::Key_Return) << false << accepted << 3;
    QTest::newRow("keypad Enter chooses") << int(Qt::Key_Enter) << false << accepted << 3;
    QTest::newRow("Enter on the button chooses") << int(Qt::Key_Return) << true << accepted << 3;
    QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << false << rejected << -1;
    QTest::newRow("close box cancels") << 0 << false << rejected << -1;
}

void TestTformSelect::keysChooseAndCancel()
{
    QFETCH(int, key);
    QFETCH(bool, onButton);
    QFETCH(int, result);
    QFETCH(int, recordNo);
    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns, threeCustomers);
    customers.setRecNo(2);
    TformSelect dialog;
    prepare(dialog, customers, customerFields, customerFields);

    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        // Sorting by second name gives Anna, Bo, Carl, the same order as the data set.
        chooseSortItem(dialog, 1);
        dialog.setCurrentCell(2, 0);
        if (key == 0)
            return closeWindow(window);
        // The cast gives both branches of the conditional the common type QWidget *.
        QTest::keyClick(onButton ? static_cast<QWidget *>(dialog.buttonSelect) : dialog.sgSelect,
                        Qt::Key(key));
        // Enter finishes the window with Accepted and Esc with Rejected, so the result is read
        // after the key.
        return window.result();
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
    QCOMPARE(outcome.result, result);
    QCOMPARE(dialog.RecordNo, recordNo);
    // A cancelled pick leaves the caller's current row (the active company, the current
    // period) where it was.
    QCOMPARE(customers.recNo(), result == accepted ? recordNo : 2);
}

void TestTformSelect::fitsTheScreenAndScrollsItsColumns()
{
    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns, threeCustomers);
    TformSelect dialog;
    prepare(dialog, customers, customerFields, customerFields);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Wider and taller than the screen, as the customer list is on a small screen.
    dialog.setColumnWidths({area.width(), 400, 400});
    // Together with the height below, this makes the requested window larger than the free area in
    // both directions.
    dialog.setFixedWidth(area.width() + 825);
    dialog.resize(dialog.width(), area.height() + 200);

    QRect shown;
    QString name;
    bool scrolls = false;
    const Outcome outcome = lookAndClose(dialog, [&] {
        dialog.show();
        shown = dialog.frameGeometry();
        name = QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name);
        // A horizontal maximum above 0 means the columns do not fit and the grid scrolls instead
        // of shrinking them.
        scrolls = dialog.sgSelect->horizontalScrollBar()->maximum() > 0;
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
    // The whole frame, title bar included, must lie inside the free area. The message shows the
    // frame's position and size.
    QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(shown.width())
                                                  .arg(shown.height())));
    QVERIFY(scrolls);
    // The wide column keeps its width rather than being narrowed to fit.
    QCOMPARE(dialog.sgSelect->columnWidth(0), area.width());
    // Announced by its caption, as each caller names it.
    QCOMPARE(name, QStringLiteral("Testi - Valinta"));
}

void TestTformSelect::reshowingRefillsFromTheCallersSettings()
{
    PickDatabase db;
    DataSet &customers = db.table(QStringLiteral("Asiakas"), customerColumns,
                                  {{"1", "Öberg", "Carl", "Kuja 1"},
                                   {"2", "Aho", "Bo", "Tie 2"},
                                   {"3", "Berg", "Anna", "Katu 3"}});
    // A second table on the same connection, used for the one-column company list.
    DataSet &companies = db.table(QStringLiteral("Yritys"), {"YritysID INTEGER", "NimiA"},
                                  {{"1", "Laskuttaja Oy"}, {"2", "Toinen Oy"}});
    TformSelect dialog;

    // A customer chosen after sorting by the second name.
    prepare(dialog, customers, customerFields, customerFields);
    const Outcome first = runPick(dialog, [&](QDialog &window) {
        chooseSortItem(dialog, 1);
        // After sorting by second name, grid row 0 is Berg (Anna), record 3.
        dialog.setCurrentCell(0, 0);
        return pressButton(window, QStringLiteral("Valitse"));
    });
    QVERIFY2(first.failures.isEmpty(), first.failures);
    QCOMPARE(first.result, accepted);
    QCOMPARE(dialog.RecordNo, 3);

    // Then the one-column company list, closed without a choice.
    prepare(dialog, companies, {"Nimi"}, {"NimiA"});
    Rows companyRows;
    QStringList companyHeaders;
    bool companyBarShown = true;
    int companyItems = -1;
    const Outcome second = lookAndClose(dialog, [&] {
        companyRows = gridRows(dialog);
        companyHeaders = headerTexts(dialog);
        companyBarShown = !dialog.panelSort->isHidden();
        companyItems = dialog.cbSort->count();
    });
    QVERIFY2(second.failures.isEmpty(), second.failures);
    QCOMPARE(second.result, rejected);
    // RecordNo goes back to -1 after a pick without a row, even though the last pick chose record
    // 3.
    QCOMPARE(dialog.RecordNo, -1);
    QCOMPARE(companyRows, Rows({{"Laskuttaja Oy"}, {"Toinen Oy"}}));
    QCOMPARE(companyHeaders, QStringList({"Nimi"}));
    QVERIFY(!companyBarShown);
    // Yritys has no sort items, so the bar is hidden and the combo box is empty.
    QCOMPARE(companyItems, 0);

    // The customers again: data-set order, no sort item chosen, the bar back.
    prepare(dialog, customers, customerFields, customerFields);
    Rows customerRows;
    int sortIndex = 0;
    bool customerBarShown = false;
    const Outcome third = lookAndClose(dialog, [&] {
        customerRows = gridRows(dialog);
        sortIndex = dialog.cbSort->currentIndex();
        customerBarShown = !dialog.panelSort->isHidden();
    });
    QVERIFY2(third.failures.isEmpty(), third.failures);
    // The earlier sort on second name is gone: rows come back in data-set order.
    QCOMPARE(
        customerRows,
        Rows({{"Öberg", "Carl", "Kuja 1"}, {"Aho", "Bo", "Tie 2"}, {"Berg", "Anna", "Katu 3"}}));
    QCOMPARE(sortIndex, -1);
    QVERIFY(customerBarShown);
}

void TestTformSelect::barsKeepTheirHeightAndButtonStaysCentred_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("Valitse, company list") << "Valitse" << 425;
    QTest::newRow("Lisää laskuun, product list") << "Lisää laskuun" << 744;
}

void TestTformSelect::barsKeepTheirHeightAndButtonStaysCentred()
{
    QFETCH(QString, caption);
    QFETCH(int, width);

    PickDatabase db;
    DataSet &products =
        db.table(QStringLiteral("Tuote"), {"Tuotekoodi", "Tuotenimi"}, {{"T1", "Ruuvi"}});
    TformSelect dialog;
    prepare(dialog, products, {"Tuotekoodi", "Tuotenimi"}, {"Tuotekoodi", "Tuotenimi"});
    // Sets the width after prepare, which sized the window for two 120-pixel columns.
    dialog.resize(width, 400);
    // pressButton finds the button by its caption, so the new caption is passed to it below.
    dialog.buttonSelect->setText(caption);

    int sortBarHeight = 0;
    int bottomBarHeight = 0;
    int buttonOffCentre = -1;
    const Outcome outcome = runPick(dialog, [&](QDialog &window) {
        window.show();
        sortBarHeight = dialog.panelSort->height();
        bottomBarHeight = dialog.panelBottom->height();
        // Distance in pixels between the button's centre and the middle of the bottom bar.
        buttonOffCentre =
            qAbs(dialog.buttonSelect->geometry().center().x() - dialog.panelBottom->width() / 2);
        return pressButton(window, caption);
    });
    QVERIFY2(outcome.failures.isEmpty(), outcome.failures);
    QCOMPARE(outcome.result, accepted);
    // The bar heights must stay fixed whatever the window's width or the button's caption.
    QCOMPARE(sortBarHeight, 31);
    QCOMPARE(bottomBarHeight, 43);
    QVERIFY2(buttonOffCentre <= 1, qPrintable(QString::number(buttonOffCentre)));
}

// Creates the application object and runs every private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTformSelect)
#include "test_tformselect.moc"
