#include "mail/invoicemail.h"
#include "smtptestserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace kvartix;
using namespace kvartix::test;

Q_DECLARE_METATYPE(SmtpTestServer::Mode)

namespace {

const QString user = QStringLiteral("laskuttaja@kvartix.test");
const QString password = QStringLiteral("Sala€sana-42");
const QString customer = QStringLiteral("asiakas@example.test");
const QString blindCopy = QStringLiteral("oma@kvartix.test");

// Every log line the program writes while the tests run: none may carry the password.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog.append(message);
}

/** The password in every form that could leak: as typed and base64 as AUTH carries it. */
QStringList passwordForms()
{
    const QByteArray bytes = password.toUtf8();
    return {password, QString::fromLatin1(bytes.toBase64()),
            QString::fromLatin1(QByteArray('\0' + user.toUtf8() + '\0' + bytes).toBase64())};
}

QString headerValue(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &header : message.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}

/** The header section of the message exactly as it arrived. */
QByteArray rawHeaders(const QJsonObject &message)
{
    const QByteArray raw =
        QByteArray::fromBase64(message.value(QStringLiteral("raw")).toString().toLatin1());
    return raw.left(raw.indexOf("\r\n\r\n"));
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

QByteArray payload(const QJsonObject &part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

} // namespace

/** Sending an invoice through a real SMTP server on 127.0.0.1, read back from what it got. */
class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void delivers_data();
    void delivers();
    void failsAndDeliversNothing_data();
    void failsAndDeliversNothing();
    void cancelStopsAStalledSend();
    void nextSendAfterFailureCarriesOnlyItsOwnPdf();
    void passwordMaskedOnlyAsAWholeValue_data();
    void passwordMaskedOnlyAsAWholeValue();
    void textNeverBecomesACommandOrHeader_data();
    void textNeverBecomesACommandOrHeader();

private:
    InvoiceMailDelivery invoice(const QString &pdfPath) const;
    SmtpAccount account(const SmtpTestServer &server, SmtpSecurity security) const;
    QString serverFolder();

    QTemporaryDir m_dir;
    TestCertificate m_trusted;
    TestCertificate m_stranger;  // self-signed too, but trusted by nobody
    TestCertificate m_otherHost; // trusted, but for another host name
    QString m_pdf;
    QString m_secondPdf;
    QtMessageHandler m_previousHandler = nullptr;
    int m_servers = 0;
};

void TestSmtp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_trusted = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("trusted"),
                                          QStringLiteral("IP:127.0.0.1,DNS:localhost"), &error);
    QVERIFY2(!m_trusted.certificateFile.isEmpty(), qPrintable(error));
    m_stranger = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("stranger"),
                                           QStringLiteral("IP:127.0.0.1,DNS:localhost"), &error);
    QVERIFY2(!m_stranger.certificateFile.isEmpty(), qPrintable(error));
    m_otherHost = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("otherhost"),
                                            QStringLiteral("DNS:mail.example.test"), &error);
    QVERIFY2(!m_otherHost.certificateFile.isEmpty(), qPrintable(error));

    // Invoices are written to folders named after their numbers, each file "<number>.pdf".
    for (const auto &[folder, content] :
         {std::pair{QStringLiteral("first"), QByteArray("%PDF-1.4\n% first invoice\n%%EOF\n")},
          std::pair{QStringLiteral("second"), QByteArray("%PDF-1.4\n% second invoice\n%%EOF\n")}}) {
        QDir(m_dir.path()).mkpath(folder);
        QFile file(QDir(m_dir.path()).filePath(folder + QStringLiteral("/18001.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        (folder == QStringLiteral("first") ? m_pdf : m_secondPdf) = file.fileName();
    }
    qunsetenv("SSL_CERT_FILE");
    m_previousHandler = qInstallMessageHandler(captureLog);
}

void TestSmtp::cleanupTestCase()
{
    qInstallMessageHandler(m_previousHandler);
}

void TestSmtp::init()
{
    capturedLog.clear();
}

void TestSmtp::cleanup()
{
    qunsetenv("SSL_CERT_FILE");
    for (const QString &line : std::as_const(capturedLog)) {
        for (const QString &form : passwordForms())
            QVERIFY2(!line.contains(form), qPrintable(QStringLiteral("password in the log")));
    }
}

QString TestSmtp::serverFolder()
{
    return QDir(m_dir.path()).filePath(QStringLiteral("server-%1").arg(++m_servers));
}

InvoiceMailDelivery TestSmtp::invoice(const QString &pdfPath) const
{
    InvoiceMailDelivery delivery;
    delivery.senderAddress = user;
    delivery.recipientText = customer;
    delivery.bccText = blindCopy;
    delivery.laskunumero = QStringLiteral("18001");
    delivery.bodyLines = {
        QStringLiteral("Lähettäjä        : ") + user,
        // Edited in the preview: only text, the recipient stays the invoice's.
        QStringLiteral("Vastaanottaja    : muutettu@example.test"),
        QStringLiteral(" "),
        QStringLiteral("Päivämäärä       : 3.4.2024"),
        QString(105, u'-'),
        QStringLiteral("Tuote                             Määrä   Yks     Hinta    ALV%       "
                       "ALV €        Veroton     Verollinen"),
        QStringLiteral("Työ, sähköasennus                  2,00     h     50,00   24,00       "
                       "24,00         100,00         124,00"),
        QString(),
        QStringLiteral("Laskun summa (€) : 124,00"),
        QStringLiteral("Puh. 040 123 4567  "),
    };
    delivery.pdfPath = pdfPath;
    return delivery;
}

SmtpAccount TestSmtp::account(const SmtpTestServer &server, SmtpSecurity security) const
{
    SmtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = server.port();
    account.security = security;
    account.userName = user;
    account.password = password;
    account.trustedAuthoritiesFile = m_trusted.certificateFile;
    return account;
}

void TestSmtp::delivers_data()
{
    QTest::addColumn<SmtpTestServer::Mode>("mode");
    QTest::addColumn<SmtpSecurity>("security");
    QTest::addColumn<bool>("trustThroughEnvironment");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("bcc");

    QTest::newRow("STARTTLS") << SmtpTestServer::Mode::StartTls << SmtpSecurity::StartTls << false
                              << customer << blindCopy;
    QTest::newRow("implicit TLS") << SmtpTestServer::Mode::ImplicitTls << SmtpSecurity::ImplicitTls
                                  << false << customer << blindCopy;
    QTest::newRow("authority from SSL_CERT_FILE, no blind copy")
        << SmtpTestServer::Mode::StartTls << SmtpSecurity::StartTls << true << customer
        << QString();
    QTest::newRow("two recipients in one text")
        << SmtpTestServer::Mode::ImplicitTls << SmtpSecurity::ImplicitTls << false
        << customer + QStringLiteral(", Toinen Vastaanottaja <toinen@example.test>") << blindCopy;
}

void TestSmtp::delivers()
{
    QFETCH(SmtpTestServer::Mode, mode);
    QFETCH(SmtpSecurity, security);
    QFETCH(bool, trustThroughEnvironment);
    QFETCH(QString, recipients);
    QFETCH(QString, bcc);

    SmtpTestServer server(serverFolder(), mode, m_trusted, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    SmtpAccount smtp = account(server, security);
    if (trustThroughEnvironment) {
        smtp.trustedAuthoritiesFile.clear();
        qputenv("SSL_CERT_FILE", QFile::encodeName(m_trusted.certificateFile));
    }
    InvoiceMailDelivery delivery = invoice(m_pdf);
    delivery.recipientText = recipients;
    delivery.bccText = bcc;

    const SmtpResult result = sendInvoiceBySmtp(smtp, delivery);
    QVERIFY2(result.sent, qPrintable(result.failure));

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject &message = messages.first();

    QStringList envelopeRecipients{customer};
    if (recipients.contains(u','))
        envelopeRecipients << QStringLiteral("toinen@example.test");
    if (!bcc.isEmpty())
        envelopeRecipients << bcc;
    QCOMPARE(message.value(QStringLiteral("mailFrom")).toString(), user);
    QCOMPARE(stringList(message.value(QStringLiteral("rcptTos"))), envelopeRecipients);

    QCOMPARE(headerValue(message, QStringLiteral("Subject")), QStringLiteral("Lasku 18001"));
    QCOMPARE(headerValue(message, QStringLiteral("From")), user);
    QVERIFY(headerValue(message, QStringLiteral("To")).contains(customer));
    QVERIFY(!headerValue(message, QStringLiteral("Date")).isEmpty());
    QVERIFY(headerValue(message, QStringLiteral("Bcc")).isEmpty());
    QVERIFY2(!rawHeaders(message).contains(blindCopy.toUtf8()),
             "the blind copy shows in the headers");

    QCOMPARE(message.value(QStringLiteral("contentType")).toString(),
             QStringLiteral("multipart/mixed"));
    const QJsonArray parts = message.value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 2);
    const QJsonObject text = parts.at(0).toObject();
    QCOMPARE(text.value(QStringLiteral("contentType")).toString(), QStringLiteral("text/plain"));
    QCOMPARE(text.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    QVERIFY(text.value(QStringLiteral("filename")).isNull());
    QCOMPARE(QString::fromUtf8(payload(text)),
             delivery.bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    const QJsonObject pdf = parts.at(1).toObject();
    QCOMPARE(pdf.value(QStringLiteral("filename")).toString(), QStringLiteral("18001.pdf"));
    QCOMPARE(pdf.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
    QCOMPARE(pdf.value(QStringLiteral("transferEncoding")).toString().toLower(),
             QStringLiteral("base64"));
    QVERIFY(payload(pdf).startsWith("%PDF"));
    QFile file(m_pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(payload(pdf), file.readAll());

    const QList<QJsonObject> logins = server.logins();
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().value(QStringLiteral("mechanism")).toString(), QStringLiteral("LOGIN"));
    QVERIFY(logins.first().value(QStringLiteral("success")).toBool());
}

enum class Fault {
    WrongPassword,
    UntrustedCertificate,
    OtherHostsCertificate,
    NoTrustGiven,
    NoStartTls,
    MissingAttachment,
    UnknownHost,
    ClosedPort,
    SilentServer,
    RefusedRecipient
};
Q_DECLARE_METATYPE(Fault)

void TestSmtp::failsAndDeliversNothing_data()
{
    QTest::addColumn<SmtpTestServer::Mode>("mode");
    QTest::addColumn<SmtpSecurity>("security");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("cause"); // the message's second line

    using Mode = SmtpTestServer::Mode;
    const QString login = QStringLiteral(
        "Palvelin ei hyväksynyt kirjautumista. Tarkista käyttäjätunnus ja salasana.");
    const QString untrusted = QStringLiteral("Palvelimen varmenne ei ole luotettava.");
    QTest::newRow("wrong password, STARTTLS")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::WrongPassword << login;
    QTest::newRow("wrong password, implicit TLS")
        << Mode::ImplicitTls << SmtpSecurity::ImplicitTls << Fault::WrongPassword << login;
    QTest::newRow("untrusted certificate, STARTTLS")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::UntrustedCertificate << untrusted;
    QTest::newRow("untrusted certificate, implicit TLS")
        << Mode::ImplicitTls << SmtpSecurity::ImplicitTls << Fault::UntrustedCertificate
        << untrusted;
    QTest::newRow("certificate for another host") << Mode::ImplicitTls << SmtpSecurity::ImplicitTls
                                                  << Fault::OtherHostsCertificate << untrusted;
    QTest::newRow("only the system's authorities")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::NoTrustGiven << untrusted;
    QTest::newRow("server without STARTTLS")
        << Mode::NoTls << SmtpSecurity::StartTls << Fault::NoStartTls
        << QStringLiteral("Salattu yhteys palvelimeen ei onnistunut. Tarkista suojaus ja portti.");
    QTest::newRow("implicit TLS to a plain server")
        << Mode::NoTls << SmtpSecurity::ImplicitTls << Fault::NoStartTls
        << QStringLiteral("Salattu yhteys palvelimeen ei onnistunut. Tarkista suojaus ja portti.");
    QTest::newRow("missing attachment")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::MissingAttachment
        << QStringLiteral("Laskun PDF-tiedostoa ei voi lukea.");
    QTest::newRow("server not found")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::UnknownHost
        << QStringLiteral("Palvelinta ei löydy. Tarkista palvelimen nimi.");
    QTest::newRow("connection refused")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::ClosedPort
        << QStringLiteral("Palvelin ei ottanut yhteyttä vastaan. Tarkista portti.");
    QTest::newRow("timed out") << Mode::StartTls << SmtpSecurity::StartTls << Fault::SilentServer
                               << QStringLiteral("Palvelin ei vastannut ajoissa.");
    QTest::newRow("recipient refused")
        << Mode::StartTls << SmtpSecurity::StartTls << Fault::RefusedRecipient
        << QStringLiteral("Palvelin ei hyväksynyt vastaanottajan osoitetta.");
}

void TestSmtp::failsAndDeliversNothing()
{
    QFETCH(SmtpTestServer::Mode, mode);
    QFETCH(SmtpSecurity, security);
    QFETCH(Fault, fault);
    QFETCH(QString, cause);

    const TestCertificate &serverCertificate = fault == Fault::UntrustedCertificate    ? m_stranger
                                               : fault == Fault::OtherHostsCertificate ? m_otherHost
                                                                                       : m_trusted;
    SmtpTestServer::Faults faults;
    if (fault == Fault::SilentServer)
        faults.stallSeconds = 30;
    if (fault == Fault::RefusedRecipient)
        faults.refusedRecipients = {customer};
    SmtpTestServer server(serverFolder(), mode, serverCertificate, user, password, faults);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    SmtpAccount smtp = account(server, security);
    if (fault == Fault::WrongPassword)
        smtp.password = QStringLiteral("Väärä€salasana");
    if (fault == Fault::OtherHostsCertificate)
        smtp.trustedAuthoritiesFile = m_otherHost.certificateFile;
    if (fault == Fault::NoTrustGiven)
        smtp.trustedAuthoritiesFile.clear();
    if (fault == Fault::UnknownHost)
        smtp.host = QStringLiteral("palvelin.invalid"); // a name that never resolves
    if (fault == Fault::ClosedPort) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        smtp.port = closed.serverPort(); // free again once `closed` goes
    }
    if (fault == Fault::SilentServer)
        smtp.timeoutSeconds = 1;
    const QString pdf = fault == Fault::MissingAttachment
                            ? QDir(m_dir.path()).filePath(QStringLiteral("puuttuu/18001.pdf"))
                            : m_pdf;

    const SmtpResult result = sendInvoiceBySmtp(smtp, invoice(pdf));

    QVERIFY(!result.sent);
    QVERIFY(!result.failure.isEmpty());
    QCOMPARE(server.messages().size(), 0);
    for (const QString &form : passwordForms())
        QVERIFY2(!result.failure.contains(form), qPrintable(result.failure));
    if (fault == Fault::WrongPassword || fault == Fault::RefusedRecipient) {
        QCOMPARE(server.logins().size(), 1);
        QCOMPARE(server.logins().first().value(QStringLiteral("success")).toBool(),
                 fault == Fault::RefusedRecipient);
    } else {
        // Nothing of the account reaches a server that isn't the one it claims to be.
        QCOMPARE(server.logins().size(), 0);
    }
    // The user is told the setting is wrong, and why, in plain Finnish.
    const QStringList message = smtpFailedMessage(result.cause).split(u'\r');
    QCOMPARE(message, (QStringList{QStringLiteral("Virheellinen sähköpostiasetus!"), cause}));
    QVERIFY2(!message.join(u' ').contains(password), "the password in the message");
}

void TestSmtp::cancelStopsAStalledSend()
{
    SmtpTestServer::Faults faults;
    faults.stallSeconds = 60;
    SmtpTestServer server(serverFolder(), SmtpTestServer::Mode::StartTls, m_trusted, user, password,
                          faults);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    const SmtpAccount smtp = account(server, SmtpSecurity::StartTls);
    const InvoiceMailDelivery delivery = invoice(m_pdf);
    std::atomic<bool> cancel{false};
    SmtpResult result;
    std::unique_ptr<QThread> sender(
        QThread::create([&] { result = sendInvoiceBySmtp(smtp, delivery, &cancel); }));
    sender->start();
    // Still waiting for the server after a while; then cancelled, it stops soon.
    QVERIFY(!sender->wait(500));
    QElapsedTimer stopping;
    stopping.start();
    cancel = true;
    QVERIFY(sender->wait(10000));
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(!result.sent);
    QCOMPARE(result.cause, SmtpFailure::Cancelled);
    QCOMPARE(server.messages().size(), 0);
    QCOMPARE(server.logins().size(), 0);
}

void TestSmtp::nextSendAfterFailureCarriesOnlyItsOwnPdf()
{
    SmtpTestServer server(serverFolder(), SmtpTestServer::Mode::StartTls, m_trusted, user,
                          password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    SmtpAccount wrong = account(server, SmtpSecurity::StartTls);
    wrong.password = QStringLiteral("väärä");
    QVERIFY(!sendInvoiceBySmtp(wrong, invoice(m_pdf)).sent);

    const SmtpResult result =
        sendInvoiceBySmtp(account(server, SmtpSecurity::StartTls), invoice(m_secondPdf));
    QVERIFY2(result.sent, qPrintable(result.failure));

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonArray parts = messages.first().value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 2);
    QFile file(m_secondPdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(payload(parts.at(1).toObject()), file.readAll());
    QCOMPARE(server.logins().size(), 2);
}

void TestSmtp::passwordMaskedOnlyAsAWholeValue_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    const QString stars = QStringLiteral("********");
    // A short password is no reason to hide the letters it shares with other words.
    QTest::newRow("inside other words") << "a"
                                        << "Login failed (535 a)"
                                        << "Login failed (535 " + stars + ")";
    QTest::newRow("word that begins with it") << "sala"
                                              << "salasana sala"
                                              << "salasana " + stars;
    QTest::newRow("whole text") << "Sala€sana-42"
                                << "Sala€sana-42" << stars;
    QTest::newRow("beside punctuation") << "Sala€sana-42"
                                        << "pw=Sala€sana-42, user"
                                        << "pw=" + stars + ", user";
    QTest::newRow("base64 as AUTH LOGIN carries it")
        << "Sala€sana-42"
        << "AUTH " + QString::fromLatin1(QByteArray("Sala€sana-42").toBase64()) << "AUTH " + stars;
    QTest::newRow("AUTH PLAIN")
        << "salainen"
        << "535 " +
               QString::fromLatin1(QByteArray('\0' + user.toUtf8() + '\0' + "salainen").toBase64())
        << "535 " + stars;
    QTest::newRow("no password") << ""
                                 << "Login failed"
                                 << "Login failed";
}

void TestSmtp::passwordMaskedOnlyAsAWholeValue()
{
    QFETCH(QString, secret);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    SmtpAccount smtp;
    smtp.userName = user;
    smtp.password = secret;
    QCOMPARE(maskPassword(text, smtp), masked);
}

void TestSmtp::textNeverBecomesACommandOrHeader_data()
{
    QTest::addColumn<QString>("laskunumero");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("subject");

    const QString intruder = QStringLiteral("vieras@example.test");
    QTest::newRow("line break in the subject")
        << QStringLiteral("18001\r\nBcc: ") + intruder << customer << user << true
        << QStringLiteral("Lasku 18001  Bcc: ") + intruder;
    QTest::newRow("subject beyond ASCII") << QStringLiteral("18001 / €ä") << customer << user
                                          << true << QStringLiteral("Lasku 18001 / €ä");
    QTest::newRow("long subject beyond ASCII")
        << QString(70, u'ö') + QStringLiteral("😀") + QString(30, u'x') << customer << user << true
        << QStringLiteral("Lasku ") + QString(70, u'ö') + QStringLiteral("😀") + QString(30, u'x');
    QTest::newRow("command in the recipient")
        << QStringLiteral("18001") << customer + QStringLiteral(">\r\nRCPT TO:<") + intruder << user
        << false << QString();
    QTest::newRow("command in the sender")
        << QStringLiteral("18001") << customer << user + QStringLiteral(">\r\nRCPT TO:<") + intruder
        << false << QString();
}

void TestSmtp::textNeverBecomesACommandOrHeader()
{
    QFETCH(QString, laskunumero);
    QFETCH(QString, recipient);
    QFETCH(QString, sender);
    QFETCH(bool, sent);
    QFETCH(QString, subject);

    SmtpTestServer server(serverFolder(), SmtpTestServer::Mode::ImplicitTls, m_trusted, user,
                          password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    InvoiceMailDelivery delivery = invoice(m_pdf);
    delivery.laskunumero = laskunumero;
    delivery.recipientText = recipient;
    delivery.senderAddress = sender;
    delivery.bccText.clear();

    const SmtpResult result =
        sendInvoiceBySmtp(account(server, SmtpSecurity::ImplicitTls), delivery);
    QCOMPARE(result.sent, sent);
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), sent ? 1 : 0);
    if (!sent)
        return;
    QCOMPARE(stringList(messages.first().value(QStringLiteral("rcptTos"))), QStringList{customer});
    QCOMPARE(headerValue(messages.first(), QStringLiteral("Subject")), subject);
    QVERIFY(headerValue(messages.first(), QStringLiteral("Bcc")).isEmpty());
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "test_smtp.moc"
