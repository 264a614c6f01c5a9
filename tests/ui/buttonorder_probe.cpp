// Shows the program's message boxes and prints, one line per box, the button texts from left
// to right as they stand on screen. The message tests run it on a virtual X display under
// several desktops, where the platform would arrange the buttons by the desktop's habits.
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QStyle>

#include <algorithm>
#include <cstdio>

using namespace kvartix;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The layout that the desktop asks for, so that the test can see it is not the plain one.
    std::printf("layout %d\n", QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout));

    setModalResponder([](QDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        QList<QAbstractButton *> buttons = dialog.findChildren<QAbstractButton *>();
        std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton *a, QAbstractButton *b) {
            return a->mapTo(&dialog, QPoint()).x() < b->mapTo(&dialog, QPoint()).x();
        });
        QStringList texts;
        for (QAbstractButton *button : std::as_const(buttons))
            texts << button->text().remove(QLatin1Char('&'));
        std::printf("%s\n", texts.join(QLatin1Char(',')).toUtf8().constData());
        dialog.reject();
        return dialog.result();
    });

    messageDialog(QStringLiteral("Poistetaanko?"), MessageKind::Confirmation,
                  QMessageBox::Ok | QMessageBox::Cancel,
                  {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")});
    messageDialog(QStringLiteral("Kaikki"), MessageKind::Custom,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                      QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore |
                      QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::SaveAll |
                      QMessageBox::Help | QMessageBox::Close,
                  {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("OK"),
                   QStringLiteral("Cancel"), QStringLiteral("Abort"), QStringLiteral("Retry"),
                   QStringLiteral("Ignore"), QStringLiteral("All"), QStringLiteral("NoToAll"),
                   QStringLiteral("YesToAll"), QStringLiteral("Help"), QStringLiteral("Close")});
    std::fflush(stdout);
    return 0;
}
