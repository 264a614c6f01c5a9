/*
 * Implements the receivables menu commands: the open-invoices list, marking an invoice paid,
 * taking back a payment and reading a bank statement. Each command finds the billing period
 * through CompanyPeriods, reads the invoice's figures from that period's database, asks the user
 * through a dialog, and writes with periods.write. After a write it calls written so the current
 * period's invoice data set shows the new status. markPaid and undoPayment share the RowCommand
 * signature, so both the list rows and the menu for the shown invoice call them through a member
 * pointer. Failures are thrown as Error.
 */
#include "receivables/receivablecommands.h"

#include "billing/cents.h"
#include "billing/laskustore.h"
#include "billing/payments.h"
#include "companies/periodcommands.h"
#include "invoice/invoiceeditor.h"
#include "receivables/companyperiods.h"
#include "receivables/paymentdialogs.h"
#include "receivables/paymentimport.h"
#include "receivables/receivablelist.h"
#include "receivables/tformavoimetlaskut.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/command.h"
#include "ui/mainview.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvartix {

namespace {

void inform(const QString &text)
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

void showError(const QString &text)
{
    messageDialog(text, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
}

// Returning true means the caller must stop. The check needs both a current company record (recNo
// above 0) and an open period query.
bool informIfNoCompany(const Workspace &ws)
{
    if (ws.mainFDQuery.recNo() > 0 && ws.kausiFDQuery.isOpen())
        return false;
    inform(QStringLiteral("Laskuttava yritys puuttuu: lisää ensin yritys."));
    return true;
}

/** An invoice's figures as one period's database holds them. */
struct Balance
{
    Lasku lasku;
    qint64 total = 0;
    // paid stays 0 and payments stays empty when the period's database has no payments table, so
    // the whole total counts as open.
    qint64 paid = 0;
    QList<Suoritus> payments;
};

Balance readBalance(const CompanyPeriods &periods, const PeriodRef &period, qint64 laskuID)
{
    Balance b;
    periods.read(period, [&](Connection &connection) {
        b.lasku = LaskuStore(connection).load(laskuID);
        if (hasPaymentsTable(connection)) {
            PaymentStore payments(connection);
            b.payments = payments.payments(laskuID);
            b.paid = payments.paid(laskuID);
        }
    });
    // The total is parsed after the read. An unparsable total throws, so no caller computes an
    // open amount without it.
    const std::optional<qint64> total = parseCents(b.lasku.Verollinen);
    if (!total)
        throw Error(QStringLiteral("Laskun %1 summa \"%2\" ei ole rahamäärä.")
                        .arg(b.lasku.Laskunumero, b.lasku.Verollinen));
    b.total = *total;
    return b;
}

// Only a partly paid invoice shows its remaining open amount. Every other status uses its plain
// status text.
QString stateAfter(LaskuStatus status, qint64 open)
{
    if (status == LaskuStatus::PartlyPaid)
        return QStringLiteral("osittain maksettu, avoinna %1 €").arg(formatCents(open));
    return statusText(status);
}

} // namespace

// The object keeps references to the workspace, view, editor and period commands, so all of these
// must outlive it.
ReceivableCommands::ReceivableCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                                       PeriodCommands &periods, QWidget *dialogParent)
    : QObject(nullptr), m_ws(workspace), m_view(view), m_editor(editor), m_periods(periods),
      m_dialogParent(dialogParent)
{
}

// A valid m_today replaces the clock. Otherwise the current date is used.
QDate ReceivableCommands::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

// laskuFDQuery holds only the current period's invoices, so only a write to that period needs a
// refresh.
void ReceivableCommands::written(const CompanyPeriods &periods, const PeriodRef &period)
{
    // The invoice data set carries `Status`; the editor keeps what it shows or edits.
    if (periods.isCurrent(period) && m_ws.laskuFDQuery.isOpen())
        m_ws.laskuFDQuery.refresh();
}

void ReceivableCommands::menuAvoimetLaskutClick()
{
    if (informIfNoCompany(m_ws))
        return;
    TformAvoimetLaskut form(m_dialogParent);
    // Builds the list for the form's current scope. The lambdas capture form and reload by
    // reference, which holds because the modal form lives until this method returns.
    const auto reload = [&] {
        form.setList(listReceivables(CompanyPeriods::of(m_ws), today(), form.scope()));
    };
    // Settled invoices are read only when asked for: most of a company's invoices are paid.
    form.scopeChanged = [&] { runCommand(reload); };
    // Turns a RowCommand into a row handler. The period is looked up again in a fresh
    // CompanyPeriods on each call, so a row naming a removed period gives an error. The list
    // reloads only when the command reports a change by returning true.
    const auto onRow = [&](RowCommand action) {
        return [&, action](const Receivable &row) {
            runCommand([&] {
                const CompanyPeriods periods = CompanyPeriods::of(m_ws);
                const PeriodRef *period = periods.find(row.kausiID);
                if (!period)
                    throw Error(QStringLiteral("Laskutuskautta %1 ei enää ole.").arg(row.kausi));
                if ((this->*action)(periods, *period, row.laskuID))
                    reload();
            });
        };
    };
    form.markPaid = onRow(&ReceivableCommands::markPaid);
    form.undoPayment = onRow(&ReceivableCommands::undoPayment);
    // The remind action is set only when a reminder callback exists; otherwise form.remind stays
    // empty.
    if (m_reminder)
        form.remind = [&](const Receivable &row) {
            runCommand([&] {
                m_reminder(row.kausi, row.laskuID);
                reload(); // "muistutettu …" once the reminder went out
            });
        };
    reload();
    // A chosen row after acceptance opens that invoice in the editor.
    if (showModal(form) != QDialog::Accepted || !form.chosen())
        return;
    openInvoice(form.chosen()->kausiID, form.chosen()->laskuID);
}

void ReceivableCommands::openInvoice(qint64 kausiID, qint64 laskuID)
{
    // Showing another invoice never drops one being written without asking.
    if (!m_editor.endEdit())
        return;
    const CompanyPeriods periods = CompanyPeriods::of(m_ws);
    const PeriodRef *period = periods.find(kausiID);
    if (!period)
        throw Error(QStringLiteral("Laskutuskautta (tunniste %1) ei löydy.").arg(kausiID));
    // A period other than the current one must first be shown through showPeriod. If that returns
    // false, the command stops.
    if (!periods.isCurrent(*period) && !m_periods.showPeriod(kausiID))
        return;
    DataSet &invoices = m_ws.laskuFDQuery;
    // Data set rows are numbered from 1. The matching invoice is loaded and locked, so opening it
    // from the list does not start an edit.
    for (int row = 1; row <= invoices.recordCount(); ++row) {
        if (invoices.valueAt(row, QStringLiteral("LaskuID")).toLongLong() == laskuID) {
            invoices.setRecNo(row);
            m_editor.loadLasku();
            m_editor.setLaskuLocked(true);
            m_view.showInvoicePage();
            return;
        }
    }
    throw Error(QStringLiteral("Laskua (tunniste %1) ei löydy kaudelta %2.")
                    .arg(laskuID)
                    .arg(period->name));
}

void ReceivableCommands::onShownInvoice(RowCommand command)
{
    if (!m_editor.endEdit())
        return;
    // A payment needs an invoice already stored in the current period. The shown invoice is
    // identified by that period's KausiID and m_ws.loadedLaskuID.
    if (!m_editor.showsStoredLasku() || m_ws.kausiFDQuery.recNo() <= 0) {
        inform(QStringLiteral("Valitse ensin tallennettu lasku: suoritukset kirjataan "
                              "tallennetulle laskulle."));
        return;
    }
    const qint64 kausiID = m_ws.kausiFDQuery.value(QStringLiteral("KausiID")).toLongLong();
    const CompanyPeriods periods = CompanyPeriods::of(m_ws);
    if (const PeriodRef *period = periods.find(kausiID))
        (this->*command)(periods, *period, m_ws.loadedLaskuID);
}

void ReceivableCommands::menuMerkitseMaksetuksiClick()
{
    onShownInvoice(&ReceivableCommands::markPaid);
}

void ReceivableCommands::menuPeruSuoritusClick()
{
    onShownInvoice(&ReceivableCommands::undoPayment);
}

// Returning true tells the list to reload. The open amount is total minus paid; with a total of
// 20000 and 7450 paid, the dialog offers 12550.
bool ReceivableCommands::markPaid(const CompanyPeriods &periods, const PeriodRef &period,
                                  qint64 laskuID)
{
    const Balance b = readBalance(periods, period, laskuID);
    const QString &number = b.lasku.Laskunumero;
    if (b.lasku.Status == qint64(LaskuStatus::Credited)) {
        inform(QStringLiteral("Lasku %1 on hyvitetty: sille ei kirjata suorituksia.").arg(number));
        return false;
    }
    const qint64 open = b.total - b.paid;
    if (open <= 0) {
        inform(QStringLiteral("Laskulla %1 ei ole avointa summaa: se on jo maksettu.").arg(number));
        return false;
    }
    TformSuoritus form(m_dialogParent);
    form.prepare(number, open, today());
    if (showModal(form) != QDialog::Accepted)
        return false;
    Booking booking;
    // The payment is recorded with manualArchiveId, which paymentText later shows as a hand entry.
    // The resulting status and open amount come back in the Booking.
    periods.write(period, [&](Connection &connection) {
        booking = PaymentStore(connection)
                      .record(laskuID, form.entry().date, form.entry().cents, manualArchiveId);
    });
    written(periods, period);
    inform(QStringLiteral("Laskulle %1 kirjattiin suoritus %2 €.\rLasku on nyt %3.")
               .arg(number, formatCents(form.entry().cents),
                    stateAfter(booking.status, booking.open)));
    return true;
}

bool ReceivableCommands::undoPayment(const CompanyPeriods &periods, const PeriodRef &period,
                                     qint64 laskuID)
{
    const Balance b = readBalance(periods, period, laskuID);
    const QString &number = b.lasku.Laskunumero;
    if (b.payments.isEmpty()) {
        inform(QStringLiteral("Laskulle %1 ei ole kirjattu suorituksia.").arg(number));
        return false;
    }
    TformSuoritukset form(m_dialogParent);
    form.setPayments(number, b.payments);
    if (showModal(form) != QDialog::Accepted)
        return false;
    const Suoritus chosen = form.chosen();
    // The user confirms the chosen payment a second time before anything is written. Any answer
    // other than OK leaves it in place.
    if (messageDialog(
            QStringLiteral("Perutaanko laskun %1 suoritus %2?").arg(number, paymentText(chosen)),
            MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
            {QStringLiteral("Peru suoritus"), QStringLiteral("Peruuta")}) != mrOk)
        return false;
    LaskuStatus status = LaskuStatus::Open;
    qint64 open = 0;
    // The new status and the remaining open amount are read in the same write, so the message
    // matches what was stored.
    periods.write(period, [&](Connection &connection) {
        PaymentStore payments(connection);
        status = payments.undo(chosen.SuoritusID);
        open = payments.open(laskuID);
    });
    written(periods, period);
    inform(QStringLiteral("Suoritus peruttiin.\rLasku %1 on nyt %2.")
               .arg(number, stateAfter(status, open)));
    return true;
}

void ReceivableCommands::menuLueTilioteClick()
{
    if (informIfNoCompany(m_ws))
        return;
    QFileDialog dialog(m_dialogParent, QStringLiteral("Lue tiliote (camt.054)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Tiliotteet (*.xml)"), QStringLiteral("Kaikki tiedostot (*)")});
    // Uses Qt's own file dialog, starting in the user's documents location, and accepts only an
    // existing file.
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const QString fileName = QFileInfo(path).fileName();

    const CompanyPeriods periods = CompanyPeriods::of(m_ws);
    // A read failure in any period throws out of here, before any dialog is shown.
    const ImportPlan plan = planImport(periods, path);
    if (!plan.ok()) {
        showError(QStringLiteral("Tiedosto \"%1\" ei kelpaa tiliotteeksi (camt.054).\r%2\r"
                                 "Mitään ei kirjattu.")
                      .arg(fileName, plan.refusal));
        return;
    }
    TformTiliote form(m_dialogParent);
    const bool anything = !plan.matches.matched.isEmpty();
    form.setSummary(fileName, importSummary(plan), anything);
    // Nothing is written unless the user accepted and at least one payment matched.
    if (showModal(form) != QDialog::Accepted || !anything)
        return;
    int booked = 0;
    try {
        booked = applyImport(periods, plan);
    } catch (...) {
        for (const PeriodRef &period : periods.periods())
            written(periods, period);
        throw;
    }
    for (const PeriodRef &period : periods.periods())
        written(periods, period);
    inform(QStringLiteral("Tiliotteelta kirjattiin %1 suoritusta.").arg(booked));
}

} // namespace kvartix
