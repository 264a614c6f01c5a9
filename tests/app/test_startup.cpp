/*
 * Tests how the main window starts up against a throwaway Desktop: a set of folders, optionally
 * seeded with companies, periods, customers, products and invoices. Each test builds TformMain
 * over those folders, registers in ModalScript every modal dialog expected in order with its
 * answer, then calls StartTimer() to run startup and checks that the script was met. The cases
 * cover a first start on an empty data folder, missing or unusable folders, opening the last
 * period and invoice, choosing among several companies, per-company PDF folders, refusing or
 * rebuilding a main database that is locked, newer, table-less or foreign, and removing hidden
 * leftover ".new" files. Each test then inspects the workspace's connections and queries, the
 * window title and the files on disk.
 */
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

// Dialog titles and the OK button shared by many expectations below.
const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString error = QStringLiteral("Virhe");
const QString ok = QStringLiteral("OK");

// Must match the dialog exactly, including each \r line break and the space before one of them.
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
    void emptyPasswordFileIsReported();
    void firstStartWalksThroughCompanyAndPeriod();
    void noSharedDocumentsFolder();
    void dataFolderCannotBeMade();
    void lastPeriodIsOpened();
    void lastInvoiceIsShown();
    void twoCompaniesAskAndCancelStops();
    void companyWithoutCustomers();
    void pdfFolderFallsBack();
    void pdfFolderOfItsOwn_data();
    void pdfFolderOfItsOwn();
    void secondCopyFindsTheFilesLocked();
    void newerMainDatabaseIsRefused();
    void mainDatabaseWithoutTablesIsMadeAgain_data();
    void mainDatabaseWithoutTablesIsMadeAgain();
    void foreignMainDatabaseIsRefused_data();
    void foreignMainDatabaseIsRefused();
    void unfinishedFilesAreRemoved();
};

// Declining the first company still leaves a prepared installation: main.db with an empty Yritys
// table, a password setup.ini under the roaming folder, a documents folder, and nothing else in
// the data folder.
void TestStartup::firstStartDeclined()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Peruuta"));
    script.expectMessage(error, emptyRegister, ok);
    // Runs the whole startup. Each dialog it raises is answered by the script as it appears, so
    // every expectation must be registered before this call.
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    QVERIFY(!window.isInvoicePageShown());
    // With no company open, the title carries no company name.
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus"));
    const QString data = desktop.dataFolder();
    QCOMPARE(window.workspace().ApplicationDataFolder, data);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("main.db")));
    QCOMPARE(window.workspace()
                 .mainFDConnection.query(QStringLiteral("SELECT count(*) FROM Yritys"))
                 .rows[0][0]
                 .toInt(),
             0);
    QVERIFY(
        QFileInfo::exists(desktop.folders.roaming + QStringLiteral("/Varnholt/Kvartix/setup.ini")));
    QVERIFY(QFileInfo(desktop.folders.userDocuments + QStringLiteral("/Kvartix")).isDir());
    // The password file is kept only under the roaming folder, never beside main.db.
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("setup.ini")));
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("main.db")});
    // With no password file present, the default password "salasana" is accepted.
    QVERIFY(window.workspace().settings.strPassword.matches(QStringLiteral("salasana")));
}

void TestStartup::emptyPasswordFileIsReported()
{
    Desktop desktop;
    const QString passwordFile =
        desktop.folders.roaming + QStringLiteral("/Varnholt/Kvartix/setup.ini");
    QVERIFY(QDir().mkpath(QFileInfo(passwordFile).path()));
    // A zero-byte password file, which startup must report as damaged rather than treat as
    // missing.
    QVERIFY(QFile(passwordFile).open(QIODevice::WriteOnly)); // left empty by a full disk

    TformMain window(desktop.folders, QString());
    ModalScript script;
    // Reported before the first-company question, with the file path in native separators.
    script.expectMessage(
        error,
        QStringLiteral("Salasanatiedosto ") + QDir::toNativeSeparators(passwordFile) +
            QStringLiteral(
                " on vahingoittunut: se on tyhjä tai sen sisältö on tuhoutunut.\rOletussalasana "
                "ei ole käytössä: salasanaa kysyvät toiminnot eivät avaudu ennen kuin asetat "
                "uuden salasanan komennolla kvartix-passwd ja käynnistät Kvartixin uudelleen. "
                "Sähköpostin salasanan näyttävän avaimen voit asettaa komennolla kvartix-passwd "
                "--reveal."),
        ok);
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Peruuta"));
    script.expectMessage(error, emptyRegister, ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    // A damaged file turns the default password off instead of falling back to it.
    QVERIFY(!window.workspace().settings.strPassword.matches(QStringLiteral("salasana")));
    QCOMPARE(QFileInfo(passwordFile).size(), 0); // not mended into a file without a password
}

void TestStartup::firstStartWalksThroughCompanyAndPeriod()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    // The company dialog opens filled with sample data: field 2 holds the sample name, fields 12
    // and 13 are empty and the interest is 10. typeOwnIdentifiers then fills the form before it is
    // saved.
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
    // The period name dialog is answered with "2024" and then confirmed in the next dialog.
    script.expectInput(QStringLiteral("Laskutuskauden nimi (esim. 2018)"),
                       QStringLiteral("Anna nimi [20]: "), QStringLiteral("2024"));
    script.expectMessage(confirm, QStringLiteral("Onko 2024 oikein?"), QStringLiteral("Kyllä"));
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen asiakas tietokantaan"), ok);
    script.expect(QStringLiteral("customer dialog with sample data"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformAsiakas *>(&dialog);
        if (!form || form->windowTitle() != QStringLiteral("Lisää uusi asiakas") ||
            form->billing().at(0) != QStringLiteral("Omayritys Oy") ||
            !form->editYTunnus->text().isEmpty())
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
    // Startup leaves the single new customer selected, on row 1, linked to company 1.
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
    // The price is read back as formatted text padded to a fixed width, hence the leading spaces.
    QCOMPARE(ws.tuoteFDQuery.text(QStringLiteral("Yksikköhinta")), QStringLiteral("    1,00"));

    // The company's files are placed in a subfolder named after its ID, 1.
    const QString company = desktop.dataFolder() + QStringLiteral("1/");
    QVERIFY(window.isInvoicePageShown());
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus - Laskuttaja Oy"));
    // The period field shows the name with a leading space.
    QCOMPARE(window.invoicePage().editKausi->text(), QStringLiteral(" 2024"));
    QVERIFY(QFileInfo::exists(company + QStringLiteral("Laskuttaja.db")));
    QVERIFY(QFileInfo::exists(company + QStringLiteral("2024.db")));
    QCOMPARE(window.workspace().laskuFDConnection.path(), company + QStringLiteral("2024.db"));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("10"));
    QCOMPARE(window.workspace().mainFDQuery.text(QStringLiteral("Tilinumero")),
             QStringLiteral("FI2112345600000785"));
    // PDFs go to a folder named after the company under the user's documents.
    QCOMPARE(window.workspace().companyPdfFolder,
             desktop.folders.userDocuments + QStringLiteral("/Kvartix/Laskuttaja Oy/"));
    // The page ends in browse state: editor locked, a new invoice allowed, saving disabled, focus
    // at index 1.
    QVERIFY(window.editor().bLocked);
    QVERIFY(window.invoicePage().buttonUusiLasku->isEnabled());
    QVERIFY(!window.invoicePage().buttonTalletaLasku->isEnabled());
    QCOMPARE(window.editor().focusIndex, 1);
}

void TestStartup::noSharedDocumentsFolder()
{
    Desktop desktop;
    // With no shared documents folder there is nowhere to put the data folder, so startup stops
    // with code ST002 before touching any other folder.
    desktop.folders.sharedDocuments.clear();
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectPlain(QStringLiteral("Jotain meni pieleen! Virhekoodi: ST002"));
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
    // Nothing is created under the roaming folder either.
    QVERIFY(!QFileInfo::exists(desktop.folders.roaming + QStringLiteral("/Varnholt")));
}

void TestStartup::dataFolderCannotBeMade()
{
    Desktop desktop;
    // A plain file at the path where a folder is needed makes creating the data folder fail.
    QFile blocker(desktop.path(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    desktop.folders.sharedDocuments = blocker.fileName();
    TformMain window(desktop.folders, QString());
    ModalScript script;
    // Code ST003; this message has two spaces before "Virhekoodi", and the match is exact.
    script.expectPlain(QStringLiteral("Jotain meni pieleen!  Virhekoodi: ST003"));
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
}

void TestStartup::lastPeriodIsOpened()
{
    Desktop desktop;
    Desktop::Company company;
    // Of the three periods, the last listed, 2024, is the one opened, and no dialog appears.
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
    // The interest rate comes from the company's own setting, 8.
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
    // Of the three invoices, the last is shown: record 3, number 18003, for the third customer.
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 3);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18003"));
    QCOMPARE(window.invoicePage().vleLasku->item(0, 1)->text(), QStringLiteral("Asiakas 3"));
    // The company was given no interest rate, and the rate read is 10.
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("10"));
}

void TestStartup::twoCompaniesAskAndCancelStops()
{
    Desktop desktop;
    Desktop::Company first;
    first.periods = {QStringLiteral("2024")};
    desktop.addCompany(first);
    Desktop::Company second;
    // A second company with its own ID, database name and company name, so that startup must ask
    // which one to open.
    second.id = 2;
    second.tietokanta = QStringLiteral("toinen");
    second.nimiA = QStringLiteral("Toinen Oy");
    desktop.addCompany(second);

    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expect(QStringLiteral("company pick list"), [&](QDialog &dialog) {
        auto *pick = qobject_cast<TformSelect *>(&dialog);
        if (!pick || pick->windowTitle() != QStringLiteral("Valitse laskuttava yritys") ||
            pick->rowCount() != 2)
            script.fail(describe(dialog));
        // Rejecting the pick list is answered with an info message telling the user to choose from
        // the menu, and no company database is opened.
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
    // A company that has a period but no customers starts at the customer step.
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen asiakas tietokantaan"), ok);
    script.expect(QStringLiteral("customer dialog, cancelled"), [&](QDialog &dialog) {
        if (!qobject_cast<TformAsiakas *>(&dialog))
            script.fail(describe(dialog));
        // Cancelling it reports that customers are missing. The invoice page still shows, but the
        // product step is skipped, so the product query stays closed.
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
    // With no user documents folder, the PDF folder falls back to the public documents folder,
    // named after the company and without the application subfolder used otherwise.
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

void TestStartup::pdfFolderOfItsOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    // Windows cannot use these names as folder names: a lone dot, a trailing dot, or a reserved
    // device name such as Aux. Each becomes usable through an underscore, either replacing the dot
    // or appended to the name.
    QTest::newRow("dot") << "."
                         << "_";
    QTest::newRow("final dot") << "Virtanen & Co."
                               << "Virtanen & Co_";
    QTest::newRow("device name") << "Aux"
                                 << "Aux_";
}

void TestStartup::pdfFolderOfItsOwn()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    Desktop desktop;
    Desktop::Company company;
    company.nimiA = name;
    company.periods = {QStringLiteral("2024")};
    company.customers = 1;
    company.products = 1;
    desktop.addCompany(company);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    // Never the PDF folder shared by all companies.
    QCOMPARE(window.workspace().companyPdfFolder, desktop.folders.userDocuments +
                                                      QStringLiteral("/Kvartix/") + folder +
                                                      QLatin1Char('/'));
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
    // Takes a byte snapshot of main.db before startup, to prove afterwards that the refused start
    // wrote nothing.
    const QByteArray before = [&] {
        QFile file(mainDb);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // An exclusive lock held on main.db stands for a copy of the program that is already running.
    Connection firstCopy(Locking::Exclusive);
    firstCopy.open(mainDb);
    TformMain window(desktop.folders, QString());
    ModalScript script;
    // The lock message must name main.db. Pressing OK ends startup without a connection.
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
    // Released before reading back, so the comparison sees the file as it rests on disk.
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
    // A schema version of 2 is more than this build accepts, so startup refuses the file and
    // leaves its bytes unchanged.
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

void TestStartup::mainDatabaseWithoutTablesIsMadeAgain_data()
{
    QTest::addColumn<bool>("hotJournal");
    // What a kill during the first start's table creation once left: the file, whose journal
    // the next opening rolled back, marked as of version 1 without a table.
    QTest::newRow("marked, without tables") << false;
    // The kill itself: the creation half-way into the file, its journal beside it.
    QTest::newRow("creation cut short") << true;
}

void TestStartup::mainDatabaseWithoutTablesIsMadeAgain()
{
    QFETCH(bool, hotJournal);
    Desktop desktop;
    QVERIFY(QDir().mkpath(desktop.dataFolder()));
    const QString mainDb = desktop.dataFolder() + QStringLiteral("main.db");
    // Builds a database with a hot journal. A one-page cache and about 250 kB of rows in one open
    // transaction force pages into the file before commit. The file and its journal are then
    // copied as main.db while the transaction is still open. Opening the copy rolls the journal
    // back and leaves no table.
    if (hotJournal) {
        const QString making = desktop.path(QStringLiteral("making.db"));
        Connection writer(Locking::Normal);
        writer.open(making, OpenMode::CreateIfMissing);
        writer.execute(QStringLiteral("PRAGMA cache_size = 1"));
        writer.execute(QStringLiteral("BEGIN"));
        writer.execute(QStringLiteral("CREATE TABLE Yritys (YritysID INTEGER, Data VARCHAR)"));
        // More pages than the cache holds, so that the write reaches the file before commit.
        writer.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO Yritys SELECT i, printf('%.500c', 'x') FROM n"));
        // Proves that the uncommitted write really reached the file, so the copy holds half-made
        // content.
        QVERIFY(QFileInfo(making).size() > 0);
        QVERIFY(QFile::copy(making, mainDb));
        QVERIFY(
            QFile::copy(making + QStringLiteral("-journal"), mainDb + QStringLiteral("-journal")));
    } else {
        Connection marked(Locking::Normal);
        marked.open(mainDb, OpenMode::CreateIfMissing);
        // An otherwise empty file marked as version 1 without tables.
        marked.execute(QStringLiteral("PRAGMA user_version = 1"));
    }

    TformMain window(desktop.folders, QString());
    ModalScript script;
    // In both rows startup treats the file as a fresh install: it asks for the first company and
    // ends with an empty Yritys table.
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Peruuta"));
    script.expectMessage(error, emptyRegister, ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(window.workspace()
                 .mainFDConnection.query(QStringLiteral("SELECT count(*) FROM Yritys"))
                 .rows[0][0]
                 .toInt(),
             0);
}

void TestStartup::foreignMainDatabaseIsRefused_data()
{
    QTest::addColumn<bool>("sqlite");
    QTest::newRow("not a database") << false;
    QTest::newRow("a database of other tables") << true;
}

void TestStartup::foreignMainDatabaseIsRefused()
{
    QFETCH(bool, sqlite);
    Desktop desktop;
    QVERIFY(QDir().mkpath(desktop.dataFolder()));
    const QString mainDb = desktop.dataFolder() + QStringLiteral("main.db");
    // One row is an SQLite database whose only table is not this program's; the other is 2000
    // bytes of text.
    if (sqlite) {
        Connection other(Locking::Normal);
        other.open(mainDb, OpenMode::CreateIfMissing);
        other.execute(QStringLiteral("CREATE TABLE Muistio (Teksti VARCHAR)"));
    } else {
        QFile text(mainDb);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(2000, 'x'));
    }
    QFile file(mainDb);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TformMain window(desktop.folders, QString());
    ModalScript script;
    // The refusal must name the file in native separators. The file is left as it was, byte for
    // byte, and no connection is made.
    script.expect(QStringLiteral("refusal"), [&](QDialog &dialog) {
        const QString text = describe(dialog);
        if (!text.contains(QDir::toNativeSeparators(mainDb)) ||
            !text.contains(QStringLiteral("ei ole tämän ohjelman tietokanta")))
            script.fail(text);
        return pressButton(dialog, ok);
    });
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(!window.workspace().mainFDConnection.isConnected());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestStartup::unfinishedFilesAreRemoved()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // What kills left: a new company's folder, a period's and a database's files, each under
    // its hidden name; beside them files of the user's that only look alike.
    const QStringList unfinished{QStringLiteral(".2.new/uusi.db"), QStringLiteral(".main.db.new"),
                                 QStringLiteral(".main.db.new-journal"),
                                 QStringLiteral("1/.2025.db.new"),
                                 QStringLiteral("1/.2025.db.new-journal")};
    const QStringList kept{QStringLiteral("1/muistio.new"), QStringLiteral("1/.piilo")};
    for (const QString &name : unfinished + kept) {
        const QString file = desktop.dataFolder() + name;
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write("x");
    }

    TformMain window(desktop.folders, QString());
    // startWindow runs startup and returns a non-empty description on failure. The leftovers must
    // not stop the company's period from opening.
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // The whole hidden ".2.new" folder is removed, not just the file inside it.
    QVERIFY(!QFileInfo::exists(desktop.dataFolder() + QStringLiteral(".2.new")));
    for (const QString &name : unfinished)
        QVERIFY2(!QFileInfo::exists(desktop.dataFolder() + name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFileInfo::exists(desktop.dataFolder() + name), qPrintable(name));
    QVERIFY(window.workspace().laskuFDConnection.isConnected());
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
