#include "mail/reminderchoice.h"

#include "ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvartix {

std::optional<ReminderWay> askReminderWay()
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Maksumuistutus"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Miten valitun laskun maksumuistutus lähetetään?"), &dialog));
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const std::pair<QString, ReminderWay> ways[] = {
        {QStringLiteral("Esikatsele"), ReminderWay::Preview},
        {QStringLiteral("Tulosta"), ReminderWay::Print},
        {QStringLiteral("Tallenna PDF"), ReminderWay::Pdf},
        {QStringLiteral("Lähetä sähköpostilla"), ReminderWay::Mail},
    };
    // A result of 0 is Esc or "Peruuta"; the ways are 1 and up.
    int result = 1;
    for (const auto &[caption, way] : ways) {
        auto *button = new QPushButton(caption, &dialog);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         [&dialog, result] { dialog.done(result); });
        buttons->addWidget(button);
        ++result;
    }
    auto *cancel = new QPushButton(QStringLiteral("Peruuta"), &dialog);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);

    const int chosen = showModal(dialog);
    if (chosen < 1 || chosen > int(std::size(ways)))
        return std::nullopt;
    return ways[chosen - 1].second;
}

} // namespace kvartix
