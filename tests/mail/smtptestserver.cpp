/*
 * Makes openssl certificates for the TLS modes, starts a Python SMTP test server as a child
 * process, and reads back what the server recorded. The constructor builds the command line from
 * the mode, the credentials and the faults, starts /usr/bin/python3, then waits for a first stdout
 * line of the form "READY <port>". On any failure m_port stays 0, so isRunning() is false and
 * m_error holds the reason. messages() and logins() read the spool folder the server writes into.
 * The destructor closes the child's standard input, waits, and kills the child if it does not end
 * in time.
 */
#include "smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace kvartix::test {

namespace {

// startTimeoutMs bounds the process start and then each separate wait for output, so a whole
// start-up may take longer than 15 s.
constexpr int startTimeoutMs = 15000;
constexpr int stopTimeoutMs = 5000;

// A file that is missing or not a JSON object yields an empty object, so it still counts as an
// entry in messages().
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TestCertificate makeSelfSignedCertificate(const QString &folder, const QString &name,
                                          const QString &subjectAltName, QString *error)
{
    // findExecutable searches PATH; an empty result means no openssl was found.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        *error = QStringLiteral("the openssl command is missing (scripts/install-deps.sh)");
        return {};
    }
    // Both paths are built before openssl runs, e.g. name "smtp" gives <folder>/smtp-cert.pem and
    // <folder>/smtp-key.pem.
    const TestCertificate made{QDir(folder).filePath(name + QStringLiteral("-cert.pem")),
                               QDir(folder).filePath(name + QStringLiteral("-key.pem"))};
    QProcess process;
    // Merged channels let the failure message quote whatever openssl printed on either stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Makes an unencrypted P-256 key (-nodes) and a certificate valid for two days, with the
    // common name set to name and the subjectAltName taken from the caller.
    process.start(openssl,
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + subjectAltName, QStringLiteral("-keyout"),
                   made.keyFile, QStringLiteral("-out"), made.certificateFile});
    // A timeout and a non-zero exit code are both failures; kill() matters only in the timeout
    // case, where the child may still run.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        process.kill();
        *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }
    return made;
}

SmtpTestServer::SmtpTestServer(const QString &folder, Mode mode, const TestCertificate &certificate,
                               const QString &user, const QString &password, const Faults &faults)
    : m_spool(folder)
{
    // The spool folder must exist before the server writes its records there.
    QDir().mkpath(m_spool);
    const QString modeName = mode == Mode::StartTls      ? QStringLiteral("starttls")
                             : mode == Mode::ImplicitTls ? QStringLiteral("implicit")
                                                         : QStringLiteral("plain");
    // The macro is the interpreter's first argument, so it names the script that python3 runs.
    QStringList arguments{QStringLiteral(KVARTIX_SMTP_TEST_SERVER),
                          QStringLiteral("--mode"),
                          modeName,
                          QStringLiteral("--user"),
                          user,
                          QStringLiteral("--password"),
                          password,
                          QStringLiteral("--spool"),
                          m_spool};
    // The certificate is passed only in the two TLS modes and is ignored for NoTls.
    if (mode != Mode::NoTls) {
        arguments << QStringLiteral("--cert") << certificate.certificateFile
                  << QStringLiteral("--key") << certificate.keyFile;
    }
    // A value such as 1.5 is passed as "--stall 1.5"; zero or a negative value adds no option.
    if (faults.stallSeconds > 0)
        arguments << QStringLiteral("--stall") << QString::number(faults.stallSeconds);
    // Each refused recipient gets its own "--refuse" option.
    for (const QString &recipient : faults.refusedRecipients)
        arguments << QStringLiteral("--refuse") << recipient;
    // stderr goes to the test's own stderr, while stdout stays readable here for the READY line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter: the first python3 on PATH may lack aiosmtpd.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start: ") + m_process.errorString();
        return;
    }
    // Waits until a whole line is buffered or the child stops. A wait that times out ends the
    // loop, and the READY check below then reports the failure.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running) {
        if (!m_process.waitForReadyRead(startTimeoutMs))
            break;
    }
    // With no complete line, this reads whatever partial text is buffered, or nothing, so the
    // check below fails.
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("READY ")) {
        m_error = QStringLiteral("the SMTP test server did not start (python3-aiosmtpd?)");
        return;
    }
    // For example, "READY 40123" gives "40123" after the 6-character prefix, so the port is 40123.
    // Text that is not a number gives 0, which leaves isRunning() false.
    m_port = quint16(line.mid(6).toUInt());
}

SmtpTestServer::~SmtpTestServer()
{
    // If the start failed or the child already exited, there is nothing to stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(stopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(stopTimeoutMs);
    }
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> found;
    const QDir spool(m_spool);
    // Entries are sorted by file name, so the order is the order those names sort in.
    for (const QString &name :
         spool.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name))
        found.append(readJson(spool.filePath(name)));
    return found;
}

QList<QJsonObject> SmtpTestServer::logins() const
{
    QList<QJsonObject> found;
    QFile file(QDir(m_spool).filePath(QStringLiteral("auth.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    // Each non-blank line is one JSON record; a line that does not parse gives an empty object,
    // which still counts as an entry.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            found.append(QJsonDocument::fromJson(line).object());
    }
    return found;
}

} // namespace kvartix::test
