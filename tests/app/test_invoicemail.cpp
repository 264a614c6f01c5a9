/*
 * Tests the invoice mail feature from the menu action to what an SMTP server received.
 * initTestCase must run first: it makes the self-signed certificate that every SmtpTestServer on
 * loopback uses with STARTTLS. Each test rebuilds the desktop and window with start(), starts a
 * server and points the window's mail settings at it with useServer. It arms a ModalScript with
 * the dialogs it expects, then triggers the action through send(). Last, it inspects the messages
 * the server recorded as JSON objects: headers as name/value pairs, envelope recipients in
 * rcptTos, and parts with base64 payloads.
 */
#include "fixture.h"

#include "../mail/smtptestserver.h"
#include "app/tformmain.h"
#include "billing/reminder.h"
#include "invoice/invoiceeditor.h"
#include "mail/sendprogress.h"
#include "mail/tformemail.h"
#include "support/modalscript.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

// user is both the company address written in start() and the login the test servers accept;
// password is the only password they accept, so failureTellsTheCause passes another one to get the
// login refused.
const QString user = QStringLiteral("laskutus@example.test");
const QString password = QStringLiteral("salainen-1");

// Searches the "headers" array, whose elements are [name, value] pairs, comparing names
// case-insensitively and returning the first match's value; a missing header gives an empty
// string, which is how the tests check that no Bcc header went out.
QString header(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &header : message.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}

// A part without a "payload" key yields an empty string and so an empty byte array.
QByteArray payload(const QJsonObject &part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

/** xmllint's verdict on the file against the Finvoice schema: empty when it validates. */
QString schemaErrors(const QString &file)
{
    // xmllint works on files, so the caller writes the received attachment to disk first.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                              QStringLiteral(KVARTIX_FINVOICE_SCHEMA), file});
    // A start failure or a run longer than 30 seconds both give a non-empty verdict, so a
    // comparison against an empty string fails instead of passing.
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not run");
    // Only a normal exit with code 0 counts as valid; otherwise the verdict is what xmllint wrote
    // to standard error.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardError());
}

} // namespace

/** "Lähetä sähköpostilla" from the menu to what the SMTP server received. */
class TestInvoiceMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsThePreviewedTextAndThePdf();
    void failureTellsTheCause();
    void cancelledPreviewSendsNothing();
    void finvoiceGoesWithThePdf_data();
    void finvoiceGoesWithThePdf();
    void sendRunsBesideTheWindow_data();
    void sendRunsBesideTheWindow();
    void reminderGoesLikeAnInvoice();

private:
    /**
     * The desktop with invoice 18001; `rows`, when given, replace its rows and zero its sums,
     * and `dueDate` its due date.
     */
    void start(const QString &rows = QString(), const QString &dueDate = QString());
    // Writes into the current window's workspace settings, so it must follow start(), which
    // replaces the window.
    void useServer(const SmtpTestServer &server, const QString &withPassword);
    // Each test arms its ModalScript before calling this, because the scripted dialogs open while
    // the action runs.
    void send();

    // Holds the certificate, the server spools and received.xml; it lives for the whole test case,
    // so the certificate file named in SSL_CERT_FILE stays in place.
    QTemporaryDir m_dir;
    TestCertificate m_certificate;
    std::unique_ptr<Desktop> m_desktop;
    // Declared after m_desktop, so it is destroyed first; start() also resets it before replacing
    // the desktop it was built on.
    std::unique_ptr<TformMain> m_window;
};

void TestInvoiceMail::initTestCase()
{
    QString error;
    m_certificate = makeSelfSignedCertificate(m_dir.path(), QStringLiteral("server"),
                                              QStringLiteral("IP:127.0.0.1,DNS:localhost"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Certificate verification that reads SSL_CERT_FILE then trusts the test servers during
    // STARTTLS.
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_certificate.certificateFile));
}

void TestInvoiceMail::start(const QString &rows, const QString &dueDate)
{
    // The old window goes before the old desktop, whose folders it was built on.
    m_window.reset();
    m_desktop = std::make_unique<Desktop>();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    m_desktop->addCompany(company);
    // One invoice; the updates below have no where clause, so they touch that one row, giving it
    // the recipient address and the number 18001 that the subject and file name checks expect.
    m_desktop->addInvoices(company, QStringLiteral("2024"), 1);
    m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("1/2024.db"),
                       QStringLiteral("update Lasku set LaskuSähköposti = 'asiakas@example.test', "
                                      "Laskunumero = 18001"));
    // The company address becomes the sender shown on the preview's first line.
    m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("main.db"),
                       QStringLiteral("update Yritys set Sähköposti = '") + user +
                           QStringLiteral("'"));
    // Zeroing the sums together with the rows lets the "total 0,00" case reach the Finvoice
    // refusal.
    if (!rows.isEmpty())
        m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("1/2024.db"),
                           QStringLiteral("update Lasku set Data = '%1', Vero = '0,00', "
                                          "Veroton = '0,00', Verollinen = '0,00'")
                               .arg(rows));
    if (!dueDate.isEmpty())
        m_desktop->execute(m_desktop->dataFolder() + QStringLiteral("1/2024.db"),
                           QStringLiteral("update Lasku set Eräpäivä = '%1'").arg(dueDate));
    m_window = std::make_unique<TformMain>(m_desktop->folders, QString());
    // The script is armed with no expectations while StartTimer runs and its verdict is checked,
    // so startup must get through without any scripted dialog.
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
    // The copy address must reach the server as an envelope recipient while no Bcc header appears
    // in the message.
    settings.emailBcc = QStringLiteral("kopio@example.test");
}

void TestInvoiceMail::send()
{
    m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Lähetä sähköpostilla"))
        ->trigger();
}

void TestInvoiceMail::sendsThePreviewedTextAndThePdf()
{
    start();
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-ok")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);

    ModalScript script;
    // The preview must be a TformEmail titled "Sähköposti"; anything else is reported and
    // cancelled, so nothing is sent.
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
    expectMailSending(script);
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                         QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());

    // The server records each accepted message; exactly one is expected.
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject &message = messages.first();
    QCOMPARE(header(message, QStringLiteral("Subject")), QStringLiteral("Lasku 18001"));
    QStringList recipients;
    for (const QJsonValue &value : message.value(QStringLiteral("rcptTos")).toArray())
        recipients << value.toString();
    // The order is the invoice's address first, then the copy address from the settings.
    QCOMPARE(recipients, (QStringList{"asiakas@example.test", "kopio@example.test"}));
    QVERIFY(header(message, QStringLiteral("Bcc")).isEmpty());
    const QJsonArray parts = message.value(QStringLiteral("parts")).toArray();
    // Two parts: the preview text as the body, then the PDF.
    QCOMPARE(parts.size(), 2);
    const QString body = QString::fromUtf8(QByteArray::fromBase64(
        parts.at(0).toObject().value(QStringLiteral("payload")).toString().toLatin1()));
    QVERIFY(body.contains(QStringLiteral("joku@muu.test")));
    QVERIFY(body.contains(QStringLiteral("Laskun summa (€) : 24,80")));
    const QJsonObject pdf = parts.at(1).toObject();
    QCOMPARE(pdf.value(QStringLiteral("filename")).toString(), QStringLiteral("18001.pdf"));
    QVERIFY(QByteArray::fromBase64(pdf.value(QStringLiteral("payload")).toString().toLatin1())
                .startsWith("%PDF"));
    // The PDF is also kept in the company's PDF folder, unlike the Finvoice in
    // finvoiceGoesWithThePdf.
    QVERIFY(QFile::exists(m_window->workspace().companyPdfFolder + QStringLiteral("18001.pdf")));
}

void TestInvoiceMail::failureTellsTheCause()
{
    start();
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-fail")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    // The server refuses this password, so the send fails at login.
    useServer(server, QStringLiteral("väärä"));
    ModalScript script;
    script.expect(QStringLiteral("preview"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Lähetä")); });
    expectMailSending(script);
    // The setting is wrong, and the second line tells which: never the password itself.
    script.expectMessage(QStringLiteral("Virhe"),
                         QStringLiteral("Virheellinen sähköpostiasetus!\rPalvelin ei hyväksynyt "
                                        "kirjautumista. Tarkista käyttäjätunnus ja salasana."),
                         QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());
    // A refused login leaves the spool empty.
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
    // Cancelling at the preview must not even open a login to the server.
    QCOMPARE(server.logins().size(), 0);
}

void TestInvoiceMail::finvoiceGoesWithThePdf_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("rows"); // empty: the fixture's row of 24,80
    // The expected ending of the option's tooltip; empty means the option is enabled, and then
    // endsWith matches any tooltip.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("ticked") << true << QString() << QString();
    QTest::newRow("unticked") << false << QString() << QString();
    // Ticking is refused before the preview; the tip tells why and the PDF still goes.
    QTest::newRow("total 0,00") << true
                                << QStringLiteral("1»K1»Tuote»2»kpl»0,00»24»0,00»0,00½»»»»»»»»½")
                                << QStringLiteral("Laskun summa on 0,00 €.");
}

void TestInvoiceMail::finvoiceGoesWithThePdf()
{
    QFETCH(bool, tick);
    QFETCH(QString, rows);
    QFETCH(QString, refusal);
    start(rows);
    // A spool per data tag keeps the rows' received mails apart.
    SmtpTestServer server(
        m_dir.filePath(QStringLiteral("spool-finvoice-%1").arg(QTest::currentDataTag())),
        SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);

    ModalScript script;
    script.expect(QStringLiteral("preview"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformEmail *>(&dialog);
        if (!form) {
            script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("Peruuta"));
        }
        QCheckBox *option = form->checkFinvoice;
        // The option must carry its label, start unticked and be enabled exactly when no refusal
        // is expected.
        if (option->text() != QStringLiteral("Liitä mukaan verkkolasku (Finvoice, xml)") ||
            option->isChecked() || option->isEnabled() != refusal.isEmpty() ||
            !option->toolTip().endsWith(refusal))
            script.fail(QStringLiteral("option: ") + describe(dialog) + option->toolTip());
        if (tick)
            QTest::mouseClick(option, Qt::LeftButton);
        return pressButton(dialog, QStringLiteral("Lähetä"));
    });
    expectMailSending(script);
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                         QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonArray parts = messages.first().value(QStringLiteral("parts")).toArray();
    // ticked gives 3 parts (text, PDF, XML); unticked and "total 0,00" give 2.
    const bool attached = tick && refusal.isEmpty();
    QCOMPARE(parts.size(), attached ? 3 : 2);
    QCOMPARE(parts.at(1).toObject().value(QStringLiteral("filename")).toString(),
             QStringLiteral("18001.pdf"));
    if (!attached)
        return;
    const QJsonObject xml = parts.at(2).toObject();
    QCOMPARE(xml.value(QStringLiteral("filename")).toString(), QStringLiteral("18001.xml"));
    QCOMPARE(xml.value(QStringLiteral("contentType")).toString(),
             QStringLiteral("application/xml"));
    QCOMPARE(xml.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
    // The decoded attachment is written to a file because schemaErrors validates files.
    const QString received = m_dir.filePath(QStringLiteral("received.xml"));
    QFile file(received);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(payload(xml));
    file.close();
    // An empty verdict means the attachment validates against the Finvoice schema.
    QCOMPARE(schemaErrors(received), QString());
    QVERIFY(payload(xml).contains("<InvoiceNumber>18001</InvoiceNumber>"));
    // The Finvoice is made beside the mail, never in the company folder.
    QVERIFY(!QFile::exists(m_window->workspace().companyPdfFolder + QStringLiteral("18001.xml")));
}

void TestInvoiceMail::sendRunsBesideTheWindow_data()
{
    QTest::addColumn<double>("stall"); // how long the server keeps the connection waiting
    QTest::addColumn<bool>("cancel");
    // 1.5 seconds outlasts the 300 ms check below, so the send is still running then; the
    // 60-second stall can end in time only by cancelling.
    QTest::newRow("a slow server") << 1.5 << false;
    QTest::newRow("cancelled") << 60.0 << true;
}

void TestInvoiceMail::sendRunsBesideTheWindow()
{
    QFETCH(double, stall);
    QFETCH(bool, cancel);
    start();
    SmtpServerFaults faults;
    faults.stallSeconds = stall;
    // The bool is formatted as 0 or 1, giving one spool per row.
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-slow-%1").arg(cancel)),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password, faults);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);

    // Stays -1 when the cancelled send does not end within the 10-second wait, so the final check
    // fails.
    qint64 stopping = -1;
    ModalScript script;
    script.expect(QStringLiteral("preview"),
                  [](QDialog &dialog) { return pressButton(dialog, QStringLiteral("Lähetä")); });
    script.expect(QStringLiteral("sending"), [&](QDialog &dialog) {
        // Anything but the progress dialog is reported and rejected.
        auto *progress = qobject_cast<SendProgressDialog *>(&dialog);
        if (!progress) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        // A maximum of 0 makes the QProgressBar show a busy indicator instead of a percentage.
        if (progress->windowTitle() != QStringLiteral("Sähköposti") ||
            progress->labelStatus->text() !=
                QStringLiteral("Lähetetään lasku 18001 osoitteeseen asiakas@example.test…") ||
            progress->progressBusy->maximum() != 0 || !progress->buttonCancel->isEnabled())
            script.fail(QStringLiteral("shown: ") + progress->labelStatus->text());
        // The mail is on its way beside the window, whose events go on meanwhile...
        if (progress->hasEnded())
            script.fail(QStringLiteral("sent before the window was shown"));
        // qWait keeps processing events for 300 ms with the dialog up; because the server stalls
        // longer, the send must still be unfinished afterwards.
        QTest::qWait(300);
        if (progress->hasEnded())
            script.fail(QStringLiteral("the server did not keep it waiting"));
        // ...but they start no second mail.
        send();
        if (cancel) {
            QElapsedTimer timer;
            timer.start();
            // Cancelling must not end the dialog at once: the label changes and the button is
            // disabled until the send has stopped.
            pressButton(dialog, QStringLiteral("Peruuta"));
            if (progress->labelStatus->text() != QStringLiteral("Lähetystä peruutetaan…") ||
                progress->buttonCancel->isEnabled())
                script.fail(QStringLiteral("cancelling: ") + progress->labelStatus->text());
            // The timer starts before the press, so stopping measures how long the cancel took.
            if (QTest::qWaitFor([progress] { return progress->hasEnded(); }, 10000))
                stopping = timer.elapsed();
        } else if (!QTest::qWaitFor([progress] { return progress->hasEnded(); }, 30000)) {
            script.fail(QStringLiteral("the send did not end"));
        }
        // Hands back whatever result the dialog ended with.
        return dialog.result();
    });
    // A cancelled send is expected to end without the success message.
    if (!cancel)
        script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                             QStringLiteral("OK"));
    send();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(server.messages().size(), cancel ? 0 : 1);
    if (cancel)
        QVERIFY2(stopping >= 0 && stopping < 5000, qPrintable(QString::number(stopping)));
}

void TestInvoiceMail::reminderGoesLikeAnInvoice()
{
    start(QString(), QStringLiteral("15.1.2020")); // long overdue whatever day the test runs
    SmtpTestServer server(m_dir.filePath(QStringLiteral("spool-reminder")),
                          SmtpTestServer::Mode::StartTls, m_certificate, user, password);
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    useServer(server, password);

    ModalScript script;
    script.expect(QStringLiteral("preview"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformEmail *>(&dialog);
        // The reminder preview must contain the line "MAKSUMUISTUTUS" and offer no Finvoice
        // attachment.
        if (!form || !form->lines().contains(QStringLiteral("MAKSUMUISTUTUS")) ||
            form->checkFinvoice->isEnabled()) {
            script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("Peruuta"));
        }
        return pressButton(dialog, QStringLiteral("Lähetä"));
    });
    expectMailSending(script);
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("Viesti lähetetty!"),
                         QStringLiteral("OK"));
    QAction *reminder =
        m_window->menuAction(QStringLiteral("Lasku"), QStringLiteral("Maksumuistutus"));
    // The reminder entry has a submenu, and its mail item is found by text with the & mnemonic
    // markers removed.
    QVERIFY(reminder && reminder->menu());
    for (QAction *item : reminder->menu()->actions())
        if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Lähetä sähköpostilla"))
            item->trigger();
    QVERIFY2(script.ok(), script.report());

    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(header(messages.first(), QStringLiteral("Subject")),
             QStringLiteral("Maksumuistutus 18001"));
    const QJsonArray parts = messages.first().value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 2);
    QVERIFY(QString::fromUtf8(payload(parts.at(0).toObject()))
                .contains(QStringLiteral("Maksettava (€)   : ")));
    QCOMPARE(parts.at(1).toObject().value(QStringLiteral("filename")).toString(),
             QStringLiteral("18001-muistutus.pdf"));
    // Sending the reminder records today's date as the invoice's last reminder date.
    QCOMPARE(lastReminderDate(m_window->workspace().laskuFDConnection, 1), QDate::currentDate());
}

QTEST_MAIN(TestInvoiceMail)
#include "test_invoicemail.moc"
