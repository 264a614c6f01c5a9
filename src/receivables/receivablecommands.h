#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace kvartix {

class CompanyPeriods;
class InvoiceEditor;
class MainView;
class PeriodCommands;
struct PeriodRef;
class Workspace;

/**
 * Following payments: the open invoices of every period, payments marked by hand and taken
 * back, and payments read from the bank's camt.054 file.
 */
class ReceivableCommands : public QObject
{
    Q_OBJECT

public:
    /** Opens a payment reminder of the invoice `laskuID` of the period named `kausi`. */
    using ReminderAction = std::function<void(const QString &kausi, qint64 laskuID)>;

    ReceivableCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                       PeriodCommands &periods, QWidget *dialogParent = nullptr);

    /** Wires "Maksumuistutus…" of the list; until then the button stays disabled. */
    void setReminderAction(ReminderAction action) { m_reminder = std::move(action); }
    /** The day that counts as today: delays and default payment days. */
    void setToday(const QDate &today) { m_today = today; }

    void menuAvoimetLaskutClick();
    /** The stored invoice shown in the main window, marked paid by hand. */
    void menuMerkitseMaksetuksiClick();
    /** A payment of the stored invoice shown in the main window, taken back. */
    void menuPeruSuoritusClick();
    void menuLueTilioteClick();

private:
    /** A command on one invoice of a period: markPaid or undoPayment. */
    using RowCommand = bool (ReceivableCommands::*)(const CompanyPeriods &, const PeriodRef &,
                                                    qint64);

    QDate today() const;
    /** Runs `command` on the stored invoice shown, after telling why there is none. */
    void onShownInvoice(RowCommand command);
    /** Asks for a payment and books it; true when something was booked. */
    bool markPaid(const CompanyPeriods &periods, const PeriodRef &period, qint64 laskuID);
    /** Asks which payment to take back, confirms and removes it; true when one was. */
    bool undoPayment(const CompanyPeriods &periods, const PeriodRef &period, qint64 laskuID);
    /** Shows the invoice in the main window, making its period current first. */
    void openInvoice(qint64 kausiID, qint64 laskuID);
    /** After a write to `period`: the current period's invoices are read again. */
    void written(const CompanyPeriods &periods, const PeriodRef &period);

    Workspace &m_ws;
    MainView &m_view;
    InvoiceEditor &m_editor;
    PeriodCommands &m_periods;
    QWidget *m_dialogParent;
    ReminderAction m_reminder;
    QDate m_today;
};

} // namespace kvartix
