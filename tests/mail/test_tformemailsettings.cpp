#include "mail/tformemailsettings.h"
#include "storage/secret.h"
#include "storage/workspace.h"
#include "support/modalscript.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <optional>

using namespace kvartix;
using namespace kvartix::test;

namespace {

const QString revealCaption = QStringLiteral("Näytä sähköpostin salasana");

QChar maskCharacter(const QLineEdit *edit)
{
    return QChar(
        char16_t(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit)));
}

QLabel *labelOf(const QWidget *field)
{
    const auto labels = field->parentWidget()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

QString shownText(QWidget *widget)
{
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return group->title();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (QLabel *label = labelOf(widget))
        return label->text();
    return {};
}

} // namespace

/**
 * The e-mail settings dialog by itself: its controls, the mode chosen by clicking a group
 * box, the help window, and the password reveal by a double-click with the reveal code.
 */
class TestTformEmailSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dialogFrame();
    void dialogControls_data();
    void dialogControls();
    void groupBoxClicksChooseTheMode_data();
    void groupBoxClicksChooseTheMode();
    void helpWindow();
    void revealByDoubleClick_data();
    void revealByDoubleClick();
    void doubleClickOnControlsAsksNothing_data();
    void doubleClickOnControlsAsksNothing();

private:
    SecretHash m_testCode; // "Koodi12345"
};

void TestTformEmailSettings::initTestCase()
{
    m_testCode = SecretHash::make(QStringLiteral("Koodi12345"));
}

void TestTformEmailSettings::dialogFrame()
{
    TformEmailSettings form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Sähköpostin asetukset"));
    QCOMPARE(form.size(), QSize(370, 421));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.font().family(), QStringLiteral("Tahoma"));

    // The choice is shown, never clicked; STARTTLS is the choice of a new dialog.
    QVERIFY(!form.CB1->isEnabled());
    QVERIFY(!form.CB2->isEnabled());
    QVERIFY(form.rbSTARTTLS->isChecked());
    QCOMPARE(form.emailPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(maskCharacter(form.emailPassword), QLatin1Char('*'));
    // Enter in a field must not save.
    QVERIFY(!form.buttonSave->autoDefault() && !form.buttonSave->isDefault());
}

void TestTformEmailSettings::dialogControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place"); // a width or height of 0 isn't checked
    QTest::addColumn<QString>("text");

    const QString form = QStringLiteral("TformEmailSettings");
    const QString inDefault = QStringLiteral("gbDefault");
    const QString inEmail = QStringLiteral("gbEmail");
    const auto control = [](const char *name, const QString &parent, QRect place,
                            const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(name) << parent << place << text;
    };
    control("gbDefault", form, {25, 8, 320, 81}, "Säköpostiohjelma (oletus)");
    control("CB1", inDefault, {16, 16, 0, 0}, "1");
    control("labelDefault", inDefault, {16, 39, 0, 0},
            "Valitse tämä jos käytät sähköpostiohjelmaa.");
    control("gbEmail", form, {25, 102, 320, 179}, "Sähköposti");
    control("CB2", inEmail, {16, 20, 0, 0}, "2");
    control("rbSTARTTLS", inEmail, {112, 17, 0, 0}, "STARTTLS");
    control("rbSSLTLS", inEmail, {212, 17, 0, 0}, "SSL/TLS");
    control("editHost", inEmail, {112, 40, 185, 0}, "Palvelin");
    control("editPort", inEmail, {112, 70, 53, 0}, "Portti");
    control("emailAddress", inEmail, {112, 100, 185, 0}, "Käyttäjätunnus");
    control("emailPassword", inEmail, {112, 130, 185, 0}, "Salasana");
    control("buttonHelp", inEmail, {15, 130, 33, 25}, "?");
    control("gbBcc", form, {25, 294, 320, 52}, "Piilokopio itselle");
    control("editBcc", QStringLiteral("gbBcc"), {112, 17, 185, 0}, "Oma sähköposti");
    control("buttonSave", form, {54, 362, 105, 35}, "Talleta");
    control("buttonCancel", form, {217, 362, 105, 35}, "Peruuta");
}

void TestTformEmailSettings::dialogControls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);

    TformEmailSettings form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *widget = form.findChild<QWidget *>(name);
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), place.topLeft());
    if (place.width() > 0)
        QCOMPARE(widget->width(), place.width());
    if (place.height() > 0)
        QCOMPARE(widget->height(), place.height());
    QCOMPARE(shownText(widget), text);
    // Nothing overlaps a neighbour, so each control gets its own clicks, and it all fits.
    QVERIFY(widget->parentWidget()->rect().contains(widget->geometry()));
    for (QWidget *other :
         widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != widget && other->isVisible() && labelOf(widget) != other)
            QVERIFY2(!other->geometry().intersects(widget->geometry()),
                     qPrintable(other->objectName() + QStringLiteral(" / ") + shownText(other)));
    }
}

void TestTformEmailSettings::groupBoxClicksChooseTheMode_data()
{
    QTest::addColumn<int>("mailType");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at"); // null: the target's centre
    QTest::addColumn<bool>("cb1");
    QTest::addColumn<bool>("cb2");

    QTest::newRow("gbEmail's surface") << 0 << "gbEmail" << QPoint(305, 165) << false << true;
    QTest::newRow("gbDefault's surface") << 1 << "gbDefault" << QPoint(300, 70) << true << false;
    QTest::newRow("gbDefault's caption") << 1 << "gbDefault" << QPoint(40, 4) << true << false;
    QTest::newRow("neither ticked, gbEmail") << 2 << "gbEmail" << QPoint(305, 165) << false << true;
    QTest::newRow("label in gbDefault") << 1 << "labelDefault" << QPoint() << false << true;
    QTest::newRow("disabled CB1") << 1 << "CB1" << QPoint() << false << true;
    QTest::newRow("radio in gbEmail") << 0 << "rbSSLTLS" << QPoint() << true << false;
    QTest::newRow("label in gbEmail") << 0 << "" << QPoint() << true << false;
    QTest::newRow("server field") << 0 << "editHost" << QPoint() << true << false;
    QTest::newRow("help button") << 2 << "buttonHelp" << QPoint() << false << false;
    QTest::newRow("gbBcc's surface") << 0 << "gbBcc" << QPoint(300, 45) << true << false;
    QTest::newRow("dialog background")
        << 1 << "TformEmailSettings" << QPoint(5, 200) << false << true;
}

void TestTformEmailSettings::groupBoxClicksChooseTheMode()
{
    QFETCH(int, mailType);
    QFETCH(QString, target);
    QFETCH(QPoint, at);

    ModalScript script; // the help button's window is closed unread
    if (target == QLatin1String("buttonHelp"))
        script.expect(QStringLiteral("help window"), [](QDialog &help) {
            help.reject();
            return help.result();
        });
    TformEmailSettings form;
    Settings settings;
    settings.mailType = quint8(mailType);
    form.showSettings(settings);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QWidget *widget = target.isEmpty()              ? labelOf(form.editPort)
                      : target == form.objectName() ? &form
                                                    : form.findChild<QWidget *>(target);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    QTEST(form.CB1->isChecked(), "cb1");
    QTEST(form.CB2->isChecked(), "cb2");
    QVERIFY2(script.ok(), script.report());
}

void TestTformEmailSettings::helpWindow()
{
    const QString rule(64, QLatin1Char('='));
    const QStringList lines = {
        QStringLiteral("Gmail asetukset."),
        QStringLiteral("* Suojaus:         STARTTLS"),
        QStringLiteral("* Palvelin:        smtp.gmail.com"),
        QStringLiteral("* Portti:          587"),
        QStringLiteral("* Käyttäjätunnus:  Gmail sähköpostiosoite"),
        QStringLiteral("* Salasana:        Gmail salasana"),
        rule,
        QStringLiteral("Google sovellussalasana."),
        rule,
        QStringLiteral("Jos käytät Google tilillä kaksivaiheista vahvistusta, tarvitset"),
        QStringLiteral("sovellussalasanan."),
        QStringLiteral("* Kirjaudu Google tilillesi."),
        QStringLiteral("* Valitse asetuksista kohta \"Tietoturva\"."),
        QStringLiteral("* Lisää sovellussalasana kohdassa \"Google kirjautuminen\"."),
        QStringLiteral("* Kopioi saamasi salasana tähän sähköpostin salasanaksi."),
    };

    TformEmailSettings form;
    ModalScript script;
    const auto check = [&](QDialog &help) {
        QCOMPARE(help.windowTitle(), QStringLiteral("Huomautus - Gmail asetukset"));
        QVERIFY(help.findChildren<QAbstractButton *>().isEmpty());
        QVERIFY(help.windowFlags() & Qt::WindowCloseButtonHint);
        const auto texts = help.findChildren<QLabel *>();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->text().split(QLatin1Char('\n')), lines);
        QCOMPARE(texts.first()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(texts.first()->font().pointSize(), 10);
        QCOMPARE(texts.first()->foregroundRole(), QPalette::WindowText);
    };
    script.expect(QStringLiteral("help window"), [&](QDialog &help) {
        check(help);
        help.reject(); // its close box
        return help.result();
    });
    form.buttonHelp->click();
    QVERIFY2(script.ok(), script.report());
}

void TestTformEmailSettings::revealByDoubleClick_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<std::optional<QString>>("answer"); // none: cancelled
    QTest::addColumn<bool>("shown");

    using Answer = std::optional<QString>;
    QTest::newRow("the code") << false << Answer(QStringLiteral("Koodi12345")) << true;
    QTest::newRow("wrong code") << false << Answer(QStringLiteral("Koodi12346")) << false;
    QTest::newRow("letter case counts") << false << Answer(QStringLiteral("koodi12345")) << false;
    QTest::newRow("preset answer") << false << Answer(QStringLiteral("******")) << false;
    QTest::newRow("cancelled") << false << Answer() << false;
    QTest::newRow("shown, then wrong code") << true << Answer(QStringLiteral("x")) << false;
    QTest::newRow("shown, then cancelled") << true << Answer() << false;
}

void TestTformEmailSettings::revealByDoubleClick()
{
    QFETCH(bool, shownBefore);
    QFETCH(std::optional<QString>, answer);

    TformEmailSettings form;
    Settings settings;
    settings.emailPassword = QStringLiteral("Salainen Äö1");
    form.showSettings(settings);
    form.setRevealCode(m_testCode);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint background(5, 200);
    QVERIFY(!form.childAt(background));

    ModalScript script;
    if (shownBefore)
        script.expectInput(revealCaption, QStringLiteral("Avain"), QStringLiteral("Koodi12345"));
    const auto check = [](QInputDialog &input) {
        QCOMPARE(input.windowTitle(), revealCaption);
        QCOMPARE(input.labelText(), QStringLiteral("Avain"));
        QCOMPARE(input.textValue(), QStringLiteral("******"));
        QCOMPARE(input.textEchoMode(), QLineEdit::Password);
    };
    script.expect(QStringLiteral("reveal prompt"), [&](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input) {
            script.fail(describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        check(*input);
        if (answer) {
            input->setTextValue(*answer);
            input->accept();
        } else {
            input->reject();
        }
        return input->result();
    });
    if (shownBefore) {
        QTest::mouseDClick(&form, Qt::LeftButton, {}, background);
        QVERIFY(form.isPasswordShown());
    }
    QTest::mouseDClick(&form, Qt::LeftButton, {}, background);
    QVERIFY2(script.ok(), script.report());
    QTEST(form.isPasswordShown(), "shown");
    QCOMPARE(form.emailPassword->text(), settings.emailPassword);

    // Every opening masks it again.
    form.showSettings(settings);
    QVERIFY(!form.isPasswordShown());
}

void TestTformEmailSettings::doubleClickOnControlsAsksNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("group box surface") << "gbEmail" << QPoint(305, 165);
    QTest::newRow("bcc group surface") << "gbBcc" << QPoint(300, 45);
    QTest::newRow("label") << "labelDefault" << QPoint(5, 5);
    QTest::newRow("password field") << "emailPassword" << QPoint(5, 5);
}

void TestTformEmailSettings::doubleClickOnControlsAsksNothing()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);

    TformEmailSettings form;
    form.setRevealCode(m_testCode);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalScript script; // any window is a failure
    QWidget *widget = form.findChild<QWidget *>(target);
    QVERIFY(widget);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(script.shown(), 0);
    QVERIFY(!form.isPasswordShown());
}

QTEST_MAIN(TestTformEmailSettings)
#include "test_tformemailsettings.moc"
