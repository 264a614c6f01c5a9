#pragma once

#include "storage/error.h"

#include <QString>
#include <QStringList>

namespace kvartix {

/** A message that a mailer could not send; the text is shown to the user as it stands. */
class EMailerException : public Error
{
public:
    using Error::Error;
};

/**
 * Collects the parts of one message through chained calls and sends it with Send(). A mailer
 * is held through std::shared_ptr and serves one message: nothing removes an entry.
 */
class IMailer
{
public:
    virtual ~IMailer() = default;

    virtual IMailer &Host(const QString &value) = 0;
    virtual IMailer &Port(qint32 value) = 0;
    virtual IMailer &Username(const QString &value) = 0;
    virtual IMailer &Password(const QString &value) = 0;
    virtual IMailer &UsingSSL(bool value) = 0;
    virtual IMailer &UsingTLS(bool value) = 0;
    virtual IMailer &AuthenticationRequired(bool value) = 0;
    virtual IMailer &From(const QString &name, const QString &address) = 0;
    virtual IMailer &ReplyTo(const QString &name, const QString &address) = 0;
    virtual IMailer &ToRecipient(const QString &address) = 0;
    virtual IMailer &CcRecipient(const QString &address) = 0;
    virtual IMailer &BccRecipient(const QString &address) = 0;
    virtual IMailer &AskForConfirmation(bool value) = 0;
    /** `fileName` is a full path. */
    virtual IMailer &Attachment(const QString &fileName) = 0;
    virtual IMailer &Subject(const QString &value) = 0;
    /** Appends one entry to the text; an entry may hold line breaks of its own. */
    virtual IMailer &Message(const QString &value) = 0;
    /** Replaces the whole text with these lines. */
    virtual IMailer &Message(const QStringList &value) = 0;
    virtual IMailer &UsingHTML(bool value) = 0;
    /** Throws an EMailerException (or a subclass) when the message can't be sent. */
    virtual void Send() = 0;
};

/** Holds the parts of a message for a mailer that delivers them in its own way. */
class TBaseMailer : public IMailer
{
public:
    IMailer &Host(const QString &value) override;
    IMailer &Port(qint32 value) override;
    IMailer &Username(const QString &value) override;
    IMailer &Password(const QString &value) override;
    IMailer &UsingSSL(bool value) override;
    IMailer &UsingTLS(bool value) override;
    IMailer &AuthenticationRequired(bool value) override;
    IMailer &From(const QString &name, const QString &address) override;
    IMailer &ReplyTo(const QString &name, const QString &address) override;
    IMailer &ToRecipient(const QString &address) override;
    IMailer &CcRecipient(const QString &address) override;
    IMailer &BccRecipient(const QString &address) override;
    IMailer &AskForConfirmation(bool value) override;
    IMailer &Attachment(const QString &fileName) override;
    IMailer &Subject(const QString &value) override;
    IMailer &Message(const QString &value) override;
    IMailer &Message(const QStringList &value) override;
    IMailer &UsingHTML(bool value) override;
    void Send() override;

protected:
    TBaseMailer() = default;

    virtual void Deliver() = 0;

    const QStringList &GetToRecipients() const { return fToRecipient; }
    const QStringList &GetCcRecipients() const { return fCcRecipient; }
    const QStringList &GetBccRecipients() const { return fBccRecipient; }
    const QStringList &GetAttachments() const { return fAttachment; }
    const QString &GetFromName() const { return fFromName; }
    const QString &GetFromAddress() const { return fFromAddress; }
    const QString &GetSubject() const { return fSubject; }
    /** Every entry followed by CR LF; with HTML, every CR LF then becomes "<br>". */
    QString GetMessageText() const;

private:
    QString fHost;
    qint32 fPort = 0;
    QString fUsername;
    QString fPassword;
    bool fSSL = false;
    bool fTLS = false;
    bool fAuthentication = false;
    QString fFromName;
    QString fFromAddress;
    QString fReplyToName;
    QString fReplyToAddress;
    QStringList fToRecipient;
    QStringList fCcRecipient;
    QStringList fBccRecipient;
    bool fConfirmation = false;
    QStringList fAttachment;
    QString fSubject;
    QStringList fMessage;
    bool fHTML = false;
};

} // namespace kvartix
