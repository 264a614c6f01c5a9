#include "mail/tformemail.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvartix {

TformEmail::TformEmail(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sähköposti"));
    setFixedSize(894, 571);

    memoEmail = new QPlainTextEdit(this);
    memoEmail->setFont(QFont(QStringLiteral("Courier New"), 10));
    memoEmail->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoEmail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoEmail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoEmail->setAccessibleName(QStringLiteral("Viesti"));

    checkFinvoice = new QCheckBox(QStringLiteral("Liitä mukaan verkkolasku (Finvoice, xml)"), this);
    checkFinvoice->setAccessibleName(checkFinvoice->text());

    buttonSend = new QPushButton(QStringLiteral("Lähetä"), this);
    buttonCancel = new QPushButton(QStringLiteral("Peruuta"), this);
    buttonSend->setAccessibleName(buttonSend->text());
    buttonCancel->setAccessibleName(buttonCancel->text());
    // Enter in the memo is a new line, never a send.
    buttonSend->setAutoDefault(false);
    buttonCancel->setAutoDefault(false);
    connect(buttonSend, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonSend);
    buttons->addWidget(buttonCancel);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memoEmail, 1);
    layout->addWidget(checkFinvoice);
    layout->addLayout(buttons);
}

QStringList TformEmail::lines() const
{
    return memoEmail->toPlainText().split(QLatin1Char('\n'));
}

void TformEmail::setLines(const QStringList &lines)
{
    memoEmail->setPlainText(lines.join(QLatin1Char('\n')));
}

void TformEmail::offerFinvoice(const QString &refusal)
{
    checkFinvoice->setChecked(false);
    checkFinvoice->setEnabled(refusal.isEmpty());
    const QString why = refusal.isEmpty()
                            ? QString()
                            : QStringLiteral("Laskusta ei voi tehdä verkkolaskua: ") + refusal;
    checkFinvoice->setToolTip(why);
    checkFinvoice->setAccessibleDescription(why);
}

bool TformEmail::finvoiceWanted() const
{
    return checkFinvoice->isEnabled() && checkFinvoice->isChecked();
}

} // namespace kvartix
