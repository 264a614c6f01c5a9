#include "mail/mailer.h"

namespace kvartix {

IMailer &TBaseMailer::Host(const QString &value)
{
    fHost = value;
    return *this;
}

IMailer &TBaseMailer::Port(qint32 value)
{
    fPort = value;
    return *this;
}

IMailer &TBaseMailer::Username(const QString &value)
{
    fUsername = value;
    return *this;
}

IMailer &TBaseMailer::Password(const QString &value)
{
    fPassword = value;
    return *this;
}

IMailer &TBaseMailer::UsingSSL(bool value)
{
    fSSL = value;
    return *this;
}

IMailer &TBaseMailer::UsingTLS(bool value)
{
    fTLS = value;
    return *this;
}

IMailer &TBaseMailer::AuthenticationRequired(bool value)
{
    fAuthentication = value;
    return *this;
}

IMailer &TBaseMailer::From(const QString &name, const QString &address)
{
    fFromName = name;
    fFromAddress = address;
    return *this;
}

IMailer &TBaseMailer::ReplyTo(const QString &name, const QString &address)
{
    fReplyToName = name;
    fReplyToAddress = address;
    return *this;
}

IMailer &TBaseMailer::ToRecipient(const QString &address)
{
    fToRecipient.append(address);
    return *this;
}

IMailer &TBaseMailer::CcRecipient(const QString &address)
{
    fCcRecipient.append(address);
    return *this;
}

IMailer &TBaseMailer::BccRecipient(const QString &address)
{
    fBccRecipient.append(address);
    return *this;
}

IMailer &TBaseMailer::AskForConfirmation(bool value)
{
    fConfirmation = value;
    return *this;
}

IMailer &TBaseMailer::Attachment(const QString &fileName)
{
    fAttachment.append(fileName);
    return *this;
}

IMailer &TBaseMailer::Subject(const QString &value)
{
    fSubject = value;
    return *this;
}

IMailer &TBaseMailer::Message(const QString &value)
{
    fMessage.append(value);
    return *this;
}

IMailer &TBaseMailer::Message(const QStringList &value)
{
    fMessage = value;
    return *this;
}

IMailer &TBaseMailer::UsingHTML(bool value)
{
    fHTML = value;
    return *this;
}

void TBaseMailer::Send()
{
    Deliver();
}

QString TBaseMailer::GetMessageText() const
{
    static const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    for (const QString &entry : fMessage) {
        text += entry;
        text += lineEnd;
    }
    if (fHTML)
        text.replace(lineEnd, QStringLiteral("<br>"));
    return text;
}

} // namespace kvartix
