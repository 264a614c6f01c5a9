#include "fixture.h"

#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "storage/connection.h"
#include "storage/databasefile.h"
#include "storage/error.h"
#include "storage/schemaversion.h"
#include "support/modalscript.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>

using namespace kvartix;
using namespace kvartix::test;

// The program killed between two writes of each flow that writes: this test starts itself
// again as a child process that runs the flow and is killed at the step that
// KVARTIX_CRASH_AT names. After each kill the next start opens everything, shows no error,
// every database file passes the integrity check, and a company or period is there whole
// or not at all; one that didn't make it can be added again.

namespace {

const QString childFlag = QStringLiteral("--crash-child");
const QString confirm = QStringLiteral("Vahvista");
const QString info = QStringLiteral("Tiedoksi");
const QString ok = QStringLiteral("OK");
const QString periodCaption = QStringLiteral("Laskutuskauden nimi (esim. 2018)");
const QString periodLabel = QStringLiteral("Anna nimi [20]: ");
const QString newPeriod = QStringLiteral("2025");

/** Any message box with this text, answered with `press`. */
void expectText(ModalScript &script, const QString &text, const QString &press)
{
    script.expect(QStringLiteral("message \"%1\"").arg(text), [&script, text, press](QDialog &d) {
        if (!describe(d).contains(displayText(text)))
            script.fail(describe(d));
        return pressButton(d, press);
    });
}

/** The first start declined at the first company. */
void expectEmptyStart(ModalScript &script)
{
    script.expectMessage(confirm,
                         QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                         QStringLiteral("Peruuta"));
    expectText(script, QStringLiteral("Tietokanta tyhjä."), ok);
}

/** The flow that the child runs in a started window, as the user would. */
void runFlow(TformMain &window, ModalScript &script, const QString &flow)
{
    if (flow == u"company-add") {
        script.expectMessage(confirm, QStringLiteral("Lisätään yritys tietokantaan"),
                             QStringLiteral("Lisää"));
        script.expect(QStringLiteral("company dialog"), saveSampleCompany);
        script.expectInput(periodCaption, periodLabel, std::nullopt);
        expectText(script, QStringLiteral("Tietokannassa ei ole laskutuskausia."),
                   QStringLiteral("Ok"));
        expectText(script, QStringLiteral("Tietokannassa ei ole asiakkaita."), ok);
        runMenu(window, QStringLiteral("Laskuttava yritys"), QStringLiteral("Lisää uusi"));
    } else if (flow == u"period-add") {
        script.expectInput(periodCaption, periodLabel, newPeriod);
        script.expectMessage(confirm, QStringLiteral("Onko %1 oikein?").arg(newPeriod),
                             QStringLiteral("Kyllä"));
        runMenu(window, QStringLiteral("Laskutuskausi"), QStringLiteral(" Lisää uusi"));
    } else if (flow == u"invoice-save") {
        window.invoicePage().buttonUusiLasku->click();
        window.editor().setBillingBlock(
            {"Asiakas Oy", "", "Katu 1", "80100", "Joensuu", "", "1234567-1"});
        QTableWidget *grid = window.invoicePage().sgLasku;
        const QStringList cells{"K1", "Työ", "2", "h", "10,00", "24"};
        for (int column = 1; column <= cells.size(); ++column)
            grid->item(0, column)->setText(cells.at(column - 1));
        window.invoicePage().buttonTalletaLasku->click();
    }
}

// Inside a commit: the child is killed just before SQLite deletes the N-th journal, when the
// database file is written and its journal still says how to undo it (KVARTIX_CRASH_AT
// "journal-delete#N"). A wrapper of the default file system layer, in the child only.
sqlite3_vfs *systemVfs = nullptr;
sqlite3_vfs killingVfs;
int journalsToDelete = 0;

int deleteOrDie(sqlite3_vfs *, const char *name, int syncFolder)
{
    if (QByteArray(name).endsWith("-journal") && --journalsToDelete == 0)
        std::raise(SIGKILL);
    return systemVfs->xDelete(systemVfs, name, syncFolder);
}

void killBeforeJournalDelete()
{
    const QByteArray wanted = qgetenv("KVARTIX_CRASH_AT");
    if (!wanted.startsWith("journal-delete#"))
        return;
    journalsToDelete = wanted.mid(wanted.indexOf('#') + 1).toInt();
    systemVfs = sqlite3_vfs_find(nullptr);
    killingVfs = *systemVfs;
    killingVfs.zName = "kvartix-killing";
    killingVfs.xDelete = deleteOrDie;
    sqlite3_vfs_register(&killingVfs, 1);
}

/** The child: starts the program on the given folders and runs the flow. */
int runChild(const QStringList &arguments)
{
    SystemFolders folders;
    folders.sharedDocuments = arguments.at(1);
    folders.roaming = arguments.at(2);
    folders.userDocuments = arguments.at(3);
    folders.publicDocuments = arguments.at(4);
    const QString flow = arguments.at(0);
    killBeforeJournalDelete();
    TformMain window(folders, QString());
    ModalScript script;
    if (flow == u"first-start")
        expectEmptyStart(script);
    window.StartTimer();
    runFlow(window, script, flow);
    if (!script.ok()) {
        std::fputs(script.report().constData(), stderr);
        return 2;
    }
    return 0;
}

/** Each flow's data before the child runs: Alku Oy with invoices, except at the first start. */
void prepare(Desktop &desktop, const QString &flow)
{
    if (flow == u"first-start")
        return;
    desktop.addCompany(alkuOy());
    desktop.addInvoices(alkuOy(), QStringLiteral("2024"), 2);
}

/** The named steps of each flow; the commits of its transactions are counted through after. */
QStringList namedSteps(const QString &flow)
{
    if (flow == u"first-start")
        return {"main-database-tables", "main-database-built"};
    if (flow == u"company-add")
        return {"company-database-tables", "company-database-built", "company-folder-built",
                "company-folder-renamed"};
    if (flow == u"period-add")
        return {"period-database-tables", "period-database-built", "period-database-made",
                "period-row-added"};
    return {};
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString target = to + entry.filePath().mid(from.size());
        QDir().mkpath(entry.isDir() ? target : QFileInfo(target).path());
        if (!entry.isDir())
            QFile::copy(entry.filePath(), target);
    }
}

int countRows(const QString &databaseFile, const QString &table)
{
    if (!holdsDatabase(databaseFile))
        return 0;
    // A writer, as the start is: it rolls back what a kill left in the journal.
    Connection connection(Locking::Normal);
    connection.open(databaseFile);
    return connection.query(QStringLiteral("SELECT count(*) FROM ") + table)
        .rows.at(0)
        .at(0)
        .toInt();
}

QStringList databaseFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.db")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QStringList leftovers(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        if (name.endsWith(u".new") || name.endsWith(u".new-journal"))
            found << it.filePath();
    }
    return found;
}

} // namespace

class TestCrashes : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEachStep_data();
    void killedAtEachStep();

private:
    /** Runs the flow in a child killed at `step`; false when it ended without reaching it. */
    bool killAt(const QString &flow, const QString &step);

    /** The data before the flow, made once per flow and copied for each kill. */
    std::unique_ptr<Desktop> m_before;
    void verifyNextStart(Desktop &desktop, const QString &flow, const QString &step);
    void verifyRows(Desktop &desktop);
    void verifyFiles(Desktop &desktop);
};

void TestCrashes::killedAtEachStep_data()
{
    QTest::addColumn<QString>("flow");
    for (const char *flow : {"first-start", "company-add", "period-add", "invoice-save"})
        QTest::newRow(flow) << QString::fromLatin1(flow);
}

void TestCrashes::killedAtEachStep()
{
    QFETCH(QString, flow);
    m_before = std::make_unique<Desktop>();
    prepare(*m_before, flow);
    for (const QString &step : namedSteps(flow)) {
        QVERIFY2(killAt(flow, step), qPrintable(step + QStringLiteral(" was not reached")));
        if (QTest::currentTestFailed())
            return;
    }
    // Every commit of the flow's transactions, until the flow runs to its end.
    int commits = 0;
    while (killAt(flow, QStringLiteral("transaction-commit#%1").arg(commits + 1))) {
        if (QTest::currentTestFailed())
            return;
        ++commits;
        QVERIFY(commits < 20);
    }
    QVERIFY(commits > 0);
    // Every journal's deletion, the moment a commit takes effect.
    int journals = 0;
    while (killAt(flow, QStringLiteral("journal-delete#%1").arg(journals + 1))) {
        if (QTest::currentTestFailed())
            return;
        ++journals;
        QVERIFY(journals < 40);
    }
    QVERIFY(journals > 0);
    qInfo("%s: killed at %lld named steps, %d commits, %d journal deletions", qPrintable(flow),
          namedSteps(flow).size(), commits, journals);
}

bool TestCrashes::killAt(const QString &flow, const QString &step)
{
    Desktop desktop;
    copyTree(m_before->folders.sharedDocuments, desktop.folders.sharedDocuments);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KVARTIX_CRASH_AT"), step);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {childFlag, flow, desktop.folders.sharedDocuments, desktop.folders.roaming,
                 desktop.folders.userDocuments, desktop.folders.publicDocuments});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        QTest::qFail(qPrintable(step + QStringLiteral(": the child did not end")), __FILE__,
                     __LINE__);
        return false;
    }
    const bool killed = child.exitStatus() == QProcess::CrashExit;
    if (!killed && child.exitCode() != 0) {
        QTest::qFail(qPrintable(step + QStringLiteral(": ") +
                                QString::fromUtf8(child.readAllStandardError())),
                     __FILE__, __LINE__);
        return false;
    }
    try {
        verifyNextStart(desktop, flow, step);
    } catch (const Error &error) {
        QTest::qFail(qPrintable(step + QStringLiteral(": ") + error.message()), __FILE__, __LINE__);
    }
    return killed;
}

void TestCrashes::verifyNextStart(Desktop &desktop, const QString &flow, const QString &step)
{
    const QByteArray where = step.toUtf8();
    const QString mainDatabase = desktop.dataFolder() + QStringLiteral("main.db");
    verifyRows(desktop);
    if (QTest::currentTestFailed())
        return;
    const int companies = countRows(mainDatabase, QStringLiteral("Yritys"));
    const int periods = countRows(desktop.companyFile(1, QStringLiteral("alku.db")),
                                  QStringLiteral("Laskutuskausi"));
    {
        TformMain window(desktop.folders, QString());
        ModalScript script;
        if (companies == 0) {
            expectEmptyStart(script);
        } else if (companies == 2) {
            // The new company is whole: it is chosen and opened, and asks for its first period.
            expectPick(script, QStringLiteral("Valitse laskuttava yritys"),
                       QStringLiteral("Laskuttaja Oy"));
            expectText(script, QStringLiteral("Lisätään ensimmäinen kausi tietokantaan"), ok);
            script.expectInput(periodCaption, periodLabel, std::nullopt);
            expectText(script, QStringLiteral("Tietokannassa ei ole kausia."), ok);
        }
        window.StartTimer();
        QVERIFY2(script.ok(), where + ": " + script.report());

        // What the kill kept out can be added again, under the same name.
        const bool again =
            (flow == u"company-add" && companies == 1) || (flow == u"period-add" && periods == 2);
        if (again) {
            ModalScript flowScript;
            runFlow(window, flowScript, flow);
            QVERIFY2(flowScript.ok(), where + ": adding again: " + flowScript.report());
        }
    }
    QVERIFY2(leftovers(desktop.dataFolder()).isEmpty(),
             where + ": " + leftovers(desktop.dataFolder()).join(u' ').toUtf8());
    verifyFiles(desktop);
    if (QTest::currentTestFailed())
        qWarning("after the kill at %s", where.constData());
}

void TestCrashes::verifyRows(Desktop &desktop)
{
    // Every company row has its whole database, every period row its whole file, each
    // opened as the program opens them. Run before the start too: the start would make a
    // missing company database.
    const QString mainDatabase = desktop.dataFolder() + QStringLiteral("main.db");
    if (!holdsDatabase(mainDatabase))
        return;
    Connection main(Locking::Normal);
    openDatabase(main, DatabaseKind::Main, mainDatabase);
    const QueryResult rows = main.query(QStringLiteral("SELECT YritysID, Tietokanta FROM Yritys"));
    for (const QVariantList &row : rows.rows) {
        const int id = row.at(0).toInt();
        const QString file = desktop.companyFile(id, row.at(1).toString() + QStringLiteral(".db"));
        QVERIFY2(inspectDatabaseFile(file, DatabaseKind::Company) == DatabaseFileState::Whole,
                 qPrintable(file));
        Connection company(Locking::Normal);
        openDatabase(company, DatabaseKind::Company, file);
        const QueryResult kaudet = company.query(QStringLiteral("SELECT Kausi FROM Laskutuskausi"));
        for (const QVariantList &kausi : kaudet.rows) {
            const QString periodFile =
                desktop.companyFile(id, kausi.at(0).toString() + QStringLiteral(".db"));
            QVERIFY2(inspectDatabaseFile(periodFile, DatabaseKind::Period) ==
                         DatabaseFileState::Whole,
                     qPrintable(periodFile));
            Connection period(Locking::Normal);
            openDatabase(period, DatabaseKind::Period, periodFile);
            period.query(QStringLiteral("SELECT count(*) FROM Lasku"));
            period.query(QStringLiteral("SELECT count(*) FROM Suoritus"));
        }
    }
}

void TestCrashes::verifyFiles(Desktop &desktop)
{
    verifyRows(desktop);
    for (const QString &file : databaseFiles(desktop.dataFolder())) {
        Connection connection(Locking::Normal);
        connection.open(file);
        const QString result =
            connection.query(QStringLiteral("PRAGMA integrity_check")).rows.at(0).at(0).toString();
        QVERIFY2(result == u"ok", qPrintable(file + QStringLiteral(": ") + result));
    }
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 7 && arguments.at(1) == childFlag)
        return runChild(arguments.mid(2));
    TestCrashes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_crashes.moc"
