#include "registers/tformtuote.h"

#include "billing/numbers.h"
#include "registers/valuelist.h"
#include "ui/messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kvartix {

namespace {

const QString saveCaption = QStringLiteral("Talleta tietokantaan");

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter confirms a cell; it must never save or close the dialog by itself.
    button->setAutoDefault(false);
    return button;
}

} // namespace

std::optional<QString> storedPrice(const QString &typed)
{
    QString text = typed;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double price = toFloat(text, &ok);
    if (!ok || !std::isfinite(price))
        return std::nullopt;
    return QString::asprintf("%8.2f", price).replace(QLatin1Char('.'), QLatin1Char(','));
}

TformTuote::TformTuote(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TformTuote"));
    setWindowTitle(QStringLiteral("Tuote"));
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    QStringList keys;
    for (const ProductRow &row : productRows)
        keys << row.key.toString();
    tuoteVLE =
        makeValueList(this, {QStringLiteral("Tieto"), QStringLiteral("Arvo")}, keys, 2, 146, 442);
    tuoteVLE->setObjectName(QStringLiteral("tuoteVLE"));
    tuoteVLE->setAccessibleName(QStringLiteral("Tuotteen tiedot"));
    buildPanelUusiMain();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tuoteVLE);
    layout->addStretch();
    layout->addWidget(panelUusiMain);
    resize(594, 221);
}

void TformTuote::buildPanelUusiMain()
{
    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    panelUusiMain = bar;
    panelUusiMain->setObjectName(QStringLiteral("panelUusiMain"));
    labelMaxLength = new QLabel(QStringLiteral("[x] = Merkkien määrä (maksimi)"), panelUusiMain);
    labelShortUnit = new QLabel(QStringLiteral("[5/10] = Vain 5 ensimmäistä merkkiä paperilaskuun"),
                                panelUusiMain);
    labelRequired = new QLabel(QStringLiteral("* = Pakollinen tieto"), panelUusiMain);
    buttonSave = makeButton(panelUusiMain, QStringLiteral("buttonSave"), saveCaption);
    buttonRemoveData = makeButton(panelUusiMain, QStringLiteral("buttonRemoveData"),
                                  QStringLiteral("Tyhjennä tiedot"));
    connect(buttonSave, &QPushButton::clicked, this, &TformTuote::buttonSaveClick);
    connect(buttonRemoveData, &QPushButton::clicked, this, &TformTuote::buttonRemoveDataClick);

    auto *legend = new QVBoxLayout;
    legend->addWidget(labelMaxLength);
    legend->addWidget(labelShortUnit);
    legend->addWidget(labelRequired);
    auto *layout = new QHBoxLayout(panelUusiMain);
    layout->addLayout(legend);
    layout->addStretch();
    layout->addWidget(buttonSave);
    layout->addWidget(buttonRemoveData);
}

void TformTuote::setValues(const QStringList &values)
{
    for (int row = 0; row < rowCount; ++row)
        setValueAt(*tuoteVLE, row, row < values.size() ? values.at(row) : QString());
}

QStringList TformTuote::values() const
{
    QStringList result;
    for (int row = 1; row <= rowCount; ++row)
        result << value(row);
    return result;
}

QString TformTuote::value(int row) const
{
    return valueAt(*tuoteVLE, row - 1);
}

void TformTuote::setMode(Mode mode)
{
    switch (mode) {
    case Mode::New:
        setWindowTitle(QStringLiteral("Lisää uusi tuote"));
        break;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Muokkaa tuotteen tietoja"));
        break;
    case Mode::View:
        setWindowTitle(QStringLiteral("Tuotteen tiedot"));
        break;
    }
    buttonSave->setText(mode == Mode::View ? QStringLiteral("Sulje") : saveCaption);
    buttonRemoveData->setEnabled(mode == Mode::New);
}

void TformTuote::buttonRemoveDataClick()
{
    setValues({});
}

std::optional<QString> TformTuote::firstFailure() const
{
    const auto fieldName = [](int row) { return productRows[row - 1].fieldName.toString(); };
    for (int row = 1; row <= rowCount; ++row) {
        if (value(row).size() > productRows[row - 1].maxLength)
            return QStringLiteral("Kenttä (") + fieldName(row) +
                   QStringLiteral(") on liian pitkä!");
    }
    // The code may stay empty; blanks count as a value.
    for (int row = 2; row <= rowCount; ++row) {
        if (value(row).isEmpty())
            return QStringLiteral("Kenttä (") + fieldName(row) + QStringLiteral(") on pakollinen!");
    }
    return std::nullopt;
}

void TformTuote::buttonSaveClick()
{
    commitOpenEditor(*tuoteVLE);
    // A reused dialog must not report an earlier OK while it stays open.
    setResult(QDialog::Rejected);
    if (const std::optional<QString> failure = firstFailure()) {
        showMessage(*failure);
        return;
    }
    const std::optional<QString> price = storedPrice(value(priceRow));
    if (!price) {
        showMessage(QStringLiteral("Korjaa hintatieto!"));
        return;
    }
    setValueAt(*tuoteVLE, priceRow - 1, *price);
    accept();
}

void TformTuote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix
