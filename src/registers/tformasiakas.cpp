#include "registers/tformasiakas.h"

#include "billing/identifierchecks.h"

#include "registers/valuelist.h"
#include "ui/messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvartix {

namespace {

const QString saveCaption = QStringLiteral("Talleta tietokantaan");
const QString deleteCaption = QStringLiteral("Poista asiakas");
constexpr int keyWidth = 146;
constexpr int valueWidth = 542;

// The keys stand as the users know them, trailing blanks included.
const QStringList billingKeys = {
    QStringLiteral("Nimi [50] *"),
    QStringLiteral("Alanimi [50]"),
    QStringLiteral("Osoite [50] "),
    QStringLiteral("Postinumero [50] "),
    QStringLiteral("Postitoimipaikka [50] "),
    QStringLiteral("Puhelin [20]"),
    QStringLiteral("Sähköposti [50]"),
};
const QStringList deliveryKeys = {
    QStringLiteral("Nimi [50] "),
    QStringLiteral("Alanimi [50] "),
    QStringLiteral("Osoite [50] "),
    QStringLiteral("Postinumero [50]"),
    QStringLiteral("Postitoimipaikka [50] "),
    QStringLiteral("Puhelin [30]"),
    QStringLiteral("Sähköposti [50]"),
};

void setBlock(QTableWidget &block, const QStringList &values)
{
    for (int row = 0; row < TformAsiakas::rowCount; ++row)
        setValueAt(block, row, row < values.size() ? values.at(row) : QString());
}

QStringList blockValues(const QTableWidget &block)
{
    QStringList values;
    for (int row = 0; row < TformAsiakas::rowCount; ++row)
        values << valueAt(block, row);
    return values;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter confirms a cell; it must never save or close the dialog by itself.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TformAsiakas::TformAsiakas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TformAsiakas"));
    setWindowTitle(QStringLiteral("Asiakastiedot"));
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    buildBlocks();
    buildPanelMuut();
    buildPanelUusiMain();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laskutusVLE);
    layout->addWidget(toimitusVLE);
    layout->addWidget(panelMuut);
    layout->addWidget(panelUusiMain);
    layout->addStretch();
    resize(694, 471);

    connect(buttonCopy, &QPushButton::clicked, this, &TformAsiakas::buttonCopyClick);
    connect(buttonRemoveData, &QPushButton::clicked, this, &TformAsiakas::buttonRemoveDataClick);
    connect(buttonSave, &QPushButton::clicked, this, &TformAsiakas::buttonSaveClick);
    connect(buttonCancel, &QPushButton::clicked, this, &TformAsiakas::buttonCancelClick);
    FormCreate();
}

void TformAsiakas::buildBlocks()
{
    laskutusVLE = makeValueList(this, {QStringLiteral("Laskutus"), QStringLiteral("Tieto")},
                                billingKeys, 1, keyWidth, valueWidth);
    laskutusVLE->setObjectName(QStringLiteral("laskutusVLE"));
    laskutusVLE->setAccessibleName(QStringLiteral("Laskutustiedot"));
    toimitusVLE = makeValueList(this, {QStringLiteral("Toimitus"), QStringLiteral(" Tieto")},
                                deliveryKeys, 1, keyWidth, valueWidth);
    toimitusVLE->setObjectName(QStringLiteral("toimitusVLE"));
    toimitusVLE->setAccessibleName(QStringLiteral("Toimitustiedot"));
}

void TformAsiakas::buildPanelMuut()
{
    panelMuut = new QWidget(this);
    panelMuut->setObjectName(QStringLiteral("panelMuut"));
    labelYTunnus = new QLabel(QStringLiteral("Y-Tunnus"), panelMuut);
    editYTunnus = new QLineEdit(panelMuut);
    editYTunnus->setObjectName(QStringLiteral("editYTunnus"));
    editYTunnus->setAccessibleName(labelYTunnus->text());
    editYTunnus->setFixedWidth(120);
    labelYTunnus->setBuddy(editYTunnus);
    buttonRemoveData = makeButton(panelMuut, QStringLiteral("buttonRemoveData"),
                                  QStringLiteral("Tyhjennä tiedot"));
    buttonCopy = makeButton(panelMuut, QStringLiteral("buttonCopy"),
                            QStringLiteral("Kopioi laskutustiedot toimitustietoihin"));

    auto *layout = new QHBoxLayout(panelMuut);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(labelYTunnus);
    layout->addWidget(editYTunnus);
    layout->addStretch();
    layout->addWidget(buttonRemoveData);
    layout->addWidget(buttonCopy);
}

void TformAsiakas::buildPanelUusiMain()
{
    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    panelUusiMain = bar;
    panelUusiMain->setObjectName(QStringLiteral("panelUusiMain"));
    labelMaxLength = new QLabel(QStringLiteral("[x] = Merkkien määrä (maksimi)"), panelUusiMain);
    labelRequired = new QLabel(QStringLiteral("* = Pakollinen tieto"), panelUusiMain);
    buttonSave = makeButton(panelUusiMain, QStringLiteral("buttonSave"), saveCaption);
    buttonCancel =
        makeButton(panelUusiMain, QStringLiteral("buttonCancel"), QStringLiteral("Peruuta"));

    auto *legend = new QVBoxLayout;
    legend->addWidget(labelMaxLength);
    legend->addWidget(labelRequired);
    auto *layout = new QHBoxLayout(panelUusiMain);
    layout->addLayout(legend);
    layout->addStretch();
    layout->addWidget(buttonSave);
    layout->addWidget(buttonCancel);
}

void TformAsiakas::FormCreate()
{
    buttonRemoveDataClick();
}

void TformAsiakas::setBilling(const QStringList &values)
{
    setBlock(*laskutusVLE, values);
}

void TformAsiakas::setDelivery(const QStringList &values)
{
    setBlock(*toimitusVLE, values);
}

QStringList TformAsiakas::billing() const
{
    return blockValues(*laskutusVLE);
}

QStringList TformAsiakas::delivery() const
{
    return blockValues(*toimitusVLE);
}

void TformAsiakas::setMode(Mode mode)
{
    switch (mode) {
    case Mode::New:
        setWindowTitle(QStringLiteral("Lisää uusi asiakas"));
        break;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Muokkaa asiakkaan tietoja"));
        break;
    case Mode::View:
        setWindowTitle(QStringLiteral("Asiakkaan tiedot"));
        break;
    case Mode::Delete:
        setWindowTitle(QStringLiteral("Poista asiakas tietokannasta"));
        break;
    }
    buttonSave->setText(mode == Mode::Delete ? deleteCaption : saveCaption);
    buttonSave->setEnabled(mode != Mode::View);
    buttonCopy->setEnabled(mode == Mode::New || mode == Mode::Delete);
    buttonRemoveData->setEnabled(mode == Mode::New);
}

void TformAsiakas::enableButtons()
{
    buttonCopy->setEnabled(true);
    buttonSave->setEnabled(true);
    buttonRemoveData->setEnabled(true);
}

void TformAsiakas::buttonCopyClick()
{
    commitOpenEditor(*laskutusVLE);
    setDelivery(billing());
}

void TformAsiakas::buttonRemoveDataClick()
{
    setBilling({});
    setDelivery({});
    editYTunnus->clear();
}

std::optional<QString> TformAsiakas::firstFailure() const
{
    const auto tooLong = [](const QTableWidget &block,
                            const QString &blockName) -> std::optional<QString> {
        for (int row = 0; row < rowCount; ++row) {
            if (valueAt(block, row).size() > customerRows[row].maxLength)
                return QStringLiteral("Kenttä (") + blockName + QLatin1Char('/') +
                       customerRows[row].fieldName.toString() + QStringLiteral(") on liian pitkä!");
        }
        return std::nullopt;
    };
    if (auto failure = tooLong(*laskutusVLE, QStringLiteral("Laskutus")))
        return failure;
    if (auto failure = tooLong(*toimitusVLE, QStringLiteral("Toimitus")))
        return failure;
    if (editYTunnus->text().size() > yTunnusMaxLength)
        return QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!");
    // Only the billing name is required; blanks count as a name.
    if (valueAt(*laskutusVLE, 0).isEmpty())
        return QStringLiteral("Kenttä (Laskutus/Nimi) on pakollinen!");
    // A private customer has none; a business customer's must pass its check digit.
    if (!editYTunnus->text().trimmed().isEmpty()) {
        const IdentifierCheck check = checkYTunnus(editYTunnus->text());
        if (!check.ok())
            return QStringLiteral("Kenttä (Y-Tunnus): ") + check.reason + u'!';
    }
    return std::nullopt;
}

void TformAsiakas::buttonSaveClick()
{
    if (buttonSave->text() == deleteCaption) {
        accept();
        return;
    }
    commitOpenEditor(*laskutusVLE);
    commitOpenEditor(*toimitusVLE);
    const std::optional<QString> failure = firstFailure();
    if (!failure) {
        accept();
        return;
    }
    // A reused dialog must not report an earlier OK while it stays open.
    setResult(QDialog::Rejected);
    showMessage(*failure);
}

void TformAsiakas::buttonCancelClick()
{
    reject();
}

void TformAsiakas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace kvartix
