#include "companies/tformyritys.h"

#include "storage/filenames.h"
#include "ui/messages.h"
#include "ui/valuelistwidget.h"
#include "billing/numbers.h"

#include <QAbstractItemDelegate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvartix {

namespace {

const QString saveCaption = QStringLiteral("Talleta tietokantaan");
const QString deleteCaption = QStringLiteral("Poista yritys");

constexpr int keyColumn = 0;
constexpr int valueColumn = 1;
constexpr int databaseNameRow = 1;
constexpr int paymentTermRow = 9;

// Characters as the user counts them: a pair of surrogates is one character.
qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

TformYritys::TformYritys(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TformYritys"));
    setWindowTitle(QStringLiteral("Laskuttava yritys"));

    auto *layout = new QVBoxLayout(this);
    buildInputPanel();
    buildBottomBar();
    layout->addWidget(inputPanel);
    layout->addWidget(panelUusiMain);
    // The dialog keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TformYritys::buildInputPanel()
{
    inputPanel = new QWidget(this);
    auto *layout = new QVBoxLayout(inputPanel);
    layout->setContentsMargins(0, 0, 0, 0);

    yritysVLE = new ValueListWidget(rowCount, inputPanel);
    yritysVLE->setObjectName(QStringLiteral("yritysVLE"));
    yritysVLE->setAccessibleName(QStringLiteral("Yrityksen tiedot"));
    yritysVLE->setHorizontalHeaderLabels({QStringLiteral("Tieto"), QStringLiteral("Arvo")});
    yritysVLE->verticalHeader()->hide();
    yritysVLE->setSelectionMode(QAbstractItemView::SingleSelection);
    yritysVLE->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int row = 0; row < rowCount; ++row) {
        auto *key = new QTableWidgetItem(companyFields[row].key.toString());
        key->setFlags(Qt::ItemIsEnabled);
        yritysVLE->setItem(row, keyColumn, key);
        yritysVLE->setItem(row, valueColumn, new QTableWidgetItem);
    }
    yritysVLE->resizeColumnToContents(keyColumn);
    yritysVLE->horizontalHeader()->setSectionResizeMode(valueColumn, QHeaderView::Stretch);
    yritysVLE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    yritysVLE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // All sixteen rows in view without scrolling.
    const int frame = 2 * yritysVLE->frameWidth();
    yritysVLE->setFixedHeight(yritysVLE->horizontalHeader()->sizeHint().height() +
                              rowCount * yritysVLE->verticalHeader()->defaultSectionSize() + frame);
    yritysVLE->setMinimumWidth(yritysVLE->columnWidth(keyColumn) + 260 + frame);
    layout->addWidget(yritysVLE);

    auto *interestRow = new QHBoxLayout;
    labelInterest = new QLabel(QStringLiteral("Viivästyskorko"), inputPanel);
    editKorko = new QLineEdit(inputPanel);
    editKorko->setObjectName(QStringLiteral("editKorko"));
    editKorko->setAccessibleName(labelInterest->text());
    editKorko->setFixedWidth(60);
    labelInterest->setBuddy(editKorko);
    labelPercent = new QLabel(QStringLiteral("%"), inputPanel);
    interestRow->addWidget(labelInterest);
    interestRow->addWidget(editKorko);
    interestRow->addWidget(labelPercent);
    interestRow->addStretch();
    layout->addLayout(interestRow);

    memoData = new QPlainTextEdit(inputPanel);
    memoData->setObjectName(QStringLiteral("memoData"));
    memoData->setAccessibleName(QStringLiteral("Lisätiedot"));
    memoData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoData->setFixedHeight(110);
    layout->addWidget(memoData);
}

void TformYritys::buildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    panelUusiMain = bar;
    panelUusiMain->setObjectName(QStringLiteral("panelUusiMain"));

    auto *legend = new QVBoxLayout;
    labelRequired = new QLabel(QStringLiteral("* = Pakollinen tieto"), panelUusiMain);
    labelMaxLength = new QLabel(QStringLiteral("[x] = Merkkien määrä (maksimi)"), panelUusiMain);
    legend->addWidget(labelRequired);
    legend->addWidget(labelMaxLength);

    const auto makeButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, panelUusiMain);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        // Enter confirms a cell; it must never save or close the dialog by itself.
        button->setAutoDefault(false);
        return button;
    };
    buttonSave = makeButton(QStringLiteral("buttonSave"), saveCaption);
    buttonRemoveData =
        makeButton(QStringLiteral("buttonRemoveData"), QStringLiteral("Tyhjennä tiedot"));
    buttonCancel = makeButton(QStringLiteral("buttonCancel"), QStringLiteral("Peruuta"));
    connect(buttonSave, &QPushButton::clicked, this, &TformYritys::buttonSaveClick);
    connect(buttonRemoveData, &QPushButton::clicked, this, &TformYritys::buttonRemoveDataClick);
    connect(buttonCancel, &QPushButton::clicked, this, &TformYritys::buttonCancelClick);

    auto *layout = new QHBoxLayout(panelUusiMain);
    layout->addLayout(legend);
    layout->addStretch();
    layout->addWidget(buttonSave);
    layout->addWidget(buttonRemoveData);
    layout->addWidget(buttonCancel);
}

void TformYritys::setValues(const QStringList &values)
{
    for (int row = 0; row < rowCount; ++row)
        yritysVLE->item(row, valueColumn)
            ->setText(row < values.size() ? values.at(row) : QString());
}

QStringList TformYritys::values() const
{
    QStringList result;
    result.reserve(rowCount);
    for (int row = 1; row <= rowCount; ++row)
        result << value(row);
    return result;
}

QString TformYritys::value(int row) const
{
    Q_ASSERT(row >= 1 && row <= rowCount);
    if (row < 1 || row > rowCount)
        return {};
    return yritysVLE->item(row - 1, valueColumn)->text();
}

void TformYritys::setSaveCaption(const QString &caption)
{
    buttonSave->setText(caption);
    buttonSave->setAccessibleName(caption);
}

void TformYritys::setAccess(Access access)
{
    inputPanel->setEnabled(access == Access::All || access == Access::Edit);
    buttonSave->setEnabled(access != Access::Show);
    buttonRemoveData->setEnabled(access == Access::All);
    buttonCancel->setEnabled(true);
}

// A button clicked from code, or by the keyboard, takes no focus from the cell being edited:
// its typed text would be missed without this.
void TformYritys::commitOpenEditors()
{
    for (int row = 0; row < rowCount; ++row) {
        const QModelIndex index = yritysVLE->model()->index(row, valueColumn);
        QWidget *editor = yritysVLE->indexWidget(index);
        if (!editor)
            continue;
        QAbstractItemDelegate *delegate = yritysVLE->itemDelegateForIndex(index);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

std::optional<TformYritys::Failure> TformYritys::firstFailure() const
{
    const auto field = [](int row) -> const CompanyField & { return companyFields[row - 1]; };
    const auto checkName = [&](int row) { return field(row).checkName.toString(); };

    for (int row = 1; row <= rowCount; ++row) {
        if (characterCount(value(row)) > field(row).maxLength)
            return Failure{QStringLiteral("Kenttä (") + checkName(row) +
                               QStringLiteral(") on liian pitkä!"),
                           false};
    }
    for (int row = 1; row <= rowCount; ++row) {
        if (field(row).required && value(row).isEmpty())
            return Failure{QStringLiteral("Kenttä (") + checkName(row) +
                               QStringLiteral(") on pakollinen!"),
                           false};
    }
    if (!isNumber(value(paymentTermRow)))
        return Failure{QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan."), true};
    if (!isNumber(editKorko->text()))
        return Failure{QStringLiteral("Virhe: Viivästyskorko ei ole numero! Yritä uudestaan."),
                       true};
    // Row 1 names the company's database file.
    const QString reason = unsafeFileNameReason(value(databaseNameRow));
    if (!reason.isEmpty())
        return Failure{QStringLiteral("Kenttä (") + checkName(databaseNameRow) +
                           QStringLiteral("): ") + reason + QLatin1Char('!'),
                       false};
    return std::nullopt;
}

void TformYritys::buttonSaveClick()
{
    if (buttonSave->text() == deleteCaption) {
        accept();
        return;
    }
    commitOpenEditors();
    const std::optional<Failure> failure = firstFailure();
    if (!failure) {
        accept();
        return;
    }
    // A reused dialog must not report an earlier OK while it stays open.
    setResult(QDialog::Rejected);
    if (failure->information)
        messageDialog(failure->message, MessageKind::Information, QMessageBox::Ok,
                      {QStringLiteral("OK")});
    else
        showMessage(failure->message);
}

void TformYritys::buttonRemoveDataClick()
{
    for (int row = 0; row < rowCount; ++row)
        yritysVLE->item(row, valueColumn)->setText(QString());
}

void TformYritys::buttonCancelClick()
{
    reject();
}

void TformYritys::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix
