#include "invoice/tformlaskulista.h"

#include "storage/dataset.h"
#include "ui/datasetmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace kvartix {

TformLaskuLista::TformLaskuLista(DataSet &invoices, QWidget *parent)
    : QDialog(parent), m_invoices(invoices)
{
    setWindowTitle(QStringLiteral("Valitse lasku"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(794, 371);

    LaskuListaDBGrid = new QTableView(this);
    LaskuListaDBGrid->setGeometry(0, 0, 794, 320);
    LaskuListaDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LaskuListaDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LaskuListaDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LaskuListaDBGrid->setAccessibleName(QStringLiteral("Laskut"));

    panelLaskuLista = new QWidget(this);
    panelLaskuLista->setGeometry(0, 320, 794, 51);
    buttonSave = new QPushButton(QStringLiteral("Valitse"), panelLaskuLista);
    buttonSave->setGeometry(240, 14, 120, 25);
    buttonSave->setAccessibleName(buttonSave->text());
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), panelLaskuLista);
    buttonCancel->setGeometry(376, 14, 120, 25);
    buttonCancel->setAccessibleName(buttonCancel->text());
    connect(buttonSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformLaskuLista::prepare()
{
    // Attached at the first showing: until then the list reads nothing, not even the keys.
    if (!m_model) {
        m_model = new DataSetModel(m_invoices, this);
        LaskuListaDBGrid->setModel(m_model);
        connect(LaskuListaDBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid())
                        m_invoices.setRecNo(current.row() + 1);
                });
    }
    const int row = m_invoices.recNo() - 1;
    if (row >= 0) {
        m_model->fetchUpTo(row);
        LaskuListaDBGrid->setCurrentIndex(m_model->index(row, 0));
    }
}

} // namespace kvartix
