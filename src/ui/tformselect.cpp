#include "ui/tformselect.h"

#include "storage/dataset.h"
#include "storage/error.h"
#include "ui/datasetmodel.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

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

    sgSelect = new QTableView(this);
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
    m_model = new PickListModel(this);
    sgSelect->setModel(m_model);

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
    connect(sgSelect, &QTableView::doubleClicked, this, [this] { sgSelectDblClick(); });
    connect(buttonSelect, &QPushButton::clicked, this, &TformSelect::buttonSelectClick);
}

int TformSelect::columnCount() const
{
    return qBound(1, LastCol - FirstCol + 1, MaxColumns);
}

void TformSelect::setColumnWidths(const QList<int> &widths)
{
    // Kept, since the grid's columns are made anew each time the dialog is shown.
    m_columnWidths = widths;
    applyColumnWidths();
}

void TformSelect::applyColumnWidths()
{
    for (int column = 0; column < m_columnWidths.size(); ++column)
        sgSelect->setColumnWidth(column, m_columnWidths.at(column));
}

int TformSelect::rowCount() const
{
    return m_model->listRows();
}

QString TformSelect::cellText(int row, int column) const
{
    return m_model->text(row, column);
}

QString TformSelect::headerText(int column) const
{
    return m_model->headerData(column, Qt::Horizontal).toString();
}

void TformSelect::setCurrentCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    m_model->fetchUpTo(row);
    sgSelect->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                QItemSelectionModel::ClearAndSelect);
}

int TformSelect::pick()
{
    RecordNo = -1;
    // exec() clears the last result itself; a responder of the modal seam does not.
    setResult(0);
    // The dialog is kept for the next pick: it lets go of the list once closed.
    const auto release = qScopeGuard([this] { m_model->release(); });
    FormShow();
    placeOnScreen();
    return showModal(*this);
}

void TformSelect::FormShow()
{
    sgSelect->setFocus();

    const int columns = columnCount();
    QStringList fields;
    QStringList headers;
    for (int column = 0; column < columns; ++column) {
        fields << slSelNames.at(column);
        headers << slColNames.at(column);
    }
    const bool filled = dbQuery && !dbQuery->isEmpty();
    if (filled) {
        // Checked first, so that a wrong field name leaves no half-filled grid behind.
        for (const QString &field : std::as_const(fields)) {
            if (!dbQuery->fieldNames().contains(field))
                throw Error(
                    QStringLiteral("%1: kenttää '%2' ei löydy").arg(dbQuery->tableName(), field));
        }
    }
    // Read by key, so the data set's current row moves only when a row is chosen.
    m_model->show(filled ? dbQuery : nullptr, fields, headers);
    applyColumnWidths();
    setComboBoxItems();

    if (rowCount() > 0)
        setCurrentCell(0, 0);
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
    if (index >= 0 && index < m_model->columnCount())
        m_model->sortBy(index);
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

    QStringList matched{firstField};
    QStringList texts{m_model->text(row, 0)};
    if (!oneColumn) {
        matched << secondField;
        texts << m_model->text(row, 1);
    }
    // Exact text, first match in data-set order: of two equal rows the first always wins. The
    // data set is searched as it stands now.
    const std::optional<qint64> key = dbQuery->firstKeyWithTexts(matched, texts);
    if (!key || !dbQuery->setCurrentKey(*key))
        return;
    RecordNo = dbQuery->recNo();
    accept();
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
