#pragma once

#include <QString>
#include <QStringList>

namespace kvartix {

enum class SmtpSecurity {
    StartTls,   ///< plain connection upgraded with STARTTLS; a server without it is refused
    ImplicitTls ///< TLS from the first byte
};

/** The SMTP account that a message is sent through. */
struct SmtpAccount
{
    QString host;
    quint16 port = 587;
    SmtpSecurity security = SmtpSecurity::StartTls;
    QString userName;
    QString password;
    /**
     * A PEM file of the certification authorities to trust in place of the system's. When
     * empty, the file named by the SSL_CERT_FILE variable, and without that the system's.
     */
    QString trustedAuthoritiesFile;
};

/** One message: a UTF-8 text part and the attachments, each under its own file name. */
struct SmtpMessage
{
    QString from;
    QStringList to;
    QStringList bcc; ///< envelope only: never in a header
    QString subject;
    QString body;
    QStringList attachments; ///< full paths
};

struct SmtpResult
{
    bool sent = false;
    /** What went wrong, for the log; never holds the password in any form. */
    QString failure;
};

/**
 * Connects, upgrades to TLS 1.2 or newer (the server's certificate checked against the
 * trusted authorities and the host name), logs in with AUTH LOGIN, sends the message as
 * multipart/mixed and disconnects. Every attempt starts on a new connection, and every
 * failure, whatever its step, ends it with `sent` false and the connection closed; nothing
 * throws. Blocks the calling thread until done.
 */
SmtpResult sendSmtpMessage(const SmtpAccount &account, const SmtpMessage &message);

} // namespace kvartix
