/*
 * Exercises the company menu commands that begin with the pick list: switching, showing and
 * deleting a company. Each test builds companies with Desktop and starts TformMain with one of
 * them picked. It queues the expected dialogs in a ModalScript, runs the menu entry, and then
 * checks which company and period are active, what main.db holds and which folders remain.
 * Data-driven cases stop a deletion at each of its stages, or make a chosen database unusable.
 * Each test then checks that the previously active company stays intact.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "companies/tformyritys.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// The company commands that start from the pick list: "Valitse", "Näytä tiedot" and "Poista".

namespace {

const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
// The deletion command asks for this password before it shows the pick list.
const QString password = QStringLiteral("salasana");
const QString pickCaption = QStringLiteral("Valitse laskuttava yritys");
const QString menu = QStringLiteral("Laskuttava yritys");

} // namespace

// Each slot builds its own Desktop, so no companies or files carry over between tests.
class TestCompanySelect : public QObject
{
    Q_OBJECT

private slots:
    void switchCompany();
    void switchStopsAtUnusableDatabase_data();
    void switchStopsAtUnusableDatabase();
    void switchToCompanyWithoutPeriods();
    void switchToCompanyWithMissingPeriodFile();
    void showLeavesActiveCompany();
    void deleteActiveRefused_data();
    void deleteActiveRefused();
    void deleteKeepsActiveCompany_data();
    void deleteKeepsActiveCompany();
    void deleteStopped_data();
    void deleteStopped();
    void deleteFailingRowKeepsFolder();
};

void TestCompanySelect::switchCompany()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    // Toinen Oy gets two invoices in period 2022, so the switch can be checked against that
    // period's data.
    desktop.addInvoices(toinenOy(), QStringLiteral("2022"), 2);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Alku Oy"));
    QVERIFY2(failure.isEmpty(), failure);
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    // verifyActive is a helper, so a failed check inside it returns only from the helper. This
    // check stops the test before later steps run on a wrong state.
    if (QTest::currentTestFailed())
        return;

    ModalScript script;
    // A cancelled pick must leave Alku Oy active on the same period with interest 8.
    expectPickCancelled(script, pickCaption);
    runMenu(window, menu, QStringLiteral("Valitse"));
    QVERIFY2(script.ok(), script.report());
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    if (QTest::currentTestFailed())
        return;

    expectPick(script, pickCaption, QStringLiteral("Toinen Oy"));
    runMenu(window, menu, QStringLiteral("Valitse"));
    QVERIFY2(script.ok(), script.report());
    // The company's first period becomes current, not its last as at start-up.
    verifyActive(window, desktop, toinenOy(), QStringLiteral("2022"), QStringLiteral("11"));
    // After the switch the invoice query is on record 2 of the two loaded invoices, and the
    // details table shows that invoice.
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
}

void TestCompanySelect::switchStopsAtUnusableDatabase_data()
{
    // An empty byte array means the database file is removed and not rewritten. Otherwise the
    // bytes replace it.
    QTest::addColumn<QByteArray>("contents"); // empty: the file is missing
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");

    // A missing file gives an information box naming the database "toinen". An unreadable file
    // gives a box with the application caption.
    QTest::newRow("missing") << QByteArray() << info
                             << QStringLiteral("Yritystietokantaa toinen ei löydy!");
    // The file named in Finnish, the engine's own words below for support.
    QTest::newRow("not a database")
        << QByteArray(4096, 'x') << applicationCaption()
        << QStringLiteral("Tiedosto \"%1\" ei ole tämän ohjelman tietokanta.\nfile is not a "
                          "database");
}

void TestCompanySelect::switchStopsAtUnusableDatabase()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, caption);
    QFETCH(QString, message);

    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    const QString database = desktop.companyFile(2, QStringLiteral("toinen.db"));
    // The company database is deleted first, so both cases start without a valid file.
    QVERIFY(QFile::remove(database));
    if (!contents.isEmpty()) {
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Alku Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Toinen Oy"));
    script.expectMessage(
        caption,
        message.contains(u"%1") ? message.arg(QDir::toNativeSeparators(database)) : message, ok);
    runMenu(window, menu, QStringLiteral("Valitse"));
    QVERIFY2(script.ok(), script.report());

    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    // The main query stays on record 1, Alku Oy's row, so the failed switch does not move the
    // cursor to Toinen Oy.
    QCOMPARE(window.workspace().mainFDQuery.recNo(), 1);
    // A missing database must not be created by the failed open. A garbage file must be left in
    // place.
    QCOMPARE(QFileInfo::exists(database), !contents.isEmpty()); // a missing one isn't made
}

void TestCompanySelect::switchToCompanyWithoutPeriods()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addInvoices(alkuOy(), QStringLiteral("2024"), 1);
    Desktop::Company other = toinenOy();
    // With the period list cleared, Toinen Oy is created with no period databases at all.
    other.periods.clear();
    desktop.addCompany(other);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Alku Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Toinen Oy"));
    script.expectMessage(info, QStringLiteral("Kausi määrittelemättä!"), ok);
    runMenu(window, menu, QStringLiteral("Valitse"));
    QVERIFY2(script.ok(), script.report());

    // The switch still happens, and the company's database and its interest 11 are loaded, while
    // no period is opened.
    QCOMPARE(window.workspace().activeYritysID(), qlonglong(2));
    QCOMPARE(window.windowTitle(), companyCaption(QStringLiteral("Toinen Oy")));
    QCOMPARE(window.workspace().yritysFDConnection.path(),
             desktop.companyFile(2, QStringLiteral("toinen.db")));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("11"));
    verifyNoPeriodOpen(window);
}

void TestCompanySelect::switchToCompanyWithMissingPeriodFile()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    const QString missing = desktop.companyFile(2, QStringLiteral("2022.db"));
    // Only the period database 2022.db is removed; the period itself stays listed, so the program
    // finds it missing on opening.
    QVERIFY(QFile::remove(missing));
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Alku Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Toinen Oy"));
    // The message joins its parts with "\r" and names the missing file in native separators.
    script.expectMessage(info,
                         QStringLiteral("Laskutuskauden 2022 tietokanta puuttuu tai on tyhjä:\r") +
                             QDir::toNativeSeparators(missing) +
                             QStringLiteral("\rKautta ei voi avata; sen voi poistaa valikosta "
                                            "Laskutuskausi - Poista kausi."),
                         ok);
    runMenu(window, menu, QStringLiteral("Valitse"));
    QVERIFY2(script.ok(), script.report());

    // The company is switched; no period of it, nor of the company before, stays open.
    QCOMPARE(window.workspace().activeYritysID(), qlonglong(2));
    QCOMPARE(window.windowTitle(), companyCaption(QStringLiteral("Toinen Oy")));
    // Toinen Oy's two customers are loaded, which shows that the company data opened despite the
    // missing period.
    QCOMPARE(window.workspace().asiakasFDQuery.recordCount(), 2);
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("11"));
    verifyNoPeriodOpen(window);
    // The missing period file is not recreated by the switch.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestCompanySelect::showLeavesActiveCompany()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Alku Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("Toinen Oy"));
    // The pointer is kept past the script, so the same dialog object can be checked after the
    // command ends.
    TformYritys *form = nullptr;
    script.expect(QStringLiteral("company shown"), [&](QDialog &dialog) {
        form = qobject_cast<TformYritys *>(&dialog);
        // In show mode the input panel, save and remove-data buttons are all disabled, so nothing
        // can be edited or saved.
        if (!form || form->value(1) != QStringLiteral("toinen") ||
            form->value(2) != QStringLiteral("Toinen Oy") || form->inputPanel->isEnabled() ||
            form->buttonSave->isEnabled() || form->buttonRemoveData->isEnabled())
            script.fail(QStringLiteral("not Toinen Oy for showing: ") + describe(dialog));
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    runMenu(window, menu, QStringLiteral("Näytä tiedot"));
    QVERIFY2(script.ok(), script.report());
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    // The dialog lives on for the next command, which must find it usable again.
    QVERIFY(form && form->inputPanel->isEnabled() && form->buttonSave->isEnabled());
}

void TestCompanySelect::deleteActiveRefused_data()
{
    // false: Alku Oy is the only company, so no pick list appears. true: a second company exists
    // and the active Alku Oy is picked.
    QTest::addColumn<bool>("two");
    QTest::newRow("the only company, not asked") << false;
    QTest::newRow("the active one picked") << true;
}

void TestCompanySelect::deleteActiveRefused()
{
    QFETCH(bool, two);

    Desktop desktop;
    desktop.addCompany(alkuOy());
    if (two)
        desktop.addCompany(toinenOy());
    TformMain window(desktop.folders, QString());
    // An empty name starts the window without picking a company by name.
    QByteArray failure = startWindow(window, two ? QStringLiteral("Alku Oy") : QString());
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectPassword(password);
    if (two)
        expectPick(script, pickCaption, QStringLiteral("Alku Oy"));
    // Deleting the active company is refused in both cases; the period database and the row count
    // stay as they were.
    script.expectMessage(confirm,
                         QStringLiteral("Et voi poistaa nykyistä (aktiivista) yritystä!!!"),
                         QStringLiteral("Ymmärrän"));
    runMenu(window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompanyCount(window), two ? 2 : 1);
    QVERIFY(QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2024.db"))));
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
}

void TestCompanySelect::deleteKeepsActiveCompany_data()
{
    // Toinen Oy (key 2) is active, and the deleted company is either the one before it or the one
    // after it. This covers a deletion on each side of the active row.
    QTest::addColumn<QString>("doomed");
    QTest::addColumn<int>("doomedId");
    QTest::newRow("row before the active one") << QStringLiteral("Alku Oy") << 1;
    QTest::newRow("row after the active one") << QStringLiteral("Kolmas Oy") << 3;
}

void TestCompanySelect::deleteKeepsActiveCompany()
{
    QFETCH(QString, doomed);
    QFETCH(int, doomedId);

    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    desktop.addCompany(kolmasOy());
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Toinen Oy"));
    QVERIFY2(failure.isEmpty(), failure);
    // The file lists of all three folders are taken up front, so the survivors can be shown to be
    // untouched.
    QMap<int, QStringList> filesBefore;
    for (int id : {1, 2, 3})
        filesBefore[id] = desktop.companyFiles(id);

    ModalScript script;
    script.expectPassword(password);
    expectPick(script, pickCaption, doomed);
    script.expect(QStringLiteral("company to delete"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        // In delete mode the save button is relabelled "Poista yritys", and the input panel and
        // remove-data button are disabled.
        if (!form || form->value(2) != doomed || form->buttonSave->text() != "Poista yritys" ||
            form->inputPanel->isEnabled() || form->buttonRemoveData->isEnabled())
            script.fail(QStringLiteral("not in delete mode: ") + describe(dialog));
        return pressButton(dialog, QStringLiteral("Poista yritys"));
    });
    script.expectMessage(confirm, QStringLiteral("Oletko aivan vama?"), QStringLiteral("Kyllä"));
    runMenu(window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompanyCount(window), 2);
    QVERIFY(!storedCompany(window, doomedId, QStringLiteral("NimiA")).isValid());
    // The deleted company's folder is removed from disk, not only its row.
    QVERIFY(!QFileInfo::exists(desktop.companyFolder(doomedId)));
    for (int id : {1, 2, 3}) {
        if (id != doomedId)
            QCOMPARE(desktop.companyFiles(id), filesBefore[id]);
    }
    // Nothing of the deleted company is left in the data folder, moved or not.
    QStringList expected{QStringLiteral("main.db")};
    // The data folder must hold main.db plus one folder per surviving key. Sorting gives, for
    // example, "1", "2", "main.db" when key 3 is deleted.
    for (int id : {1, 2, 3})
        if (id != doomedId)
            expected << QString::number(id);
    expected.sort();
    QCOMPARE(desktop.dataFolderEntries(), expected);
    verifyActive(window, desktop, toinenOy(), QStringLiteral("2025"), QStringLiteral("11"));
    // The main query's current row is still Toinen Oy after a row before or after it was removed.
    QCOMPARE(window.workspace().mainFDQuery.text(QStringLiteral("NimiA")),
             QStringLiteral("Toinen Oy"));
}

void TestCompanySelect::deleteStopped_data()
{
    // Each stage stops the deletion one step later: wrong password, cancelled password, cancelled
    // pick, cancelled dialog, or declined final confirmation.
    QTest::addColumn<int>("stage");
    QTest::newRow("wrong password") << 0;
    QTest::newRow("password cancelled") << 1;
    QTest::newRow("pick cancelled") << 2;
    QTest::newRow("dialog cancelled") << 3;
    QTest::newRow("not confirmed") << 4;
}

void TestCompanySelect::deleteStopped()
{
    QFETCH(int, stage);

    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    desktop.addCompany(kolmasOy());
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Toinen Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    // Stage 0 stops at the password, and the wrong password is answered with a plain "VÄÄRIN!"
    // message. No pick list follows.
    if (stage == 0) {
        script.expectPassword(QStringLiteral("väärä"));
        script.expectPlain(QStringLiteral("VÄÄRIN!"));
    } else if (stage == 1) {
        script.expectPassword(std::nullopt);
    } else {
        script.expectPassword(password);
        if (stage == 2)
            expectPickCancelled(script, pickCaption);
        else
            expectPick(script, pickCaption, QStringLiteral("Alku Oy"));
    }
    // Only stages 3 and 4 reach the company dialog; stage 3 cancels it and stage 4 asks for
    // deletion.
    if (stage >= 3)
        script.expect(QStringLiteral("company to delete"), [&](QDialog &dialog) {
            return pressButton(dialog, stage == 3 ? QStringLiteral("Peruuta")
                                                  : QStringLiteral("Poista yritys"));
        });
    if (stage == 4)
        script.expectMessage(confirm, QStringLiteral("Oletko aivan vama?"),
                             QStringLiteral("Peruuta"));
    runMenu(window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());

    // Whatever the stage, all three rows remain, Alku Oy's database exists, and the main query is
    // still on Toinen Oy's record 2.
    QCOMPARE(storedCompanyCount(window), 3);
    QVERIFY(QFileInfo::exists(desktop.companyFile(1, QStringLiteral("alku.db"))));
    QCOMPARE(window.workspace().mainFDQuery.recNo(), 2);
    verifyActive(window, desktop, toinenOy(), QStringLiteral("2025"), QStringLiteral("11"));
}

void TestCompanySelect::deleteFailingRowKeepsFolder()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addCompany(toinenOy());
    // The trigger aborts any row deletion in Yritys with "levy täynnä", so the row removal fails
    // after every confirmation.
    Desktop::execute(desktop.dataFolder() + QStringLiteral("main.db"),
                     QStringLiteral("CREATE TRIGGER levy BEFORE DELETE ON Yritys "
                                    "BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    const QStringList files = desktop.companyFiles(1);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window, QStringLiteral("Toinen Oy"));
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectPassword(password);
    expectPick(script, pickCaption, QStringLiteral("Alku Oy"));
    script.expect(QStringLiteral("company to delete"), [&](QDialog &dialog) {
        return pressButton(dialog, QStringLiteral("Poista yritys"));
    });
    script.expectMessage(confirm, QStringLiteral("Oletko aivan vama?"), QStringLiteral("Kyllä"));
    script.expectPlain(QStringLiteral("levy täynnä"));
    runMenu(window, menu, QStringLiteral("Poista"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompanyCount(window), 2);
    // The folder of Alku Oy keeps exactly its earlier files when its row could not be deleted. The
    // data folder still holds both company folders.
    QCOMPARE(desktop.companyFiles(1), files);
    QCOMPARE(desktop.dataFolderEntries(),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("main.db")}));
    verifyActive(window, desktop, toinenOy(), QStringLiteral("2025"), QStringLiteral("11"));
}

// QTEST_MAIN supplies main() for this class. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCompanySelect)
#include "test_companyselect.moc"
