/*
 * Drives the main window's billing-period flows through their real modal dialogs: the first start,
 * adding, choosing and deleting a period. Each test builds a Desktop fixture whose company gets
 * periods as (name, invoice count) pairs, then constructs TformMain and starts it with startWindow
 * or StartTimer. It queues the expected dialogs in a ModalScript in the order the application
 * shows them, then runs a menu item. script.ok() is checked after every run, before any state is
 * inspected. The period list, the files in the company folder, and the current period with its
 * invoice count are then compared with the helpers from periodflows.h.
 */
#include "fixture.h"
#include "periodflows.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "storage/connection.h"
#include "storage/filenames.h"
#include "storage/schema.h"
#include "support/modalscript.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

namespace {

const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
const QString password = QStringLiteral("salasana");
const QString menu = QStringLiteral("Laskutuskausi");
// The pick list's caption, shared by choosing a period and by the pick inside the delete flow.
const QString pickCaption = QStringLiteral("Alku Oy"); // the active company's name
const QString inputCaption = QStringLiteral("Laskutuskauden nimi (esim. 2018)");
// The refusal tests check this label on the repeated input too, so a refusal must reopen the same
// input dialog and not a different one.
const QString inputLabel = QStringLiteral("Anna nimi [20]: ");
// Taken from the helper rather than written out, so the deletion tests and the helper always agree
// on the warning text.
const QString deleteWarning = periodDeleteWarning();
// The refusal for deleting a period that has invoices; \r separates lines in this application's
// messages, as in the other message texts here.
const QString inUse = QStringLiteral("KAUSI ON JO KÄYTÖSSÄ!\rVOIT POISTAA VAIN TYHJÄN KAUDEN!");

/** The name input shown again after a refusal, holding the refused name. */
void expectInputAgain(ModalScript &script, const QString &refused,
                      const std::optional<QString> &answer)
{
    // refused and answer are captured by value because the handler runs later, while a dialog is
    // open, after this function has returned; script is captured by reference and must outlive the
    // run.
    script.expect(QStringLiteral("input again"), [&script, refused, answer](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        // A mismatch is only recorded with fail; the handler still closes the dialog below, so the
        // modal loop always ends and the report can be read.
        if (!input || input->windowTitle() != inputCaption || input->labelText() != inputLabel)
            script.fail(QStringLiteral("not the name input: ") + describe(dialog));
        else if (input->textValue() != refused)
            script.fail(
                QStringLiteral("holds \"%1\", not \"%2\"").arg(input->textValue(), refused));
        // A dialog that is not an input, or a missing answer, is rejected; this is how the caller
        // cancels the second prompt.
        if (!input || !answer) {
            dialog.reject();
        } else {
            input->setTextValue(*answer);
            input->accept();
        }
        // Returning the dialog's own result tells the script whether the dialog was accepted or
        // rejected.
        return dialog.result();
    });
}

} // namespace

// Qt Test runs these private slots in declaration order, and each name_data slot supplies the rows
// for the slot of the same name. The groups are: first start, adding, choosing and deleting.
class TestPeriods : public QObject
{
    Q_OBJECT

private slots:
    void firstStartAsksAgainForRefusedName();
    void firstStartWithoutPeriod();

    void add_data();
    void add();
    void addRefusesUnsafeName_data();
    void addRefusesUnsafeName();
    void failingAddKeepsCurrentPeriod();
    void addOverFileLeftByACrash_data();
    void addOverFileLeftByACrash();
    void addRefusesForeignFile_data();
    void addRefusesForeignFile();

    void choose();

    void deleteUsedPeriodRefused_data();
    void deleteUsedPeriodRefused();
    void deleteStopped_data();
    void deleteStopped();
    void deleteFailureKeepsCurrentPeriod();
    void deleteEmptyPeriod_data();
    void deleteEmptyPeriod();
    void deleteOnlyPeriod();
};

// The company has no periods, so the start asks for one. An unsafe first name is refused with the
// same reason the add flow uses, and the input comes back holding the refused text. Answering 2024
// the second time succeeds.
void TestPeriods::firstStartAsksAgainForRefusedName()
{
    Desktop desktop;
    addAlku(desktop, {});
    // The empty second argument is passed as it stands; the tests that go through StartTimer build
    // the window the same way.
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen kausi tietokantaan"), ok);
    script.expectInput(inputCaption, inputLabel, QStringLiteral("../2024"));
    script.expectMessage(info,
                         QStringLiteral("Kauden nimi ei kelpaa tiedoston nimeksi: ") +
                             unsafeFileNameReason(QStringLiteral("../2024")) + QLatin1Char('!'),
                         ok);
    expectInputAgain(script, QStringLiteral("../2024"), QStringLiteral("2024"));
    script.expectMessage(confirm, QStringLiteral("Onko 2024 oikein?"), QStringLiteral("Kyllä"));
    // StartTimer runs the start-up sequence; every scripted dialog is answered during this call,
    // so the script is complete when it returns.
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    QVERIFY(window.isInvoicePageShown());
    verifyCurrent(window, desktop, QStringLiteral("2024"), 0);
    // Only the new period's file is added next to the company database.
    QCOMPARE(desktop.companyFiles(1),
             (QStringList{QStringLiteral("2024.db"), QStringLiteral("alku.db")}));
    // The data folder still holds only the company folder and main.db, so "../2024" created
    // nothing one level up.
    QCOMPARE(QDir(desktop.dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("1"), QStringLiteral("main.db")}));
}

// With no company at all, the start first adds one through the company dialog. Cancelling the
// period input then leads to the error that lists what to add next. No period is opened and no
// period file appears.
void TestPeriods::firstStartWithoutPeriod()
{
    Desktop desktop;
    TformMain window(desktop.folders, QString());
    ModalScript script;
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    // saveSampleCompany fills and saves the company dialog; its company is the one named in the
    // window title checked below.
    script.expect(QStringLiteral("company dialog"), saveSampleCompany);
    script.expectMessage(info, QStringLiteral("Lisätään ensimmäinen kausi tietokantaan"), ok);
    // std::nullopt cancels the input instead of typing a name.
    script.expectInput(inputCaption, inputLabel, std::nullopt);
    script.expectMessage(QStringLiteral("Virhe"),
                         QStringLiteral("Tietokannassa ei ole kausia.\rLisää seuraavaksi "
                                        "(ylämenu): \r1. Uusi laskutuskausi\r2. Uusi asiakas\r3. "
                                        "Uusi tuote"),
                         ok);
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());

    QVERIFY(!window.isInvoicePageShown());
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus - Laskuttaja Oy"));
    // No period database is connected when the period input was cancelled.
    QVERIFY(!window.workspace().laskuFDConnection.isConnected());
    QCOMPARE(desktop.companyFiles(1),
             (QStringList{QStringLiteral("Laskuttaja.db"), QStringLiteral("setup.ini")}));
}

// The refusal column holds the exact message expected after the input; an empty value means the
// name is accepted. asksConfirmation tells whether the confirmation comes before the outcome.
void TestPeriods::add_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    QTest::addColumn<bool>("asksConfirmation");

    const QString tooLong = QStringLiteral("Kauden nimessä on liikaa merkkejä!");
    // The limit is 20: 20 characters pass, 21 are refused before any confirmation is shown.
    QTest::newRow("20 characters") << QStringLiteral("Tilikausi 2025-2026A") << QString() << true;
    QTest::newRow("21 characters") << QStringLiteral("Tilikausi 2025-2026AB") << tooLong << false;
    // The character lies outside the BMP, so each copy takes two UTF-16 units: 20 copies are 40
    // QChar units and are still accepted. The limit therefore counts characters, not
    // QString::size().
    QTest::newRow("20 characters outside the BMP")
        << QString::fromUcs4(U"\U0001F4C5").repeated(20) << QString() << true;
    QTest::newRow("21 characters outside the BMP")
        << QString::fromUcs4(U"\U0001F4C5").repeated(21) << tooLong << false;
    QTest::newRow("Finnish letters") << QStringLiteral("Kesä-Syksy Å") << QString() << true;
    QTest::newRow("empty") << QString() << QStringLiteral("Laskutuskausi ei voi olla tyhjä!")
                           << false;
    // A duplicate is the only refusal that comes after the confirmation, so the duplicate check
    // runs later than the length and empty checks.
    QTest::newRow("duplicate") << QStringLiteral("2024") << QStringLiteral("Kausi on jo olemassa!")
                               << true;
}

void TestPeriods::add()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(bool, asksConfirmation);

    Desktop desktop;
    // Kevät has no invoices and 2024 has two; after the start, 2024 is the current period.
    addAlku(desktop, {{QStringLiteral("Kevät"), 0}, {QStringLiteral("2024"), 2}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // Snapshot of the company folder, used to show that a refused name leaves no file behind.
    const QStringList filesBefore = desktop.companyFiles(1);

    ModalScript script;
    script.expectInput(inputCaption, inputLabel, name);
    // The expectations are queued in display order: for a duplicate, the confirmation is answered
    // first and the refusal message follows.
    if (asksConfirmation)
        script.expectMessage(confirm, QStringLiteral("Onko ") + name + QStringLiteral(" oikein?"),
                             QStringLiteral("Kyllä"));
    if (!refusal.isEmpty())
        script.expectMessage(info, refusal, ok);
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    if (!refusal.isEmpty()) {
        QCOMPARE(periodNames(window),
                 (QStringList{QStringLiteral("Kevät"), QStringLiteral("2024")}));
        QCOMPARE(desktop.companyFiles(1), filesBefore);
        // After a refusal, the period that was current stays open with both of its invoices.
        verifyCurrent(window, desktop, QStringLiteral("2024"), 2);
        return;
    }
    QCOMPARE(periodNames(window),
             (QStringList{QStringLiteral("Kevät"), QStringLiteral("2024"), name}));
    // The new row is read from the company database: it must be the only one with this name, take
    // KausiID 3 after the two existing periods, and belong to company 1.
    const QueryResult row = window.workspace().yritysFDConnection.query(
        QStringLiteral("SELECT KausiID, YritysID FROM Laskutuskausi WHERE Kausi = :k"),
        {{QStringLiteral("k"), name}});
    QCOMPARE(row.rows.size(), 1);
    QCOMPARE(row.rows[0][0].toInt(), 3);
    QCOMPARE(row.rows[0][1].toInt(), 1);
    // The period's database file is the name plus ".db", so this only passes for names the file
    // system can hold, including the emoji row.
    QVERIFY(QFileInfo::exists(desktop.companyFile(1, name + QStringLiteral(".db"))));
    verifyCurrent(window, desktop, name, 0);
    QVERIFY(window.isInvoicePageShown());
    // A freshly added period is opened with the invoice page shown and the editor locked.
    QVERIFY(window.editor().bLocked);
}

// The rows come from names the period dialog must refuse because they cannot safely become file
// names. Each expected message is built from unsafeDatabaseNameReason, so the test and the
// application share one wording.
void TestPeriods::addRefusesUnsafeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const std::pair<const char *, QString> unsafe[] = {
        {"slash", QStringLiteral("2024/1")},
        {"leading slash", QStringLiteral("/tmp/x")},
        {"backslash", QStringLiteral("2024\\1")},
        {"parent folder", QStringLiteral("..")},
        {"into the parent", QStringLiteral("../2024")},
        {"two dots", QStringLiteral("2024..1")},
        {"tab", QStringLiteral("2024\t1")},
        {"line break", QStringLiteral("2024\n")},
        {"control", QStringLiteral("\x01")},
        {"delete", QStringLiteral("2024\x7f")},
        {"less than", QStringLiteral("<2024")},
        {"greater than", QStringLiteral("2024>")},
        {"colon", QStringLiteral("c:2024")},
        {"quote", QStringLiteral("\"2024\"")},
        {"pipe", QStringLiteral("2023|2024")},
        {"question mark", QStringLiteral("2024?")},
        {"asterisk", QStringLiteral("2024*")},
        // Names that a data folder moved to Windows could not hold.
        {"final dot", QStringLiteral("2024.")},
        {"duplicate but for a trailing blank", QStringLiteral("2024 ")},
        {"device name", QStringLiteral("nul")},
        {"device name with an extension", QStringLiteral("COM1.2024")},
        // A new logo would replace the period's database.
        {"the logo's name", QStringLiteral("LaskuLogo")},
    };
    // An empty reason leaves the message column empty, which the test itself turns into a failure.
    // This way every listed name is checked against the helper as well as against the dialog.
    for (const auto &[tag, name] : unsafe) {
        const QString reason = unsafeDatabaseNameReason(name);
        QTest::newRow(tag) << name
                           << (reason.isEmpty()
                                   ? QString()
                                   : QStringLiteral("Kauden nimi ei kelpaa tiedoston nimeksi: ") +
                                         reason + QLatin1Char('!'));
    }
    // Its file would be the company database itself.
    QTest::newRow("the company's database name")
        << QStringLiteral("alku")
        << QStringLiteral("Kauden nimi ei voi olla sama kuin yrityksen tietokannan nimi!");
    // Letter case doesn't tell files apart on Windows.
    QTest::newRow("the company's database name in capitals")
        << QStringLiteral("ALKU")
        << QStringLiteral("Kauden nimi ei voi olla sama kuin yrityksen tietokannan nimi!");
    // The clash is found against an existing period, and the message names that period as it is
    // stored, here Kevät.
    QTest::newRow("a period's name in capitals")
        << QStringLiteral("KEVÄT")
        << QStringLiteral("Kauden nimi on sama kuin kauden Kevät, kun isoja ja pieniä kirjaimia "
                          "ei erotella (kuten Windowsissa)!");
}

// After the refusal message, the input comes back holding the refused name. Cancelling it ends the
// add. Nothing may have changed anywhere under the fixture's folders.
void TestPeriods::addRefusesUnsafeName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Fails any row whose name unsafeDatabaseNameReason would accept.
    QVERIFY2(!message.isEmpty(), "the name is not refused at all");

    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("Kevät"), 0}, {QStringLiteral("2024"), 1}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    const QStringList filesBefore = desktop.companyFiles(1);
    const QStringList dataBefore =
        QDir(desktop.dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ModalScript script;
    script.expectInput(inputCaption, inputLabel, name);
    script.expectMessage(info, message, ok);
    // Rejecting the repeated input is the user's only way out here; there is no second name.
    expectInputAgain(script, name, std::nullopt);
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("Kevät"), QStringLiteral("2024")}));
    QCOMPARE(desktop.companyFiles(1), filesBefore);
    QCOMPARE(QDir(desktop.dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             dataBefore);
    // The fixture root still holds only its four folders, so no name escaped into a new file or
    // folder beside them.
    QCOMPARE(QDir(desktop.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("documents"), QStringLiteral("public"),
                          QStringLiteral("roaming"), QStringLiteral("shared")}));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 1);
}

// Adding a period whose database row cannot be written must leave no period file behind and keep
// the previous period open.
void TestPeriods::failingAddKeepsCurrentPeriod()
{
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2023"), 0}, {QStringLiteral("2024"), 2}});
    // The period's row can't be written, as on a full disk.
    Desktop::execute(desktop.companyFile(1, QStringLiteral("alku.db")),
                     QStringLiteral("CREATE TRIGGER levy BEFORE INSERT ON Laskutuskausi "
                                    "BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectInput(inputCaption, inputLabel, QStringLiteral("2025"));
    script.expectMessage(confirm, QStringLiteral("Onko 2025 oikein?"), QStringLiteral("Kyllä"));
    // The abort text from the trigger reaches the user as a plain message after the confirmation.
    script.expectPlain(QStringLiteral("levy täynnä"));
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
    // No 2025.db is left behind by the failed add.
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2025.db"))));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 2);
}

void TestPeriods::addOverFileLeftByACrash_data()
{
    // 0 is an empty file, 1 is a SQLite file with a user_version but no tables, and 2 is a
    // complete period database made by createKausiDatabase.
    QTest::addColumn<int>("left"); // what a kill left under the new period's name
    QTest::newRow("an empty file") << 0;
    QTest::newRow("a database without tables") << 1;
    QTest::newRow("a whole database") << 2;
}

// A file already lying under the new period's name, in any of these three states, does not stop
// the add. The new period opens with no invoices.
void TestPeriods::addOverFileLeftByACrash()
{
    QFETCH(int, left);
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2024"), 1}});
    const QString file = desktop.companyFile(1, QStringLiteral("2025.db"));
    {
        Connection leftover(Locking::Normal);
        if (left == 2) {
            createKausiDatabase(leftover, file);
        } else {
            // Rows 0 and 1 only open the file; row 1 also sets user_version, but neither creates a
            // table.
            leftover.open(file, OpenMode::CreateIfMissing);
            if (left == 1)
                leftover.execute(QStringLiteral("PRAGMA user_version = 2"));
        }
    }
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectInput(inputCaption, inputLabel, QStringLiteral("2025"));
    script.expectMessage(confirm, QStringLiteral("Onko 2025 oikein?"), QStringLiteral("Kyllä"));
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("2024"), QStringLiteral("2025")}));
    verifyCurrent(window, desktop, QStringLiteral("2025"), 0);
    // The Suoritus table of the opened period can be queried and is empty, even for the leftovers
    // that had no tables at all.
    QCOMPARE(window.workspace()
                 .laskuFDConnection.query(QStringLiteral("SELECT count(*) FROM Suoritus"))
                 .rows[0][0]
                 .toInt(),
             0);
}

// The false row writes 3000 'x' bytes, which is not a SQLite file; the true row is a valid SQLite
// file whose only table is not one of this program's.
void TestPeriods::addRefusesForeignFile_data()
{
    QTest::addColumn<bool>("sqlite");
    QTest::newRow("not a database") << false;
    QTest::newRow("a database of other tables") << true;
}

// Unlike a crash leftover, a file that is not this program's database is refused. The message
// names the file, and the file is left byte for byte as it was.
void TestPeriods::addRefusesForeignFile()
{
    QFETCH(bool, sqlite);
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2024"), 2}});
    const QString file = desktop.companyFile(1, QStringLiteral("2025.db"));
    if (sqlite) {
        Connection other(Locking::Normal);
        other.open(file, OpenMode::CreateIfMissing);
        other.execute(QStringLiteral("CREATE TABLE Muistio (Teksti VARCHAR)"));
    } else {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(3000, 'x'));
    }
    // The file's bytes are read before the window exists, so the last comparison covers everything
    // the application did to it.
    QFile spoiled(file);
    QVERIFY(spoiled.open(QIODevice::ReadOnly));
    const QByteArray before = spoiled.readAll();
    spoiled.close();
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectInput(inputCaption, inputLabel, QStringLiteral("2025"));
    script.expectMessage(confirm, QStringLiteral("Onko 2025 oikein?"), QStringLiteral("Kyllä"));
    script.expect(QStringLiteral("refusal"), [&](QDialog &dialog) {
        const QString text = describe(dialog);
        // The path is matched in native form (backslashes on Windows), as the message shows it.
        if (!text.contains(QDir::toNativeSeparators(file)) ||
            !text.contains(QStringLiteral("ei ole tämän ohjelman tietokanta")))
            script.fail(text);
        return pressButton(dialog, ok);
    });
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), QStringList{QStringLiteral("2024")});
    verifyCurrent(window, desktop, QStringLiteral("2024"), 2);
    QVERIFY(spoiled.open(QIODevice::ReadOnly));
    QCOMPARE(spoiled.readAll(), before);
}

// Cancelling the period pick changes nothing. Choosing 2023 then opens that period with the
// invoice cursor and the customer cursor both on record 2.
void TestPeriods::choose()
{
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2023"), 2}, {QStringLiteral("2024"), 3}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // The customer cursor is moved to its last record first, so the check at the end shows where
    // the switch leaves it.
    window.workspace().asiakasFDQuery.last();

    ModalScript script;
    expectPickCancelled(script, pickCaption);
    runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
    verifyCurrent(window, desktop, QStringLiteral("2024"), 3);
    // Once a check has failed, the script may be out of step with the dialogs, so the second half
    // is skipped.
    if (QTest::currentTestFailed())
        return;

    expectPick(script, pickCaption, QStringLiteral("2023"));
    runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());
    verifyCurrent(window, desktop, QStringLiteral("2023"), 2);
    // After the switch, the invoice cursor stands on record 2, and the editor shows invoice 18002
    // in its details grid.
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
    QCOMPARE(window.workspace().asiakasFDQuery.recNo(), 2);
}

void TestPeriods::deleteUsedPeriodRefused_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("an earlier period") << QStringLiteral("2023");
    QTest::newRow("the current period") << QStringLiteral("2024");
}

// A period that has invoices is refused whether it is an earlier one or the current one. The
// refusal must not move the editor off the invoice the user was viewing.
void TestPeriods::deleteUsedPeriodRefused()
{
    QFETCH(QString, chosen);

    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2023"), 2}, {QStringLiteral("2024"), 3}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // The user has browsed back to the first invoice.
    window.workspace().laskuFDQuery.first();
    window.editor().loadLasku();

    ModalScript script;
    // expectDeleteStart queues the opening steps of the delete flow that deleteStopped spells out
    // stage by stage.
    expectDeleteStart(script);
    expectPick(script, pickCaption, chosen);
    script.expectMessage(info, inUse, ok);
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
    QVERIFY(QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2023.db"))));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 3);
    // The cursor is still on record 1 and the editor still shows 18001, so the refusal did not
    // reload the period.
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 1);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18001"));
}

void TestPeriods::deleteStopped_data()
{
    // Each stage stops the delete flow one step later: 0 answers the warning with Peruuta, 1
    // cancels the password, 2 types a wrong one, 3 cancels the pick, and 4 declines the final
    // confirmation.
    QTest::addColumn<int>("stage");
    QTest::newRow("warning answered Peruuta") << 0;
    QTest::newRow("password cancelled") << 1;
    QTest::newRow("wrong password") << 2;
    QTest::newRow("pick cancelled") << 3;
    QTest::newRow("deletion not confirmed") << 4;
}

// Whatever step the user stops at, both periods and 2022.db remain, and the current period stays
// open on the invoice that was loaded.
void TestPeriods::deleteStopped()
{
    QFETCH(int, stage);

    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2022"), 0}, {QStringLiteral("2024"), 3}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // The editor is put on record 2 so the final checks can show that the flow did not reload or
    // move it.
    window.workspace().laskuFDQuery.setRecNo(2);
    window.editor().loadLasku();

    ModalScript script;
    script.expectMessage(info, deleteWarning,
                         stage == 0 ? QStringLiteral("Peruuta") : QStringLiteral("Jatka"));
    if (stage == 1)
        script.expectPassword(std::nullopt);
    if (stage == 2) {
        // A wrong password is answered by a plain message, and nothing further is asked.
        script.expectPassword(QStringLiteral("väärä"));
        script.expectPlain(QStringLiteral("VÄÄRIN!"));
    }
    // Stages 3 and 4 both get past the password, so they share this expectation before their own
    // steps.
    if (stage >= 3)
        script.expectPassword(password);
    if (stage == 3)
        expectPickCancelled(script, pickCaption);
    if (stage == 4) {
        expectPick(script, pickCaption, QStringLiteral("2022"));
        script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: 2022"),
                             QStringLiteral("Peruuta"));
    }
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("2022"), QStringLiteral("2024")}));
    QVERIFY(QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2022.db"))));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 3);
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
}

// The deletion is confirmed, but the trigger makes every delete from Laskutuskausi fail. The error
// is shown, both periods stay listed, and 2024 stays current.
void TestPeriods::deleteFailureKeepsCurrentPeriod()
{
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2022"), 0}, {QStringLiteral("2024"), 1}});
    Desktop::execute(desktop.companyFile(1, QStringLiteral("alku.db")),
                     QStringLiteral("CREATE TRIGGER levy BEFORE DELETE ON Laskutuskausi "
                                    "BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectDeleteStart(script);
    expectPick(script, pickCaption, QStringLiteral("2022"));
    script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: 2022"),
                         QStringLiteral("Poista"));
    script.expectPlain(QStringLiteral("levy täynnä"));
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(periodNames(window), (QStringList{QStringLiteral("2022"), QStringLiteral("2024")}));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 1);
}

// doomed is deleted; current and invoices describe the period open afterwards; shown is the
// invoice number expected in the details grid, or empty when that period has no invoices.
void TestPeriods::deleteEmptyPeriod_data()
{
    QTest::addColumn<QString>("doomed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("invoices");
    QTest::addColumn<QString>("shown"); // the invoice number in the editor

    // Deleting the current, empty 2024 opens 2023, which has two invoices, with 18002 shown.
    QTest::newRow("the current period")
        << QStringLiteral("2024") << QStringLiteral("2023") << 2 << QStringLiteral("18002");
    // Deleting an earlier period leaves the empty 2024 current, so the details cell is blank.
    QTest::newRow("an earlier period")
        << QStringLiteral("2022") << QStringLiteral("2024") << 0 << QString();
}

// Empty periods are deleted after the warning, password, pick and confirmation. Only the doomed
// period's file disappears, and the period list keeps its order.
void TestPeriods::deleteEmptyPeriod()
{
    QFETCH(QString, doomed);
    QFETCH(QString, current);
    QFETCH(int, invoices);
    QFETCH(QString, shown);

    Desktop desktop;
    addAlku(
        desktop,
        {{QStringLiteral("2022"), 0}, {QStringLiteral("2023"), 2}, {QStringLiteral("2024"), 0}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectDeleteStart(script);
    expectPick(script, pickCaption, doomed);
    script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: ") + doomed,
                         QStringLiteral("Poista"));
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    QStringList remaining{QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")};
    // removeOne keeps the other names in their original order, which is how periodNames must list
    // them.
    remaining.removeOne(doomed);
    QCOMPARE(periodNames(window), remaining);
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, doomed + QStringLiteral(".db"))));
    for (const QString &period : remaining)
        QVERIFY(QFileInfo::exists(desktop.companyFile(1, period + QStringLiteral(".db"))));
    verifyCurrent(window, desktop, current, invoices);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), shown);
}

// Deleting the only period leaves nothing open. The add menu still works afterwards, and the new
// period is opened.
void TestPeriods::deleteOnlyPeriod()
{
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2024"), 0}});
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectDeleteStart(script);
    expectPick(script, pickCaption, QStringLiteral("2024"));
    script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: 2024"),
                         QStringLiteral("Poista"));
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    QVERIFY(periodNames(window).isEmpty());
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2024.db"))));
    // verifyNoPeriodOpen checks the window state for the case where no period exists.
    verifyNoPeriodOpen(window);
    if (QTest::currentTestFailed())
        return;

    // A new period can be added and is opened.
    script.expectInput(inputCaption, inputLabel, QStringLiteral("2025"));
    script.expectMessage(confirm, QStringLiteral("Onko 2025 oikein?"), QStringLiteral("Kyllä"));
    runMenu(window, menu, QStringLiteral(" Lisää uusi"));
    QVERIFY2(script.ok(), script.report());
    verifyCurrent(window, desktop, QStringLiteral("2025"), 0);
}

// QTEST_MAIN creates the application object these widget tests need, and the .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPeriods)
#include "test_periods.moc"
