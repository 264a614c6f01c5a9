/*
 * The company dialog. A two-column table gives one editable value per entry of companyFields, next
 * to the interest rate, reference type, due-date and VAT check boxes, reminder fee and days, and a
 * free-text memo. Callers move table values in and out with setValues and values, move the option
 * widgets with setInvoiceOptions and invoiceOptions, and choose what may be changed with
 * setAccess. Saving first writes any open cell editor back to its item, then runs firstFailure.
 * The dialog is accepted only when firstFailure finds nothing, or at once when the save button
 * carries the delete caption.
 */
#include "companies/tformyritys.h"

#include "billing/cents.h"
#include "billing/identifierchecks.h"
#include "billing/numbers.h"
#include "storage/filenames.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/valuelistwidget.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvartix {

namespace {

const QString saveCaption = QStringLiteral("Talleta tietokantaan");
// buttonSaveClick compares the save button's text with this caption: after
// setSaveCaption(deleteCaption) the button accepts without any check.
const QString deleteCaption = QStringLiteral("Poista yritys");

constexpr int keyColumn = 0;
constexpr int valueColumn = 1;
// Row numbers from here on are 1-based, as value() takes them: row 1 is table row 0.
constexpr int databaseNameRow = 1;
constexpr int nameRow = 2;
constexpr int subNameRow = 3;
constexpr int paymentTermRow = 9;
constexpr int bicRow = 11;
constexpr int accountRow = 12;
constexpr int yTunnusRow = 13;

// Characters as the user counts them: a pair of surrogates is one character.
qsizetype characterCount(const QString &text)
{
    // Example: a character outside the Basic Multilingual Plane is two QChars, so size() gives 2
    // while this gives 1.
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
    // Each row gets a key cell that is enabled only, so it can't be selected or edited, and an
    // empty value item. setValues, value and buttonRemoveDataClick dereference that item in every
    // row without a null check.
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
    // The value column keeps at least 260 pixels beside the key column, which was sized to its
    // contents.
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

    auto *referenceRow = new QHBoxLayout;
    labelViitetyyppi = new QLabel(QStringLiteral("Viitetyyppi"), inputPanel);
    comboViitetyyppi = new QComboBox(inputPanel);
    comboViitetyyppi->setObjectName(QStringLiteral("comboViitetyyppi"));
    // Index 0 is the Finnish reference and index 1 is RF. setInvoiceOptions and invoiceOptions map
    // rfReference to index 1, so this order must stay.
    comboViitetyyppi->addItems({QStringLiteral("suomalainen"), QStringLiteral("RF")});
    comboViitetyyppi->setAccessibleName(labelViitetyyppi->text());
    labelViitetyyppi->setBuddy(comboViitetyyppi);
    referenceRow->addWidget(labelViitetyyppi);
    referenceRow->addWidget(comboViitetyyppi);
    referenceRow->addStretch();
    layout->addLayout(referenceRow);
    cbPankkipaiva = new QCheckBox(
        QStringLiteral("Eräpäivä siirtyy viikonlopusta ja pankkipyhästä seuraavaan pankkipäivään"),
        inputPanel);
    cbPankkipaiva->setObjectName(QStringLiteral("cbPankkipaiva"));
    layout->addWidget(cbPankkipaiva);
    cbAlvRekisteri = new QCheckBox(
        QStringLiteral("Arvonlisäverovelvollinen: ALV-tunniste (FI + Y-tunnus) laskulle"),
        inputPanel);
    cbAlvRekisteri->setObjectName(QStringLiteral("cbAlvRekisteri"));
    layout->addWidget(cbAlvRekisteri);
    buildReminderRow(layout);

    memoData = new QPlainTextEdit(inputPanel);
    memoData->setObjectName(QStringLiteral("memoData"));
    memoData->setAccessibleName(QStringLiteral("Lisätiedot"));
    memoData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoData->setFixedHeight(110);
    layout->addWidget(memoData);
}

void TformYritys::buildReminderRow(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    // The edit is taken as a reference to the member pointer, so each call sets the member
    // (editMuistutusmaksu, editMuistutusaika) that later code reads.
    const auto add = [&](const QString &caption, QLineEdit *&edit, const QString &name,
                         const QString &unit) {
        auto *label = new QLabel(caption, inputPanel);
        edit = new QLineEdit(inputPanel);
        edit->setObjectName(name);
        edit->setAccessibleName(caption);
        edit->setFixedWidth(60);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        row->addWidget(new QLabel(unit, inputPanel));
    };
    add(QStringLiteral("Muistutusmaksu"), editMuistutusmaksu, QStringLiteral("editMuistutusmaksu"),
        QStringLiteral("€"));
    row->addSpacing(20);
    add(QStringLiteral("Muistutuksen maksuaika"), editMuistutusaika,
        QStringLiteral("editMuistutusaika"), QStringLiteral("päivää"));
    row->addStretch();
    layout->addLayout(row);
    // A company made before these terms, or a new one, starts from the defaults.
    const InvoiceOptions defaults;
    editMuistutusmaksu->setText(formatCents(defaults.reminderFeeCents));
    editMuistutusaika->setText(QString::number(defaults.reminderDueDays));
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
    // List index i fills table row i. A shorter list clears the remaining rows and extra entries
    // are ignored, so setValues(values()) gives back the same table.
    for (int row = 0; row < rowCount; ++row)
        yritysVLE->item(row, valueColumn)
            ->setText(row < values.size() ? values.at(row) : QString());
}

QStringList TformYritys::values() const
{
    QStringList result;
    result.reserve(rowCount);
    // Goes through value(), so entry 0 of the result is row 1.
    for (int row = 1; row <= rowCount; ++row)
        result << value(row);
    return result;
}

QString TformYritys::value(int row) const
{
    // An out-of-range row trips the assertion in debug builds and yields an empty string
    // otherwise.
    Q_ASSERT(row >= 1 && row <= rowCount);
    if (row < 1 || row > rowCount)
        return {};
    return yritysVLE->item(row - 1, valueColumn)->text();
}

void TformYritys::setInvoiceOptions(const InvoiceOptions &options)
{
    comboViitetyyppi->setCurrentIndex(options.rfReference ? 1 : 0);
    cbPankkipaiva->setChecked(options.dueOnBankingDay);
    cbAlvRekisteri->setChecked(options.vatRegistered);
    editMuistutusmaksu->setText(formatCents(options.reminderFeeCents));
    editMuistutusaika->setText(QString::number(options.reminderDueDays));
}

InvoiceOptions TformYritys::invoiceOptions() const
{
    InvoiceOptions options;
    options.rfReference = comboViitetyyppi->currentIndex() == 1;
    options.dueOnBankingDay = cbPankkipaiva->isChecked();
    options.vatRegistered = cbAlvRekisteri->isChecked();
    // The save checks both first; a dialog closed otherwise keeps the defaults.
    options.reminderFeeCents =
        parseCents(editMuistutusmaksu->text()).value_or(options.reminderFeeCents);
    if (isNumber(editMuistutusaika->text().trimmed()))
        options.reminderDueDays = editMuistutusaika->text().trimmed().toInt();
    return options;
}

void TformYritys::setSaveCaption(const QString &caption)
{
    buttonSave->setText(caption);
    buttonSave->setAccessibleName(caption);
}

void TformYritys::setAccess(Access access)
{
    // All enables everything. Edit enables the panel and Save but not clearing. Show leaves only
    // Cancel enabled. Any other value disables the panel and clearing but keeps Save enabled.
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
        // commitData copies the editor's text into the item before closeEditor closes it; closing
        // alone would drop what was typed.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

namespace {

/**
 * Why a late-payment interest rate can't be used; empty when it can. The legal rates come in
 * half points (9,5 %), so up to two decimals are taken, as typed.
 */
QString interestRateRefusal(const QString &text)
{
    bool ok = false;
    const double rate = toFloat(text, &ok);
    if (!ok)
        return QStringLiteral("Virhe: Viivästyskorko ei ole numero! Yritä uudestaan.");
    if (rate < 0 || rate > 100)
        return QStringLiteral("Virhe: Viivästyskoron on oltava 0–100 %. Yritä uudestaan.");
    // Example: "9,5" and " 12 " pass. "9,555" fails here, and so does a number with a point, even
    // when toFloat accepted it. "150" is refused earlier by the range check.
    static const QRegularExpression plain(QStringLiteral("\\A\\s*[0-9]+(,[0-9]{1,2})?\\s*\\z"));
    if (!plain.match(text).hasMatch())
        return QStringLiteral(
            "Virhe: Viivästyskorossa voi olla enintään kaksi desimaalia (esim. 9,5). Yritä "
            "uudestaan.");
    return {};
}

/** Why a reminder fee or a reminder's days to pay can't be used; empty when they can. */
QString reminderTermsRefusal(const QString &fee, const QString &days)
{
    const std::optional<qint64> cents = parseCents(fee);
    if (!cents || *cents < 0)
        return QStringLiteral("Virhe: Muistutusmaksu ei ole rahamäärä (esim. 5,00)! Yritä "
                              "uudestaan.");
    // parseCents counts in cents, so 99999 is 999,99 €. Example: "1000,00" gives 100000 and is
    // refused, while "0,00" passes.
    if (*cents > 99999)
        return QStringLiteral("Virhe: Muistutusmaksun on oltava 0,00–999,99 €. Yritä uudestaan.");
    const QString term = days.trimmed();
    if (!isNumber(term))
        return QStringLiteral("Virhe: Muistutuksen maksuaika ei ole numero! Yritä uudestaan.");
    // The days must lie between 1 and 365, bounds included, after trimming.
    if (term.toInt() < 1 || term.toInt() > 365)
        return QStringLiteral("Virhe: Muistutuksen maksuajan on oltava 1–365 päivää. Yritä "
                              "uudestaan.");
    return {};
}

} // namespace

std::optional<TformYritys::Failure> TformYritys::firstFailure() const
{
    // Maps the 1-based row to its entry in companyFields.
    const auto field = [](int row) -> const CompanyField & { return companyFields[row - 1]; };
    const auto checkName = [&](int row) { return field(row).checkName.toString(); };

    // The checks run in a fixed order: every row's length, then every required row, then the
    // payment term, interest rate and reminder terms, then the identifiers, then the names. Only
    // the first failure is reported, so a too-long field is named before an empty required one.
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
    // The second member is true for the number and term errors; buttonSaveClick shows those in an
    // information dialog and the others through showMessage.
    if (!isNumber(value(paymentTermRow)))
        return Failure{QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan."), true};
    const QString interestRefusal = interestRateRefusal(editKorko->text());
    if (!interestRefusal.isEmpty())
        return Failure{interestRefusal, true};
    const QString reminderRefusal =
        reminderTermsRefusal(editMuistutusmaksu->text(), editMuistutusaika->text());
    if (!reminderRefusal.isEmpty())
        return Failure{reminderRefusal, true};
    // An account or ID that fails its check digit would send the customer's money nowhere.
    const std::pair<int, IdentifierCheck> identifiers[] = {
        {bicRow, checkBic(value(bicRow))},
        {accountRow, checkFinnishIban(value(accountRow))},
        {yTunnusRow, checkYTunnus(value(yTunnusRow))},
    };
    // Checked in the order BIC, account, Y-tunnus; the first one that fails is reported with its
    // own reason.
    for (const auto &[row, check] : identifiers) {
        if (!check.ok())
            return Failure{QStringLiteral("Kenttä (") + checkName(row) + QStringLiteral("): ") +
                               check.reason + QLatin1Char('!'),
                           false};
    }
    // Row 1 names the company's database file; the company's name names its PDF folder.
    for (int row : {databaseNameRow, nameRow, subNameRow}) {
        // The database-name row gets the file-name check; the name rows are checked only for
        // control characters.
        const QString reason = row == databaseNameRow ? unsafeDatabaseNameReason(value(row))
                                                      : controlCharacterReason(value(row));
        if (!reason.isEmpty())
            return Failure{QStringLiteral("Kenttä (") + checkName(row) + QStringLiteral("): ") +
                               reason + QLatin1Char('!'),
                           false};
    }
    return std::nullopt;
}

void TformYritys::buttonSaveClick()
{
    // In delete mode the dialog only confirms: no editor is committed and nothing is checked.
    if (buttonSave->text() == deleteCaption) {
        accept();
        return;
    }
    // Without this, text still in an open cell would be checked and saved as its old value.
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
    // Only the table values are cleared; the interest rate, options, reminder terms and memo keep
    // what they hold.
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
    // Centres the dialog on the available area of the screen it opens on; when screen() gives no
    // screen, the position is left as it is.
    if (QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix
