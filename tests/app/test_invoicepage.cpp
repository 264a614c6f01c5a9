/*
 * Tests the invoice page's widgets and how the editor reacts to them. init builds a fresh desktop
 * with one company, one customer, one product and two invoices in period 2024, then shows the main
 * window and waits until it is active so key clicks reach it; cleanup destroys the window before
 * the desktop. Tests switch the editor between a locked view state and an edit state with
 * setLaskuLocked, write text into grid cells and check what the editor derived: row numbers, row
 * sums and totals, due dates, barcodes and number formats. Two tests compare pixels: the row grid
 * against the style's own drawing, and the navigator arrows against their mirrored pairs.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "invoice/rowgriddelegate.h"
#include "storage/error.h"
#include "support/modalscript.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

class TestInvoicePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stateTable();
    void tabCycles_data();
    void tabCycles();
    void priceIsFormattedWhenLeavingIt();
    void calendarWritesOnlyInTheEditState();
    void calendarOpenedByItsArrowClosesUp();
    void editAndCancelReloadTheInvoice();
    void typingRecomputesRowsAndTotals();
    void rowsAreNumberedByTheirPlace();
    void enterMovesToTheRight();
    void clickOnInvoiceDataComputesTheDueDate();
    void barcodeOfTheShownInvoice();
    void productGoesBelowTheLastRowInUse();
    void cellsLookAsTheStyleDrawsThem();
    void navigatorArrowsAreDrawn();

private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
    InvoicePage *page() { return &m_window->invoicePage(); }
    InvoiceEditor *editor() { return &m_window->editor(); }
};

namespace {

/** The grid's cells drawn by the style alone. */
class StyleDrawnCells : public RowGridDelegate
{
public:
    using RowGridDelegate::RowGridDelegate;
    // Fills the cell white and leaves empty cells blank; other cells are drawn by
    // QStyledItemDelegate with selection, focus and background removed, so the comparison looks
    // only at the cell text and its layout.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, QColor(Qt::white));
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            return;
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        // Calls the base of RowGridDelegate directly, skipping its own painting.
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

void TestInvoicePage::init()
{
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    m_desktop->addInvoices(company, QStringLiteral("2024"), 2);
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    ModalScript script;
    m_window->StartTimer();
    QVERIFY2(script.ok(), script.report());
    m_window->show();
    // Tab and Return key clicks in the tests need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestInvoicePage::cleanup()
{
    m_window.reset();
    m_desktop.reset();
}

void TestInvoicePage::stateTable()
{
    const QList<QPushButton *> viewButtons{page()->buttonUusiLasku, page()->buttonMuokkaaLaskua,
                                           page()->buttonTulostaLasku, page()->buttonTulostaLahete};
    const QList<QPushButton *> editButtons{page()->buttonTalletaLasku, page()->buttonAddItem,
                                           page()->buttonCancel};
    for (bool locked : {true, false}) {
        // Set before each pass: locking must clear it, while unlocking leaves it true.
        editor()->bUusiLasku = true;
        editor()->setLaskuLocked(locked);
        QCOMPARE(editor()->bLocked, locked);
        QCOMPARE(editor()->bUusiLasku, !locked);
        QCOMPARE(editor()->focusIndex, 0);
        // View buttons are enabled only when locked, edit buttons only when unlocked, and the four
        // grids are read-only exactly when locked.
        for (QPushButton *button : viewButtons)
            QCOMPARE(button->isEnabled(), locked);
        for (QPushButton *button : editButtons)
            QCOMPARE(button->isEnabled(), !locked);
        for (QTableWidget *grid :
             {page()->vleLasku, page()->vleTiedot, page()->vleLähete, page()->sgLasku})
            QCOMPARE(grid->editTriggers() == QAbstractItemView::NoEditTriggers, locked);
    }
}

void TestInvoicePage::tabCycles_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("cycle");
    // The view cycle visits the four buttons and wraps to the first; the edit cycle visits three
    // buttons and then the four grids by accessible name before wrapping.
    QTest::newRow("view") << true
                          << QStringList{"Uusi lasku (F2)", "Muokkaa laskua (F4)",
                                         "Tulosta lasku (F6)", "Tulosta lähete (F7)",
                                         "Uusi lasku (F2)"};
    QTest::newRow("edit")
        << false
        << QStringList{"Peruuta (F8)", "Talleta lasku (F3)", "Lisää tuote laskuriville (F5)",
                       "Laskutus",     "Laskun tiedot",      "Lähete",
                       "Laskurivit",   "Peruuta (F8)"};
}

void TestInvoicePage::tabCycles()
{
    QFETCH(bool, locked);
    QFETCH(QStringList, cycle);
    editor()->setLaskuLocked(locked);
    QStringList visited;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        // Tab goes to the focus widget, or to the window when nothing has focus yet.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(m_window.get()),
                        Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited << (focus ? focus->accessibleName() : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, cycle);
    // Tabbing into the row grid lands in column 0.
    if (!locked)
        QCOMPARE(page()->sgLasku->currentColumn(), 0);
}

void TestInvoicePage::priceIsFormattedWhenLeavingIt()
{
    editor()->setLaskuLocked(false);
    QTableWidget *grid = page()->sgLasku;
    // Column 5 holds the price; it is formatted to two decimals when the current cell leaves it,
    // as "12,5" turning into "12,50" shows.
    grid->setCurrentCell(0, 5);
    grid->item(0, 5)->setText(QStringLiteral("12,5"));
    grid->item(1, 5)->setText(QStringLiteral("abc"));
    grid->setCurrentCell(0, 5);
    // Still the current cell, so the text stays as typed.
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("12,5"));
    grid->setCurrentCell(0, 6);
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("12,50"));
    grid->setCurrentCell(1, 6);
    // A cell that was set while another cell was current, and never became current, keeps its
    // text.
    QCOMPARE(grid->item(1, 5)->text(), QStringLiteral("abc"));
    grid->item(2, 5)->setText(QStringLiteral("12.5"));
    grid->setCurrentCell(2, 3);
    QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("12.5"));
}

void TestInvoicePage::calendarWritesOnlyInTheEditState()
{
    QDateEdit *calendar = page()->laskuDateTime;
    const QDate picked(2026, 3, 9);
    const QString lasku = page()->vleTiedot->item(0, 1)->text();

    // Locked: the double-click does not make the invoice date a target, so the picked date writes
    // nothing.
    editor()->setLaskuLocked(true);
    emit page()->vleTiedot->cellDoubleClicked(0, 1);
    calendar->calendarWidget()->setSelectedDate(picked);
    emit calendar->calendarWidget()->clicked(picked);
    QCOMPARE(page()->vleTiedot->item(0, 1)->text(), lasku);
    // After a pick the picker is back at today.
    QCOMPARE(calendar->date(), QDate::currentDate());

    editor()->setLaskuLocked(false);
    // Unlocked, the double-click makes the Lähete row 0 date the target, and the pick is written
    // as day.month.year without leading zeros.
    emit page()->vleLähete->cellDoubleClicked(0, 1);
    calendar->calendarWidget()->setSelectedDate(picked);
    emit calendar->calendarWidget()->clicked(picked);
    QCOMPARE(page()->vleLähete->item(0, 1)->text(), QStringLiteral("9.3.2026"));
    QCOMPARE(page()->vleTiedot->item(0, 1)->text(), lasku);
    QCOMPARE(calendar->date(), QDate::currentDate());

    // A double-click on another row leaves the target as it was.
    emit page()->vleTiedot->cellDoubleClicked(3, 1);
    calendar->setDate(picked.addDays(1));
    // Setting the picker's date writes too: 9.3.2026 plus one day gives "10.3.2026" in the target
    // that row 3's double-click left in place.
    QCOMPARE(page()->vleLähete->item(0, 1)->text(), QStringLiteral("10.3.2026"));
}

void TestInvoicePage::calendarOpenedByItsArrowClosesUp()
{
    // The drop-down calendar is made only when the picker first opens it; opened by a click
    // on the picker's arrow, its closing still sets the picker back to today.
    QDateEdit *calendar = page()->laskuDateTime;
    const QDate picked(2026, 3, 9);
    // 4 pixels in from the right edge at mid-height, where the picker's drop-down arrow is drawn.
    QTest::mouseClick(calendar, Qt::LeftButton, {},
                      QPoint(calendar->width() - 4, calendar->height() / 2));
    QTRY_VERIFY(calendar->calendarWidget()->isVisible());
    calendar->calendarWidget()->setSelectedDate(picked);
    emit calendar->calendarWidget()->clicked(picked);
    QTRY_VERIFY(!calendar->calendarWidget()->isVisible());
    QCOMPARE(calendar->date(), QDate::currentDate());
}

void TestInvoicePage::editAndCancelReloadTheInvoice()
{
    QTableWidget *billing = page()->vleLasku;
    // The shown invoice's customer before editing.
    QCOMPARE(billing->item(0, 1)->text(), QStringLiteral("Asiakas 2"));
    page()->buttonMuokkaaLaskua->click();
    QVERIFY(!editor()->bLocked);
    QVERIFY(!editor()->bUusiLasku);
    billing->item(0, 1)->setText(QStringLiteral("kirjoitettu"));
    page()->buttonCancel->click();
    QVERIFY(editor()->bLocked);
    // Cancel restores the stored text over the edit.
    QCOMPARE(billing->item(0, 1)->text(), QStringLiteral("Asiakas 2"));
}

void TestInvoicePage::typingRecomputesRowsAndTotals()
{
    editor()->clearLasku();
    editor()->setLaskuLocked(false);
    // Row 0 needs quantity, price and tax rate before its sums appear: with the rate still missing
    // column 9 stays empty.
    editor()->nextRivi = 1;
    QTableWidget *grid = page()->sgLasku;
    auto type = [grid](int row, int column, const QString &text) {
        grid->item(row, column)->setText(text);
    };
    type(0, 3, QStringLiteral("2"));
    type(0, 5, QStringLiteral("10,00"));
    QCOMPARE(grid->item(0, 9)->text(), QString());
    type(0, 6, QStringLiteral("24"));
    // 2 × 10,00 = 20,00 net, 24 % of it is 4,80 tax, 24,80 gross.
    QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("4,80"));
    QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("20,00"));
    QCOMPARE(grid->item(0, 9)->text(), QStringLiteral("24,80"));
    QCOMPARE(page()->sgSumma->item(0, 3)->text(), QStringLiteral("24,80"));

    type(1, 3, QStringLiteral("1"));
    type(1, 5, QStringLiteral("24,80"));
    // A negative rate treats the price as including tax: 24,80 / 1,24 = 20,00 net and 4,80 tax.
    type(1, 6, QStringLiteral("-24"));
    type(2, 3, QStringLiteral("1"));
    type(2, 5, QStringLiteral("12.50"));
    type(2, 6, QStringLiteral("24"));
    // A price with a decimal point gives no row sum, so row 2 is left out of the totals.
    QCOMPARE(grid->item(2, 9)->text(), QString());
    // Totals of rows 0 and 1: tax 4,80 + 4,80 = 9,60, net 20,00 + 20,00 = 40,00, gross 49,60.
    QCOMPARE(page()->sgSumma->item(0, 1)->text(), QStringLiteral("9,60"));
    QCOMPARE(page()->sgSumma->item(0, 2)->text(), QStringLiteral("40,00"));
    QCOMPARE(page()->sgSumma->item(0, 3)->text(), QStringLiteral("49,60"));
    // Row 2 is still numbered, being in use.
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("3"));
}

void TestInvoicePage::rowsAreNumberedByTheirPlace()
{
    editor()->setLaskuLocked(false);
    QTableWidget *grid = page()->sgLasku;
    editor()->nextRivi = 1;
    grid->item(0, 2)->setText(QStringLiteral("Ensimmäinen"));
    grid->item(2, 2)->setText(QStringLiteral("Kolmas"));
    // A single space counts as a row in use, so row 4 gets the number 5.
    grid->item(4, 4)->setText(QStringLiteral(" "));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
    // The empty row between them gets no number.
    QCOMPARE(grid->item(1, 0)->text(), QString());
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("3"));
    QCOMPARE(grid->item(4, 0)->text(), QStringLiteral("5"));
    // The next product goes below the last row in use, never over row 3 or 5.
    QCOMPARE(editor()->renumberRivit(), 6);
    editor()->nextRivi = 0;
    QCOMPARE(editor()->renumberRivit(), 1);
}

void TestInvoicePage::enterMovesToTheRight()
{
    editor()->setLaskuLocked(false);
    QTableWidget *grid = page()->sgLasku;
    grid->setFocus();
    grid->setCurrentCell(0, 3);
    // Return moves one column right within the same row.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentColumn(), 4);
    QCOMPARE(grid->currentRow(), 0);
}

void TestInvoicePage::clickOnInvoiceDataComputesTheDueDate()
{
    QTableWidget *data = page()->vleTiedot;
    editor()->setLaskuLocked(true);
    data->item(0, 1)->setText(QStringLiteral("17.1.2024"));
    data->item(3, 1)->setText(QStringLiteral("14"));
    // The due date is recomputed on a click on the data grid even when locked: 17.1.2024 plus 14
    // days gives 31.1.2024.
    emit data->cellClicked(5, 1);
    QCOMPARE(data->item(4, 1)->text(), QStringLiteral("31.1.2024"));
    data->item(3, 1)->setText(QStringLiteral("-3"));
    emit data->cellClicked(0, 1);
    // With -3 days the due date is the invoice date itself, not 14.1.2024.
    QCOMPARE(data->item(4, 1)->text(), QStringLiteral("17.1.2024"));

    ModalScript script;
    // An invalid invoice date brings this message and leaves the due date as it was.
    script.expectPlain(
        QStringLiteral("Laskun päivämäärä \"32.1.2024\" ei ole kelvollinen päivämäärä."));
    data->item(0, 1)->setText(QStringLiteral("32.1.2024"));
    emit data->cellClicked(0, 1);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(data->item(4, 1)->text(), QStringLiteral("17.1.2024"));
}

void TestInvoicePage::barcodeOfTheShownInvoice()
{
    QTableWidget *data = page()->vleTiedot;
    data->item(2, 1)->setText(QStringLiteral("180014"));
    data->item(4, 1)->setText(QStringLiteral("31.1.2024"));
    page()->sgSumma->item(0, 3)->setText(QStringLiteral("1234,50"));
    // Built from the reference in data row 2, the due date in row 4 and the total in sgSumma, and
    // also written into sgSumma's first cell.
    QCOMPARE(editor()->makeViivakoodi(),
             QStringLiteral("421123456000007850012345000000000000000000180014240131"));
    QCOMPARE(page()->sgSumma->item(0, 0)->text(),
             QStringLiteral("421123456000007850012345000000000000000000180014240131"));

    ModalScript script;
    script.expect(QStringLiteral("no barcode"), [&](QDialog &dialog) {
        if (!describe(dialog).contains(QStringLiteral("ilman viivakoodia")))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    // With this total no barcode is made: the user is told so, the result is empty and the barcode
    // cell is cleared.
    page()->sgSumma->item(0, 3)->setText(QStringLiteral("1000000,00"));
    QCOMPARE(editor()->makeViivakoodi(), QString());
    QCOMPARE(page()->sgSumma->item(0, 0)->text(), QString());
    QVERIFY2(script.ok(), script.report());

    data->item(4, 1)->setText(QStringLiteral("ei päivä"));
    // An unreadable due date throws an Error instead of showing a dialog.
    QVERIFY_THROWS_EXCEPTION(Error, editor()->makeViivakoodi());
}

void TestInvoicePage::productGoesBelowTheLastRowInUse()
{
    editor()->clearLasku();
    editor()->setLaskuLocked(false);
    editor()->nextRivi = 1;
    QTableWidget *grid = page()->sgLasku;
    grid->item(0, 2)->setText(QStringLiteral("Rivi yksi"));
    grid->item(2, 2)->setText(QStringLiteral("Rivi kolme"));
    // The product's code, name, unit and price go into columns 1, 2, 4 and 5 of the first row
    // below the last one in use.
    QVERIFY(editor()->addProductRow({"K1", "Tuote", "kpl", "10,00"}));
    // Rows 0 and 2 are in use, so the product lands in row 3, is numbered 4, and nextRivi becomes
    // 4; the gap at row 1 stays empty.
    QCOMPARE(editor()->nextRivi, 4);
    QCOMPARE(grid->item(2, 2)->text(), QStringLiteral("Rivi kolme"));
    QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("4"));
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("K1"));
    QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("Tuote"));
    QCOMPARE(grid->item(3, 4)->text(), QStringLiteral("kpl"));
    QCOMPARE(grid->item(3, 5)->text(), QStringLiteral("10,00"));
    QCOMPARE(grid->item(1, 0)->text(), QString());

    // Filling row 24, the last row the loop below checks, leaves no row below the last one in use.
    grid->item(24, 2)->setText(QStringLiteral("Viimeinen"));
    ModalScript script;
    script.expect(QStringLiteral("no free row"), [&](QDialog &dialog) {
        if (!describe(dialog).contains(QStringLiteral("ei ole vapaata riviä")))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    const int before = editor()->nextRivi;
    // A refused product returns false, leaves nextRivi unchanged and writes no cell.
    QVERIFY(!editor()->addProductRow({"K2", "Toinen", "kpl", "5,00"}));
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(editor()->nextRivi, before);
    for (int row = 0; row < 25; ++row)
        QVERIFY(grid->item(row, 1)->text() != QStringLiteral("K2"));
}

void TestInvoicePage::cellsLookAsTheStyleDrawsThem()
{
    // Left and right alignment, text that wraps onto a second line, and a word too long for its
    // cell, which would spill over its right-aligned neighbour.
    QTableWidget *grid = page()->sgLasku;
    const struct
    {
        int row, column;
        const char *text;
    } cells[] = {{0, 2, "Tuote"},
                 {1, 2, "Äyskäri ja hyvin pitkä tuotteen nimi kahdelle riville"},
                 {2, 4, "kpl"},
                 {2, 8, "1 234,50"},
                 {2, 9, "Pitkäsanaisuusennätystavoittelijattaretkin"},
                 {3, 7, "-24,80"}};
    {
        const QSignalBlocker asTyped(grid); // the editor would compute columns 7 to 9 again
        for (const auto &cell : cells)
            grid->item(cell.row, cell.column)->setText(QString::fromUtf8(cell.text));
    }
    page()->buttonUusiLasku->setFocus();

    const QImage ours = grid->viewport()->grab().toImage();
    QAbstractItemDelegate *kept = grid->itemDelegate();
    // The stack delegate only stands in while the viewport is grabbed.
    StyleDrawnCells styles(7, true);
    grid->setItemDelegate(&styles);
    const QImage theirs = grid->viewport()->grab().toImage();
    // The grid gets its own delegate back before styles goes out of scope.
    grid->setItemDelegate(kept);
    // QImage comparison is pixel-exact, so every text cell drawn by the grid's delegate must match
    // the style's own drawing.
    QCOMPARE(ours, theirs);
}

void TestInvoicePage::navigatorArrowsAreDrawn()
{
    // Pictures, not characters that the page's font lacks: each arrow the mirror of its pair,
    // and greyed out when its button cannot be used.
    const auto picture = [](QToolButton *button, QIcon::Mode mode = QIcon::Normal) {
        // A 16×16 pixmap at device pixel ratio 1 in the given icon mode.
        return button->icon().pixmap(QSize(16, 16), 1.0, mode).toImage();
    };
    // The same shape: the smoothed edges of an arrow and its mirror may differ by a shade.
    const auto mirrors = [](const QImage &one, const QImage &other) {
        // Compares alpha only, within 2 levels, against the horizontal mirror, so only the arrow's
        // shape counts and not its colour.
        const QImage mirror = other.mirrored(true, false);
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                if (std::abs(qAlpha(one.pixel(x, y)) - qAlpha(mirror.pixel(x, y))) > 2)
                    return false;
        return true;
    };
    const QImage next = picture(page()->navigatorNext);
    const QImage last = picture(page()->navigatorLast);
    // The arrow must come from the icon, not from the button text.
    QVERIFY(page()->navigatorNext->text().isEmpty());
    QVERIFY(next != QImage(next.size(), next.format()));
    QVERIFY(mirrors(picture(page()->navigatorPrior), next));
    QVERIFY(mirrors(picture(page()->navigatorFirst), last));
    // Last and next must differ, so the pair checks above cannot pass with one shared picture.
    QVERIFY(last != next);
    // The disabled mode must draw something different from the normal arrow.
    QVERIFY(picture(page()->navigatorNext, QIcon::Disabled) != next);
}

QTEST_MAIN(TestInvoicePage)
#include "test_invoicepage.moc"
