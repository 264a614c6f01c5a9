/*
 * Exercises the add and edit commands of the billing-company menu by driving the real main window
 * and its modal dialogs. Each test builds a temporary data set with Desktop and opens TformMain on
 * it. It queues the dialogs it expects in a ModalScript, in the order the command should raise
 * them, and then runs the menu entry. Afterwards it checks the stored Yritys row, the company
 * folder on disk, the window title and the active company and period. Data-driven cases cover
 * refused input, cancelled period naming, unusable database files and write failures.
 */
#include "fixture.h"

#include "app/tformmain.h"
#include "companies/tformyritys.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "storage/connection.h"
#include "storage/filenames.h"
#include "support/modalscript.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// Adding and editing a billing company through the real dialogs.

namespace {

// Captions and button texts must match what the program shows exactly, because the script
// identifies each expected dialog by them.
const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
const QString menu = QStringLiteral("Laskuttava yritys");
const QString saveText = QStringLiteral("Talleta tietokantaan");
const QString periodCaption = QStringLiteral("Laskutuskauden nimi (esim. 2018)");
const QString periodLabel = QStringLiteral("Anna nimi [20]: ");
// The "\r" separator is part of the expected message text, so it must stay a carriage return
// rather than a newline.
const QString newCompanyCustomers =
    QStringLiteral("Tietokannassa ei ole asiakkaita.\rLisää uusia asiakkaita, menu "
                   "Asiakas->Lisää uusi");

} // namespace

// Each slot runs against a fresh Desktop, so no state carries over between tests or data rows.
class TestCompanies : public QObject
{
    Q_OBJECT

private slots:
    void addRefusesAndKeepsInput_data();
    void addRefusesAndKeepsInput();
    void addStoresCompanyAndMakesItActive();
    void addWithoutPeriod_data();
    void addWithoutPeriod();
    void addFailingDatabaseAddsNothing_data();
    void addFailingDatabaseAddsNothing();
    void addReusesDatabaseWithPeriods();
    void editKeepsDatabaseName();
    void editWritesAllOrNothing();
};

// Each row names a form field, a value the save must refuse, the exact refusal text, and whether
// that text comes in a captioned information box or as a plain message.
void TestCompanies::addRefusesAndKeepsInput_data()
{
    // Row 0 is the interest line edit; any other row n is cell (n - 1, 1) of the yritysVLE table,
    // so row 2 edits table row 1 and row 13 edits table row 12.
    QTest::addColumn<int>("row"); // 0: the interest field
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("information");

    // 51 characters is the shortest over-long name this case probes; a name one character shorter
    // would not be refused here.
    QTest::newRow("51-character name")
        << 2 << QString(51, QLatin1Char('N'))
        << QStringLiteral("Kenttä (Yrityksen nimi) on liian pitkä!") << false;
    QTest::newRow("13-character Y-tunnus")
        << 13 << QStringLiteral("1234567-89012")
        << QStringLiteral("Kenttä (Y-Tunnus) on liian pitkä!") << false;
    QTest::newRow("empty Y-tunnus")
        << 13 << QString() << QStringLiteral("Kenttä (Y-Tunnus) on pakollinen!") << false;
    // Payment-term and interest errors arrive as captioned information boxes, while length and
    // mandatory-field errors arrive as plain messages, which is why the last column differs.
    QTest::newRow("payment term 14 pv")
        << 9 << QStringLiteral("14 pv")
        << QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan.") << true;
    QTest::newRow("interest 9.5") << 0 << QStringLiteral("9.5")
                                  << QStringLiteral(
                                         "Virhe: Viivästyskorko ei ole numero! Yritä uudestaan.")
                                  << true;
    QTest::newRow("interest -1") << 0 << QStringLiteral("-1")
                                 << QStringLiteral(
                                        "Virhe: Viivästyskoron on oltava 0–100 %. Yritä uudestaan.")
                                 << true;
    QTest::newRow("interest 100,01")
        << 0 << QStringLiteral("100,01")
        << QStringLiteral("Virhe: Viivästyskoron on oltava 0–100 %. Yritä uudestaan.") << true;
    QTest::newRow("interest 9,505")
        << 0 << QStringLiteral("9,505")
        << QStringLiteral("Virhe: Viivästyskorossa voi olla enintään kaksi desimaalia (esim. "
                          "9,5). Yritä uudestaan.")
        << true;

    // Row 1 names the company's database file.
    const std::pair<const char *, QString> unsafe[] = {
        {"slash", QStringLiteral("a/b")},        {"backslash", QStringLiteral("a\\b")},
        {"parent folder", QStringLiteral("..")}, {"two dots", QStringLiteral("x..y")},
        {"tab", QStringLiteral("a\tb")},         {"control", QStringLiteral("a\x01")},
        {"delete", QStringLiteral("a\x7f")},     {"colon", QStringLiteral("c:kanta")},
        {"asterisk", QStringLiteral("a*")},      {"question mark", QStringLiteral("a?")},
        {"quote", QStringLiteral("a\"b")},       {"pipe", QStringLiteral("a|b")},
        {"less than", QStringLiteral("a<b")},    {"greater than", QStringLiteral("a>b")},
    };
    // The expected text is built from unsafeFileNameReason itself, so the test follows that
    // function's wording and only fixes the prefix and the closing "!".
    for (const auto &[tag, name] : unsafe)
        QTest::newRow(tag) << 1 << name
                           << QStringLiteral("Kenttä (Tietokantanimi): ") +
                                  unsafeFileNameReason(name) + QLatin1Char('!')
                           << false;
}

void TestCompanies::addRefusesAndKeepsInput()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(bool, information);
    // If unsafeFileNameReason returns an empty reason for a name, the message becomes "Kenttä
    // (Tietokantanimi): !", which means the name was accepted. The row then fails here, before any
    // window is opened.
    QVERIFY2(!message.endsWith(QStringLiteral(": !")), "the name is not refused at all");

    // The one existing company, Alku Oy, gives the add command a company to fall back to and a
    // baseline of one stored row.
    Desktop desktop;
    desktop.addCompany(alkuOy());
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    // The form is filled in the same way as a real save would be, and then exactly one field is
    // spoiled, so that field alone explains the refusal.
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (!form) {
            script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("Peruuta"));
        }
        // The identifiers are typed first so the spoiled value, written next, is the only thing
        // left wrong.
        typeOwnIdentifiers(*form);
        if (row == 0)
            form->editKorko->setText(value);
        else
            form->yritysVLE->item(row - 1, 1)->setText(value);
        // A refused save must leave the dialog open; if pressing save closes it as anything other
        // than Rejected, the refusal did not hold.
        if (pressButton(dialog, saveText) != QDialog::Rejected)
            script.fail(QStringLiteral("the refused dialog closed"));
        // The value is read back through the same row numbering used to write it. This shows that
        // the refusal did not clear or rewrite the field.
        const QString kept = row == 0 ? form->editKorko->text() : form->value(row);
        // The name in row 2 is checked too, so a refusal that wiped other typed input also fails.
        if (kept != value || form->value(2).isEmpty())
            script.fail(QStringLiteral("input not kept: ") + kept);
        return pressButton(dialog, QStringLiteral("Peruuta"));
    });
    // The refusal is queued after the dialog step, yet it appears while that step is still
    // pressing save. The expectations list each dialog in the order it is opened.
    if (information)
        script.expectMessage(info, message, ok);
    else
        script.expectPlain(message);
    runMenu(window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    // The cancelled add must leave no row, no folder under the next key 2, and Alku Oy still
    // active on period 2024 with interest 8.
    QCOMPARE(storedCompanyCount(window), 1);
    QVERIFY(!QFileInfo::exists(desktop.companyFolder(2)));
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
}

// Covers a full successful add: one refused save, then a good one, a named and confirmed period,
// and the new company becoming the active one.
void TestCompanies::addStoresCompanyAndMakesItActive()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // Two invoices of the old company are loaded so that the test can later see that the invoice
    // page was emptied on the switch.
    desktop.addInvoices(alkuOy(), QStringLiteral("2024"), 2);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // This precondition makes the final empty-cell check meaningful; without it an always-empty
    // page would pass.
    QVERIFY(!window.invoicePage().vleLasku->item(0, 1)->text().isEmpty());

    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        // For a new company the dialog opens prefilled from the sample company, with database name
        // "Laskuttaja" and interest 10, and with remove-data enabled.
        if (!form || form->value(1) != QStringLiteral("Laskuttaja") ||
            form->editKorko->text() != QStringLiteral("10") || !form->buttonRemoveData->isEnabled())
            script.fail(QStringLiteral("not the sample company: ") + describe(dialog));
        if (!form)
            return pressButton(dialog, QStringLiteral("Peruuta"));
        // The lambda takes the same 1-based row numbers as the data rows above and writes cell
        // (row - 1, 1).
        const auto set = [form](int row, const QString &text) {
            form->yritysVLE->item(row - 1, 1)->setText(text);
        };
        set(1, QStringLiteral("uusi"));
        set(2, QStringLiteral("Uusi Oy"));
        set(9, QStringLiteral("14 pv"));
        typeOwnIdentifiers(*form);
        form->editKorko->setText(QStringLiteral("9,5"));
        form->memoData->setPlainText(QStringLiteral("Lisätieto"));
        // The first save is refused because "14 pv" is not a number. The dialog stays open, so the
        // loop corrects the term to 21 and saves again.
        pressButton(dialog, saveText); // refused: the payment term is no number
        set(9, QStringLiteral("21"));
        return pressButton(dialog, saveText);
    });
    script.expectMessage(info, QStringLiteral("Virhe: Maksuehto ei ole numero! Yritä uudestaan."),
                         ok);
    // Naming the period "2025" and confirming it leads to the customer notice, because the new
    // database has no customers.
    script.expectInput(periodCaption, periodLabel, QStringLiteral("2025"));
    script.expectMessage(confirm, QStringLiteral("Onko 2025 oikein?"), QStringLiteral("Kyllä"));
    script.expectMessage(info, newCompanyCustomers, ok);
    runMenu(window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompanyCount(window), 2);
    QCOMPARE(storedCompany(window, 2, QStringLiteral("Tietokanta")).toString(),
             QStringLiteral("uusi"));
    QCOMPARE(storedCompany(window, 2, QStringLiteral("NimiA")).toString(),
             QStringLiteral("Uusi Oy"));
    QCOMPARE(storedCompany(window, 2, QStringLiteral("Maksuehto")).toInt(), 21);
    QCOMPARE(storedCompany(window, 2, QStringLiteral("Tilinumero")).toString(),
             QStringLiteral("FI2112345600000785"));
    // The memo's single line is stored with a trailing "\r\n", so the stored text is not the plain
    // text as typed.
    QCOMPARE(storedCompany(window, 2, QStringLiteral("Data")).toString(),
             QStringLiteral("Lisätieto\r\n"));

    // Only the fields verifyActive reads are filled: key 2 is the next key after Alku Oy's 1, and
    // the database name is the one typed into row 1.
    Desktop::Company uusi;
    uusi.id = 2;
    uusi.tietokanta = QStringLiteral("uusi");
    uusi.nimiA = QStringLiteral("Uusi Oy");
    verifyActive(window, desktop, uusi, QStringLiteral("2025"), QStringLiteral("9,5"));
    // The interest is written to the company's setup.ini in its typed form "9,5", comma included.
    QVERIFY(desktop.companySettings(2).contains(QStringLiteral("VKORKO=9,5")));
    // The folder holds exactly the period database named after the period, the settings file, and
    // the company database named after row 1 with ".db" added.
    QCOMPARE(desktop.companyFiles(2),
             (QStringList{QStringLiteral("2025.db"), QStringLiteral("setup.ini"),
                          QStringLiteral("uusi.db")}));
    QVERIFY(window.isInvoicePageShown());
    QVERIFY(window.editor().bLocked);
    // The cell that held an Alku Oy invoice before is now empty, so nothing of the previous
    // company stays on screen.
    QVERIFY(window.invoicePage().vleLasku->item(0, 1)->text().isEmpty());
}

// Each row leaves the new company without a period in a different way: the input box is cancelled,
// an empty name is refused, or the typed name is not confirmed.
void TestCompanies::addWithoutPeriod_data()
{
    QTest::addColumn<bool>("cancelInput");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // information after the input box
    QTest::addColumn<bool>("asksConfirmation");

    QTest::newRow("input cancelled") << true << QString() << QString() << false;
    QTest::newRow("empty name") << false << QString()
                                << QStringLiteral("Laskutuskausi ei voi olla tyhjä!") << false;
    QTest::newRow("name not confirmed") << false << QStringLiteral("2025") << QString() << true;
}

void TestCompanies::addWithoutPeriod()
{
    QFETCH(bool, cancelInput);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(bool, asksConfirmation);

    Desktop desktop;
    desktop.addCompany(alkuOy());
    desktop.addInvoices(alkuOy(), QStringLiteral("2024"), 1);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    script.expect(QStringLiteral("company dialog"), saveSampleCompany);
    // std::nullopt stands for cancelling the input box, while an empty QString is submitted as an
    // empty name.
    script.expectInput(periodCaption, periodLabel,
                       cancelInput ? std::nullopt : std::optional<QString>(name));
    if (!refusal.isEmpty())
        script.expectMessage(info, refusal, ok);
    if (asksConfirmation)
        script.expectMessage(confirm, QStringLiteral("Onko ") + name + QStringLiteral(" oikein?"),
                             QStringLiteral("Peruuta"));
    // In every case the add still finishes. The no-periods notice, whose button is "Ok" and not
    // "OK", is followed by the customer notice.
    script.expectMessage(info,
                         QStringLiteral("Tietokannassa ei ole laskutuskausia.Lisää uusi kausi, "
                                        "menu Laskutuskausi->Lisää uusi"),
                         QStringLiteral("Ok"));
    script.expectMessage(info, newCompanyCustomers, ok);
    runMenu(window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    // The company is added and active under key 2 even without a period. Its database file takes
    // the sample's name "Laskuttaja" plus ".db".
    QCOMPARE(window.workspace().activeYritysID(), qlonglong(2));
    QCOMPARE(window.windowTitle(), companyCaption(QStringLiteral("Laskuttaja Oy")));
    QCOMPARE(window.workspace().yritysFDConnection.path(),
             desktop.companyFile(2, QStringLiteral("Laskuttaja.db")));
    verifyNoPeriodOpen(window);
    // No period database is created, so only the company database and setup.ini exist.
    QCOMPARE(desktop.companyFiles(2),
             (QStringList{QStringLiteral("Laskuttaja.db"), QStringLiteral("setup.ini")}));
}

// Each row puts something at the new company's database path that cannot serve as its database: 0
// a folder, 1 a text file, 2 an SQLite file with unrelated tables.
void TestCompanies::addFailingDatabaseAddsNothing_data()
{
    QTest::addColumn<int>("spoiler"); // what stands where the new company's database should be
    QTest::newRow("a folder") << 0;
    QTest::newRow("a file of another program") << 1;
    QTest::newRow("a database of other tables") << 2;
}

void TestCompanies::addFailingDatabaseAddsNothing()
{
    QFETCH(int, spoiler);
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // Left under the next key by a company whose row is gone; its database can't be adopted.
    const QString file = desktop.companyFile(2, QStringLiteral("Laskuttaja.db"));
    // For case 0, mkpath on the file path creates a folder at that path. The other cases only
    // create the company folder, so that the file can be written into it.
    QVERIFY(QDir().mkpath(spoiler == 0 ? file : desktop.companyFolder(2)));
    if (spoiler == 1) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // 3000 bytes of 'x' are not an SQLite file, so opening them as a database must fail.
        text.write(QByteArray(3000, 'x'));
    } else if (spoiler == 2) {
        Connection other(Locking::Normal);
        other.open(file, OpenMode::CreateIfMissing);
        other.execute(QStringLiteral("CREATE TABLE Muistio (Teksti VARCHAR)"));
    }
    // The file list and size are taken before the window starts, so that the add can be shown to
    // have written, replaced or deleted nothing there.
    const QStringList filesBefore = desktop.companyFiles(2);
    const qint64 sizeBefore = QFileInfo(file).size();
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    script.expect(QStringLiteral("company dialog"), saveSampleCompany);
    // The refusal has the application's caption and must name the spoiling path in native
    // separators, so the user can find it.
    script.expect(QStringLiteral("refusal"), [&](QDialog &dialog) {
        if (dialog.windowTitle() != applicationCaption() ||
            !describe(dialog).contains(QDir::toNativeSeparators(file)))
            script.fail(describe(dialog));
        return pressButton(dialog, ok);
    });
    runMenu(window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    // No company without its database: Alku Oy stays active, on its open period.
    QCOMPARE(storedCompanyCount(window), 1);
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    QCOMPARE(desktop.companyFiles(2), filesBefore);
    QCOMPARE(QFileInfo(file).size(), sizeBefore);
}

// A company row is deleted while its folder and period database stay. A new company then gets the
// same key 2 and the database name "toinen", and the test checks that the existing database is
// taken over rather than recreated.
void TestCompanies::addReusesDatabaseWithPeriods()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // A company whose row is gone but whose folder was left behind, under the next key.
    Desktop::Company left = toinenOy();
    // The folder is built with a full company and one invoice in period 2025, and only the main.db
    // row is removed afterwards.
    desktop.addCompany(left);
    desktop.addInvoices(left, QStringLiteral("2025"), 1);
    Desktop::execute(desktop.dataFolder() + QStringLiteral("main.db"),
                     QStringLiteral("DELETE FROM Yritys WHERE YritysID = 2"));
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                         QStringLiteral("Lisää"));
    // Table row 0 is the database name and row 1 the company name; "toinen" matches the
    // left-behind file so it is the one opened.
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (form) {
            typeOwnIdentifiers(*form);
            form->yritysVLE->item(0, 1)->setText(QStringLiteral("toinen"));
            form->yritysVLE->item(1, 1)->setText(QStringLiteral("Toinen Oy"));
            form->editKorko->setText(QStringLiteral("11"));
        }
        return pressButton(dialog, saveText);
    });
    runMenu(window, menu, QStringLiteral("Lisää uusi"));
    QVERIFY2(script.ok(), script.report());

    // Its last period is the one opened and named, not Alku Oy's.
    verifyActive(window, desktop, left, QStringLiteral("2025"), QStringLiteral("11"));
    // One invoice is loaded from the adopted period database, and its details appear on the
    // invoice page.
    QCOMPARE(window.workspace().laskuFDQuery.recordCount(), 1);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18001"));
}

// Edits Alku Oy twice. The first edit changes the database name, name, account, interest and memo.
// The second saves unchanged, and the test checks that the memo and other values do not grow or
// shift between saves.
void TestCompanies::editKeepsDatabaseName()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        // In edit mode the dialog opens on the stored company with the input panel enabled but
        // remove-data disabled, unlike the add dialog.
        if (!form || form->value(1) != QStringLiteral("alku") ||
            form->value(2) != QStringLiteral("Alku Oy") ||
            form->editKorko->text() != QStringLiteral("8") || form->buttonRemoveData->isEnabled() ||
            !form->inputPanel->isEnabled())
            script.fail(QStringLiteral("not Alku Oy for editing: ") + describe(dialog));
        if (!form)
            return pressButton(dialog, QStringLiteral("Peruuta"));
        // The database name is changed in the form, yet the stored name, the open connection and
        // the files must all stay on "alku".
        form->yritysVLE->item(0, 1)->setText(QStringLiteral("muutettu"));
        form->yritysVLE->item(1, 1)->setText(QStringLiteral("Alku Oyj"));
        form->yritysVLE->item(11, 1)->setText(ownIban);
        form->editKorko->setText(QStringLiteral("9,5"));
        // A single "\n" line break is stored as "\r\n", and one "\r\n" is appended. The second
        // unchanged save must not append another.
        form->memoData->setPlainText(QStringLiteral("Rivi 1\nRivi 2"));
        return pressButton(dialog, saveText);
    });
    // Saved again unchanged: nothing may grow or shift.
    script.expect(QStringLiteral("company dialog again"),
                  [&](QDialog &dialog) { return pressButton(dialog, saveText); });
    // Each menu run consumes one queued dialog step, so two runs use both expectations in order.
    runMenu(window, menu, QStringLiteral("Muokkaa"));
    runMenu(window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompany(window, 1, QStringLiteral("Tietokanta")).toString(),
             QStringLiteral("alku"));
    QCOMPARE(storedCompany(window, 1, QStringLiteral("NimiA")).toString(),
             QStringLiteral("Alku Oyj"));
    QCOMPARE(storedCompany(window, 1, QStringLiteral("Tilinumero")).toString(),
             QStringLiteral("FI2112345600000785"));
    QCOMPARE(storedCompany(window, 1, QStringLiteral("Data")).toString(),
             QStringLiteral("Rivi 1\r\nRivi 2\r\n"));
    QCOMPARE(window.windowTitle(), companyCaption(QStringLiteral("Alku Oyj")));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("9,5"));
    QVERIFY(desktop.companySettings(1).contains(QStringLiteral("VKORKO=9,5")));
    QCOMPARE(window.workspace().yritysFDConnection.path(),
             desktop.companyFile(1, QStringLiteral("alku.db")));
    // No database file is created under the typed name "muutettu".
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, QStringLiteral("muutettu.db"))));
    // The period field shows the period name with a leading space.
    QCOMPARE(window.invoicePage().editKausi->text(), QStringLiteral(" 2024"));
}

// Makes the update fail on the Verkkosivut column and checks that none of the other edited values
// is kept, either in main.db, in memory, in the title or in setup.ini.
void TestCompanies::editWritesAllOrNothing()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // The last column written fails, as a full disk would.
    Desktop::execute(desktop.dataFolder() + QStringLiteral("main.db"),
                     QStringLiteral("CREATE TRIGGER levy BEFORE UPDATE OF Verkkosivut ON Yritys "
                                    "BEGIN SELECT RAISE(ABORT, 'levy täynnä'); END"));
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    script.expect(QStringLiteral("company dialog"), [&](QDialog &dialog) {
        auto *form = qobject_cast<TformYritys *>(&dialog);
        if (form) {
            form->yritysVLE->item(1, 1)->setText(QStringLiteral("Alku Oyj"));
            // Table row 15 is changed so that the update touches Verkkosivut and fires the
            // trigger; without it the save would succeed.
            form->yritysVLE->item(15, 1)->setText(QStringLiteral("www.alku.fi"));
            form->editKorko->setText(QStringLiteral("9"));
        }
        return pressButton(dialog, saveText);
    });
    script.expectPlain(QStringLiteral("levy täynnä"));
    runMenu(window, menu, QStringLiteral("Muokkaa"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(storedCompany(window, 1, QStringLiteral("NimiA")).toString(),
             QStringLiteral("Alku Oy"));
    // The cached query row must also show the old name, not only the database.
    QCOMPARE(window.workspace().mainFDQuery.text(QStringLiteral("NimiA")),
             QStringLiteral("Alku Oy"));
    QCOMPARE(window.windowTitle(), companyCaption(QStringLiteral("Alku Oy")));
    QCOMPARE(window.workspace().settings.laskuKorko, QStringLiteral("8"));
    // The interest is not written to setup.ini either, so the settings file stays in step with the
    // unchanged row.
    QVERIFY(desktop.companySettings(1).contains(QStringLiteral("VKORKO=8")));
}

// QTEST_MAIN supplies main() for this test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCompanies)
#include "test_companies.moc"
