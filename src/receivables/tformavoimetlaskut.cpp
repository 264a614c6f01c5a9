/*
 * Builds the open invoices dialog: a ReceivableModel behind a ReceivableFilter in a
 * single-selection table, with a sums line, a problems line, a checkbox for settled invoices, and
 * buttons. The caller fills it through setList and supplies the row actions and scopeChanged. Each
 * action button passes the selected row to its action, and the button states follow both the
 * selection and whether an action is set. Opening a row stores it in m_chosen and accepts the
 * dialog; the opening itself is left to the caller.
 */
#include "receivables/tformavoimetlaskut.h"

#include "billing/cents.h"
#include "receivables/receivablemodel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kvartix {

TformAvoimetLaskut::TformAvoimetLaskut(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Avoimet laskut"));
    // The model and the filter are children of the dialog, so they are destroyed with it.
    m_model = new ReceivableModel(this);
    m_filter = new ReceivableFilter(this);
    m_filter->setSourceModel(m_model);

    gridLaskut = new QTableView(this);
    gridLaskut->setModel(m_filter);
    gridLaskut->setSortingEnabled(true);
    // The first order is by due date, earliest first. Rows with an unreadable due date come first,
    // because their sort key is 0.
    gridLaskut->sortByColumn(ReceivableModel::Erapaiva, Qt::AscendingOrder);
    gridLaskut->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLaskut->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLaskut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLaskut->verticalHeader()->hide();
    gridLaskut->horizontalHeader()->setSectionResizeMode(ReceivableModel::Asiakas,
                                                         QHeaderView::Stretch);
    // Each column as wide as its widest likely text, on one line; measuring every row would
    // not scale to a long list. The customer takes what is left.
    gridLaskut->setWordWrap(false);
    const std::pair<int, QString> widest[] = {
        {ReceivableModel::Kausi, QStringLiteral("2026-27")},
        {ReceivableModel::Numero, QStringLiteral("1234567")},
        {ReceivableModel::Paiva, QStringLiteral("28.12.2026")},
        {ReceivableModel::Erapaiva, QStringLiteral("28.12.2026")},
        {ReceivableModel::Summa, QStringLiteral("12345,00")},
        {ReceivableModel::Maksettu, QStringLiteral("12345,00")},
        {ReceivableModel::Avoinna, QStringLiteral("12345,00")},
        {ReceivableModel::Myohassa, QStringLiteral("Myöhässä pv")},
        {ReceivableModel::Tila, QStringLiteral("avoin, erääntynyt, muistutettu 28.12.2026")},
    };
    // Widths are measured with the table's own font, so they follow its size; the 20 extra pixels
    // leave a margin beside the sample text.
    for (const auto &[column, text] : widest)
        gridLaskut->setColumnWidth(column, gridLaskut->fontMetrics().horizontalAdvance(text) + 20);
    gridLaskut->setAccessibleName(QStringLiteral("Avoimet laskut"));

    checkSettled = new QCheckBox(QStringLiteral("Näytä myös maksetut ja hyvitetyt"), this);
    labelSum = new QLabel(this);
    labelProblems = new QLabel(this);
    labelProblems->setWordWrap(true);
    labelProblems->hide();

    buttonAvaa = new QPushButton(QStringLiteral("Avaa lasku"), this);
    buttonMaksettu = new QPushButton(QStringLiteral("Merkitse maksetuksi…"), this);
    buttonPeru = new QPushButton(QStringLiteral("Peru suoritus…"), this);
    buttonMuistutus = new QPushButton(QStringLiteral("Maksumuistutus…"), this);
    buttonClose = new QPushButton(QStringLiteral("Sulje"), this);
    // Enter on a row opens it, as a double-click does.
    buttonAvaa->setDefault(true);

    // The filter changes first, so the sums and buttons below see the new rows. When set,
    // scopeChanged may reload the list through setList, which redoes the sums and buttons too.
    connect(checkSettled, &QCheckBox::toggled, this, [this](bool on) {
        m_filter->setShowSettled(on);
        if (scopeChanged)
            scopeChanged();
        updateSum();
        updateButtons();
    });
    // The selection model is taken after setModel, because setting a model replaces it.
    connect(gridLaskut->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TformAvoimetLaskut::updateButtons);
    connect(gridLaskut, &QTableView::doubleClicked, this, &TformAvoimetLaskut::openSelected);
    connect(buttonAvaa, &QPushButton::clicked, this, &TformAvoimetLaskut::openSelected);
    // Each lambda reads the action member at click time, so actions set after construction still
    // take effect.
    connect(buttonMaksettu, &QPushButton::clicked, this, [this] { run(markPaid); });
    connect(buttonPeru, &QPushButton::clicked, this, [this] { run(undoPayment); });
    connect(buttonMuistutus, &QPushButton::clicked, this, [this] { run(remind); });
    connect(buttonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {buttonAvaa, buttonMaksettu, buttonPeru, buttonMuistutus})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(buttonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridLaskut);
    layout->addWidget(labelSum);
    layout->addWidget(labelProblems);
    layout->addWidget(checkSettled);
    layout->addLayout(buttons);
    resize(1280, 600);
    // Nothing is selected yet, so every button except Sulje starts disabled.
    updateButtons();
}

void TformAvoimetLaskut::setList(const ReceivableList &list)
{
    // The selection is read before the reset clears it. It is restored by kausiID and laskuID,
    // since row numbers change. If the invoice is no longer shown, nothing stays selected.
    const std::optional<Receivable> before = selected();
    m_model->setRows(list.rows);
    labelProblems->setText(list.problems.join(u'\n'));
    // The problems label shows one line per unreadable period and is hidden when every period was
    // read.
    labelProblems->setVisible(!list.problems.isEmpty());
    if (before)
        selectInvoice(before->kausiID, before->laskuID);
    updateSum();
    updateButtons();
}

ReceivableScope TformAvoimetLaskut::scope() const
{
    return checkSettled->isChecked() ? ReceivableScope::All : ReceivableScope::Unsettled;
}

std::optional<Receivable> TformAvoimetLaskut::selected() const
{
    const QModelIndexList rows = gridLaskut->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The selected index belongs to the filter and must be mapped to the source row. The
    // Receivable is returned by value, so it stays valid after the list is reset.
    return m_model->row(m_filter->mapToSource(rows.first()).row());
}

bool TformAvoimetLaskut::selectInvoice(qint64 kausiID, qint64 laskuID)
{
    // Walks the rows in shown order and selects by filter row, as the view needs. An invoice
    // hidden by the filter cannot be selected.
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const Receivable &r = m_model->row(m_filter->mapToSource(m_filter->index(row, 0)).row());
        if (r.kausiID == kausiID && r.laskuID == laskuID) {
            gridLaskut->selectRow(row);
            return true;
        }
    }
    gridLaskut->clearSelection();
    return false;
}

QList<Receivable> TformAvoimetLaskut::shownRows() const
{
    QList<Receivable> rows;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        rows << m_model->row(m_filter->mapToSource(m_filter->index(row, 0)).row());
    return rows;
}

void TformAvoimetLaskut::updateButtons()
{
    const std::optional<Receivable> row = selected();
    buttonAvaa->setEnabled(row.has_value());
    // Marking paid and reminding need an open row and a set action.
    buttonMaksettu->setEnabled(row && markPaid && row->isOpen());
    // Taking back a payment only needs something paid, so it is also offered for paid invoices.
    buttonPeru->setEnabled(row && undoPayment && row->paid != 0);
    buttonMuistutus->setEnabled(row && remind && row->isOpen());
}

void TformAvoimetLaskut::updateSum()
{
    // The sums cover only the shown rows, so they change with the checkbox. `overdue` adds what is
    // still open of each late invoice: a late 10000 cents with 4000 paid adds 6000.
    qint64 total = 0;
    qint64 paid = 0;
    qint64 overdue = 0;
    const int count = m_filter->rowCount();
    for (int row = 0; row < count; ++row) {
        const Receivable &r = m_model->row(m_filter->mapToSource(m_filter->index(row, 0)).row());
        total += r.total;
        paid += r.paid;
        if (r.isOverdue())
            overdue += r.open();
    }
    labelSum->setText(QStringLiteral("Yhteensä %1 laskua: summa %2 €, maksettu %3 €, avoinna "
                                     "%4 €, josta erääntynyt %5 €")
                          .arg(count)
                          .arg(formatCents(total), formatCents(paid), formatCents(total - paid),
                               formatCents(overdue)));
}

void TformAvoimetLaskut::openSelected()
{
    // m_chosen is set even when nothing is selected, clearing an earlier choice; the dialog closes
    // only with a row.
    m_chosen = selected();
    if (m_chosen)
        accept();
}

void TformAvoimetLaskut::run(const RowAction &action)
{
    // Nothing happens without a selected row or with an unset action; the action gets a copy of
    // the row.
    const std::optional<Receivable> row = selected();
    if (row && action)
        action(*row);
}

} // namespace kvartix
