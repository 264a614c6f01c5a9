/*
 * Drives the billing-period menu of a TformMain built over a temporary Desktop, for the cases
 * where no company exists or a period's database file is missing, empty, marked as newer or not a
 * database at all. Each test builds the company folders with Desktop and addAlku, spoils one
 * period's file, and starts the window. It then queues the dialogs it expects, and how to answer
 * them, in a ModalScript before calling runMenu. Afterwards it checks that the spoiled file is
 * untouched, that the period and record that were open stay current, or that a deleted period and
 * its file are gone.
 */
#include "fixture.h"
#include "periodflows.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "support/modalscript.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;

// The period commands where a period's database file can't be used, or no company exists.

namespace {

const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
const QString menu = QStringLiteral("Laskutuskausi");
const QString pickCaption = QStringLiteral("Alku Oy"); // the active company's name
const QString noCompany = QStringLiteral("Laskuttava yritys puuttuu: lisää ensin yritys.");

/** What the period commands say of a period whose database file is gone or empty. */
QString missingFile(const Desktop &desktop, const QString &period)
{
    // Builds the expected text from the period name and the path of company 1's "<period>.db" in
    // native separators, with "\r" between its lines.
    return QStringLiteral("Laskutuskauden %1 tietokanta puuttuu tai on tyhjä:\r%2\rKautta ei "
                          "voi avata; sen voi poistaa valikosta Laskutuskausi - Poista kausi.")
        .arg(period,
             QDir::toNativeSeparators(desktop.companyFile(1, period + QStringLiteral(".db"))));
}

/** Takes a period's database file away, or leaves it empty as a failed open once did. */
void spoilFile(const Desktop &desktop, const QString &period, bool leaveEmpty)
{
    QFile file(desktop.companyFile(1, period + QStringLiteral(".db")));
    // resize(0) keeps the file at zero bytes, while remove() deletes it. A failing QVERIFY here
    // returns only from this helper.
    QVERIFY(leaveEmpty ? file.resize(0) : file.remove());
}

/** The two ways a period's file can be unusable, for the tests of a missing file. */
void missingFileRows()
{
    QTest::addColumn<bool>("leftEmpty");
    // Each test that uses these rows runs twice, once with the file removed and once with it
    // emptied.
    QTest::newRow("file missing") << false;
    QTest::newRow("empty file left behind") << true;
}

/** The period's file is as spoilFile() left it: nothing was made or written. */
void verifyStillSpoiled(const Desktop &desktop, const QString &period, bool leftEmpty)
{
    const QFileInfo file(desktop.companyFile(1, period + QStringLiteral(".db")));
    // A removed file must still be missing and an emptied one must still exist at 0 bytes, so the
    // command neither recreated nor wrote it.
    QCOMPARE(file.exists(), leftEmpty);
    if (leftEmpty)
        QCOMPARE(file.size(), 0);
}

} // namespace

class TestPeriodFiles : public QObject
{
    Q_OBJECT

private slots:
    void withoutCompany_data();
    void withoutCompany();

    // Three tests share the two rows of missingFileRows().
    void chooseMissingFile_data() { missingFileRows(); }
    void chooseMissingFile();
    void chooseUnreadableFile_data();
    void chooseUnreadableFile();
    void missingFileAtStartCanBeDeleted_data() { missingFileRows(); }
    void missingFileAtStartCanBeDeleted();
    void deleteEarlierPeriodWithoutFile_data() { missingFileRows(); }
    void deleteEarlierPeriodWithoutFile();
};

void TestPeriodFiles::withoutCompany_data()
{
    QTest::addColumn<QString>("item");
    // The leading space in " Lisää uusi" is part of the item text, and the test later branches on
    // the same string.
    QTest::newRow("choose") << QStringLiteral("Näytä/Valitse");
    QTest::newRow("add") << QStringLiteral(" Lisää uusi");
    QTest::newRow("delete") << QStringLiteral("Poista kausi");
}

void TestPeriodFiles::withoutCompany()
{
    QFETCH(QString, item);

    // The user declined the first company: the menu is there, no company is.
    Desktop desktop;
    // With no company in the Desktop, the window's start-up asks to add the first one.
    TformMain window(desktop.folders, QString());
    {
        ModalScript start;
        // Pressing "Peruuta" and then OK on the empty-database dialog leaves the program running
        // with no company. The inner scope ends this script before the menu's own script starts.
        start.expectMessage(confirm,
                            QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                            QStringLiteral("Peruuta"));
        start.expect(QStringLiteral("empty database"),
                     [](QDialog &dialog) { return pressButton(dialog, ok); });
        window.StartTimer();
        QVERIFY2(start.ok(), start.report());
    }
    // The data folder's listing is kept so the test can prove afterwards that no command made or
    // removed a file.
    const QStringList entries = desktop.dataFolderEntries();

    ModalScript script;
    // For delete, the opening steps queued by expectDeleteStart come before the no-company notice.
    if (item == QStringLiteral("Poista kausi"))
        expectDeleteStart(script);
    if (item == QStringLiteral(" Lisää uusi")) {
        // The name checks come first, then the connection check stops the command.
        script.expectInput(QStringLiteral("Laskutuskauden nimi (esim. 2018)"),
                           QStringLiteral("Anna nimi [20]: "), QStringLiteral("2024"));
        script.expectMessage(confirm, QStringLiteral("Onko 2024 oikein?"), QStringLiteral("Kyllä"));
        script.expectPlain(QStringLiteral("Not connected"));
    } else {
        script.expectMessage(info, noCompany, ok);
    }
    runMenu(window, menu, item);
    QVERIFY2(script.ok(), script.report());

    // Besides the unchanged folder, neither database is connected, the invoice page is hidden and
    // the title names no company or period.
    QCOMPARE(desktop.dataFolderEntries(), entries);
    QVERIFY(!window.workspace().yritysFDConnection.isConnected());
    QVERIFY(!window.workspace().laskuFDConnection.isConnected());
    QVERIFY(!window.isInvoicePageShown());
    QCOMPARE(window.windowTitle(), QStringLiteral("   Laskutus"));
}

void TestPeriodFiles::chooseMissingFile()
{
    QFETCH(bool, leftEmpty);
    Desktop desktop;
    // 2023 has two invoices and 2024 has three, and after start-up 2024 is the open period, as
    // verifyCurrent confirms below.
    addAlku(desktop, {{QStringLiteral("2023"), 2}, {QStringLiteral("2024"), 3}});
    spoilFile(desktop, QStringLiteral("2023"), leftEmpty);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    // Moving to record 2 and loading it puts invoice 18002 on the page, so a choose that fails
    // must leave this record shown.
    window.workspace().laskuFDQuery.setRecNo(2);
    window.editor().loadLasku();

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("2023"));
    script.expectMessage(info, missingFile(desktop, QStringLiteral("2023")), ok);
    runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());

    // The failed choose neither recreated the file nor switched away from 2024 or its record.
    verifyStillSpoiled(desktop, QStringLiteral("2023"), leftEmpty);
    verifyCurrent(window, desktop, QStringLiteral("2024"), 3);
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
}

void TestPeriodFiles::chooseUnreadableFile_data()
{
    QTest::addColumn<bool>("newer"); // false: not a database at all
    QTest::newRow("made by a newer program") << true;
    QTest::newRow("not a database") << false;
}

void TestPeriodFiles::chooseUnreadableFile()
{
    QFETCH(bool, newer);
    Desktop desktop;
    addAlku(desktop, {{QStringLiteral("2023"), 1}, {QStringLiteral("2024"), 3}});
    const QString file = desktop.companyFile(1, QStringLiteral("2023.db"));
    if (newer) {
        // A user_version of 99 in the SQLite file makes the program report it as made by a newer
        // version.
        Desktop::execute(file, QStringLiteral("PRAGMA user_version = 99"));
    } else {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not an SQLite file, so the message below carries SQLite's "file is
        // not a database" after its own sentence.
        garbage.write(QByteArray(4096, 'x'));
    }
    // The file's bytes are read before start-up so they can be compared at the end: trying to open
    // the file must not write to it.
    const QByteArray before = [&] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);
    window.workspace().laskuFDQuery.setRecNo(2);
    window.editor().loadLasku();

    ModalScript script;
    expectPick(script, pickCaption, QStringLiteral("2023"));
    // An unreadable file gets a plain message with its path, not the missing-file notice with its
    // hint to delete the period.
    script.expectPlain(newer ? QStringLiteral("Tietokanta \"%1\" on tehty ohjelman uudemmalla "
                                              "versiolla, eikä tämä versio voi avata sitä.")
                                   .arg(QDir::toNativeSeparators(file))
                             : QStringLiteral("Tiedosto \"%1\" ei ole tämän ohjelman "
                                              "tietokanta.\nfile is not a database")
                                   .arg(QDir::toNativeSeparators(file)));
    runMenu(window, menu, QStringLiteral("Näytä/Valitse"));
    QVERIFY2(script.ok(), script.report());

    verifyCurrent(window, desktop, QStringLiteral("2024"), 3);
    QCOMPARE(window.workspace().laskuFDQuery.recNo(), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestPeriodFiles::missingFileAtStartCanBeDeleted()
{
    QFETCH(bool, leftEmpty);
    Desktop desktop;
    // 2024 is the period that start-up opens, as the notice below shows, and it is the one
    // spoiled.
    addAlku(desktop, {{QStringLiteral("2023"), 2}, {QStringLiteral("2024"), 0}});
    spoilFile(desktop, QStringLiteral("2024"), leftEmpty);
    TformMain window(desktop.folders, QString());

    // The start goes on without a period, so that the menu can mend it.
    ModalScript script;
    script.expectMessage(info, missingFile(desktop, QStringLiteral("2024")), ok);
    // StartTimer runs start-up directly: it shows the notice and then goes on without an open
    // period.
    window.StartTimer();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(window.isInvoicePageShown());
    verifyNoPeriodOpen(window);
    verifyStillSpoiled(desktop, QStringLiteral("2024"), leftEmpty);
    // QVERIFY and QCOMPARE inside verifyNoPeriodOpen and verifyStillSpoiled return only from those
    // helpers, so the test checks for a failure here before going on to delete.
    if (QTest::currentTestFailed())
        return;

    // The same script then takes the delete command's dialogs: its opening steps, picking 2024 and
    // confirming with "Poista".
    expectDeleteStart(script);
    expectPick(script, pickCaption, QStringLiteral("2024"));
    script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: 2024"),
                         QStringLiteral("Poista"));
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    // Only 2023 remains and 2024's file is gone. 2023, with its two invoices, is opened in its
    // place and shows 18002.
    QCOMPARE(periodNames(window), QStringList{QStringLiteral("2023")});
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2024.db"))));
    verifyCurrent(window, desktop, QStringLiteral("2023"), 2);
    QCOMPARE(window.invoicePage().vleTiedot->item(1, 1)->text(), QStringLiteral("18002"));
}

void TestPeriodFiles::deleteEarlierPeriodWithoutFile()
{
    QFETCH(bool, leftEmpty);
    Desktop desktop;
    // The earlier period 2022 has no invoices and is spoiled, while 2024 opens normally.
    addAlku(desktop, {{QStringLiteral("2022"), 0}, {QStringLiteral("2024"), 1}});
    spoilFile(desktop, QStringLiteral("2022"), leftEmpty);
    TformMain window(desktop.folders, QString());
    QByteArray failure = startWindow(window);
    QVERIFY2(failure.isEmpty(), failure);

    ModalScript script;
    expectDeleteStart(script);
    expectPick(script, pickCaption, QStringLiteral("2022"));
    script.expectMessage(confirm, QStringLiteral("Haluatko varmasti poistaa kauden: 2022"),
                         QStringLiteral("Poista"));
    runMenu(window, menu, QStringLiteral("Poista kausi"));
    QVERIFY2(script.ok(), script.report());

    // Deleting a period that isn't open removes it from the list and removes its file, whether
    // that file was missing or empty. 2024 stays current with its one invoice.
    QCOMPARE(periodNames(window), QStringList{QStringLiteral("2024")});
    QVERIFY(!QFileInfo::exists(desktop.companyFile(1, QStringLiteral("2022.db"))));
    verifyCurrent(window, desktop, QStringLiteral("2024"), 1);
}

QTEST_MAIN(TestPeriodFiles)
#include "test_periodfiles.moc"
