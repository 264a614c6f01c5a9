#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace kvartix {

class DataSet;
class PickListModel;

/**
 * The pick list: shows chosen fields of a data set in a sortable text grid and lets the user
 * choose one row. The row is found again in the data set by its first one or two fields.
 * The grid reads only the rows it shows, and the database sorts them, so the list opens and
 * sorts without reading the whole data set.
 *
 * Callers set the caption, FirstCol/LastCol, slColNames, slSelNames, dbQuery, the column
 * widths and the dialog's width, then call pick(); on QDialog::Accepted, RecordNo is the
 * chosen row and the data set stands on it. Any other result leaves the data set's current
 * row where it was, since for companies and periods that row is the active one.
 */
class TformSelect : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxColumns = 6;

    explicit TformSelect(QWidget *parent = nullptr);

    /** Only the difference counts: the grid shows LastCol - FirstCol + 1 columns. */
    int FirstCol = 0;
    int LastCol = 0;
    /** Header texts of the grid columns; entries past the column count are empty. */
    std::array<QString, MaxColumns> slColNames;
    /** Data-set field shown in each grid column; entries past the column count are empty. */
    std::array<QString, MaxColumns> slSelNames;
    /** The data set to pick from; not owned. */
    DataSet *dbQuery = nullptr;
    /** 1-based row of dbQuery that was chosen; -1 until a pick ends with OK. */
    int RecordNo = -1;

    QWidget *panelSort = nullptr;
    QLabel *labelSort = nullptr;
    QComboBox *cbSort = nullptr;
    QTableView *sgSelect = nullptr;
    QWidget *panelBottom = nullptr;
    QPushButton *buttonSelect = nullptr;

    /** LastCol - FirstCol + 1, kept within 1 to MaxColumns. */
    int columnCount() const;
    /** Gives the grid one column per width, with those widths in pixels. */
    void setColumnWidths(const QList<int> &widths);

    /** The rows of the shown list, also those the grid has not scrolled to yet. */
    int rowCount() const;
    /** The text shown in a cell of the list; empty outside it. */
    QString cellText(int row, int column) const;
    /** The header text of a grid column. */
    QString headerText(int column) const;
    /** Selects one cell, as a click on it does, scrolling the grid to it. */
    void setCurrentCell(int row, int column);

    /**
     * Fills the dialog from the fields above, centres it on the screen (no larger than the
     * screen's free area) and shows it through the modal seam. Returns the seam's result:
     * QDialog::Accepted when a row was chosen. Throws Error when a field of slSelNames is not in
     * the data set.
     */
    int pick();

    void FormShow();
    void setComboBoxItems();
    /** Sorts the grid's rows by one column's text, case-insensitively in the locale's order. */
    void cbSortSelect(int index);
    void buttonSelectClick();
    void sgSelectDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseSelectedRow();
    int selectedGridRow() const;
    /** Centres the dialog on the screen, made to fit the screen's free area first. */
    void placeOnScreen();
    void applyColumnWidths();

    PickListModel *m_model = nullptr;
    QList<int> m_columnWidths;
};

} // namespace kvartix
