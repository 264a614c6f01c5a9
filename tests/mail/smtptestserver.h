#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kvartix::test {

/** A key and a self-signed certificate for it, made with the openssl command. */
struct TestCertificate
{
    QString certificateFile;
    QString keyFile;
};

/**
 * Makes a self-signed certificate valid for `subjectAltName` (openssl syntax, for instance
 * "IP:127.0.0.1,DNS:localhost") in `folder`; empty files and a reason in `error` on failure.
 */
TestCertificate makeSelfSignedCertificate(const QString &folder, const QString &name,
                                          const QString &subjectAltName, QString *error);

/** How the test SMTP server misbehaves, when asked to. */
struct SmtpServerFaults
{
    /** Each connection waits this long for the answer to its first EHLO. */
    double stallSeconds = 0;
    /** Recipients refused with 550. */
    QStringList refusedRecipients;
};

/**
 * The aiosmtpd server of smtp_test_server.py on 127.0.0.1, on a port of its own choice. It
 * records what it receives in a folder of its own; it stops when this object goes, and by
 * itself after two minutes in any case.
 */
class SmtpTestServer
{
public:
    enum class Mode { StartTls, ImplicitTls, NoTls };

    using Faults = SmtpServerFaults;

    SmtpTestServer(const QString &folder, Mode mode, const TestCertificate &certificate,
                   const QString &user, const QString &password, const Faults &faults = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    /** False, with the reason in error(), when the server did not come up. */
    bool isRunning() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    /** The messages received so far, in order, as the server's JSON records. */
    QList<QJsonObject> messages() const;
    /** The log-in attempts so far: {"mechanism", "success"}. */
    QList<QJsonObject> logins() const;

private:
    QString m_spool;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace kvartix::test
