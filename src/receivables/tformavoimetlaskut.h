#pragma once

#include "receivables/receivablelist.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace kvartix {

class ReceivableFilter;
class ReceivableModel;

/**
 * "Avoimet laskut": the invoices of every period still to pay, sortable by any column, late
 * ones marked, with their sums below. The buttons act on the selected row through the
 * functions the caller sets; a double-click (or "Avaa lasku") closes the list with that row
 * chosen, to be opened in the main window.
 */
class TformAvoimetLaskut : public QDialog
{
    Q_OBJECT

public:
    using RowAction = std::function<void(const Receivable &)>;

    explicit TformAvoimetLaskut(QWidget *parent = nullptr);

    /** Shows `list`, keeping the selected invoice selected when it is still listed. */
    void setList(const ReceivableList &list);
    /** The selected invoice; none when no row is selected. */
    std::optional<Receivable> selected() const;
    /** Selects the shown row that has this invoice; false when it isn't shown. */
    bool selectInvoice(qint64 kausiID, qint64 laskuID);
    /** The invoice to open after the list closed with Accepted. */
    const std::optional<Receivable> &chosen() const { return m_chosen; }
    /** The rows shown, in the order shown. */
    QList<Receivable> shownRows() const;

    /** Called when "Näytä myös maksetut ja hyvitetyt" changes: the list is read again. */
    std::function<void()> scopeChanged;
    /** What the list should hold now. */
    ReceivableScope scope() const;

    RowAction markPaid;
    RowAction undoPayment;
    /** Unset: the reminder button stays disabled. */
    RowAction remind;

    QTableView *gridLaskut;
    QCheckBox *checkSettled;
    QLabel *labelSum;
    QLabel *labelProblems;
    QPushButton *buttonAvaa;
    QPushButton *buttonMaksettu;
    QPushButton *buttonPeru;
    QPushButton *buttonMuistutus;
    QPushButton *buttonClose;

private:
    void updateButtons();
    void updateSum();
    void openSelected();
    void run(const RowAction &action);

    ReceivableModel *m_model;
    ReceivableFilter *m_filter;
    std::optional<Receivable> m_chosen;
};

} // namespace kvartix
