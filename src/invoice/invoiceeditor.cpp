/*
 * Drives the invoice page: it wires the page's buttons, grids and date picker to handlers, moves
 * an invoice's fields between a Lasku and the three header tables and the rows grid, and keeps row
 * numbers and amounts current as cells change. The m_recalculating flag is set with a scoped
 * rollback around the editor's own bulk writes to the rows grid, so the itemChanged handler does
 * not renumber and recalculate on those writes. setLaskuLocked switches between the view and edit
 * states and keeps a snapshot of the invoice as the edit began, which hasChanges and endEdit
 * compare against. loadLasku reads the current invoice through LaskuStore and showLasku fills the
 * page; editedLasku reads the page back, and Tab moves focus over seven buttons and four grids
 * using focusIndex.
 */
#include "invoice/invoiceeditor.h"

#include "billing/bankbarcode.h"
#include "billing/duedate.h"
#include "billing/laskustore.h"
#include "billing/numbers.h"
#include "billing/rowarithmetic.h"
#include "invoice/invoicepage.h"
#include "invoice/rowgriddelegate.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/command.h"
#include "ui/messages.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace kvartix {

namespace {

// Switches a grid between the edit and view states. A locked grid gets no edit triggers and
// ClickFocus, which lacks the TabFocus bit that tabPressed tests, so Tab skips it; an editable
// grid gets StrongFocus, which includes that bit.
void setEditable(QTableWidget *grid, QAbstractItemView::EditTriggers triggers, bool editable)
{
    grid->setEditTriggers(editable ? triggers : QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
}

// A click opens no editor in the header blocks, so a double-click still reaches them (the
// billing block opens the customer pick list on it); typing opens one at once.
constexpr QAbstractItemView::EditTriggers headerTriggers = QAbstractItemView::AnyKeyPressed |
                                                           QAbstractItemView::EditKeyPressed |
                                                           QAbstractItemView::SelectedClicked;

// Every cell of the row must already hold an item, since the page creates one for each cell when
// it builds the grids; item() would give null otherwise.
void clearRow(QTableWidget *grid, int row)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->item(row, column)->setText(QString());
}

// Empties one column in every row, with the same rule that each cell holds an item.
void clearColumn(QTableWidget *grid, int column)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, column)->setText(QString());
}

// The fields of the invoice that each header editor shows, row by row.
using Field = QString Lasku::*;
// Each array follows the row order of its table's keys: showFields and takeFields map entry i to
// table row i, so an entry put out of place shifts every later field. The billing block has seven
// rows.
const Field billingFields[] = {
    &Lasku::LaskuNimiA,    &Lasku::LaskuNimiB,      &Lasku::LaskuOsoite, &Lasku::LaskuPostiNRO,
    &Lasku::LaskuPostiTMP, &Lasku::LaskuSähköposti, &Lasku::YTunnus};
// calcErapaiva and makeViivakoodi address this block by row (0 the invoice date, 2 the reference,
// 3 the payment term, 4 the due date), so they depend on this order.
const Field invoiceFields[] = {&Lasku::LaskuPVM,     &Lasku::Laskunumero, &Lasku::Viitenumero,
                               &Lasku::Maksuehto,    &Lasku::Eräpäivä,    &Lasku::Tilaaja,
                               &Lasku::Tilausnumero, &Lasku::Tilausviite, &Lasku::Omaviite};
// Row 0 takes the picked delivery date; setDeliveryBlock writes from row 2, the first delivery
// name, onward.
const Field deliveryFields[] = {&Lasku::LähetePVM,        &Lasku::LäheteNRO,
                                &Lasku::ToimitusNimiA,    &Lasku::ToimitusNimiB,
                                &Lasku::ToimitusOsoite,   &Lasku::ToimitusPostiNRO,
                                &Lasku::ToimitusPostiTMP, &Lasku::ToimitusSähköposti};

// Every value row is written (rows without a field emptied): what was shown before goes.
template <std::size_t N>
void showFields(QTableWidget *grid, const Lasku &lasku, const Field (&fields)[N])
{
    // Rows past the end of the field array get empty text; a table of nine rows shown with seven
    // fields would have rows 7 and 8 cleared.
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, 1)->setText(std::size_t(row) < N ? lasku.*fields[row] : QString());
}

// Only the first N rows are read, so the table needs at least N rows; rows beyond them are not
// taken into the invoice.
template <std::size_t N>
void takeFields(const QTableWidget *grid, Lasku &lasku, const Field (&fields)[N])
{
    for (std::size_t row = 0; row < N; ++row)
        lasku.*fields[row] = grid->item(int(row), 1)->text();
}

} // namespace

// Each grid gets its own row delegate, the page's widgets are wired to the handlers below, and the
// rows grid and the billing block get this object as event filter for their keys.
InvoiceEditor::InvoiceEditor(Workspace &workspace, InvoicePage &page, QObject *parent)
    : QObject(parent), m_ws(workspace), m_page(page)
{
    m_page.sgLasku->setItemDelegate(new RowGridDelegate(7, true, m_page.sgLasku));
    m_page.sgSumma->setItemDelegate(new RowGridDelegate(1, false, m_page.sgSumma));
    for (QTableWidget *editor : {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete})
        editor->setItemDelegate(new RowGridDelegate(-1, false, editor));

    connect(m_page.buttonMuokkaaLaskua, &QPushButton::clicked, this,
            [this] { runCommand([this] { buttonMuokkaaLaskuaClick(); }); });
    connect(m_page.buttonCancel, &QPushButton::clicked, this,
            [this] { runCommand([this] { buttonCancelClick(); }); });
    connect(m_page.sgLasku, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { sgLaskuSelectCell(row, column); });
    // itemChanged fires for every text change, the editor's own writes included; sgLaskuChanged
    // drops those while m_recalculating is set.
    connect(m_page.sgLasku, &QTableWidget::itemChanged, this, [this] { sgLaskuChanged(); });
    m_page.sgLasku->installEventFilter(this);
    connect(m_page.vleLasku, &QTableWidget::cellDoubleClicked, this,
            [this] { emit customerPickRequested(); });
    m_page.vleLasku->installEventFilter(this);
    // A click on any cell of the invoice data block works the due date out again from the date and
    // the term; an unreadable one throws out of calcErapaiva.
    connect(m_page.vleTiedot, &QTableWidget::cellClicked, this,
            [this] { runCommand([this] { calcErapaiva(); }); });
    // Only a double-click on row 0, the date row, opens the calendar; tag 0 sends the picked date
    // to this block, tag 1 below to the delivery block.
    connect(m_page.vleTiedot, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row == 0)
            vleDateDblClick(0);
    });
    connect(m_page.vleLähete, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row == 0)
            vleDateDblClick(1);
    });
    connect(m_page.laskuDateTime, &QDateEdit::userDateChanged, this,
            [this] { laskuDateTimeChange(); });
    // The drop-down calendar lives in a pop-up window of its own; its hiding is the close-up.
    connect(m_page.laskuDateTime, &DatePicker::popupMade, this, [this](QWidget *popup) {
        // Kept so eventFilter can tell this window's Hide from other events; the picker emits
        // popupMade once, so the filter is installed once.
        m_calendarPopup = popup;
        popup->installEventFilter(this);
    });
}

bool InvoiceEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter are consumed in the rows grid: sgLaskuKeyPress returns false for other
    // keys, which reach the grid as usual.
    if (watched == m_page.sgLasku && event->type() == QEvent::KeyPress &&
        sgLaskuKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    // Enter on the billing block (no cell being typed in) chooses the customer, as a
    // double-click does: the keyboard's way to the customer pick list.
    if (watched == m_page.vleLasku && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Masking out KeypadModifier lets the keypad's Enter count as plain Enter, while Enter
        // with Shift, Ctrl or Alt is passed on to the table.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit customerPickRequested();
            return true;
        }
    }
    // Hiding the calendar window is its close-up: the picker is set back to today.
    if (event->type() == QEvent::Hide && watched == m_calendarPopup)
        laskuDateTimeCloseUp();
    // Other events are passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

// Reads the text of every cell of each item row to decide whether the row is in use, then lets
// renumber, starting from nextRivi, choose which rows get numbers. Each entry of numberedRows is a
// 1-based row and is written into column 0 of its grid row; for example, 3 goes into item(2, 0).
int InvoiceEditor::renumberRivit()
{
    QTableWidget *grid = m_page.sgLasku;
    QList<bool> inUse;
    for (int row = 0; row < InvoicePage::itemRows; ++row) {
        QStringList cells;
        for (int column = 0; column < InvoicePage::rowColumns; ++column)
            cells << grid->item(row, column)->text();
        inUse << isRowInUse(cells);
    }
    const RowNumbering numbering = renumber(nextRivi, inUse);
    // Without the guard, each number written would fire itemChanged and run renumbering and
    // recalculation again from inside this loop.
    const QScopedValueRollback guard(m_recalculating, true);
    for (int row : numbering.numberedRows)
        grid->item(row - 1, 0)->setText(QString::number(row));
    return numbering.next;
}

// Quantity, price and VAT% come from columns 3, 5 and 6 of each row. The row's VAT, net and gross
// amounts go to columns 7 to 9, and the invoice totals go to columns 1 to 3 of the totals grid.
// amounts.rows must hold an entry for each item row, as at() is used.
void InvoiceEditor::recalcLasku()
{
    QTableWidget *grid = m_page.sgLasku;
    QList<RowInput> inputs;
    for (int row = 0; row < InvoicePage::itemRows; ++row)
        inputs.append(
            {grid->item(row, 3)->text(), grid->item(row, 5)->text(), grid->item(row, 6)->text()});
    const InvoiceAmounts amounts = calculateAmounts(inputs);

    // Writing the amounts must not reach sgLaskuChanged, which would call this method again.
    const QScopedValueRollback guard(m_recalculating, true);
    for (int row = 0; row < InvoicePage::itemRows; ++row) {
        const RowAmounts &computed = amounts.rows.at(row);
        grid->item(row, 7)->setText(computed.vat);
        grid->item(row, 8)->setText(computed.net);
        grid->item(row, 9)->setText(computed.gross);
    }
    m_page.sgSumma->item(0, 1)->setText(amounts.totals.vat);
    m_page.sgSumma->item(0, 2)->setText(amounts.totals.net);
    m_page.sgSumma->item(0, 3)->setText(amounts.totals.gross);
}

// Each edit by the user renumbers the rows and recalculates every amount and the totals; the
// editor's own writes are ignored.
void InvoiceEditor::sgLaskuChanged()
{
    if (m_recalculating)
        return;
    renumberRivit();
    recalcLasku();
}

// Returning true keeps the key from the grid. In the last column the current cell stays where it
// is, because column + 1 is not below the column count.
bool InvoiceEditor::sgLaskuKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter numbers the rows and moves on to the cell on the right.
    renumberRivit();
    QTableWidget *grid = m_page.sgLasku;
    const int column = grid->currentColumn();
    if (column >= 0 && column + 1 < grid->columnCount())
        grid->setCurrentCell(grid->currentRow(), column + 1);
    recalcLasku();
    return true;
}

// The date in row 0 and the term in row 3 give the due date, which is written to row 4; whether it
// moves to a banking day depends on the workspace setting. A refusal is thrown as an Error, and
// row 4 keeps its old text.
void InvoiceEditor::calcErapaiva()
{
    QTableWidget *data = m_page.vleTiedot;
    const DueDate due = kvartix::calcErapaiva(data->item(0, 1)->text(), data->item(3, 1)->text(),
                                              m_ws.settings.invoiceOptions.dueOnBankingDay);
    if (!due.ok())
        throw Error(due.refusal);
    data->item(4, 1)->setText(due.text);
}

// The due date is checked first, so an unreadable one throws even for a credit. A sum of "-12,40"
// empties the barcode cell and returns an empty string with no message. "0,00" shows the refusal
// and gives no barcode. Any other sum goes to the barcode builder with the account number from the
// main data set, the reference in row 2 and the due date. Only the exact text "0,00" after
// trimming takes the second path.
QString InvoiceEditor::makeViivakoodi()
{
    const QString dueDate = m_page.vleTiedot->item(4, 1)->text();
    if (!parseShortDate(dueDate).isValid())
        throw Error(QStringLiteral("Eräpäivä \"%1\" ei ole kelvollinen päivämäärä.").arg(dueDate));
    const QString sum = m_page.sgSumma->item(0, 3)->text();
    // A credit (a negative total) asks no payment: it has no barcode, and that is no fault.
    if (sum.trimmed().startsWith(u'-')) {
        m_page.sgSumma->item(0, 0)->setText(QString());
        return {};
    }
    // Nothing to pay: a barcode for 0,00 would only confuse the customer's bank.
    const BankBarcode barcode =
        sum.trimmed() == u"0,00"
            ? BankBarcode{QString(), QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: "
                                                    "laskun summa on 0,00.")}
            : kvartix::makeViivakoodi(m_ws.mainFDQuery.text(QStringLiteral("Tilinumero")), sum,
                                      m_page.vleTiedot->item(2, 1)->text(), dueDate);
    // The barcode cell is written even when the digits are empty, so an earlier barcode does not
    // stay on show; the message follows.
    m_page.sgSumma->item(0, 0)->setText(barcode.digits);
    if (!barcode.ok())
        messageDialog(barcode.refusal + QStringLiteral("\rLasku tallennetaan ilman viivakoodia."),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
    return barcode.digits;
}

void InvoiceEditor::setBillingBlock(const QStringList &values)
{
    // Writes as many rows as both the list and the table allow: extra values are dropped, and rows
    // past a short list keep their text.
    for (int row = 0; row < values.size() && row < m_page.vleLasku->rowCount(); ++row)
        m_page.vleLasku->item(row, 1)->setText(values.at(row));
}

void InvoiceEditor::setDeliveryBlock(const QStringList &values)
{
    // Value i goes to row 2 + i, so with the eight delivery rows at most six values are used, and
    // the date and number rows are never touched.
    for (int i = 0; i < values.size() && 2 + i < m_page.vleLähete->rowCount(); ++i)
        m_page.vleLähete->item(2 + i, 1)->setText(values.at(i));
}

bool InvoiceEditor::addProductRow(const QStringList &codeNameUnitPrice)
{
    // The 1-based row for the product comes from renumberRivit; with rows 1 to 3 in use it is 4. A
    // result above itemRows means every row is taken, so the user is told and nothing is written.
    const int row = renumberRivit();
    if (row > InvoicePage::itemRows) {
        messageDialog(QStringLiteral("Laskulla ei ole vapaata riviä: kaikki %1 riviä ovat "
                                     "käytössä.\rTuotetta ei lisätty.")
                          .arg(InvoicePage::itemRows),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return false;
    }
    // The row becomes the row counter that the next renumberRivit call starts from.
    nextRivi = row;
    // The amounts follow at the next key in the grid, as with typed rows.
    const QScopedValueRollback guard(m_recalculating, true);
    QTableWidget *grid = m_page.sgLasku;
    grid->item(row - 1, 0)->setText(QString::number(row));
    // The four values go to columns 1, 2, 4 and 5 (code, name, unit and price by the header
    // labels). A shorter list fills fewer columns, and quantity column 3 is left for typing.
    for (int i = 0; i < 4 && i < codeNameUnitPrice.size(); ++i) {
        constexpr int columns[] = {1, 2, 4, 5};
        grid->item(row - 1, columns[i])->setText(codeNameUnitPrice.at(i));
    }
    // The quantity is typed next: what the user types goes there, not into the block that
    // had the focus before the pick list.
    constexpr int maara = 3;
    grid->setCurrentCell(row - 1, maara);
    grid->setFocus(Qt::OtherFocusReason);
    // Past the rows grid's index 10: the next Tab finds no candidate at 11, steps to 12, and
    // tabPressed starts over at the first enabled button.
    focusIndex = 11;
    return true;
}

// row is 1-based and must lie from 1 to itemRows. Deleting row 3 of 25 copies grid indices 3 to 24
// up one place and empties index 24. renumberRivit runs after the guarded block and sets its own
// guard for its writes.
void InvoiceEditor::deleteRow(int row)
{
    QTableWidget *grid = m_page.sgLasku;
    {
        // The moved amounts keep their values; the totals follow at the next key or the save.
        const QScopedValueRollback guard(m_recalculating, true);
        for (int i = row - 1; i < InvoicePage::itemRows - 1; ++i)
            for (int column = 0; column < InvoicePage::rowColumns; ++column)
                grid->item(i, column)->setText(grid->item(i + 1, column)->text());
        clearRow(grid, InvoicePage::itemRows - 1);
    }
    renumberRivit();
}

void InvoiceEditor::buttonMuokkaaLaskuaClick()
{
    // loadLasku comes first because setLaskuLocked(false) takes the snapshot that hasChanges
    // compares against, so the edit starts from the stored invoice.
    loadLasku();
    setLaskuLocked(false);
}

void InvoiceEditor::buttonCancelClick()
{
    // Reloading drops whatever was typed before the page is locked again.
    loadLasku();
    setLaskuLocked(true);
}

void InvoiceEditor::tabPressed()
{
    // Bits 0 to 6 are the enabled buttons, and bits 7 to 10 are the grids whose focus policy
    // includes Tab, that is, the editable ones. If the step runs past the end without focusing
    // anything, focusIndex ends above 11 and the cycle starts again at 0; with no candidate at
    // all, the second step focuses nothing either.
    std::bitset<11> candidates;
    const QPushButton *buttons[] = {m_page.buttonUusiLasku,    m_page.buttonMuokkaaLaskua,
                                    m_page.buttonTulostaLasku, m_page.buttonCancel,
                                    m_page.buttonTalletaLasku, m_page.buttonAddItem,
                                    m_page.buttonTulostaLahete};
    for (int i = 0; i < 7; ++i)
        candidates[i] = buttons[i]->isEnabled();
    const QTableWidget *editors[] = {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete,
                                     m_page.sgLasku};
    for (int i = 0; i < 4; ++i)
        candidates[7 + i] = editors[i]->focusPolicy() & Qt::TabFocus;
    focusNextControl(candidates, true);
    if (focusIndex > 11) {
        focusIndex = 0;
        focusNextControl(candidates, true);
    }
}

void InvoiceEditor::focusNextControl(std::bitset<11> candidates, bool advance)
{
    // Skips unset bits from focusIndex on; 0 to 6 index the buttons and 7 to 10 the grids, in the
    // same order as tabPressed. advance moves past the control just focused, or past the end when
    // none was found.
    while (focusIndex <= 10 && !candidates[focusIndex])
        ++focusIndex;
    if (focusIndex <= 10) {
        QPushButton *buttons[] = {m_page.buttonUusiLasku,    m_page.buttonMuokkaaLaskua,
                                  m_page.buttonTulostaLasku, m_page.buttonCancel,
                                  m_page.buttonTalletaLasku, m_page.buttonAddItem,
                                  m_page.buttonTulostaLahete};
        QTableWidget *editors[] = {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete,
                                   m_page.sgLasku};
        if (focusIndex < 7) {
            buttons[focusIndex]->setFocus(Qt::TabFocusReason);
        } else {
            QTableWidget *editor = editors[focusIndex - 7];
            // The value column of the first row; in the rows grid the first item row's number.
            editor->setCurrentCell(0, editor == m_page.sgLasku ? 0 : 1);
            editor->setFocus(Qt::TabFocusReason);
        }
    }
    if (advance)
        ++focusIndex;
}

void InvoiceEditor::sgLaskuSelectCell(int row, int column)
{
    constexpr int hinta = 5;
    // row and column are those of the cell becoming current; row is negative when there is none.
    if (row < 0 || column == hinta)
        return;
    // The price in that row is rewritten in amount format. Text that toFloat can't read stays as
    // it is. The write is made without m_recalculating set, so it reaches sgLaskuChanged as a user
    // edit would.
    QTableWidgetItem *price = m_page.sgLasku->item(row, hinta);
    bool ok = false;
    const double value = toFloat(price->text(), &ok);
    if (ok)
        price->setText(formatAmount(value));
}

void InvoiceEditor::vleDateDblClick(int tag)
{
    // The tag tells laskuDateTimeChange which block's date row to fill.
    m_dateTag = tag;
    m_page.laskuDateTime->setFocus();
    m_page.laskuDateTime->dropDown();
}

void InvoiceEditor::laskuDateTimeChange()
{
    // In the view state a picked date is not written. Otherwise the date goes, in the system
    // locale's short format, to row 0 of the block chosen by the last double-click.
    if (bLocked)
        return;
    const QString text =
        QLocale::system().toString(m_page.laskuDateTime->date(), QLocale::ShortFormat);
    QTableWidget *target = m_dateTag == 0 ? m_page.vleTiedot : m_page.vleLähete;
    target->item(0, 1)->setText(text);
}

void InvoiceEditor::laskuDateTimeCloseUp()
{
    // With the picker's signals blocked, setting today is not taken for a pick, so the header cell
    // keeps the picked date and the next drop-down opens at today.
    const QSignalBlocker quiet(m_page.laskuDateTime);
    m_page.laskuDateTime->setDate(QDate::currentDate());
}

void InvoiceEditor::setLaskuLocked(bool locked)
{
    // Locking also ends a new invoice by clearing bUusiLasku. focusIndex goes back to 0 so Tab
    // starts at the first button. The snapshot is what hasChanges compares against, and the view
    // state has none.
    bLocked = locked;
    if (locked)
        bUusiLasku = false;
    for (QTableWidget *grid : {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete})
        setEditable(grid, headerTriggers, !locked);
    setEditable(m_page.sgLasku, QAbstractItemView::AllEditTriggers, !locked);
    focusIndex = 0;
    if (locked)
        m_editStart.reset();
    else
        m_editStart = editedLasku();
    updateButtons();
}

void InvoiceEditor::updateButtons()
{
    // New is enabled only in the view state; Save, Cancel and Add product only in the edit state;
    // Edit and the two print buttons only while a stored invoice is shown. stateChanged is emitted
    // each time.
    m_page.buttonUusiLasku->setEnabled(bLocked);
    // Editing, printing and mailing need a stored invoice to work on.
    for (QPushButton *button :
         {m_page.buttonMuokkaaLaskua, m_page.buttonTulostaLasku, m_page.buttonTulostaLahete})
        button->setEnabled(showsStoredLasku());
    for (QPushButton *button :
         {m_page.buttonTalletaLasku, m_page.buttonCancel, m_page.buttonAddItem})
        button->setEnabled(!bLocked);
    emit stateChanged();
}

bool InvoiceEditor::showsStoredLasku() const
{
    // loadedLaskuID 0 stands for no stored invoice, and clearLasku sets it.
    return bLocked && m_ws.loadedLaskuID != 0;
}

bool InvoiceEditor::hasChanges() const
{
    // Without a snapshot, that is in the view state, there are no changes. Otherwise the whole
    // invoice rebuilt from the page is compared with the snapshot.
    return m_editStart && editedLasku() != *m_editStart;
}

bool InvoiceEditor::endEdit()
{
    // Before start-up shows the first invoice nothing is being edited, though the page is
    // not locked yet.
    if (!m_editStart)
        return true;
    // If the user declines to drop the changes, nothing changes. Otherwise the stored invoice is
    // loaded again and the page is locked, which also clears the snapshot.
    if (hasChanges() &&
        messageDialog(QStringLiteral("Laskua ei ole tallennettu.\rHylätäänkö tallentamaton lasku?"),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Hylkää"), QStringLiteral("Peruuta")}) != mrOk)
        return false;
    loadLasku();
    setLaskuLocked(true);
    return true;
}

void InvoiceEditor::clearLasku()
{
    // Header values are emptied before today's dates and the 14-day term are set. The rows are
    // emptied under the guard; otherwise each cleared cell would fire renumbering and
    // recalculation. Totals columns 0 to 3 are emptied. nextRivi 0, an empty shown invoice and
    // loadedLaskuID 0 make the page a new, unstored one.
    const QString today = formatShortDate(QDate::currentDate());
    for (QTableWidget *editor : {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete})
        clearColumn(editor, 1);
    m_page.vleTiedot->item(0, 1)->setText(today);
    m_page.vleTiedot->item(3, 1)->setText(QStringLiteral("14"));
    m_page.vleLähete->item(0, 1)->setText(today);
    const QScopedValueRollback guard(m_recalculating, true);
    for (int column = 0; column < InvoicePage::rowColumns; ++column)
        clearColumn(m_page.sgLasku, column);
    for (int column = 0; column < 4; ++column)
        m_page.sgSumma->item(0, column)->setText(QString());
    nextRivi = 0;
    m_shown = Lasku();
    m_ws.loadedLaskuID = 0;
    updateButtons();
}

void InvoiceEditor::loadLasku()
{
    const DataSet &invoices = m_ws.laskuFDQuery;
    // An empty invoice data set leaves an empty page; otherwise the invoice at the data set's
    // current key is loaded.
    if (invoices.isEmpty()) {
        clearLasku();
        return;
    }
    Lasku lasku;
    try {
        lasku = LaskuStore(m_ws.laskuFDConnection).load(invoices.currentKey());
    } catch (...) {
        clearLasku(); // the page never goes on showing another invoice than the current one
        throw;
    }
    showLasku(lasku);
}

void InvoiceEditor::showLasku(const Lasku &lasku)
{
    // Every cell is written once, not emptied first: a cell given the text it already shows
    // costs nothing, which is most of them when a saved invoice is shown again.
    showFields(m_page.vleLasku, lasku, billingFields);
    showFields(m_page.vleTiedot, lasku, invoiceFields);
    showFields(m_page.vleLähete, lasku, deliveryFields);
    {
        // Rows beyond the invoice's grid rows are emptied under the guard, so no cell triggers
        // renumbering or recalculation.
        const QScopedValueRollback guard(m_recalculating, true);
        const GridRows rows = lasku.gridRows();
        for (int row = 0; row < InvoicePage::itemRows; ++row)
            for (int column = 0; column < InvoicePage::rowColumns; ++column)
                m_page.sgLasku->item(row, column)
                    ->setText(row < rows.size() ? rows.at(row).at(column) : QString());
    }
    nextRivi = lasku.nextRivi();
    // The rows came with their amounts worked out (gridRows()); the totals shown are the
    // stored ones, whatever the rows add up to today.
    m_page.sgSumma->item(0, 0)->setText(lasku.Viivakoodi);
    m_page.sgSumma->item(0, 1)->setText(lasku.Vero);
    m_page.sgSumma->item(0, 2)->setText(lasku.Veroton);
    m_page.sgSumma->item(0, 3)->setText(lasku.Verollinen);
    // The lock state is left as it is. m_shown and loadedLaskuID make this invoice the one that
    // editedLasku and showsStoredLasku refer to.
    m_shown = lasku;
    m_ws.loadedLaskuID = lasku.LaskuID;
    updateButtons();
}

Lasku InvoiceEditor::editedLasku() const
{
    // Starting from m_shown keeps every field the page doesn't show, such as the stored totals and
    // the ID.
    Lasku lasku = m_shown;
    takeFields(m_page.vleLasku, lasku, billingFields);
    takeFields(m_page.vleTiedot, lasku, invoiceFields);
    takeFields(m_page.vleLähete, lasku, deliveryFields);
    const GridRows rows = gridRows();
    QList<bool> inUse;
    for (const QStringList &cells : rows)
        inUse << isRowInUse(cells);
    // The rows are rebuilt from the grid up to the next value from renumber, started at nextRivi
    // but at least 1. No number is written into the grid, as this method is const.
    lasku.rivit = Lasku::rowsFromGrid(rows, renumber(std::max(nextRivi, 1), inUse).next);
    return lasku;
}

GridRows InvoiceEditor::gridRows() const
{
    GridRows rows;
    // Every item row is returned, empty ones included, each with rowColumns texts in column order.
    for (int row = 0; row < InvoicePage::itemRows; ++row) {
        QStringList cells;
        for (int column = 0; column < InvoicePage::rowColumns; ++column)
            cells << m_page.sgLasku->item(row, column)->text();
        rows << cells;
    }
    return rows;
}

QTableWidget *InvoiceEditor::headerEditor(int editor) const
{
    QTableWidget *const editors[] = {m_page.vleLasku, m_page.vleTiedot, m_page.vleLähete};
    // editor must be 0, 1 or 2, because the array is indexed without a check.
    return editors[editor];
}

QString InvoiceEditor::headerValue(int editor, int row) const
{
    // Column 1 holds the value, and row must exist in that table.
    return headerEditor(editor)->item(row, 1)->text();
}

void InvoiceEditor::setHeaderValue(int editor, int row, const QString &value)
{
    headerEditor(editor)->item(row, 1)->setText(value);
}

void InvoiceEditor::setKausiText(const QString &kausi)
{
    m_page.editKausi->setText(QLatin1Char(' ') + kausi);
}

void InvoiceEditor::showNoPeriod()
{
    m_page.editKausi->setText(
        QStringLiteral(" Ei laskutuskautta: lisää kausi (Laskutuskausi - Lisää uusi)"));
}

} // namespace kvartix
