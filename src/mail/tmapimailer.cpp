#include "mail/tmapimailer.h"

#include "mail/mailprogram.h"
#include "mail/mapiresult.h"

namespace kvartix {

TMapiMailer::TMapiMailer(quintptr handle, bool showMailClient)
    : fHandle(handle), fShowMailClient(showMailClient)
{
}

std::shared_ptr<IMailer> TMapiMailer::New(quintptr handle, bool showMailClient)
{
    return std::make_shared<TMapiMailer>(handle, showMailClient);
}

void TMapiMailer::Deliver()
{
    MailProgramMessage message;
    message.fromName = GetFromName();
    message.fromAddress = GetFromAddress();
    message.to = GetToRecipients();
    message.cc = GetCcRecipients();
    message.bcc = GetBccRecipients();
    message.subject = GetSubject();
    message.text = GetMessageText();
    message.attachments = GetAttachments();

    const int code = handOverToMailProgram(message, fHandle, fShowMailClient);
    const QString error = mapiErrorMessage(code);
    if (!error.isEmpty())
        throw EMapiMailerException(code, error);
}

} // namespace kvartix
