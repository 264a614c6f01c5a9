#pragma once

#include <QString>
#include <QStringList>

namespace kvartix {

/** One message as the user's mail program receives it, for the user to review and send. */
struct MailProgramMessage
{
    QString fromName;
    QString fromAddress;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString text;
    QStringList attachments; ///< full paths
};

/**
 * Hands the message to the user's mail program and returns a MapiResult code. Blocks until
 * the hand-over ends. On Linux the hand-over is `xdg-email`, found on PATH: it can't be told
 * the sender nor the parent window, and it always shows the mail program's compose window.
 */
int handOverToMailProgram(const MailProgramMessage &message, quintptr parentWindow,
                          bool showMailClient);

} // namespace kvartix
