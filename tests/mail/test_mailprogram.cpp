#include "mail/invoicemail.h"
#include "mail/mapiresult.h"
#include "mail/tmapimailer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;

namespace {

/** A mailer that keeps what Send() would deliver. */
class RecordingMailer : public TBaseMailer
{
public:
    int deliveries = 0;
    QStringList to, cc, bcc, attachments;
    QString fromName, fromAddress, subject, text;

protected:
    void Deliver() override
    {
        ++deliveries;
        to = GetToRecipients();
        cc = GetCcRecipients();
        bcc = GetBccRecipients();
        attachments = GetAttachments();
        fromName = GetFromName();
        fromAddress = GetFromAddress();
        subject = GetSubject();
        text = GetMessageText();
    }
};

const QString customer = QStringLiteral("asiakas@example.test");
const QString company = QStringLiteral("laskutus@kvartix.test");

} // namespace

/** The mailer interface, and the hand-over to the mail program through xdg-email. */
class TestMailProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chainedCallsCollectOneMessage();
    void messageText_data();
    void messageText();
    void resultMessages_data();
    void resultMessages();

    void handsInvoiceToMailProgram_data();
    void handsInvoiceToMailProgram();
    void handsEveryClassInOrder();
    void exitCodesMapToMessages_data();
    void exitCodesMapToMessages();
    void refusedBeforeHandOver_data();
    void refusedBeforeHandOver();
    void noMailProgram();

private:
    QStringList recordedArguments() const;
    bool standInRan() const { return QFile::exists(m_record); }

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_record;
    QString m_pdf;
};

void TestMailProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = QDir(m_dir.path()).filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_bin));
    const QString standIn = QDir(m_bin).filePath(QStringLiteral("xdg-email"));
    QVERIFY(QFile::copy(QStringLiteral(KVARTIX_XDG_EMAIL_STAND_IN), standIn));
    QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::ExeOwner));
    m_record = QDir(m_dir.path()).filePath(QStringLiteral("xdg-email.args"));
    qputenv("KVARTIX_XDG_EMAIL_RECORD", QFile::encodeName(m_record));

    QDir(m_dir.path()).mkpath(QStringLiteral("Yritys Oy"));
    QFile pdf(QDir(m_dir.path()).filePath(QStringLiteral("Yritys Oy/18001.pdf")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    m_pdf = pdf.fileName();
}

void TestMailProgram::init()
{
    QFile::remove(m_record);
    qputenv("PATH", QFile::encodeName(m_bin) + ":/usr/bin:/bin");
    qunsetenv("KVARTIX_XDG_EMAIL_EXIT");
}

QStringList TestMailProgram::recordedArguments() const
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(xdg-email was not run)")};
    QStringList arguments;
    const QList<QByteArray> parts = file.readAll().split('\0');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) // each argument ends with a NUL
        arguments.append(QString::fromUtf8(parts.at(i)));
    return arguments;
}

void TestMailProgram::chainedCallsCollectOneMessage()
{
    RecordingMailer mailer;
    IMailer &chained = mailer.Host(QStringLiteral("smtp.example.test"))
                           .Port(587)
                           .Username(company)
                           .Password(QStringLiteral("salainen"))
                           .UsingSSL(true)
                           .UsingTLS(true)
                           .AuthenticationRequired(true)
                           .From(QStringLiteral("Yritys Oy"), company)
                           .ReplyTo(QStringLiteral("Yritys Oy"), company)
                           .ToRecipient(customer)
                           .ToRecipient(customer)
                           .CcRecipient(QStringLiteral("kopio@example.test"))
                           .BccRecipient(company)
                           .AskForConfirmation(true)
                           .Attachment(QStringLiteral("/tmp/a.pdf"))
                           .Attachment(QStringLiteral("/tmp/b.pdf"))
                           .Subject(QStringLiteral("Lasku 18001.pdf"))
                           .Message(QStringLiteral("Hei"));
    QCOMPARE(&chained, static_cast<IMailer *>(&mailer));
    QCOMPARE(mailer.deliveries, 0);

    chained.Send();
    QCOMPARE(mailer.deliveries, 1);
    QCOMPARE(mailer.to, QStringList({customer, customer}));
    QCOMPARE(mailer.cc, QStringList{QStringLiteral("kopio@example.test")});
    QCOMPARE(mailer.bcc, QStringList{company});
    QCOMPARE(mailer.attachments,
             QStringList({QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b.pdf")}));
    QCOMPARE(mailer.fromName, QStringLiteral("Yritys Oy"));
    QCOMPARE(mailer.fromAddress, company);
    QCOMPARE(mailer.subject, QStringLiteral("Lasku 18001.pdf"));
    QCOMPARE(mailer.text, QStringLiteral("Hei\r\n"));
}

void TestMailProgram::messageText_data()
{
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<QStringList>("replacement");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("expected");

    const QStringList twoThenOne{QStringLiteral("Rivi 1\r\nRivi 2"), QStringLiteral("Rivi 3")};
    QTest::newRow("no text") << QStringList() << QStringList() << false << QString();
    QTest::newRow("two lines, then a third")
        << twoThenOne << QStringList() << false << QStringLiteral("Rivi 1\r\nRivi 2\r\nRivi 3\r\n");
    QTest::newRow("the same with HTML")
        << twoThenOne << QStringList() << true << QStringLiteral("Rivi 1<br>Rivi 2<br>Rivi 3<br>");
    QTest::newRow("HTML leaves a lone line feed")
        << QStringList{QStringLiteral("a\nb")} << QStringList() << true
        << QStringLiteral("a\nb<br>");
    QTest::newRow("a list replaces what was appended")
        << twoThenOne << QStringList{QStringLiteral("Ä"), QString(), QStringLiteral("€")} << false
        << QStringLiteral("Ä\r\n\r\n€\r\n");
}

void TestMailProgram::messageText()
{
    QFETCH(QStringList, appended);
    QFETCH(QStringList, replacement);
    QFETCH(bool, html);
    QFETCH(QString, expected);

    RecordingMailer mailer;
    for (const QString &entry : appended)
        mailer.Message(entry);
    if (!replacement.isEmpty())
        mailer.Message(replacement);
    mailer.UsingHTML(html).Send();
    QCOMPARE(mailer.text, expected);
}

void TestMailProgram::resultMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("success") << 0 << QString();
    QTest::newRow("user abort") << 1 << QString();
    QTest::newRow("2") << 2 << QStringLiteral("Error sending email: MAPI_E_FAILURE!");
    QTest::newRow("6") << 6 << QStringLiteral("Error sending email: MAPI_E_ACCESS_DENIED!");
    QTest::newRow("7, no message") << 7 << QString();
    QTest::newRow("8") << 8 << QStringLiteral("Error sending email: MAPI_E_TOO_MANY_SESSIONS!");
    QTest::newRow("11") << 11
                        << QStringLiteral("Error sending email: MAPI_E_ATTACHMENT_NOT_FOUND!");
    QTest::newRow("15") << 15 << QStringLiteral("Error sending email: MAPI_E_BAD_RECIPTYPE!");
    QTest::newRow("24") << 24 << QStringLiteral("Error sending email: MAPI_E_INVALID_EDITFIELDS!");
    QTest::newRow("26") << 26 << QStringLiteral("Error sending email: MAPI_E_NOT_SUPPORTED!");
    QTest::newRow("27, no message") << 27 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestMailProgram::resultMessages()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(mapiErrorMessage(code), message);
}

void TestMailProgram::handsInvoiceToMailProgram_data()
{
    QTest::addColumn<QString>("bcc");
    QTest::newRow("with a blind copy") << company;
    QTest::newRow("without") << QString();
}

void TestMailProgram::handsInvoiceToMailProgram()
{
    QFETCH(QString, bcc);

    InvoiceMailDelivery delivery;
    delivery.senderAddress = company;
    delivery.recipientText = customer;
    delivery.bccText = bcc;
    delivery.laskunumero = QStringLiteral("18001");
    delivery.bodyLines = {QStringLiteral("Laskun summa (€) : 124,00"), QStringLiteral(" "),
                          QStringLiteral("Puh. 040 123")};
    delivery.pdfPath = m_pdf;

    sendInvoiceToMailProgram(delivery, 0);

    QStringList expected{QStringLiteral("--utf8"), QStringLiteral("--to"), customer};
    if (!bcc.isEmpty())
        expected << QStringLiteral("--bcc") << bcc;
    expected << QStringLiteral("--subject") << QStringLiteral("Lasku 18001.pdf")
             << QStringLiteral("--body")
             << QStringLiteral("Laskun summa (€) : 124,00\r\n \r\nPuh. 040 123\r\n")
             << QStringLiteral("--attach") << m_pdf;
    QCOMPARE(recordedArguments(), expected);
}

void TestMailProgram::handsEveryClassInOrder()
{
    const QString second = QDir(m_dir.path()).filePath(QStringLiteral("ehdot.pdf"));
    QVERIFY(QFile::copy(m_pdf, second));

    TMapiMailer::New(0, true)
        ->From(company, company)
        .ToRecipient(customer)
        .BccRecipient(company)
        .CcRecipient(QStringLiteral("kopio@example.test"))
        .ToRecipient(QStringLiteral("toinen@example.test"))
        .Subject(QStringLiteral("Lasku 18001.pdf"))
        .Message(QStringLiteral("<b>Hei</b>"))
        .UsingHTML(true)
        .Attachment(m_pdf)
        .Attachment(second)
        .Send();

    QCOMPARE(recordedArguments(),
             QStringList({QStringLiteral("--utf8"), QStringLiteral("--to"), customer,
                          QStringLiteral("--to"), QStringLiteral("toinen@example.test"),
                          QStringLiteral("--cc"), QStringLiteral("kopio@example.test"),
                          QStringLiteral("--bcc"), company, QStringLiteral("--subject"),
                          QStringLiteral("Lasku 18001.pdf"), QStringLiteral("--body"),
                          QStringLiteral("<b>Hei</b><br>"), QStringLiteral("--attach"), m_pdf,
                          QStringLiteral("--attach"), second}));

    // Nothing but the sender: xdg-email refuses an empty value, so none is handed over.
    QFile::remove(m_record);
    TMapiMailer::New(0, true)->From(company, company).Send();
    QCOMPARE(recordedArguments(), QStringList{QStringLiteral("--utf8")});
}

void TestMailProgram::exitCodesMapToMessages_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("0 sent") << 0 << QString();
    QTest::newRow("1 syntax") << 1
                              << QStringLiteral("Error sending email: MAPI_E_INVALID_MESSAGE!");
    QTest::newRow("2 file missing")
        << 2 << QStringLiteral("Error sending email: MAPI_E_ATTACHMENT_NOT_FOUND!");
    QTest::newRow("3 no mail program")
        << 3 << QStringLiteral("Error sending email: MAPI_E_FAILURE!");
    QTest::newRow("4 action failed") << 4 << QStringLiteral("Error sending email: MAPI_E_FAILURE!");
    QTest::newRow("5 no read permission")
        << 5 << QStringLiteral("Error sending email: MAPI_E_ATTACHMENT_OPEN_FAILURE!");
    QTest::newRow("9 unknown") << 9 << QStringLiteral("Error sending email: MAPI_E_FAILURE!");
}

void TestMailProgram::exitCodesMapToMessages()
{
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    qputenv("KVARTIX_XDG_EMAIL_EXIT", QByteArray::number(exitCode));
    auto mailer = TMapiMailer::New(0, true);
    mailer->ToRecipient(customer).Subject(QStringLiteral("Lasku 18001.pdf")).Attachment(m_pdf);
    QString shown;
    try {
        mailer->Send();
    } catch (const EMapiMailerException &e) {
        shown = e.message();
    }
    QCOMPARE(shown, message);
    QVERIFY(standInRan());
}

void TestMailProgram::refusedBeforeHandOver_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("message");

    const QString notFound = QStringLiteral("Error sending email: MAPI_E_ATTACHMENT_NOT_FOUND!");
    const QString invalidRecipients = QStringLiteral("Error sending email: MAPI_E_INVALID_RECIPS!");
    QTest::newRow("missing attachment")
        << customer << QStringLiteral("/nonexistent/18001.pdf") << notFound;
    QTest::newRow("a folder as attachment") << customer << QStringLiteral("/") << notFound;
    QTest::newRow("address read as an option")
        << QStringLiteral("--help") << QString() << invalidRecipients;
    QTest::newRow("line break in an address")
        << QStringLiteral("a@example.test\nb@example.test") << QString() << invalidRecipients;
}

void TestMailProgram::refusedBeforeHandOver()
{
    QFETCH(QString, recipient);
    QFETCH(QString, attachment);
    QFETCH(QString, message);

    auto mailer = TMapiMailer::New(0, true);
    mailer->ToRecipient(recipient).Attachment(attachment.isEmpty() ? m_pdf : attachment);
    QString shown;
    try {
        mailer->Send();
    } catch (const EMapiMailerException &e) {
        shown = e.message();
    }
    QCOMPARE(shown, message);
    QVERIFY(!standInRan());
}

void TestMailProgram::noMailProgram()
{
    qputenv("PATH", QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("empty"))));
    try {
        TMapiMailer::New(0, true)->ToRecipient(customer).Send();
        QFAIL("no error without a mail program");
    } catch (const EMapiMailerException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error sending email: MAPI_E_FAILURE!"));
        QCOMPARE(e.code(), int(MapiResult::Failure));
    }
}

QTEST_GUILESS_MAIN(TestMailProgram)
#include "test_mailprogram.moc"
