#include "ui/tformselect.h"

#include "storage/dataset.h"
#include "storage/error.h"
#include "ui/modal.h"

#include <QCollator>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kvartix {

namespace {

constexpr int sortBarHeight = 31;
constexpr int bottomBarHeight = 43;
constexpr int gridPointSize = 10; // callers size the columns from this

struct SortItems
{
    const char *table;
    QStringList items;
};

QStringList sortItemsFor(const QString &table)
{
    static const SortItems known[] = {
        {"Asiakas", {QStringLiteral("Nimi (A..Ö)"), QStringLiteral("Alanimi (A..Ö)")}},
        {"Tuote", {QStringLiteral("Tuotekoodi (A..Ö)"), QStringLiteral("Tuotenimi (A..Ö)")}},
        {"Lasku",
         {QStringLiteral("Laskunumero (A..Ö)"), QStringLiteral("Päivä (A..Ö)"),
          QStringLiteral("Nimi (A..Ö)")}},
    };
    for (const SortItems &entry : known) {
        // SQLite table names are case-insensitive, so the statement may spell them either way.
        if (table.compare(QLatin1String(entry.table), Qt::CaseInsensitive) == 0)
            return entry.items;
    }
    return {};
}

QString cellText(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget &grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid.item(row, column)) {
        item->setText(text);
        return;
    }
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid.setItem(row, column, item);
}

} // namespace

TformSelect::TformSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formSelect"));
    // No accessible name of its own: the window is announced by the caption each caller sets.
    resize(425, 480);

    panelSort = new QWidget(this);
    panelSort->setObjectName(QStringLiteral("panelSort"));
    panelSort->setFixedHeight(sortBarHeight);
    labelSort = new QLabel(QStringLiteral("Lajittelu"), panelSort);
    cbSort = new QComboBox(panelSort);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->setAccessibleName(QStringLiteral("Lajittelu"));
    cbSort->setFocusPolicy(Qt::ClickFocus);
    cbSort->setPlaceholderText(QStringLiteral("Valitse"));
    cbSort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *sortLayout = new QHBoxLayout(panelSort);
    sortLayout->setContentsMargins(8, 2, 8, 2);
    sortLayout->addWidget(labelSort);
    sortLayout->addWidget(cbSort);
    sortLayout->addStretch();

    sgSelect = new QTableWidget(this);
    sgSelect->setObjectName(QStringLiteral("sgSelect"));
    sgSelect->setAccessibleName(QStringLiteral("Valintalista"));
    QFont gridFont = sgSelect->font();
    gridFont.setPointSize(gridPointSize);
    sgSelect->setFont(gridFont);
    sgSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSelect->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgSelect->setTabKeyNavigation(false);
    sgSelect->setShowGrid(true);
    sgSelect->setWordWrap(false);
    sgSelect->verticalHeader()->hide();
    // Sorting is the sort bar's job; a header click must neither sort nor select.
    sgSelect->horizontalHeader()->setSectionsClickable(false);
    sgSelect->horizontalHeader()->setHighlightSections(false);
    sgSelect->setColumnCount(1);

    panelBottom = new QWidget(this);
    panelBottom->setObjectName(QStringLiteral("panelBottom"));
    panelBottom->setFixedHeight(bottomBarHeight);
    buttonSelect = new QPushButton(QStringLiteral("Valitse"), panelBottom);
    buttonSelect->setObjectName(QStringLiteral("buttonSelect"));
    // Stretch on both sides keeps the button centred whatever caption a caller gives it.
    auto *bottomLayout = new QHBoxLayout(panelBottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(buttonSelect);
    bottomLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelSort);
    layout->addWidget(sgSelect, 1);
    layout->addWidget(panelBottom);

    connect(cbSort, &QComboBox::activated, this, &TformSelect::cbSortSelect);
    connect(sgSelect, &QTableWidget::cellDoubleClicked, this, [this] { sgSelectDblClick(); });
    connect(buttonSelect, &QPushButton::clicked, this, &TformSelect::buttonSelectClick);
}

int TformSelect::columnCount() const
{
    return qBound(1, LastCol - FirstCol + 1, MaxColumns);
}

void TformSelect::setColumnWidths(const QList<int> &widths)
{
    sgSelect->setColumnCount(int(widths.size()));
    for (int column = 0; column < widths.size(); ++column)
        sgSelect->setColumnWidth(column, widths.at(column));
}

int TformSelect::pick()
{
    RecordNo = -1;
    // exec() clears the last result itself; a responder of the modal seam does not.
    setResult(0);
    FormShow();
    placeOnScreen();
    return showModal(*this);
}

void TformSelect::FormShow()
{
    sgSelect->setFocus();

    const int columns = columnCount();
    QList<QStringList> texts;
    if (dbQuery && !dbQuery->isEmpty()) {
        // Checked first, so that a wrong field name leaves no half-filled grid behind.
        QStringList fields;
        for (int column = 0; column < columns; ++column) {
            if (!dbQuery->fieldNames().contains(slSelNames.at(column)))
                throw Error(QStringLiteral("%1: kenttää '%2' ei löydy")
                                .arg(dbQuery->tableName(), slSelNames.at(column)));
            fields << slSelNames.at(column);
        }
        // The shown columns of every row in one read, not row by row.
        texts = dbQuery->texts(fields);
    }
    const int rows = int(texts.size());

    sgSelect->setRowCount(0);
    sgSelect->setColumnCount(columns);
    sgSelect->setRowCount(rows);
    setComboBoxItems();

    QStringList headers;
    for (int column = 0; column < columns; ++column)
        headers << slColNames.at(column);
    sgSelect->setHorizontalHeaderLabels(headers);

    // Read by row number, so the data set's current row moves only when a row is chosen.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            setCellText(*sgSelect, row, column, texts.at(row).at(column));
    }

    if (rows > 0)
        sgSelect->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect);
    sgSelect->scrollToTop();
}

void TformSelect::setComboBoxItems()
{
    cbSort->clear();
    const QStringList items = dbQuery ? sortItemsFor(dbQuery->tableName()) : QStringList();
    cbSort->addItems(items);
    cbSort->setCurrentIndex(-1);
    panelSort->setVisible(!items.isEmpty());
}

void TformSelect::cbSortSelect(int index)
{
    if (index >= 0 && index < sgSelect->columnCount())
        SortStringGrid(*sgSelect, index);
}

void TformSelect::SortStringGrid(QTableWidget &grid, int column)
{
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();
    if (column < 0 || column >= columns || rows < 2)
        return;

    // Each row is ordered by its sort cell, "@", then all its cells, so rows with equal
    // sort cells fall in order of their whole contents. The cells are kept beside that
    // text, so a cell holding "@" or a line break comes back whole.
    struct Line
    {
        QString text;
        QStringList cells;
    };
    QList<Line> lines;
    lines.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        Line line;
        for (int c = 0; c < columns; ++c)
            line.cells << cellText(grid, row, c);
        line.text = line.cells.at(column) + QLatin1Char('@');
        for (const QString &cell : std::as_const(line.cells))
            line.text += cell + QStringLiteral("\r\n");
        lines << line;
    }

    QCollator collator; // the user's locale: with Finnish, Å, Ä and Ö follow Z
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::stable_sort(lines.begin(), lines.end(), [&collator](const Line &a, const Line &b) {
        return collator.compare(a.text, b.text) < 0;
    });

    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c)
            setCellText(grid, row, c, lines.at(row).cells.at(c));
    }
}

void TformSelect::buttonSelectClick()
{
    chooseSelectedRow();
}

void TformSelect::sgSelectDblClick()
{
    chooseSelectedRow();
}

void TformSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window frame is known now: fit the window with it.
    placeOnScreen();
}

void TformSelect::keyPressEvent(QKeyEvent *event)
{
    // Without the mouse: Enter chooses the selected row, as the button does; Esc cancels.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        chooseSelectedRow();
        return;
    case Qt::Key_Escape:
        event->accept();
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

int TformSelect::selectedGridRow() const
{
    const QModelIndexList selected = sgSelect->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TformSelect::chooseSelectedRow()
{
    const int row = selectedGridRow();
    if (row < 0 || !dbQuery)
        return;

    const bool oneColumn = columnCount() == 1;
    const QString &firstField = slSelNames.at(0);
    const QString &secondField = slSelNames.at(1);
    const QStringList &fields = dbQuery->fieldNames();
    if (!fields.contains(firstField) || (!oneColumn && !fields.contains(secondField)))
        return;

    const QString first = cellText(*sgSelect, row, 0);
    const QString second = oneColumn ? QString() : cellText(*sgSelect, row, 1);
    // Exact text, first match in data-set order: of two equal rows the first always wins. The
    // data set is read as it stands now, in one read of the two fields.
    const QList<QStringList> rows =
        dbQuery->texts(oneColumn ? QStringList{firstField} : QStringList{firstField, secondField});
    for (int index = 0; index < rows.size(); ++index) {
        const QStringList &texts = rows.at(index);
        if (texts.value(0) != first || (!oneColumn && texts.value(1) != second))
            continue;
        RecordNo = index + 1;
        dbQuery->setRecNo(RecordNo);
        accept();
        return;
    }
}

void TformSelect::placeOnScreen()
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Never wider or taller than the screen's free area: the grid scrolls its columns instead.
    // The frame around the window is known once it has been shown.
    const QSize frameExtra = frameGeometry().size() - size();
    const int maxWidth = area.width() - frameExtra.width();
    const int maxHeight = area.height() - frameExtra.height();
    if (width() > maxWidth)
        setFixedWidth(maxWidth);
    if (height() > maxHeight)
        resize(width(), maxHeight);
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

} // namespace kvartix
