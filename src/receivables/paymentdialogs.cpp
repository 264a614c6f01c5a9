/*
 * Provides the modal dialogs behind the receivables commands and the one-line text shown for a
 * payment. Each dialog is filled by a setter (prepare, setPayments or setSummary) before it is
 * shown, and the caller reads the result (entry() or chosen()) only after the dialog was accepted.
 * TformSuoritus runs checkPaymentEntry before it accepts, so an accepted dialog holds an entry
 * whose refusal is empty. TformSuoritukset keeps its own copy of the payment list and maps the
 * selected table row back to that copy. TformTiliote only shows prepared text, and its booking
 * button accepts at once.
 */
#include "receivables/paymentdialogs.h"

#include "billing/cents.h"
#include "billing/duedate.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvartix {

namespace {

// Puts a stretch before the buttons so they sit at the right edge. The row has no parent until the
// caller adds it to a layout, which then owns it.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// Uses the third part to tell a hand-entered payment (archive id equal to manualArchiveId) from a
// bank payment, which shows its archive id after a label.
QString paymentText(const Suoritus &payment)
{
    return QStringLiteral("%1 € %2 (%3)")
        .arg(formatCents(payment.Summa), formatShortDate(payment.PVM),
             payment.Arkistointitunnus == manualArchiveId
                 ? QStringLiteral("käsin")
                 : QStringLiteral("arkistointitunnus ") + payment.Arkistointitunnus);
}

// Each widget is parented to the dialog, so Qt deletes it with the dialog. Making Kirjaa the
// default button means Enter runs the check instead of closing the dialog.
TformSuoritus::TformSuoritus(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Merkitse maksetuksi"));
    labelLasku = new QLabel(this);
    editPVM = new QLineEdit(this);
    editSumma = new QLineEdit(this);
    editPVM->setAccessibleName(QStringLiteral("Maksupäivä"));
    editSumma->setAccessibleName(QStringLiteral("Summa"));
    buttonKirjaa = new QPushButton(QStringLiteral("Kirjaa"), this);
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonKirjaa->setDefault(true);
    connect(buttonKirjaa, &QPushButton::clicked, this, &TformSuoritus::buttonKirjaaClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Maksupäivä"), editPVM);
    fields->addRow(QStringLiteral("Summa (€)"), editSumma);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelLasku);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(buttonKirjaa, buttonCancel));
    setMinimumWidth(380);
}

// Call this before each showing. It stores the open amount that the check compares against and
// clears the earlier entry, so entry() never returns a result from another invoice. The amount
// field starts with the whole open amount, e.g. 12550 cents shown through formatCents.
void TformSuoritus::prepare(const QString &laskunumero, qint64 open, const QDate &today)
{
    m_open = open;
    m_entry = {};
    labelLasku->setText(
        QStringLiteral("Lasku %1, avoinna %2 €").arg(laskunumero, formatCents(open)));
    editPVM->setText(formatShortDate(today));
    editSumma->setText(formatCents(open));
}

void TformSuoritus::buttonKirjaaClick()
{
    // Marks the result as rejected first, so a refused entry leaves no accepted result while the
    // dialog stays open.
    setResult(QDialog::Rejected);
    // m_entry is stored even when it is refused, so callers must read entry() only after the
    // dialog returns Accepted.
    m_entry = checkPaymentEntry(editPVM->text(), editSumma->text(), m_open);
    if (!m_entry.ok()) {
        // Returning without calling accept keeps the dialog open with the user's input untouched,
        // ready for a correction.
        messageDialog(m_entry.refusal, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }
    accept();
}

// Rows are selected whole, one at a time, and cannot be edited, so currentRow() picks exactly one
// payment.
TformSuoritukset::TformSuoritukset(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Peru suoritus"));
    labelLasku = new QLabel(this);
    gridSuoritukset = new QTableWidget(0, 3, this);
    gridSuoritukset->setHorizontalHeaderLabels(
        {QStringLiteral("Päivä"), QStringLiteral("Summa"), QStringLiteral("Arkistointitunnus")});
    gridSuoritukset->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSuoritukset->setSelectionMode(QAbstractItemView::SingleSelection);
    gridSuoritukset->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSuoritukset->verticalHeader()->hide();
    gridSuoritukset->horizontalHeader()->setStretchLastSection(true);
    buttonPeru = new QPushButton(QStringLiteral("Peru suoritus"), this);
    buttonCancel = new QPushButton(QStringLiteral("Sulje"), this);
    // The take-back button is enabled only while some row is selected.
    connect(gridSuoritukset, &QTableWidget::itemSelectionChanged, this,
            [this] { buttonPeru->setEnabled(!gridSuoritukset->selectedItems().isEmpty()); });
    connect(buttonPeru, &QPushButton::clicked, this, [this] {
        const int row = gridSuoritukset->currentRow();
        // A current row outside m_payments does nothing and leaves the dialog open.
        if (row < 0 || row >= m_payments.size())
            return;
        m_chosen = m_payments.at(row);
        accept();
    });
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelLasku);
    layout->addWidget(gridSuoritukset);
    layout->addLayout(buttonRow(buttonPeru, buttonCancel));
    resize(520, 300);
}

// Row i of the table shows payments[i], which keeps table rows and m_payments indexes aligned for
// the button handler. setRowCount drops the rows left from an earlier call, and m_chosen is
// cleared so an old choice never carries over.
void TformSuoritukset::setPayments(const QString &laskunumero, const QList<Suoritus> &payments)
{
    m_payments = payments;
    m_chosen = {};
    labelLasku->setText(QStringLiteral("Laskun %1 suoritukset").arg(laskunumero));
    gridSuoritukset->setRowCount(int(payments.size()));
    for (int row = 0; row < payments.size(); ++row) {
        const Suoritus &p = payments.at(row);
        gridSuoritukset->setItem(row, 0, new QTableWidgetItem(formatShortDate(p.PVM)));
        auto *amount = new QTableWidgetItem(formatCents(p.Summa));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridSuoritukset->setItem(row, 1, amount);
        gridSuoritukset->setItem(row, 2, new QTableWidgetItem(p.Arkistointitunnus));
    }
    // The latest first in mind: it is the one most often booked by mistake.
    if (!payments.isEmpty())
        gridSuoritukset->selectRow(int(payments.size()) - 1);
    // An empty list leaves the button disabled. Otherwise the row selected above enables it
    // through the selection signal, and this line also covers that case.
    buttonPeru->setEnabled(!payments.isEmpty());
}

// The summary is read-only and unwrapped, so each bank entry stays on one line. Kirjaa accepts
// directly, because the plan was already checked when the summary was built.
TformTiliote::TformTiliote(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lue tiliote"));
    labelFile = new QLabel(this);
    memoSummary = new QPlainTextEdit(this);
    memoSummary->setReadOnly(true);
    memoSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    buttonKirjaa = new QPushButton(QStringLiteral("Kirjaa"), this);
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), this);
    connect(buttonKirjaa, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelFile);
    layout->addWidget(memoSummary);
    layout->addLayout(buttonRow(buttonKirjaa, buttonCancel));
    resize(760, 480);
}

// With nothing to book, Kirjaa is hidden and loses its default role, and the cancel button gets
// the close label. The only way out is then reject.
void TformTiliote::setSummary(const QString &fileName, const QString &summary, bool anythingToBook)
{
    labelFile->setText(QStringLiteral("Tiliote %1").arg(fileName));
    memoSummary->setPlainText(summary);
    buttonKirjaa->setVisible(anythingToBook);
    buttonKirjaa->setDefault(anythingToBook);
    buttonCancel->setText(anythingToBook ? QStringLiteral("Peruuta") : QStringLiteral("Sulje"));
}

} // namespace kvartix
