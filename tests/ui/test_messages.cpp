#include "billing/numbers.h"
#include "storage/error.h"
#include "storage/secret.h"
#include "support/modalscript.h"
#include "ui/command.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

/** A virtual X server of its own for as long as the object lives; the server picks the display. */
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x800x24")});
        while (m_server.waitForReadyRead(10000) || m_server.canReadLine()) {
            if (m_server.canReadLine()) {
                m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
                break;
            }
        }
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    /** ":N"; empty when the server could not be started. */
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsByKind_data();
    void captionsByKind();
    void buttonsTakeCaptionsInOrder();
    void escapeAndClose();
    void closingWithoutAButton_data();
    void closingWithoutAButton();
    void buttonOrderOnEveryDesktop_data();
    void buttonOrderOnEveryDesktop();
    void plainMessage();
    void passwordOutcomes_data();
    void passwordOutcomes();
    void commandErrorsAreShown();
    void wholeNumbers_data();
    void wholeNumbers();
    void floats_data();
    void floats();
    void amounts();

private:
    SecretHash m_password;
};

void TestMessages::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Kvartix"));
    m_password = SecretHash::make(QStringLiteral("salasana"));
}

void TestMessages::captionsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("confirmation") << int(MessageKind::Confirmation) << "Vahvista"
                                  << int(QMessageBox::Question);
    QTest::newRow("error") << int(MessageKind::Error) << "Virhe" << int(QMessageBox::Critical);
    QTest::newRow("information") << int(MessageKind::Information) << "Tiedoksi"
                                 << int(QMessageBox::Information);
    QTest::newRow("warning keeps its caption")
        << int(MessageKind::Warning) << "Kvartix" << int(QMessageBox::Warning);
    QTest::newRow("custom keeps its caption")
        << int(MessageKind::Custom) << "Kvartix" << int(QMessageBox::NoIcon);
}

void TestMessages::captionsByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    ModalScript script;
    script.expect(QStringLiteral("box"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        if (box.windowTitle() != caption)
            script.fail(box.windowTitle());
        if (box.icon() != icon)
            script.fail(QStringLiteral("icon %1").arg(int(box.icon())));
        if (box.text() != QStringLiteral("Rivi 1\nRivi 2"))
            script.fail(box.text());
        return pressButton(dialog, QStringLiteral("OK"));
    });
    QCOMPARE(messageDialog(QStringLiteral("Rivi 1\rRivi 2"), MessageKind(kind), QMessageBox::Ok,
                           {QStringLiteral("OK")}),
             int(mrOk));
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::buttonsTakeCaptionsInOrder()
{
    ModalScript script;
    script.expect(QStringLiteral("order"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        QStringList texts;
        for (QAbstractButton *button : box.buttons())
            texts << button->text();
        if (box.button(QMessageBox::Ok)->text() != QStringLiteral("Kyllä") ||
            box.button(QMessageBox::Cancel)->text() != QStringLiteral("Peruuta"))
            script.fail(texts.join(QLatin1Char(',')));
        return pressButton(dialog, QStringLiteral("Kyllä"));
    });
    script.expectMessage(QStringLiteral("Vahvista"), QStringLiteral("Poistetaanko?"),
                         QStringLiteral("Peruuta"));
    QCOMPARE(messageDialog(QStringLiteral("Poistetaanko?"), MessageKind::Confirmation,
                           QMessageBox::Ok | QMessageBox::Cancel,
                           {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}),
             int(mrOk));
    QCOMPARE(messageDialog(QStringLiteral("Poistetaanko?"), MessageKind::Confirmation,
                           QMessageBox::Ok | QMessageBox::Cancel,
                           {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}),
             int(mrCancel));

    // A shorter caption list leaves the standard text; a longer one leaves the extras aside.
    script.expect(QStringLiteral("short list"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        if (box.button(QMessageBox::Ok)->text() != QStringLiteral("Jatka") ||
            box.button(QMessageBox::Cancel)->text().isEmpty() ||
            box.button(QMessageBox::Cancel)->text() == QStringLiteral("Jatka"))
            script.fail(QStringLiteral("captions"));
        return pressButton(dialog, QStringLiteral("Jatka"));
    });
    messageDialog(QStringLiteral("x"), MessageKind::Information,
                  QMessageBox::Ok | QMessageBox::Cancel, {QStringLiteral("Jatka")});
    script.expectMessage(QStringLiteral("Tiedoksi"), QStringLiteral("y"),
                         QStringLiteral("Ymmärrän"));
    QCOMPARE(messageDialog(QStringLiteral("y"), MessageKind::Information, QMessageBox::Ok,
                           {QStringLiteral("Ymmärrän"), QStringLiteral("ylimääräinen")}),
             int(mrOk));
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::escapeAndClose()
{
    ModalScript script;
    script.expect(QStringLiteral("escape presses Cancel"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        if (box.escapeButton() != box.button(QMessageBox::Cancel))
            script.fail(QStringLiteral("escape is not Cancel"));
        box.escapeButton()->click();
        return box.result();
    });
    QCOMPARE(messageDialog(QStringLiteral("a"), MessageKind::Confirmation,
                           QMessageBox::Ok | QMessageBox::Cancel,
                           {QStringLiteral("Poista"), QStringLiteral("Peruuta")}),
             int(mrCancel));
    script.expect(QStringLiteral("escape presses OK"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        if (box.escapeButton() != box.button(QMessageBox::Ok))
            script.fail(QStringLiteral("escape is not OK"));
        return 0;
    });
    script.expect(QStringLiteral("closed without a button"), [](QDialog &dialog) {
        dialog.reject();
        return dialog.result();
    });
    messageDialog(QStringLiteral("b"), MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
    QCOMPARE(messageDialog(QStringLiteral("c"), MessageKind::Confirmation,
                           QMessageBox::Ok | QMessageBox::Cancel, {}),
             int(mrCancel));
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::closingWithoutAButton_data()
{
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<bool>("escape"); // false: the window's close button
    QTest::addColumn<int>("result");
    QTest::newRow("OK only, close button") << false << false << int(mrCancel);
    QTest::newRow("OK only, Escape presses OK") << false << true << int(mrOk);
    QTest::newRow("OK and Cancel, close button") << true << false << int(mrCancel);
    QTest::newRow("OK and Cancel, Escape presses Cancel") << true << true << int(mrCancel);
}

void TestMessages::closingWithoutAButton()
{
    QFETCH(bool, withCancel);
    QFETCH(bool, escape);
    QFETCH(int, result);
    ModalScript script;
    script.expect(QStringLiteral("closed"), [&](QDialog &dialog) {
        dialog.show();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close(); // as the window manager's close button does
        if (dialog.isVisible())
            script.fail(QStringLiteral("the box stayed open"));
        return dialog.result();
    });
    const QMessageBox::StandardButtons buttons =
        withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QCOMPARE(messageDialog(QStringLiteral("Tallennetaanko?"), MessageKind::Information, buttons,
                           {QStringLiteral("Jatka"), QStringLiteral("Peruuta")}),
             result);
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::buttonOrderOnEveryDesktop_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("platformReorders"); // the desktop's own layout puts Cancel first
    QTest::newRow("GNOME") << "GNOME" << true;
    QTest::newRow("XFCE") << "XFCE" << true;
    QTest::newRow("KDE") << "KDE" << false;
    QTest::newRow("no desktop") << "" << false;
}

void TestMessages::buttonOrderOnEveryDesktop()
{
    QFETCH(QString, desktop);
    QFETCH(bool, platformReorders);
    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb could not be started (scripts/install-deps.sh)");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    if (desktop.isEmpty())
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    else
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KVARTIX_BUTTON_ORDER_PROBE), {});
    QVERIFY(probe.waitForFinished(60000));
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             probe.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);

    if (platformReorders)
        QCOMPARE(lines[0], QStringLiteral("layout %1").arg(int(QDialogButtonBox::GnomeLayout)));
    QCOMPARE(lines[1], QStringLiteral("Kyllä,Peruuta"));
    QCOMPARE(lines[2],
             QStringLiteral("Yes,No,OK,Cancel,Abort,Retry,Ignore,All,NoToAll,YesToAll,Help,Close"));
}

void TestMessages::plainMessage()
{
    ModalScript script;
    script.expect(QStringLiteral("plain"), [&](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        if (box.buttons().size() != 1 || box.windowTitle() != QStringLiteral("Kvartix"))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    showMessage(QStringLiteral("Ohjetiedosto ei löydy!"));
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::passwordOutcomes_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("wrongMessage");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << false << "salasana" << false << true;
    QTest::newRow("trailing blank") << false << "salasana " << true << false;
    QTest::newRow("other case") << false << "Salasana" << true << false;
    QTest::newRow("empty") << false << "" << false << false;
    QTest::newRow("cancelled") << true << "salasana" << false << false;
}

void TestMessages::passwordOutcomes()
{
    QFETCH(bool, cancel);
    QFETCH(QString, typed);
    QFETCH(bool, wrongMessage);
    QFETCH(bool, accepted);
    ModalScript script;
    script.expect(QStringLiteral("prompt"), [&](QDialog &dialog) {
        auto &input = static_cast<QInputDialog &>(dialog);
        if (input.windowTitle() != QStringLiteral("Salasana vaaditaan!") ||
            input.labelText() != QStringLiteral("Anna salasana") ||
            input.textEchoMode() != QLineEdit::Password || !input.textValue().isEmpty())
            script.fail(describe(dialog));
        input.setTextValue(typed);
        cancel ? input.reject() : input.accept();
        return input.result();
    });
    if (wrongMessage)
        script.expectPlain(QStringLiteral("VÄÄRIN!"));
    QCOMPARE(askPassword(m_password), accepted);
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::commandErrorsAreShown()
{
    ModalScript script;
    script.expectPlain(QStringLiteral("Not connected"));
    script.expectPlain(QStringLiteral("no such table: Lasku"));
    bool after = false;
    runCommand([] { throw NotConnectedError(); });
    runCommand([] { throw DatabaseError(QStringLiteral("no such table: Lasku"), 1); });
    runCommand([&] { after = true; });
    QVERIFY(after);
    QVERIFY2(script.ok(), script.report());
}

void TestMessages::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("plain") << "18001" << true;
    QTest::newRow("blanks around") << "  18001 " << true;
    QTest::newRow("negative") << "-5" << true;
    QTest::newRow("plus") << "+5" << true;
    QTest::newRow("blank inside") << "18 001" << false;
    QTest::newRow("decimal comma") << "12,5" << false;
    QTest::newRow("unit after") << "14 pv" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("largest") << "2147483647" << true;
    QTest::newRow("too large") << "2147483648" << false;
}

void TestMessages::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(isNumber(text), number);
}

void TestMessages::floats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isFloatText");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "12,5" << true << 12.5;
    QTest::newRow("point") << "12.5" << false << 0.0;
    QTest::newRow("whole") << "10" << true << 10.0;
    QTest::newRow("negative") << "-24" << true << -24.0;
    QTest::newRow("exponent") << "1,5E2" << true << 150.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("thousands") << "1 000" << false << 0.0;
    QTest::newRow("both separators") << "1.000,50" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
}

void TestMessages::floats()
{
    QFETCH(QString, text);
    QFETCH(bool, isFloatText);
    QFETCH(double, value);
    QCOMPARE(isFloat(text), isFloatText);
    if (isFloatText)
        QCOMPARE(toFloat(text), value);
}

void TestMessages::amounts()
{
    QCOMPARE(formatAmount(12.5), QStringLiteral("12,50"));
    QCOMPARE(formatAmount(-4.8), QStringLiteral("-4,80"));
    QCOMPARE(formatAmount(1234567.891), QStringLiteral("1234567,89"));
}

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
