/*
 * Builds the invoice page's widgets and places them. A fixed-height action panel holds the period
 * field, the date picker, seven command buttons and four navigator buttons at fixed coordinates.
 * Below it, a fixed-height panel holds three two-column key/value tables side by side, followed by
 * the rows grid and a one-row totals grid, stacked in a vertical layout in which only the rows
 * grid stretches. Every cell of the tables gets an item when it is built, so later code can read
 * and write any cell's text. layoutColumns and layoutForResize apply column and editor widths
 * computed from the window width, and DatePicker reports its calendar popup once and can open it
 * without a click.
 */
#include "invoice/invoicepage.h"

#include "invoice/pagelayout.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kvartix {

namespace {

QFont pageFont()
{
    return QFont(QStringLiteral("Tahoma"), 10);
}

QPushButton *makeButton(QWidget *parent, const QString &caption, const QRect &geometry)
{
    // The caption also serves as the accessible name, shortcut key in brackets included.
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAccessibleName(caption);
    return button;
}

/**
 * A navigator button's arrow, drawn: a triangle, with a bar at its point for the first and the
 * last invoice. The arrow characters are missing from the page's font; finding a font that has
 * them took a noticeable part of the start, and a system may have none.
 */
class NavigatorArrow final : public QIconEngine
{
public:
    enum Kind { First, Prior, Next, Last }; // in the order of the buttons, left to right

    explicit NavigatorArrow(Kind kind) : m_kind(kind) {}

    // Worked example for a 16 by 16 rect at the origin: unit is 1 and the centre is (8, 8). Prior
    // gets base ceil(12.5) = 13 and point 4, a left-pointing triangle from x 13 to 4. First is 12
    // wide: base ceil(14) = 14, point 5, and the bar runs from x 2 to 4, one unit short of the
    // point. Next and Last mirror these, with bases floor(3.5) = 3 and 2.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A disabled button draws its arrow in the palette's disabled button-text colour, so the
        // arrow greys out with the button.
        const QPalette::ColorGroup group =
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        // In sixteenths of the icon's height: a triangle 9 wide and 10 high; the bar 2 by 12, 1
        // away from the triangle's point.
        const qreal unit = rect.height() / 16.0;
        const bool bar = m_kind == First || m_kind == Last;
        const bool right = m_kind == Next || m_kind == Last;
        const QPointF centre = QRectF(rect).center();
        const qreal width = (bar ? 12 : 9) * unit;
        // The triangle's base on a pixel's edge, for a sharp side.
        const qreal base =
            right ? std::floor(centre.x() - width / 2) : std::ceil(centre.x() + width / 2);
        const qreal point = right ? base + 9 * unit : base - 9 * unit;
        const QPolygonF triangle{QPointF(base, centre.y() - 5 * unit), QPointF(point, centre.y()),
                                 QPointF(base, centre.y() + 5 * unit)};
        const QRectF barRect(right ? point + unit : point - 3 * unit, centre.y() - 6 * unit,
                             2 * unit, 12 * unit);

        // The painter belongs to the caller, so its state is saved and restored around the
        // antialiasing, pen and brush set here.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QGuiApplication::palette().color(group, QPalette::ButtonText));
        painter->drawPolygon(triangle);
        if (bar)
            painter->drawRect(barRect);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        // Filled transparent, so only the arrow covers the button.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }

    // QIcon copies its engine through clone, so the kind has to carry over.
    QIconEngine *clone() const override { return new NavigatorArrow(m_kind); }

private:
    Kind m_kind;
};

QToolButton *makeNavigatorButton(QWidget *parent, const QString &name, NavigatorArrow::Kind kind)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(new NavigatorArrow(kind)));
    button->setToolTip(name);
    button->setAccessibleName(name);
    // The kind also places the button: x = 17 + 56 × kind gives 17, 73, 129 and 185. Each button
    // is 56 wide, so the last ends at 241, inside the group box's 258.
    button->setGeometry(17 + 56 * kind, 24, 56, 25);
    // NoFocus keeps the navigator out of the focus chain, so a click on it leaves focus where it
    // was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

/**
 * A column header of a fixed height, as Qt's tables make theirs. Only its height is asked of its
 * size, so it is never measured from its texts: that took a font and a layout of every caption
 * each time a column changed.
 */
class FixedHeightHeader : public QHeaderView
{
public:
    // A newly made QHeaderView starts without clickable or highlighted sections, unlike a table's
    // own header, so both are turned on here.
    FixedHeightHeader(int height, QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        setFixedHeight(height);
    }
    // Width from the default section size and height from the fixed one; no caption text is
    // measured.
    QSize sizeHint() const override { return {defaultSectionSize(), height()}; }
};

/** A table of these rows and columns; its headers are set up before it has any. */
QTableWidget *makeTable(QWidget *parent, int rows, int columns, int headerHeight)
{
    auto *table = new QTableWidget(parent);
    table->verticalHeader()->hide();
    // A height of 0 or less hides the header, as the value lists ask.
    if (headerHeight > 0)
        table->setHorizontalHeader(new FixedHeightHeader(headerHeight, table));
    else
        table->horizontalHeader()->hide();
    table->setRowCount(rows);
    table->setColumnCount(columns);
    return table;
}

} // namespace

void DatePicker::makePopup()
{
    // The calendar widget's window is the popup. It is reported once, and when this is called from
    // a press, that happens before the popup is first shown.
    if (m_popupMade)
        return;
    m_popupMade = true;
    emit popupMade(calendarWidget()->window());
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    // Made before the base press opens the popup, so the editor's filter is in place for the
    // popup's first hide.
    makePopup();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::dropDown()
{
    // A press on the drop-down arrow, straight to the picker: no key of the window sees it.
    QStyleOptionComboBox option;
    // A combo-box style option like the picker's own gives the arrow's rect; the press at its
    // centre goes straight to mousePressEvent, so makePopup runs and the popup opens as it does on
    // a click.
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

InvoicePage::InvoicePage(QWidget *parent) : QWidget(parent)
{
    setFont(pageFont());
    buildActionPanel();

    vleLasku = makeValueList(QStringLiteral("Laskutus"),
                             {QStringLiteral("Nimi (laskutus)"), QStringLiteral("Alanimi"),
                              QStringLiteral("Osoite"), QStringLiteral("Postinumero"),
                              QStringLiteral("Postitoimipaikka"), QStringLiteral("Sähköposti"),
                              QStringLiteral("Y-tunnus")});
    vleTiedot = makeValueList(QStringLiteral("Laskun tiedot"),
                              {QStringLiteral("Lasku pvm"), QStringLiteral("Lasku numero"),
                               QStringLiteral("Viitenumero "), QStringLiteral("Maksuehto"),
                               QStringLiteral("Eräpäivä"), QStringLiteral("Tilaaja"),
                               QStringLiteral("Tilausnumero"), QStringLiteral("Tilausviite"),
                               QStringLiteral("Viitteemme")});
    vleLähete = makeValueList(QStringLiteral("Lähete"),
                              {QStringLiteral("Lähete pvm"), QStringLiteral("Lähete numero"),
                               QStringLiteral("Nimi (toimitus)"), QStringLiteral("Alanimi"),
                               QStringLiteral("Toimitusosoite"), QStringLiteral("Postinumero"),
                               QStringLiteral("Postitoimipaikka"), QStringLiteral("Sähköposti")});
    buildRowGrid();
    buildTotalsGrid();

    // The editors stand side by side at widths of their own; they are clipped rather than
    // widening the window when the window is narrower than they are.
    panelEditors = new QWidget(this);
    // Matches the value lists' height of 189 pixels.
    panelEditors->setFixedHeight(189);
    for (QTableWidget *editor : {vleLasku, vleTiedot, vleLähete})
        editor->setParent(panelEditors);
    // The starting widths match the lists' own 400-pixel size; layoutForResize replaces them.
    placeEditors({400, 400, 400});

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(panelActions);
    page->addWidget(panelEditors);
    // Stretch 1: the rows grid takes the height that the fixed panels and the totals grid leave.
    page->addWidget(sgLasku, 1);
    page->addWidget(sgSumma);
}

void InvoicePage::buildActionPanel()
{
    // Children are placed at fixed coordinates with no layout: the first row of controls near y 9,
    // the second near y 40.
    panelActions = new QWidget(this);
    panelActions->setFixedHeight(81);
    panelActions->setFont(pageFont());

    labelKausi = new QLabel(QStringLiteral("Laskutuskausi"), panelActions);
    labelKausi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelKausi->setGeometry(0, 12, 105, 20);
    editKausi = new QLineEdit(panelActions);
    // Read-only and out of the focus chain: the period text is written only by code.
    editKausi->setReadOnly(true);
    editKausi->setFocusPolicy(Qt::NoFocus);
    editKausi->setGeometry(112, 9, 257, 24);
    editKausi->setAccessibleName(QStringLiteral("Laskutuskausi"));
    labelKausi->setBuddy(editKausi);

    labelKalenteri = new QLabel(QStringLiteral("Kalenteri"), panelActions);
    labelKalenteri->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelKalenteri->setGeometry(0, 43, 105, 20);
    laskuDateTime = new DatePicker(QDate::currentDate(), panelActions);
    // The calendar popup is what DatePicker reports and what dropDown opens.
    laskuDateTime->setCalendarPopup(true);
    // ClickFocus: Tab does not reach the picker.
    laskuDateTime->setFocusPolicy(Qt::ClickFocus);
    laskuDateTime->setGeometry(112, 39, 95, 24);
    laskuDateTime->setAccessibleName(QStringLiteral("Kalenteri"));
    labelKalenteri->setBuddy(laskuDateTime);

    buttonUusiLasku =
        makeButton(panelActions, QStringLiteral("Uusi lasku (F2)"), {400, 9, 121, 25});
    buttonMuokkaaLaskua =
        makeButton(panelActions, QStringLiteral("Muokkaa laskua (F4)"), {537, 9, 168, 25});
    buttonTulostaLasku =
        makeButton(panelActions, QStringLiteral("Tulosta lasku (F6)"), {720, 9, 121, 25});
    buttonCancel = makeButton(panelActions, QStringLiteral("Peruuta (F8)"), {248, 39, 121, 25});
    buttonTalletaLasku =
        makeButton(panelActions, QStringLiteral("Talleta lasku (F3)"), {400, 40, 121, 25});
    buttonAddItem = makeButton(panelActions, QStringLiteral("Lisää tuote laskuriville (F5)"),
                               {537, 40, 168, 25});
    buttonTulostaLahete =
        makeButton(panelActions, QStringLiteral("Tulosta lähete (F7)"), {720, 40, 121, 25});

    gbSelaa = new QGroupBox(QStringLiteral("Selaa laskuja"), panelActions);
    gbSelaa->setGeometry(863, 10, 258, 65);
    navigatorFirst =
        makeNavigatorButton(gbSelaa, QStringLiteral("Ensimmäinen lasku"), NavigatorArrow::First);
    navigatorPrior =
        makeNavigatorButton(gbSelaa, QStringLiteral("Edellinen lasku"), NavigatorArrow::Prior);
    navigatorNext =
        makeNavigatorButton(gbSelaa, QStringLiteral("Seuraava lasku"), NavigatorArrow::Next);
    navigatorLast =
        makeNavigatorButton(gbSelaa, QStringLiteral("Viimeinen lasku"), NavigatorArrow::Last);
}

QTableWidget *InvoicePage::makeValueList(const QString &accessibleName, const QStringList &keys)
{
    // The key column is enabled and selectable but not editable; the value column gets default
    // items, which can be edited. Columns of 150 and 248 fit the 400-pixel width.
    QTableWidget *list = makeTable(this, int(keys.size()), 2, 0);
    list->setAccessibleName(accessibleName);
    list->setFont(pageFont());
    list->setFrameShape(QFrame::NoFrame);
    list->verticalHeader()->setDefaultSectionSize(18);
    list->verticalHeader()->setMinimumSectionSize(18);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 248);
    list->resize(400, 189);
    for (int row = 0; row < keys.size(); ++row) {
        auto *key = new QTableWidgetItem(keys.at(row));
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(row, 0, key);
        list->setItem(row, 1, new QTableWidgetItem);
    }
    return list;
}

void InvoicePage::buildRowGrid()
{
    sgLasku = makeTable(this, itemRows, rowColumns, 24);
    sgLasku->setAccessibleName(QStringLiteral("Laskurivit"));
    sgLasku->setFont(pageFont());
    sgLasku->setFrameShape(QFrame::NoFrame);
    sgLasku->setHorizontalHeaderLabels(
        {QStringLiteral("Rivi"), QStringLiteral("Koodi [10]"), QStringLiteral("Tuote [30]"),
         QStringLiteral("Määrä"), QStringLiteral("Yksikkö"), QStringLiteral("Hinta"),
         QStringLiteral("ALV%"), QStringLiteral("ALV (€)"), QStringLiteral("Veroton (€)"),
         QStringLiteral("Verollinen (€)")});
    sgLasku->verticalHeader()->setDefaultSectionSize(24);
    // Column widths come from layoutColumns and layoutForResize; the grid never scrolls sideways.
    sgLasku->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgLasku->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every cell gets an item up front, since the editor calls item(row, column) on any cell and
    // uses the result directly.
    for (int row = 0; row < itemRows; ++row)
        for (int column = 0; column < rowColumns; ++column)
            sgLasku->setItem(row, column, new QTableWidgetItem);
}

void InvoicePage::buildTotalsGrid()
{
    // One row of six columns, the last two without a caption.
    sgSumma = makeTable(this, 1, 6, 22);
    sgSumma->setAccessibleName(QStringLiteral("Yhteensä"));
    sgSumma->setFont(pageFont());
    sgSumma->setFrameShape(QFrame::NoFrame);
    sgSumma->setShowGrid(false);
    // Read-only: the totals and barcode are written only by code.
    sgSumma->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSumma->setHorizontalHeaderLabels({QStringLiteral("Virtuaaliviivakoodi"),
                                        QStringLiteral("ALV yht (€) "),
                                        QStringLiteral("Veroton yht (€) "),
                                        QStringLiteral("Laskun summa (€) "), QString(), QString()});
    sgSumma->verticalHeader()->setDefaultSectionSize(24);
    sgSumma->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSumma->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 22 pixels for the header plus 24 for the row.
    sgSumma->setFixedHeight(46);
    for (int column = 0; column < 6; ++column)
        sgSumma->setItem(0, column, new QTableWidgetItem);
}

void InvoicePage::placeEditors(const QList<int> &widths)
{
    // Places the three lists left to right, each starting where the previous one ends: widths
    // {400, 400, 400} give x 0, 400 and 800. widths needs at least three entries.
    int left = 0;
    QTableWidget *const editors[] = {vleLasku, vleTiedot, vleLähete};
    for (int i = 0; i < 3; ++i) {
        editors[i]->setGeometry(left, 0, widths.at(i), 189);
        left += widths.at(i);
    }
}

void InvoicePage::layoutColumns(int windowWidth)
{
    // Applies as many widths as the layout functions return, to both grids.
    const QList<int> rows = rowGridColumnWidths(windowWidth);
    for (int c = 0; c < rows.size(); ++c)
        sgLasku->setColumnWidth(c, rows.at(c));
    const QList<int> totals = totalsGridColumnWidths(windowWidth);
    for (int c = 0; c < totals.size(); ++c)
        sgSumma->setColumnWidth(c, totals.at(c));
}

void InvoicePage::layoutForResize(int windowWidth)
{
    // Unlike layoutColumns, this places the header editors again and takes the grid widths from
    // bases derived from the window width. It sets only the first four totals columns, so totals
    // must hold at least four entries.
    placeEditors(headerEditorWidths(windowWidth));
    const QList<int> rows = rowGridColumnWidths(rowGridBasis(windowWidth));
    for (int c = 0; c < rows.size(); ++c)
        sgLasku->setColumnWidth(c, rows.at(c));
    const QList<int> totals = totalsGridColumnWidths(totalsGridBasis(windowWidth));
    for (int c = 0; c < 4; ++c)
        sgSumma->setColumnWidth(c, totals.at(c));
}

} // namespace kvartix
