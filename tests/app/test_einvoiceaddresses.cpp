// The e-invoice addresses through the real dialog: a customer's, picked from menu "Asiakas",
// and the company's own from menu "Asetukset"; the checks keep the dialog open with the input.
#include "fixture.h"

#include "app/tformmain.h"
#include "billing/einvoiceaddress.h"
#include "registers/tformverkkolasku.h"
#include "settings/inifile.h"
#include "settings/settingsfiles.h"
#include "support/modalscript.h"

#include <QLineEdit>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

/** Types the two values and saves; on a refusal the input must stay and the dialog cancels. */
ModalScript::Step typeAndSave(ModalScript &script, const QString &caption, const QString &address,
                              const QString &operatorCode, bool refused)
{
    // script is captured by reference, so the ModalScript must outlive the step, while the strings
    // and flag are copied into it.
    return [&script, caption, address, operatorCode, refused](QDialog &dialog) -> int {
        auto *form = formOf<TformVerkkolasku>(script, dialog, caption);
        if (!form)
            return QDialog::Rejected;
        form->editOsoite->setText(address);
        form->editOperaattori->setText(operatorCode);
        // This form's save button reads "Talleta".
        const int result = pressButton(dialog, QStringLiteral("Talleta"));
        // A refused save must report Rejected and keep both typed values; the step then cancels.
        if (!refused)
            return result;
        if (result != QDialog::Rejected)
            script.fail(QStringLiteral("the refused dialog closed"));
        if (form->editOsoite->text() != address || form->editOperaattori->text() != operatorCode)
            script.fail(QStringLiteral("input not kept"));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    };
}

} // namespace

class TestEInvoiceAddresses : public QObject
{
    Q_OBJECT

private slots:
    void customerAddress_data();
    void customerAddress();
    void companyOwnAddress();
};

// An empty message means the values are stored; otherwise that message must appear and the earlier
// address stays.
void TestEInvoiceAddresses::customerAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QString>("message"); // empty: stored

    QTest::newRow("OVT") << "003776543212"
                         << "E204503" << QString();
    // Surrounding blanks are trimmed before storing, as the comparison with address.trimmed()
    // requires.
    QTest::newRow("IBAN, blanks around") << " FI2112345600000785 "
                                         << "OKOYFIHH" << QString();
    // Emptying both fields removes the stored address, so load() returns nothing.
    QTest::newRow("both emptied") << ""
                                  << "" << QString();
    QTest::newRow("wrong check digit")
        << "003776543213"
        << "E204503"
        << "Kenttä (Verkkolaskuosoite): verkkolaskuosoitteen \"003776543213\" Y-tunnusosan "
           "tarkistenumero ei täsmää.";
    // Either field without the other is refused as missing.
    QTest::newRow("no operator") << "003776543212"
                                 << ""
                                 << "Kenttä (Välittäjätunnus) on pakollinen!";
    QTest::newRow("no address") << ""
                                << "E204503"
                                << "Kenttä (Verkkolaskuosoite) on pakollinen!";
    QTest::newRow("operator with a blank")
        << "003776543212"
        << "E 204503"
        << "Kenttä (Välittäjätunnus): välittäjän tunnus \"E 204503\" ei kelpaa. Anna operaattorin "
           "tunnus tai pankin BIC-koodi (2–35 kirjainta tai numeroa).";
}

void TestEInvoiceAddresses::customerAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, operatorCode);
    QFETCH(QString, message);
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    EInvoiceAddressStore store(office.window->workspace().yritysFDConnection);
    // A different address is stored first, so refused cases must leave it in place and accepted
    // ones must replace it.
    const EInvoiceAddress old{QStringLiteral("FI2112345600000785"), QStringLiteral("NDEAFIHH")};
    store.save(1, old);

    ModalScript script;
    expectPick(script, QStringLiteral("Alku Oy - Asiakkaat"), QStringLiteral("Asiakas 1"));
    script.expect(QStringLiteral("address dialog"), [&](QDialog &dialog) -> int {
        // If the dialog is not a TformVerkkolasku the check is skipped here, and typeAndSave's
        // formOf handles it.
        auto *form = qobject_cast<TformVerkkolasku *>(&dialog);
        // The stored address is what the dialog shows first.
        if (form && form->address() != old)
            script.fail(QStringLiteral("stored address not shown"));
        // The step from typeAndSave is called right away on this same dialog.
        return typeAndSave(script, QStringLiteral("Verkkolaskuosoite - Asiakas 1"), address,
                           operatorCode, !message.isEmpty())(dialog);
    });
    if (!message.isEmpty())
        script.expectPlain(message);
    runMenu(*office.window, QStringLiteral("Asiakas"), QStringLiteral("Verkkolaskuosoite"));
    QVERIFY2(script.ok(), script.report());

    // Refused cases keep the old address, an emptied address removes it, and any other case stores
    // the trimmed address with the operator code.
    const std::optional<EInvoiceAddress> stored = store.load(1);
    if (!message.isEmpty())
        QCOMPARE(stored.value_or(EInvoiceAddress()), old);
    else if (address.isEmpty())
        QVERIFY(!stored);
    else
        QCOMPARE(stored.value_or(EInvoiceAddress()),
                 (EInvoiceAddress{address.trimmed(), operatorCode}));
}

void TestEInvoiceAddresses::companyOwnAddress()
{
    AlkuOffice office;
    QVERIFY2(office.startFailure.isEmpty(), office.startFailure);
    Workspace &ws = office.window->workspace();
    const QString caption = QStringLiteral("Oma verkkolaskuosoite - Alku Oy");
    {
        // The braces give the refused run its own ModalScript, so the second run begins with a
        // fresh script under the same name.
        ModalScript script;
        script.expect(QStringLiteral("refused"),
                      typeAndSave(script, caption, QStringLiteral("0037123"),
                                  QStringLiteral("OKOYFIHH"), true));
        script.expectPlain(QStringLiteral(
            "Kenttä (Verkkolaskuosoite): \"0037123\" ei ole verkkolaskuosoite. Anna OVT-tunnus "
            "(0037, Y-tunnuksen numerot ilman väliviivaa ja enintään viisi merkkiä tarkenninta) "
            "tai IBAN-tilinumero ilman välilyöntejä."));
        runMenu(*office.window, QStringLiteral("Asetukset"),
                QStringLiteral("Oma verkkolaskuosoite"));
        QVERIFY2(script.ok(), script.report());
        // The refused save stored no address for company 1.
        QCOMPARE(readCompanyEInvoicing(ws, 1).address, QString());
    }
    ModalScript script;
    // A valid OVT address with an operator code is accepted and closes the dialog.
    script.expect(QStringLiteral("saved"),
                  typeAndSave(script, caption, QStringLiteral("003712345671"),
                              QStringLiteral("OKOYFIHH"), false));
    runMenu(*office.window, QStringLiteral("Asetukset"), QStringLiteral("Oma verkkolaskuosoite"));
    QVERIFY2(script.ok(), script.report());
    // The company's own address and operator code are read back from its settings.
    const CompanyEInvoicing own = readCompanyEInvoicing(ws, 1);
    QCOMPARE(own.address, QStringLiteral("003712345671"));
    QCOMPARE(own.operatorCode, QStringLiteral("OKOYFIHH"));
    // The interest rate in the same file is kept.
    QCOMPARE(IniFile(ws.companySettingsPath(1))
                 .ReadString(QStringLiteral("SETUP"), QStringLiteral("VKORKO"), QString()),
             QStringLiteral("8"));
}

// QTEST_MAIN supplies main() to run the slots, and the moc include is needed for the Q_OBJECT
// class in this file.
QTEST_MAIN(TestEInvoiceAddresses)
#include "test_einvoiceaddresses.moc"
