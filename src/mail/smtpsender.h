#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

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
    /** A server that says nothing for this long ends the attempt. */
    int timeoutSeconds = 60;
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

/** Why a send failed, in the terms the user is told. */
enum class SmtpFailure {
    None,
    ServerNotFound,
    ConnectionRefused,
    TimedOut,
    CertificateNotTrusted,
    NoSecureConnection, ///< no STARTTLS offered, or the TLS handshake failed
    LoginRefused,
    SenderRefused,
    RecipientRefused,
    ConnectionLost,
    AddressNotUsable, ///< a sender or recipient address the program can't send to
    ServerNotUsable,  ///< the server's name or port can't be used
    AttachmentUnreadable,
    Cancelled,
    Other
};

struct SmtpResult
{
    bool sent = false;
    SmtpFailure cause = SmtpFailure::None;
    /** What went wrong, for the log; never holds the password in any form. */
    QString failure;
};

/** The cause of a failed send in plain Finnish, one line; empty for SmtpFailure::None. */
QString smtpFailureText(SmtpFailure cause);

/**
 * `text` with the account's password, and the forms in which AUTH carries it, masked wherever
 * one stands as a whole value: not where the same letters are only part of a longer word.
 */
QString maskPassword(const QString &text, const SmtpAccount &account);

/**
 * Connects, upgrades to TLS 1.2 or newer (the server's certificate checked against the
 * trusted authorities and the host name), logs in with AUTH LOGIN, sends the message as
 * multipart/mixed and disconnects. Every attempt starts on a new connection, and every
 * failure, whatever its step, ends it with `sent` false, its cause and the connection closed;
 * nothing throws. Blocks the calling thread until done: run it on a thread of its own. When
 * `cancel` becomes true the transfer stops within about a second (cause Cancelled).
 */
SmtpResult sendSmtpMessage(const SmtpAccount &account, const SmtpMessage &message,
                           const std::atomic<bool> *cancel = nullptr);

} // namespace kvartix
