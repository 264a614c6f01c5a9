#pragma once

#include <QDateEdit>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace kvartix {

/** The calendar of the action panel; it can drop its calendar down on request. */
class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    using QDateEdit::QDateEdit;
    /** Opens the drop-down calendar, as the F4 key does on the picker itself. */
    void dropDown();

signals:
    /**
     * The drop-down calendar's window has been made: at the first press that may open it, so
     * that the start does not pay for a calendar that may never be shown.
     */
    void popupMade(QWidget *popup);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void makePopup();
    bool m_popupMade = false;
};

/**
 * The invoice page: the action panel, the three header editors (two-column value lists whose
 * key column is read-only), the rows grid and the totals grid. It holds the controls only;
 * InvoiceEditor gives them their behaviour.
 */
class InvoicePage : public QWidget
{
    Q_OBJECT

public:
    explicit InvoicePage(QWidget *parent = nullptr);

    /** Sets the grid columns from the window's width (at creation). */
    void layoutColumns(int windowWidth);
    /** The resize rule: editors and both grids from the window's width after the resize. */
    void layoutForResize(int windowWidth);

    QWidget *panelActions;
    QLabel *labelKausi;
    QLineEdit *editKausi;
    QLabel *labelKalenteri;
    DatePicker *laskuDateTime;
    QPushButton *buttonUusiLasku;
    QPushButton *buttonMuokkaaLaskua;
    QPushButton *buttonTulostaLasku;
    QPushButton *buttonCancel;
    QPushButton *buttonTalletaLasku;
    QPushButton *buttonAddItem;
    QPushButton *buttonTulostaLahete;
    QGroupBox *gbSelaa;
    QToolButton *navigatorFirst;
    QToolButton *navigatorPrior;
    QToolButton *navigatorNext;
    QToolButton *navigatorLast;

    QWidget *panelEditors;
    QTableWidget *vleLasku;
    QTableWidget *vleTiedot;
    QTableWidget *vleLähete;
    QTableWidget *sgLasku;
    QTableWidget *sgSumma;

    static constexpr int itemRows = 25;
    static constexpr int rowColumns = 10;

private:
    void buildActionPanel();
    void placeEditors(const QList<int> &widths);
    QTableWidget *makeValueList(const QString &accessibleName, const QStringList &keys);
    void buildRowGrid();
    void buildTotalsGrid();
};

} // namespace kvartix
