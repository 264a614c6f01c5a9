#include "ui/messages.h"

#include "storage/secret.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kvartix {

namespace {

struct ButtonResult
{
    QMessageBox::StandardButton button;
    int result;
};

// The order in which a box lays out its buttons and hands out the callers' captions.
constexpr ButtonResult buttonOrder[] = {
    {QMessageBox::Yes, mrYes},         {QMessageBox::No, mrNo},
    {QMessageBox::Ok, mrOk},           {QMessageBox::Cancel, mrCancel},
    {QMessageBox::Abort, mrAbort},     {QMessageBox::Retry, mrRetry},
    {QMessageBox::Ignore, mrIgnore},   {QMessageBox::YesToAll, mrAll},
    {QMessageBox::NoToAll, mrNoToAll}, {QMessageBox::SaveAll, mrYesToAll},
    {QMessageBox::Help, mrHelp},       {QMessageBox::Close, mrClose},
};

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString captionOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation:
        return QStringLiteral("Vahvista");
    case MessageKind::Error:
        return QStringLiteral("Virhe");
    case MessageKind::Information:
        return QStringLiteral("Tiedoksi");
    default:
        return applicationCaption();
    }
}

// The box's button row arranges its buttons by the desktop's habits (GNOME and XFCE put Cancel
// first). The program's boxes keep one order on every desktop: the buttons are placed here,
// after the row has been built, in the order given, right-aligned, and tabbed in that order.
void placeButtons(QMessageBox &box, const QList<QAbstractButton *> &ordered)
{
    auto *row = box.findChild<QDialogButtonBox *>();
    auto *layout = row ? qobject_cast<QBoxLayout *>(row->layout()) : nullptr;
    if (!layout || ordered.isEmpty())
        return;
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    const bool centred = box.style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, &box);
    layout->addStretch();
    for (QAbstractButton *button : ordered)
        layout->addWidget(button);
    if (centred)
        layout->addStretch();
    row->setFocusProxy(ordered.first());
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
}

} // namespace

QString applicationCaption()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Kvartix") : name;
}

QString displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int messageDialog(const QString &text, MessageKind kind, QMessageBox::StandardButtons buttons,
                  const QStringList &captions)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(kind));
    box.setWindowTitle(captionOf(kind));
    box.setText(displayText(text));
    box.setTextFormat(Qt::PlainText);

    qsizetype nextCaption = 0;
    QAbstractButton *cancel = nullptr;
    QAbstractButton *ok = nullptr;
    QList<QAbstractButton *> ordered;
    for (const ButtonResult &entry : buttonOrder) {
        if (!buttons.testFlag(entry.button))
            continue;
        QAbstractButton *button = box.addButton(entry.button);
        ordered << button;
        if (nextCaption < captions.size())
            button->setText(captions.at(nextCaption++));
        button->setProperty("kvartixResult", entry.result);
        if (entry.button == QMessageBox::Cancel)
            cancel = button;
        if (entry.button == QMessageBox::Ok)
            ok = button;
    }
    box.setEscapeButton(cancel ? cancel : ok);
    placeButtons(box, ordered);

    // The box itself reports its escape button when it is closed with the window's close
    // button; only a button really pressed (Escape presses one) counts, closing is Cancel.
    QAbstractButton *pressed = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&pressed](QAbstractButton *button) { pressed = button; });
    showModal(box);
    if (!pressed)
        return mrCancel;
    return pressed->property("kvartixResult").toInt();
}

void showMessage(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(applicationCaption());
    box.setText(displayText(text));
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Ok);
    showModal(box);
}

bool askPassword(const SecretHash &accessPassword)
{
    QInputDialog input(QApplication::activeWindow());
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("Salasana vaaditaan!"));
    input.setLabelText(QStringLiteral("Anna salasana"));
    input.setTextEchoMode(QLineEdit::Password);
    input.setTextValue(QString());
    if (showModal(input) != QDialog::Accepted)
        return false;
    const QString typed = input.textValue();
    if (typed.isEmpty())
        return false;
    if (!accessPassword.matches(typed)) {
        showMessage(QStringLiteral("VÄÄRIN!"));
        return false;
    }
    return true;
}

} // namespace kvartix
