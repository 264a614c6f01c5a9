#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace kvartix {

class SecretHash;

/** Modal results, numbered as the callers test them (OK = 1, Cancel = 2). */
enum ModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

/**
 * The program's message box: the kind's icon and caption ("Vahvista", "Virhe", "Tiedoksi";
 * a warning or custom box keeps the standard caption), the buttons of `buttons` in the
 * standard order, captioned from `captions` in that order. Returns the ModalResult of the
 * button pressed. Escape presses Cancel, or OK in a box without Cancel; closing the box with
 * its close button returns Cancel, also in a box without a Cancel button.
 */
int messageDialog(const QString &text, MessageKind kind, QMessageBox::StandardButtons buttons,
                  const QStringList &captions);

/** The plain message box with one OK button. */
void showMessage(const QString &text);

/**
 * Asks for the access password ("Salasana vaaditaan!"). Empty or cancelled: false without a
 * message; wrong: "VÄÄRIN!" and false; right: true. Every call asks again.
 */
bool askPassword(const SecretHash &accessPassword);

/** The caption of the plain message box and of boxes that keep the standard caption. */
QString applicationCaption();

/** A message text as shown: the program writes line breaks as "\r". */
QString displayText(const QString &text);

} // namespace kvartix
