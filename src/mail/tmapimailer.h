#pragma once

#include "mail/mailer.h"

#include <memory>

namespace kvartix {

/** A hand-over to the mail program that ended with an error; the text names the code. */
class EMapiMailerException : public EMailerException
{
public:
    EMapiMailerException(int code, const QString &message) : EMailerException(message), m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};

/**
 * Hands the message to the user's own mail program, which shows it for the user to send. Uses
 * the sender, the three recipient lists, the subject, GetMessageText() and the attachments;
 * host, port, log-in, the security and confirmation flags and the reply-to address don't apply.
 */
class TMapiMailer : public TBaseMailer
{
public:
    /** `handle`: the window that the mail program's dialogs belong to (0: none). */
    TMapiMailer(quintptr handle, bool showMailClient);

    static std::shared_ptr<IMailer> New(quintptr handle, bool showMailClient);

protected:
    /**
     * Success and a user who cancelled end quietly, as does a code without a message; every
     * other code throws EMapiMailerException with the code's message.
     */
    void Deliver() override;

private:
    quintptr fHandle;
    bool fShowMailClient;
};

} // namespace kvartix
