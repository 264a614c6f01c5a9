#include "registers/tformverkkolasku.h"

#include "ui/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvartix {

namespace {
const QString addressField = QStringLiteral("Verkkolaskuosoite");
const QString operatorField = QStringLiteral("Välittäjätunnus");
} // namespace

TformVerkkolasku::TformVerkkolasku(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Verkkolaskuosoite"));
    labelOsoite = new QLabel(addressField, this);
    editOsoite = new QLineEdit(this);
    labelOperaattori = new QLabel(operatorField, this);
    editOperaattori = new QLineEdit(this);
    auto *help = new QLabel(QStringLiteral("Verkkolaskuosoite: OVT-tunnus (0037 ja Y-tunnuksen "
                                           "numerot) tai IBAN.\nVälittäjätunnus: operaattorin "
                                           "tunnus tai pankin BIC-koodi."),
                            this);
    buttonSave = new QPushButton(QStringLiteral("Talleta"), this);
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonSave->setDefault(true);
    connect(buttonSave, &QPushButton::clicked, this, &TformVerkkolasku::buttonSaveClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(labelOsoite, 0, 0);
    fields->addWidget(editOsoite, 0, 1);
    fields->addWidget(labelOperaattori, 1, 0);
    fields->addWidget(editOperaattori, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonSave);
    buttons->addWidget(buttonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(help);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

void TformVerkkolasku::setAddress(const EInvoiceAddress &address)
{
    editOsoite->setText(address.address);
    editOperaattori->setText(address.operatorCode);
}

EInvoiceAddress TformVerkkolasku::address() const
{
    return {editOsoite->text().trimmed(), editOperaattori->text().trimmed()};
}

void TformVerkkolasku::buttonSaveClick()
{
    // A reused dialog must not report an earlier OK while it stays open.
    setResult(QDialog::Rejected);
    const EInvoiceAddress value = address();
    QString failure;
    if (value.address.isEmpty() != value.operatorCode.isEmpty())
        failure = QStringLiteral("Kenttä (%1) on pakollinen!")
                      .arg(value.address.isEmpty() ? addressField : operatorField);
    else if (!value.address.isEmpty()) {
        failure = checkEInvoiceAddress(value.address, addressField);
        if (failure.isEmpty())
            failure = checkOperatorCode(value.operatorCode, operatorField);
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        return;
    }
    accept();
}

} // namespace kvartix
