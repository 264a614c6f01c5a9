#include "fixture.h"

#include "../mail/smtptestserver.h"
#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "mail/tformemail.h"
#include "support/modalscript.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

const QString user = QStringLiteral("laskutus@example.test");
const QString password = QStringLiteral("salainen-1");

QString header(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &header : message.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}

} // namespace

/** "Lähetä sähköpostilla" from the menu to what the SMTP server received. */
class TestInvoiceMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsThePreviewedTextAndThePdf();
    void failureShowsOneMessage();
    void cancelledPreviewSendsNothing();

private:
    void start();
    void useServer(const SmtpTestServer &server, const QString &withPassword);
    void send();

    QTemporaryDir m_dir;
    TestCertificate m_certificate;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<TformMain> m_window;
};

void TestInvoiceMail::initTestCase()
{
    QString error;
    m_certificate = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("server"),
                                              QStringLiteral("IP:127.0.0.1,DNS:localhost"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_certificate.certificateFile));
}

void TestInvoiceMail::start()
{
    m_window.reset();
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    m_desktop->addInvoices(company, QStringLiteral("2024"), 1);
    m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("1/2024.db"),
                       QStringLiteral("update Lasku set LaskuSähköposti = 'asiakas@example.test', "
                                      "Laskunumero = 18001"));
    m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("main.db"),
                       QStringLiteral("update Yritys set Sähköposti = '") + user +
                           QStringLiteral("'"));
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    ModalScript script;
    m_window->StartTimer();
    QVERIFY2(script.ok(), script.report());
}

void TestInvoiceMail::useServer(const SmtpTestServer &server, const QString &withPassword)
{
    Settings &settings = m_window->workspace().settings;
    settings.mailType = 1;
    settings.mailSecurity = 0;
    settings.emailHost = QStringLiteral("127.0.0.1");
    settings.emailPort = server.port();
    settings.emailAddress = user;
    settings.emailPassword = withPassword;
    settings.emailBcc = QStringLiteral("kopio@example.test");
}

void TestInvoiceMail::send()
{
    m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Lähetä sähköpostilla"))->trigger();
}

void TestInvoiceMail::sendsThePreviewedTextAndThePdf()
{
    start();
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-ok")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);

    ModalScript script;
    script.expect(QStringLiteral("preview"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformEmail *>(&dialog);
        if (!form || form->windowTitle() != QStringLiteral("Sähköposti")) {
            script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("Peruuta"));
        }
        const QStringList lines = form->lines();
        if (lines.value(0) != QStringLiteral("Lähettäjä        : ") + user ||
            lines.value(1) != QStringLiteral("Vastaanottaja    : asiakas@example.test"))
            script.fail(lines.mid(0, 2).join(QLatin1Char('|')));
        // An edited address line is only text: the recipient stays the invoice's.
        QStringList edited = lines;
        edited[1] = QStringLiteral("Vastaanottaja    : joku@muu.test");
        form->setLines(edited);
        return pressButton(dialog, QStringLiteral("Lähetä"));
    });
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                         QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject &message = messages.first();
    QCOMPARE(header(message, QStringLiteral("Subject")), QStringLiteral("Lasku 18001"));
    QStringList recipients;
    for (const QJsonValue &value : message.value(QStringLiteral("rcptTos")).toArray())
        recipients << value.toString();
    QCOMPARE(recipients, (QStringList{"asiakas@example.test", "kopio@example.test"}));
    QVERIFY(header(message, QStringLiteral("Bcc")).isEmpty());
    const QJsonArray parts = message.value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 2);
    const QString body = QString::fromUtf8(QByteArray::fromBase64(
        parts.at(0).toObject().value(QStringLiteral("payload")).toString().toLatin1()));
    QVERIFY(body.contains(QStringLiteral("joku@muu.test")));
    QVERIFY(body.contains(QStringLiteral("Laskun summa (€) : 24,80")));
    const QJsonObject pdf = parts.at(1).toObject();
    QCOMPARE(pdf.value(QStringLiteral("filename")).toString(), QStringLiteral("18001.pdf"));
    QVERIFY(QByteArray::fromBase64(pdf.value(QStringLiteral("payload")).toString().toLatin1())
                .startsWith("%PDF"));
    QVERIFY(QFile::exists(m_window->workspace().companyPdfFolder + QStringLiteral("18001.pdf")));
}

void TestInvoiceMail::failureShowsOneMessage()
{
    start();
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-fail")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, QStringLiteral("väärä"));
    ModalScript script;
    script.expect(QStringLiteral("preview"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Lähetä")); });
    script.expectMessage(QStringLiteral("Virhe"), QStringLiteral("Virheellinen sähköpostiasetus!"),
                         QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(server.messages().size(), 0);
}

void TestInvoiceMail::cancelledPreviewSendsNothing()
{
    start();
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-cancel")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);
    ModalScript script;
    script.expect(QStringLiteral("preview"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Peruuta")); });
    send();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(server.messages().size(), 0);
    QCOMPARE(server.logins().size(), 0);
}

QTEST_MAIN(TestInvoiceMail)
#include "test_invoicemail.moc"
