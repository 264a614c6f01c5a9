#include "fixture.h"

#include "app/tformmain.h"
#include "companies/tformyritys.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "registers/tformasiakas.h"
#include "registers/tformtuote.h"
#include "storage/connection.h"
#include "support/modalscript.h"
#include "ui/tformselect.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString error = QStringLiteral("Virhe");
const QString ok = QStringLiteral("OK");

const QString emptyRegister = QStringLiteral(
    "Tietokanta tyhjä.\rLisää seuraavaksi (ylämenu): \r1. Uusi laskuttava yritys\r2. Uusi "
    "laskutuskausi\r3. Uusi asiakas\r4. Uusi tuote");
const QString noCustomers = QStringLiteral(
    "Tietokannassa ei ole asiakkaita.\rLisää seuraavaksi (ylämenu): \r1. Uusi asiakas\r2. Uusi "
    "tuote");

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartDeclined();
    void firstStartWalksThroughCompanyAndPeriod();
    void noSharedDocumentsFolder();
    void dataFolderCannotBeMade();
    void lastPeriodIsOpened();
    void lastInvoiceIsShown();
    void twoCompaniesAskAndCancelStops();
    void companyWithoutCustomers();
    void pdfFolderFallsBack();
    void secondCopyFindsTheFilesLocked();
    void newerMainDatabaseIsRefused();
};

void TestStartup::firstStartDeclined()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Peruuta"));
    script.expectMessage(error, emptyRegister, ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    QVERIFY(!window.isInvoicePageShown());
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus"));
    const QString data = desktop.dataFolder();
    QCOMPARE(window.workspace().ApplicationDataFolder, data);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("main.db")));
    QCOMPARE(window.workspace()
                 .mainFDConnection.query(QStringLiteral("SELECT count(*) FROM Yritys"))
                 .rows[0][0]
                 .toInt(),
             0);
    QVERIFY(QFileInfo::exists(desktop.folders.roaming + QStringLiteral("/Varnholt/Kvartix/setup.ini")));
    QVERIFY(QFileInfo(desktop.folders.userDocuments + QStringLiteral("/Kvartix")).isDir());
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("setup.ini")));
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("main.db")});
    QVERIFY(window.workspace().settings.strPassword.matches(QStringLiteral("salasana")));
}

void TestStartup::firstStartWalksThroughCompanyAndPeriod()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    script.expect(QStringLiteral("company dialog with sample data"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (!form || form->value(2) != QStringLiteral("Laskuttaja Oy") ||
            !form->value(12).isEmpty() || !form->value(13).isEmpty() ||
            form->editKorko->text() != QStringLiteral("10"))
            script.fail(describe(dialog));
        if (form)
            typeOwnIdentifiers(*form);
        return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
    });
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen kausi tietokantaan"), ok);
    script.expectInput(QStringLiteral("Laskutuskauden nimi (esim. 2018)"),
                       QStringLiteral("Anna nimi [20]: "), QStringLiteral("2024"));
    script.expectMessage(confirm, QStringLiteral("Onko 2024 oikein?"), QStringLiteral("Kyllä"));
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen asiakas tietokantaan"), ok);
    script.expect(QStringLiteral("customer dialog with sample data"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformAsiakas *>(&dialog);
        if (!form || form->windowTitle() != QStringLiteral("Lisää uusi asiakas") ||
            form->billing().at(0) != QStringLiteral("Omayritys Oy") ||
            form->editYTunnus->text() != QStringLiteral("xxxxxxx-x"))
            script.fail(describe(dialog));
        if (form)
            form->laskutusVLE->item(0, 1)->setText(QStringLiteral("Ensimmäinen Asiakas Oy"));
        return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
    });
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen tuote tietokantaan"), ok);
    script.expect(QStringLiteral("product dialog with sample data"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformTuote *>(&dialog);
        if (!form || form->windowTitle() != QStringLiteral("Lisää uusi tuote") ||
            form->values() != QStringList{QStringLiteral("C0001"), QStringLiteral("Ämpäri"),
                                          QStringLiteral("kpl"), QStringLiteral("1,00")})
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("Talleta tietokantaan"));
    });
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    Workspace &ws = window.workspace();
    QCOMPARE(ws.asiakasFDQuery.recordCount(), 1);
    QCOMPARE(ws.asiakasFDQuery.recNo(), 1);
    QCOMPARE(ws.asiakasFDQuery.value(QStringLiteral("AsiakasID")).toInt(), 1);
    QCOMPARE(ws.asiakasFDQuery.value(QStringLiteral("YritysID")).toInt(), 1);
    QCOMPARE(ws.asiakasFDQuery.text(QStringLiteral("LaskuNimiA")),
             QStringLiteral("Ensimmäinen Asiakas Oy"));
    QVERIFY(ws.tuoteFDQuery.isOpen());
    QCOMPARE(ws.tuoteFDQuery.recordCount(), 1);
    QCOMPARE(ws.tuoteFDQuery.value(QStringLiteral("TuoteID")).toInt(), 1);
    QCOMPARE(ws.tuoteFDQuery.text(QStringLiteral("Tuotenimi")), QStringLiteral("Ämpäri"));
    QCOMPARE(ws.tuoteFDQuery.text(QStringLiteral("Yksikköhinta")), QStringLiteral("    1,00"));

    const QString company = desktop.dataFolder() + QStringLiteral("1/");
    QVERIFY(window.isInvoicePageShown());
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus - Laskuttaja Oy"));
    QCOMPARE(window.invoicePage().editKausi->text(), QStringLiteral(" 2024"));
    QVERIFY(QFileInfo::exists(company + QStringLiteral("Laskuttaja.db")));
    QVERIFY(QFileInfo::exists(company + QStringLiteral("2024.db")));
    QCOMPARE(window.workspace().laskuFDConnection.path(), company + QStringLiteral("2024.db"));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("10"));
    QCOMPARE(window.workspace().mainFDQuery.text(QStringLiteral("Tilinumero")),
             QStringLiteral("FI2112345600000785"));
    QCOMPARE(window.workspace().companyPdfFolder,
             desktop.folders.userDocuments + QStringLiteral("/Kvartix/Laskuttaja Oy/"));
    QVERIFY(window.editor().bLocked);
    QVERIFY(window.invoicePage().buttonUusiLasku->isEnabled());
    QVERIFY(!window.invoicePage().buttonTalletaLasku->isEnabled());
    QCOMPARE(window.editor().focusIndex, 1);
}

void TestStartup::noSharedDocumentsFolder()
{
    Desktop desktop;
    desktop.folders.sharedDocuments.clear();
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectPlain(QStringLiteral("Jotain meni pieleen! Virhekoodi: ST002"));
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
    QVERIFY(!QFileInfo::exists(desktop.folders.roaming + QStringLiteral("/Varnholt")));
}

void TestStartup::dataFolderCannotBeMade()
{
    Desktop desktop;
    QFile blocker(desktop.path(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    desktop.folders.sharedDocuments = blocker.fileName();
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectPlain(QStringLiteral("Jotain meni pieleen!  Virhekoodi: ST003"));
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
}

void TestStartup::lastPeriodIsOpened()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")};
    company.customers = 2;
    company.products = 1;
    company.interest = QStringLiteral("8");
    desktop.addCompany(company);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(script.shown(), 0);
    QCOMPARE(window.invoicePage().editKausi->text(), QStringLiteral(" 2024"));
    QVERIFY(window.workspace().laskuFDConnection.path().endsWith(QStringLiteral("/1/2024.db")));
    QCOMPARE(window.workspace().asiakasFDQuery.recNo(), 1);
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("8"));
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus - Alku Oy"));
}

void TestStartup::lastInvoiceIsShown()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    desktop.addInvoices(company, QStringLiteral("2024"), 3);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 3);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18003"));
    QCOMPARE(window.invoicePage().vleLasku->item(0, 1)->text(), QStringLiteral("Asiakas 3"));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("10"));
}

void TestStartup::twoCompaniesAskAndCancelStops()
{
    Desktop desktop;
    Desktop::Company first;
    first.periods = {QStringLiteral("2024")};
    desktop.addCompany(first);
    Desktop::Company second;
    second.id = 2;
    second.tietokanta = QStringLiteral("toinen");
    second.nimiA = QStringLiteral("Toinen Oy");
    desktop.addCompany(second);

    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expect(QStringLiteral("company pick list"), [&](QDialog &dialog) {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick || pick->windowTitle() != QStringLiteral("Valitse laskuttava yritys") ||
            pick->sgSelect->rowCount() != 2)
            script.fail(describe(dialog));
        dialog.reject();
        return dialog.result();
    });
    script.expectMessage(info, QStringLiteral("Valitse yritys menusta: Laskuttava yritys"), ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.isInvoicePageShown());
    QVERIFY(!window.workspace().yritysFDConnection.isConnected());
}

void TestStartup::companyWithoutCustomers()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    desktop.addCompany(company);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen asiakas tietokantaan"), ok);
    script.expect(QStringLiteral("customer dialog, cancelled"), [&](QDialog &dialog) {
        if (!qobject_cast<TformAsiakas *>(&dialog))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    script.expectMessage(error, noCustomers, ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(window.isInvoicePageShown());
    QVERIFY(window.workspace().asiakasFDQuery.isEmpty());
    QVERIFY(!window.workspace().tuoteFDQuery.isOpen());
}

void TestStartup::pdfFolderFallsBack()
{
    Desktop desktop;
    desktop.folders.userDocuments.clear();
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(window.workspace().companyPdfFolder,
             desktop.folders.publicDocuments + QStringLiteral("/Alku Oy/"));
}

void TestStartup::secondCopyFindsTheFilesLocked()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    const QString mainDb = desktop.dataFolder() + QStringLiteral("main.db");
    const QByteArray before = [&] {
        QFile file(mainDb);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    Connection firstCopy(Locking::Exclusive);
    firstCopy.open(mainDb);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expect(QStringLiteral("locked"), [&](QDialog &dialog) {
        if (!describe(dialog).contains(QStringLiteral("Tietokanta on lukittu")) ||
            !describe(dialog).contains(QStringLiteral("main.db")))
            script.fail(describe(dialog));
        return pressButton(dialog, ok);
    });
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.isInvoicePageShown());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
    firstCopy.close();
    QFile file(mainDb);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestStartup::newerMainDatabaseIsRefused()
{
    Desktop desktop;
    Desktop::Company company;
    company.periods = {QStringLiteral("2024")};
    desktop.addCompany(company);
    const QString mainDb = desktop.dataFolder() + QStringLiteral("main.db");
    Desktop::execute(mainDb, QStringLiteral("PRAGMA user_version = 2"));
    QFile file(mainDb);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectPlain(QStringLiteral("Tietokanta \"%1\" on tehty ohjelman uudemmalla versiolla, "
                                      "eikä tämä versio voi avata sitä.")
                           .arg(QDir::toNativeSeparators(mainDb)));
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.isInvoicePageShown());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
