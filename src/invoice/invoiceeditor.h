#pragma once

#include "billing/lasku.h"

#include <QObject>

#include <bitset>
#include <optional>

class QKeyEvent;
class QTableWidget;

namespace kvartix {

class InvoicePage;
class Workspace;

/** The invoice page's behaviour: its view and edit states and the invoice operations. */
class InvoiceEditor : public QObject
{
    Q_OBJECT

public:
    InvoiceEditor(Workspace &workspace, InvoicePage &page, QObject *parent = nullptr);

    InvoicePage &page() const { return m_page; }

    /** true: the view state (read-only, printing); false: the edit state. */
    void setLaskuLocked(bool locked);
    /** Empties the editor for a new invoice: today's dates and a payment term of 14 days. */
    void clearLasku();
    /** Shows the current invoice of the invoice data set, with the totals stored with it. */
    void loadLasku();
    /** Shows a stored invoice, with the totals and barcode stored with it. */
    void showLasku(const Lasku &lasku);
    /**
     * The invoice as the editor holds it: the shown invoice with the header and rows as
     * typed, rows 1 to the row below the last row in use. The stored figures are left as
     * they were; Lasku::recalculate() makes them those of the rows.
     */
    Lasku editedLasku() const;
    /** The stored invoice shown (or being edited); an empty one for a new invoice. */
    const Lasku &shownLasku() const { return m_shown; }
    /** In the edit state: whether anything differs from what the edit started with. */
    bool hasChanges() const;
    /**
     * Ends an edit before a command that would show another invoice: with changes the user
     * is asked whether to drop them. True when the editor is in the view state now; false
     * when the user wants to go on editing (the command then stops).
     */
    bool endEdit();
    /** A stored invoice is shown, in the view state: it can be printed, mailed or edited. */
    bool showsStoredLasku() const;
    /** The cells of the rows grid, row 1 first. */
    GridRows gridRows() const;
    /** A value of a header editor: `editor` 0 billing, 1 invoice data, 2 delivery note. */
    QString headerValue(int editor, int row) const;
    void setHeaderValue(int editor, int row, const QString &value);
    /** The period field shows the current period's name after one blank. */
    void setKausiText(const QString &kausi);
    /** No period is open: the period field tells the user to add one. */
    void showNoPeriod();

    /** The Tab key on the page: the next enabled button or editable grid in a fixed cycle. */
    void tabPressed();
    /** One step of the cycle over the candidates 0 to 10 (seven buttons, four editors). */
    void focusNextControl(std::bitset<11> candidates, bool advance);

    /**
     * Numbers the rows in use by their grid row and returns the row that takes the next
     * product: one below the last row in use (1 while the row counter is 0 or less).
     */
    int renumberRivit();
    /** The amounts of every row and the invoice's totals, from quantities, prices and VAT%. */
    void recalcLasku();
    /** The due date from the invoice date and the payment term; throws when unreadable. */
    void calcErapaiva();
    /**
     * The virtual barcode of the invoice, also shown under the rows. When the account, sum or
     * reference can't make a valid barcode the user is told why and it is empty; a due date
     * that can't be read throws, so nothing is saved.
     */
    QString makeViivakoodi();

    /** The customer's billing block: the seven rows of the billing editor, in order. */
    void setBillingBlock(const QStringList &values);
    /** The customer's delivery block: rows 2 to 7 of the delivery-note editor, in order. */
    void setDeliveryBlock(const QStringList &values);
    /**
     * Writes a product (code, name, unit, unit price) into the row below the last row in use,
     * with its row number. With every row in use the user is told and nothing changes.
     */
    bool addProductRow(const QStringList &codeNameUnitPrice);

    /** Removes item row `row` (1 to 25): the rows below move up and are numbered again. */
    void deleteRow(int row);

    void buttonMuokkaaLaskuaClick();
    void buttonCancelClick();

    bool bLocked = false;
    bool bUusiLasku = false;
    int nextRivi = 0;
    int focusIndex = 0;

signals:
    /** The state changed, or another invoice (or none) is shown. */
    void stateChanged();
    /** A double-click on the billing block, or Enter on it: the customer pick, in the edit state.
     */
    void customerPickRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *headerEditor(int editor) const;
    void updateButtons();
    void sgLaskuSelectCell(int row, int column);
    void sgLaskuChanged();
    bool sgLaskuKeyPress(QKeyEvent *event);
    void vleDateDblClick(int tag);
    void laskuDateTimeChange();
    void laskuDateTimeCloseUp();

    Workspace &m_ws;
    InvoicePage &m_page;
    Lasku m_shown;                    ///< the stored invoice shown, or an empty one
    std::optional<Lasku> m_editStart; ///< what the edit started with; none in the view state
    bool m_recalculating = false;
    int m_dateTag = 0; ///< 0: the picked date goes to "Lasku pvm", 1: to "Lähete pvm"
    QObject *m_calendarPopup = nullptr; ///< the drop-down calendar's window, once made
};

} // namespace kvartix
