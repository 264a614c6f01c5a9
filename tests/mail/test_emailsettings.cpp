/*
 * Tests the email settings command end to end through scripted modal dialogs. Each test loads
 * start-up settings into a fresh Workspace inside its own temporary folder and queues, on a
 * ModalScript, the dialogs it expects, in the order they should appear. It then runs the command
 * and compares the in-memory settings and the exact bytes of the shared settings file and the
 * password file. A dialog that appears while another is open is queued from inside the first
 * dialog's handler, just before the press that opens it. A message handler, installed once,
 * records every log line, and cleanup() fails the test if any typed secret appears among them.
 */
#include "mail/emailsettingscommand.h"
#include "mail/tformemailsettings.h"
#include "settings/accesspassword.h"
#include "settings/revealcode.h"
#include "settings/settingsfiles.h"
#include "storage/workspace.h"
#include "support/modalscript.h"
#include "ui/command.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace kvartix;
using namespace kvartix::test;

namespace {

const QString accessPassword = QStringLiteral("salasana"); // the documented default
const QString settingsCaption = QStringLiteral("Sähköpostin asetukset");

// Every secret the tests type; none may ever reach the log.
const QStringList secrets = {QStringLiteral("Salainen Äö1"), QStringLiteral("hinta10€"),
                             QStringLiteral("Vanha Salasana"), QStringLiteral("Paljasta24")};

// The function-local static is created on first use and shared by every test; init() clears it.
QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

// Holds the handler that was active before, so that recordMessage can still pass each message on
// to it.
QtMessageHandler previousHandler = nullptr;

// Records the text first and then forwards it, so the normal test output is unchanged.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logLines() << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

// A missing or unreadable file reads as empty bytes, so a before/after comparison treats "no file"
// as empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper; the failure is still recorded against
// the running test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// ReadUser and WriteUser describe the current user and, for a file this process owns, mirror the
// owner bits, so they are masked out. What remains must be exactly owner read and write, so any
// group, other or execute bit gives false.
bool isOwnerOnly(const QString &path)
{
    return (QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser)) ==
           (QFile::ReadOwner | QFile::WriteOwner);
}

/** The settings a flow compares against: everything the dialog may change. */
struct MailSettings
{
    int type, security;
    QString host;
    int port;
    QString address, password, bcc;
    // The defaulted comparison checks all seven fields, so one QCOMPARE covers everything the
    // dialog may change.
    bool operator==(const MailSettings &) const = default;
};

// The narrower settings fields widen to int here, so comparisons work on plain numbers.
MailSettings mailSettings(const Settings &s)
{
    return {s.mailType,     s.mailSecurity,  s.emailHost, s.emailPort,
            s.emailAddress, s.emailPassword, s.emailBcc};
}

// QTest finds this overload by argument-dependent lookup and prints it when a QCOMPARE of two
// MailSettings fails, then frees the qstrdup buffer. The three-argument arg() fills %5, %6 and %7
// at once, and the password appears only as "empty" or "set".
char *toString(const MailSettings &s)
{
    return qstrdup(QStringLiteral("type %1 security %2 host \"%3\" port %4 address \"%5\" bcc "
                                  "\"%6\" password %7")
                       .arg(s.type)
                       .arg(s.security)
                       .arg(s.host)
                       .arg(s.port)
                       .arg(s.address, s.bcc,
                            s.password.isEmpty() ? QStringLiteral("empty") : QStringLiteral("set"))
                       .toUtf8()
                       .constData());
}

using UserActions = std::function<void(TformEmailSettings &)>;

} // namespace

/**
 * "Sähköpostin asetukset" from the password prompt to the files: what the dialog shows at
 * each opening, what "Talleta" stores and "Peruuta" keeps, and the refusals that store nothing.
 */
class TestEmailSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wrongOrMissingPasswordShowsNothing_data();
    void wrongOrMissingPasswordShowsNothing();
    void openingShowsTheSettingsInMemory_data();
    void openingShowsTheSettingsInMemory();
    void talletaStoresTheDialog();
    void unknownMailTypeIsKept();
    void portsAccepted_data();
    void portsAccepted();
    void refusedInputStoresNothing_data();
    void refusedInputStoresNothing();
    void correctedInputIsSaved();
    void dialogAcceptedWithBadPortTakesNothing();
    void peruutaKeepsOnlyTheBcc();
    void emptyBccKeepsTheStoredOne();
    void failingWriteShowsNoPassword();
    void revealUsesTheCodeInMemory();

private:
    // A roaming folder path passed to loadStartupSettings; this code never creates it.
    QString roaming() const { return m_dir->filePath(QStringLiteral("roaming")); }
    // Both file paths come from the workspace, so they follow any later change to its
    // ApplicationDataFolder.
    QString sharedFile() const { return m_ws->sharedSettingsPath(); }
    QString passwordFile() const { return m_ws->passwordFilePath(); }
    /** The password prompt answered, then the dialog: `act` fills it and presses a button. */
    void expectOpening(ModalScript &script, const UserActions &act);
    // Like expectOpening, but after fill has run it presses the button with the given caption.
    void pressOnDialog(ModalScript &script, const UserActions &fill, const QString &button);
    void runSahkoposti()
    {
        runCommand([this] { m_command->SahkopostiClick(); });
    }

    // Held by unique_ptr so that init() can replace all three for every test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Workspace> m_ws;
    // Declared last, so it is destroyed before the Workspace it was constructed with.
    std::unique_ptr<EmailSettingsCommand> m_command;
};

void TestEmailSettings::initTestCase()
{
    // Installed once for the whole run; the returned handler is kept so that messages can be
    // forwarded to it.
    previousHandler = qInstallMessageHandler(recordMessage);
}

void TestEmailSettings::init()
{
    // Cleared so that cleanup() inspects only the lines logged by the current test.
    logLines().clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
    m_ws = std::make_unique<Workspace>();
    // The folder is stored with a trailing slash.
    m_ws->ApplicationDataFolder = m_dir->filePath(QStringLiteral("data")) + QLatin1Char('/');
    // Both start as the defaults, which are the values the scripted prompts answer with.
    m_ws->settings.strPassword = defaultAccessPassword();
    m_ws->settings.revealCode = defaultRevealCode();
    m_command = std::make_unique<EmailSettingsCommand>(*m_ws);
}

void TestEmailSettings::cleanup()
{
    // The command is reset before the scan, so anything it logs while being destroyed is checked
    // too.
    m_command.reset();
    for (const QString &line : std::as_const(logLines())) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), "a secret reached the log");
    }
}

void TestEmailSettings::expectOpening(ModalScript &script, const UserActions &act)
{
    script.expectPassword(accessPassword);
    // The handler runs later, during runSahkoposti, so act is captured by value; the script is
    // captured by reference and must outlive that run.
    script.expect(QStringLiteral("settings dialog"), [&script, act](QDialog &dialog) {
        auto *form = qobject_cast<TformEmailSettings *>(&dialog);
        // Any other dialog is rejected so its modal loop ends, and the mismatch is recorded as a
        // script failure.
        if (!form) {
            script.fail(QStringLiteral("expected the settings dialog, got ") + describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        act(*form);
        // The returned result tells the script how the dialog ended.
        return form->result();
    });
}

void TestEmailSettings::pressOnDialog(ModalScript &script, const UserActions &fill,
                                      const QString &button)
{
    // fill and button are copied into the lambda because it runs after this call has returned.
    expectOpening(script, [fill, button](TformEmailSettings &form) {
        fill(form);
        pressButton(form, button);
    });
}

void TestEmailSettings::wrongOrMissingPasswordShowsNothing_data()
{
    // An empty optional stands for a cancelled prompt and an empty QString for confirming with
    // nothing typed; only the wrong password brings the error message.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("wrong");

    QTest::newRow("cancelled") << std::optional<QString>() << false;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("Salasana")) << true;
}

void TestEmailSettings::wrongOrMissingPasswordShowsNothing()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, wrong);

    loadStartupSettings(*m_ws, roaming());
    const QByteArray passwordBefore = fileBytes(passwordFile());
    {
        ModalScript script;
        script.expectPassword(answer);
        if (wrong)
            script.expectPlain(QStringLiteral("VÄÄRIN!"));
        runSahkoposti();
        QVERIFY2(script.ok(), script.report());
    }
    // A refused opening must create no shared file and must leave the password file byte for byte
    // as it was.
    QVERIFY(!QFile::exists(sharedFile()));
    QCOMPARE(fileBytes(passwordFile()), passwordBefore);
}

void TestEmailSettings::openingShowsTheSettingsInMemory_data()
{
    QTest::addColumn<int>("mailType");
    QTest::addColumn<int>("security");
    QTest::addColumn<int>("securityBefore"); // of the opening before this one
    QTest::addColumn<bool>("cb1");
    QTest::addColumn<bool>("cb2");
    QTest::addColumn<bool>("sslTls");

    QTest::newRow("mail program, STARTTLS") << 0 << 0 << 1 << true << false << false;
    QTest::newRow("SMTP, SSL/TLS") << 1 << 1 << 0 << false << true << true;
    // Unknown values tick nothing new: the radio buttons stay as the last opening left them.
    QTest::newRow("unknown after SSL/TLS") << 2 << 5 << 1 << false << false << true;
    QTest::newRow("unknown after STARTTLS") << 255 << 2 << 0 << false << false << false;
}

void TestEmailSettings::openingShowsTheSettingsInMemory()
{
    QFETCH(int, mailType);
    QFETCH(int, security);
    QFETCH(int, securityBefore);
    QFETCH(bool, sslTls);

    loadStartupSettings(*m_ws, roaming());
    Settings &s = m_ws->settings;
    // The first opening, closed with Peruuta, only leaves the radio buttons set from
    // securityBefore: 1 ticks SSL/TLS and 0 ticks STARTTLS.
    s.mailSecurity = quint8(securityBefore);
    ModalScript script;
    pressOnDialog(
        script, [](TformEmailSettings &) {}, QStringLiteral("Peruuta"));
    runSahkoposti();

    // These values are set in memory only, with no file written, so the second opening can show
    // nothing but what is in memory.
    s.mailType = quint8(mailType);
    s.mailSecurity = quint8(security);
    s.emailHost = QStringLiteral("posti.example.fi");
    s.emailPort = 2525;
    s.emailAddress = QStringLiteral("matti@example.fi");
    s.emailPassword = QStringLiteral("Salainen Äö1");
    expectOpening(script, [&](TformEmailSettings &form) {
        QCOMPARE(form.windowTitle(), settingsCaption);
        // QTEST compares with the current row's column by name, so cb1 and cb2 need no QFETCH.
        QTEST(form.CB1->isChecked(), "cb1");
        QTEST(form.CB2->isChecked(), "cb2");
        QCOMPARE(form.rbSSLTLS->isChecked(), sslTls);
        // In every row exactly one of the two security buttons is checked.
        QCOMPARE(form.rbSTARTTLS->isChecked(), !sslTls);
        QCOMPARE(form.editHost->text(), s.emailHost);
        QCOMPARE(form.editPort->text(), QStringLiteral("2525"));
        QCOMPARE(form.emailAddress->text(), s.emailAddress);
        QCOMPARE(form.emailPassword->text(), s.emailPassword);
        // Each opening starts with the password masked.
        QVERIFY(!form.isPasswordShown());
        pressButton(form, QStringLiteral("Peruuta"));
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!QFile::exists(sharedFile()));
}

void TestEmailSettings::talletaStoresTheDialog()
{
    loadStartupSettings(*m_ws, roaming());
    // A reference into the workspace settings, so it sees whatever the command stores.
    const Settings &s = m_ws->settings;
    // The type starts at 0, so the expected 1 can only have come from the dialog.
    QCOMPARE(s.mailType, quint8(0));
    {
        ModalScript script;
        pressOnDialog(
            script,
            [](TformEmailSettings &form) {
                QTest::mouseClick(form.gbEmail, Qt::LeftButton, {}, QPoint(305, 165));
                form.rbSSLTLS->click();
                form.editHost->setText(QStringLiteral("posti.example.fi"));
                form.editPort->setText(QStringLiteral("465"));
                form.emailAddress->setText(QStringLiteral("matti@example.fi"));
                form.emailPassword->setText(QStringLiteral("Salainen Äö1"));
                form.editBcc->setText(QStringLiteral("kopio@example.fi"));
            },
            QStringLiteral("Talleta"));
        runSahkoposti();
        QVERIFY2(script.ok(), script.report());
    }

    // Type 1, security 1 from the SSL/TLS button, and port 465, as typed in the dialog.
    const MailSettings expected{1,
                                1,
                                QStringLiteral("posti.example.fi"),
                                465,
                                QStringLiteral("matti@example.fi"),
                                QStringLiteral("Salainen Äö1"),
                                QStringLiteral("kopio@example.fi")};
    QCOMPARE(mailSettings(s), expected);
    // The shared file carries no password line, and the exact bytes fix the order of sections and
    // keys.
    QCOMPARE(fileBytes(sharedFile()),
             QByteArray("[MAILTYPE]\nTYPE=1\n\n[EMAIL]\nSECURITY=1\nHOST=posti.example.fi\n"
                        "PORT=465\nADDRESS=matti@example.fi\nBCC=kopio@example.fi\n"));
    // The password file must not contain the password as plain text and must be readable and
    // writable by its owner alone.
    QVERIFY(!fileBytes(passwordFile()).contains("Salainen"));
    QVERIFY(isOwnerOnly(passwordFile()));

    // A fresh workspace reading the same folder must rebuild all seven fields, the password
    // included.
    Workspace next;
    next.ApplicationDataFolder = m_ws->ApplicationDataFolder;
    loadStartupSettings(next, roaming());
    QCOMPARE(mailSettings(next.settings), expected);
}

void TestEmailSettings::unknownMailTypeIsKept()
{
    // Written before loading, so start-up reads a type that neither checkbox stands for.
    writeBytes(sharedFile(), "[MAILTYPE]\nTYPE=2\n");
    loadStartupSettings(*m_ws, roaming());
    QCOMPARE(m_ws->settings.mailType, quint8(2));
    ModalScript script;
    // Saving without touching the type boxes must keep 2, both in memory and as the first line of
    // the file.
    pressOnDialog(
        script, [](TformEmailSettings &) {}, QStringLiteral("Talleta"));
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(m_ws->settings.mailType, quint8(2));
    QVERIFY(fileBytes(sharedFile()).startsWith("[MAILTYPE]\nTYPE=2\n"));
}

void TestEmailSettings::portsAccepted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("port");

    // Each row maps the typed text to the stored port, e.g. " 587 " becomes 587 and "0465" becomes
    // 465.
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
    QTest::newRow("blanks around") << " 587 " << 587;
    QTest::newRow("plus sign") << "+25" << 25;
    QTest::newRow("leading zero") << "0465" << 465;
}

void TestEmailSettings::portsAccepted()
{
    QFETCH(QString, typed);
    QFETCH(int, port);

    loadStartupSettings(*m_ws, roaming());
    ModalScript script;
    pressOnDialog(
        script, [typed](TformEmailSettings &form) { form.editPort->setText(typed); },
        QStringLiteral("Talleta"));
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(int(m_ws->settings.emailPort), port);
    // The surrounding newlines make this a whole-line match, so a stored "PORT=4650" would not
    // pass for 465.
    QVERIFY(fileBytes(sharedFile()).contains("\nPORT=" + QByteArray::number(port) + "\n"));
}

void TestEmailSettings::refusedInputStoresNothing_data()
{
    // field is the object name of the QLineEdit to fill, looked up with findChild.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // The integer message quotes the typed text, while the range message does not.
    const auto notInteger = [](const QString &typed) {
        return QStringLiteral("Portti \"%1\" ei ole kelvollinen kokonaisluku.").arg(typed);
    };
    const auto outOfRange = [](const QString &typed) {
        return QStringLiteral("Portti %1 ei kelpaa: portin on oltava välillä 1–65535.").arg(typed);
    };
    const QString unscramblable =
        QStringLiteral("Salasanaa ei voi tallentaa: siinä on merkki, jota ei voi salata. Käytä "
                       "vain merkkejä U+0000–U+00FF (esimerkiksi kirjaimet, numerot, ä, ö ja å; "
                       "ei €-merkkiä).");

    QTest::newRow("port with letters") << "editPort"
                                       << "58a" << notInteger("58a");
    QTest::newRow("empty port") << "editPort"
                                << "" << notInteger("");
    QTest::newRow("blank inside port") << "editPort"
                                       << "5 87" << notInteger("5 87");
    QTest::newRow("decimal port") << "editPort"
                                  << "587,0" << notInteger("587,0");
    QTest::newRow("port 0") << "editPort"
                            << "0" << outOfRange("0");
    QTest::newRow("negative port") << "editPort"
                                   << "-25" << outOfRange("-25");
    QTest::newRow("port 65536") << "editPort"
                                << "65536" << outOfRange("65536");
    // 65561 is 65536 + 25, so a truncation to 16 bits would store 25; the value must be refused as
    // out of range instead.
    QTest::newRow("would wrap to 25") << "editPort"
                                      << "65561" << outOfRange("65561");
    // Beyond the 64-bit range, this is still reported as out of range, not as "not an integer".
    QTest::newRow("beyond 64 bits") << "editPort"
                                    << "99999999999999999999" << outOfRange("99999999999999999999");
    QTest::newRow("euro sign in password") << "emailPassword"
                                           << "hinta10€" << unscramblable;
    QTest::newRow("emoji in password") << "emailPassword"
                                       << "Salainen Äö1 😀" << unscramblable;
    // The typed value holds a line break followed by text shaped like a section header or a key,
    // and it must be refused.
    QTest::newRow("line break in server") << "editHost"
                                          << "a\n[HELP]"
                                          << "Kenttään Palvelin ei voi tallentaa rivinvaihtoa.";
    QTest::newRow("line break in bcc") << "editBcc"
                                       << "a@b.fi\r\nBCC=x"
                                       << "Kenttään Oma sähköposti ei voi tallentaa rivinvaihtoa.";
}

void TestEmailSettings::refusedInputStoresNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    // A stored blind copy lets the bcc row show which value ends up in memory.
    writeBytes(sharedFile(), "[EMAIL]\nBCC=vanha@example.fi\n");
    loadStartupSettings(*m_ws, roaming());
    const MailSettings before = mailSettings(m_ws->settings);
    const QByteArray sharedBefore = fileBytes(sharedFile());
    const QByteArray passwordBefore = fileBytes(passwordFile());

    ModalScript script;
    expectOpening(script, [&](TformEmailSettings &form) {
        QTest::mouseClick(form.gbEmail, Qt::LeftButton, {}, QPoint(305, 165));
        form.editHost->setText(QStringLiteral("uusi.example.fi"));
        form.emailPassword->setText(QStringLiteral("Salainen Äö1"));
        // A QVERIFY in this lambda returns only from the lambda; the failure is still recorded.
        auto *edit = form.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setText(typed);
        // Confirms that the line edit kept the text unchanged, line breaks included, so the
        // refusal concerns the value itself.
        QCOMPARE(edit->text(), typed);
        // The refusal is shown while the dialog stays open with everything typed.
        script.expect(QStringLiteral("refusal"), [&](QDialog &box) {
            auto *shown = qobject_cast<QMessageBox *>(&box);
            if (!shown || shown->windowTitle() != applicationCaption() || shown->text() != message)
                script.fail(QStringLiteral("got ") + describe(box));
            // The refusal text must not echo any of the secrets.
            for (const QString &secret : secrets)
                if (shown && shown->text().contains(secret))
                    script.fail(QStringLiteral("the message shows the password"));
            return pressButton(box, QStringLiteral("OK"));
        });
        // A refused Talleta leaves the form not accepted and open, with every typed field intact.
        QCOMPARE(pressButton(form, QStringLiteral("Talleta")), int(QDialog::Rejected));
        QCOMPARE(edit->text(), typed);
        QCOMPARE(form.editHost->text(),
                 field == QLatin1String("editHost") ? typed : QStringLiteral("uusi.example.fi"));
        // Closing with Peruuta is what ends this opening.
        pressButton(form, QStringLiteral("Peruuta"));
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());

    MailSettings after = before;
    // Peruuta keeps the blind copy, so in the bcc row the refused text still reaches memory, while
    // every other field and both files stay as they were.
    after.bcc = field == QLatin1String("editBcc") ? typed : before.bcc;
    QCOMPARE(mailSettings(m_ws->settings), after);
    QCOMPARE(fileBytes(sharedFile()), sharedBefore);
    QCOMPARE(fileBytes(passwordFile()), passwordBefore);
}

void TestEmailSettings::correctedInputIsSaved()
{
    loadStartupSettings(*m_ws, roaming());
    ModalScript script;
    // The first Talleta is refused because 70000 is out of range; the dialog stays open, and the
    // second Talleta, with 2525, is stored along with the host.
    expectOpening(script, [&](TformEmailSettings &form) {
        form.editHost->setText(QStringLiteral("uusi.example.fi"));
        form.editPort->setText(QStringLiteral("70000"));
        script.expectPlain(QStringLiteral("Portti 70000 ei kelpaa: portin on oltava välillä "
                                          "1–65535."));
        pressButton(form, QStringLiteral("Talleta"));
        form.editPort->setText(QStringLiteral("2525"));
        pressButton(form, QStringLiteral("Talleta"));
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(m_ws->settings.emailHost, QStringLiteral("uusi.example.fi"));
    QCOMPARE(m_ws->settings.emailPort, quint16(2525));
    // HOST and PORT must end up as adjacent lines in the file.
    QVERIFY(fileBytes(sharedFile()).contains("\nHOST=uusi.example.fi\nPORT=2525\n"));
}

void TestEmailSettings::dialogAcceptedWithBadPortTakesNothing()
{
    loadStartupSettings(*m_ws, roaming());
    const MailSettings before = mailSettings(m_ws->settings);
    ModalScript script;
    // accept() skips the check that Talleta makes, so the command checks the port itself after the
    // dialog has closed; that refusal is therefore queued after the dialog's own expectation.
    expectOpening(script, [](TformEmailSettings &form) {
        QTest::mouseClick(form.gbEmail, Qt::LeftButton, {}, QPoint(305, 165));
        form.editHost->setText(QStringLiteral("uusi.example.fi"));
        form.editPort->setText(QStringLiteral("abc"));
        form.accept(); // closed as OK without the check of "Talleta"
    });
    script.expectPlain(QStringLiteral("Portti \"abc\" ei ole kelvollinen kokonaisluku."));
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    // After the refusal, nothing typed is taken into memory and no file is written.
    QCOMPARE(mailSettings(m_ws->settings), before);
    QVERIFY(!QFile::exists(sharedFile()));
}

void TestEmailSettings::peruutaKeepsOnlyTheBcc()
{
    writeBytes(sharedFile(), "[EMAIL]\nHOST=posti.example.fi\nBCC=vanha@example.fi\n");
    loadStartupSettings(*m_ws, roaming());
    // The stored values are type 0, STARTTLS and the host read from the file.
    const MailSettings stored = mailSettings(m_ws->settings);
    const QByteArray sharedBefore = fileBytes(sharedFile());
    const QByteArray passwordBefore = fileBytes(passwordFile());

    ModalScript script;
    pressOnDialog(
        script,
        [](TformEmailSettings &form) {
            QCOMPARE(form.editBcc->text(), QStringLiteral("vanha@example.fi"));
            QTest::mouseClick(form.gbEmail, Qt::LeftButton, {}, QPoint(305, 165));
            form.rbSSLTLS->click();
            form.editHost->setText(QStringLiteral("toinen.example.fi"));
            form.editPort->setText(QStringLiteral("465"));
            form.emailAddress->setText(QStringLiteral("toinen@example.fi"));
            form.emailPassword->setText(QStringLiteral("Vanha Salasana"));
            form.editBcc->setText(QStringLiteral("uusi@example.fi"));
        },
        QStringLiteral("Peruuta"));
    runSahkoposti();

    // Used for the next sends of this run, stored nowhere.
    MailSettings expected = stored;
    // After Peruuta only the blind copy differs from what is stored.
    expected.bcc = QStringLiteral("uusi@example.fi");
    QCOMPARE(mailSettings(m_ws->settings), expected);
    QCOMPARE(fileBytes(sharedFile()), sharedBefore);
    QCOMPARE(fileBytes(passwordFile()), passwordBefore);

    // The next opening shows the stored values again, but the blind copy as typed.
    expectOpening(script, [&](TformEmailSettings &form) {
        // The second opening shows the stored type and security again, not the choices made in the
        // cancelled dialog.
        QVERIFY(form.CB1->isChecked() && !form.CB2->isChecked());
        QVERIFY(form.rbSTARTTLS->isChecked());
        QCOMPARE(form.editHost->text(), stored.host);
        QCOMPARE(form.editPort->text(), QString::number(stored.port));
        QCOMPARE(form.emailAddress->text(), stored.address);
        QCOMPARE(form.emailPassword->text(), stored.password);
        QCOMPARE(form.editBcc->text(), QStringLiteral("uusi@example.fi"));
        form.reject(); // the close box
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    // Closing the dialog this way also leaves the settings as they were, including the blind copy
    // typed earlier.
    QCOMPARE(mailSettings(m_ws->settings), expected);
}

void TestEmailSettings::emptyBccKeepsTheStoredOne()
{
    writeBytes(sharedFile(), "[EMAIL]\nBCC=vanha@example.fi\n");
    loadStartupSettings(*m_ws, roaming());
    ModalScript script;
    pressOnDialog(
        script, [](TformEmailSettings &form) { form.editBcc->clear(); }, QStringLiteral("Talleta"));
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());

    // An emptied blind copy is empty in memory, but the stored BCC line survives. PORT=587 appears
    // even though no port was written before, which shows the file was rewritten.
    QCOMPARE(m_ws->settings.emailBcc, QString());
    QVERIFY(fileBytes(sharedFile()).contains("\nBCC=vanha@example.fi\n"));
    QVERIFY(fileBytes(sharedFile()).contains("\nPORT=587\n"));
}

void TestEmailSettings::failingWriteShowsNoPassword()
{
    loadStartupSettings(*m_ws, roaming());
    // Set after loading, so start-up succeeds and only the write then fails, because this folder
    // is never created.
    m_ws->ApplicationDataFolder = m_dir->filePath(QStringLiteral("missing")) + QLatin1Char('/');
    ModalScript script;
    pressOnDialog(
        script,
        [](TformEmailSettings &form) {
            form.emailPassword->setText(QStringLiteral("Salainen Äö1"));
        },
        QStringLiteral("Talleta"));
    // The write error comes after the dialog has closed, so it is queued after the opening.
    script.expect(QStringLiteral("write error"), [&script](QDialog &box) {
        // The message must report the failed write and must not contain the password.
        const QString text = qobject_cast<QMessageBox *>(&box)->text();
        if (!text.contains(QStringLiteral("ei voitu kirjoittaa")) ||
            text.contains(QStringLiteral("Salainen")))
            script.fail(QStringLiteral("got ") + describe(box));
        return pressButton(box, QStringLiteral("OK"));
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
    // As for every failing write: the new values stay in use.
    QCOMPARE(m_ws->settings.emailPassword, QStringLiteral("Salainen Äö1"));
}

void TestEmailSettings::revealUsesTheCodeInMemory()
{
    loadStartupSettings(*m_ws, roaming());
    ModalScript script;
    expectOpening(script, [&script](TformEmailSettings &form) {
        // The documented default code, as the start-up reads it from a file without one.
        script.expectInput(QStringLiteral("Näytä sähköpostin salasana"), QStringLiteral("Avain"),
                           QStringLiteral("Paljasta24"));
        // Queued before the double-click, because the code prompt opens during it.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(5, 200));
        // After the code from memory is answered, the password is shown unmasked.
        QVERIFY(form.isPasswordShown());
        pressButton(form, QStringLiteral("Peruuta"));
    });
    runSahkoposti();
    // The next opening masks the password again, so a reveal lasts for one opening only.
    expectOpening(script, [](TformEmailSettings &form) {
        QVERIFY(!form.isPasswordShown());
        pressButton(form, QStringLiteral("Peruuta"));
    });
    runSahkoposti();
    QVERIFY2(script.ok(), script.report());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEmailSettings)
#include "test_emailsettings.moc"
