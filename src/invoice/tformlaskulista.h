#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace kvartix {

class DataSet;
class DataSetModel;

/**
 * The invoice list of "Poista lasku": every column of the period's invoices. The grid works
 * on the invoice data set itself, so selecting a row makes that invoice the current one,
 * whatever the dialog's result.
 */
class TformLaskuLista : public QDialog
{
    Q_OBJECT

public:
    explicit TformLaskuLista(DataSet &invoices, QWidget *parent = nullptr);

    /**
     * Selects the current invoice in the grid; call before showing the dialog. The grid reads
     * the invoices as it scrolls to them.
     */
    void prepare();

    QTableView *LaskuListaDBGrid;
    QWidget *panelLaskuLista;
    QPushButton *buttonSave;
    QPushButton *buttonCancel;

private:
    DataSet &m_invoices;
    DataSetModel *m_model = nullptr;
};

} // namespace kvartix
