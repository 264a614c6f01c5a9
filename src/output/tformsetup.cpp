#include "output/tformsetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvartix {

TformSetup::TformSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tulostuksen kieli"));
    setFixedSize(241, 158);

    gbKieli = new QGroupBox(QStringLiteral("Kieli"), this);
    cbEnglish = new QCheckBox(QStringLiteral("Englanti"), gbKieli);
    cbEnglish->setObjectName(QStringLiteral("cbEnglish"));
    labelHuom = new QLabel(QStringLiteral("Huom! Asetusta ei tallenneta."), gbKieli);
    auto *groupLayout = new QVBoxLayout(gbKieli);
    groupLayout->addWidget(cbEnglish);
    groupLayout->addWidget(labelHuom);

    buttonHyvaksy = new QPushButton(QStringLiteral("Hyväksy"), this);
    buttonHyvaksy->setDefault(true);
    connect(buttonHyvaksy, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbKieli);
    layout->addWidget(buttonHyvaksy, 0, Qt::AlignHCenter);
}

PrintLanguage TformSetup::printLanguage() const
{
    return cbEnglish->isChecked() ? PrintLanguage::English : PrintLanguage::Finnish;
}

} // namespace kvartix
