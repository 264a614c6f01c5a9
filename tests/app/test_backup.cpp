// "Varmuuskopioi…" and "Palauta varmuuskopio…": whole flows through the real dialogs, and the
// archive names that a restore refuses.

#include "fixture.h"

#include "app/backup.h"
#include "app/tformmain.h"
#include "invoice/invoiceeditor.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "support/modalscript.h"
#include "ui/messages.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

using namespace kvartix;
using namespace kvartix::test;

namespace {

/** One entry of a hand-made archive: 'f' file, 'd' folder, 'l' symbolic, 'h' hard link. */
struct ArchiveEntry
{
    QString name;
    // writeArchive treats any character other than 'd', 'l' or 'h' as a regular file.
    char kind = 'f';
    QByteArray data; ///< a file's bytes or a link's target
};

// Writes the entries in the given order as a gzip-compressed restricted pax tar. This lets a test
// hand the restore archives with parent steps, absolute names or links, none of which the
// program's own backup writes.
void writeArchive(const QString &path, const QList<ArchiveEntry> &entries)
{
    archive *a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    // A failing QVERIFY here returns only from this helper. The failure is still recorded for the
    // running test.
    QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const ArchiveEntry &e : entries) {
        archive_entry *entry = archive_entry_new();
        // The name goes in as given, with no cleaning here, so names such as "../x" or "/x" reach
        // the archive as the test wrote them.
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        archive_entry_set_perm(entry, 0644);
        switch (e.kind) {
        case 'd':
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case 'l':
            archive_entry_set_filetype(entry, AE_IFLNK);
            // A symbolic link has no body, and its target is taken from the data bytes. For
            // example, "/" points a folder entry at the file system root.
            archive_entry_set_symlink_utf8(entry, e.data.constData());
            break;
        case 'h':
            archive_entry_set_filetype(entry, AE_IFREG);
            // A hard link is a regular-file header that names another path as its target. No bytes
            // follow it, because only kind 'f' writes data below.
            archive_entry_set_hardlink_utf8(entry, e.data.constData());
            break;
        default:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size in the header must equal the number of bytes that archive_write_data writes
            // next for this entry.
            archive_entry_set_size(entry, e.data.size());
        }
        QVERIFY(archive_write_header(a, entry) == ARCHIVE_OK);
        // Only plain files carry a body. Folders and both kinds of link are header-only.
        if (e.kind == 'f')
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    // Closing finishes the gzip stream and the tar's end blocks before the restore reads the file.
    archive_write_close(a);
    archive_write_free(a);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are created first, so a file deep in a company folder can be written
    // in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The path is the failure message, so a failed open shows which file it was.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as a fixed marker instead of empty bytes. Comparing it
    // with real content then fails visibly, and an empty file stays different from no file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<ei tiedostoa>");
}

/** Every folder and file under `root` with a digest of its bytes; SQLite's journals left out. */
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keys are relative to root, so snapshots of the same tree taken at different times compare
    // equal. QMap keeps the keys sorted.
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included, and subfolders are walked.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // SQLite's rollback journals come and go while databases are opened. Without this skip,
        // they would make two snapshots differ with no real change.
        if (info.fileName().endsWith(QStringLiteral("-journal")))
            continue;
        // A folder maps to a marker and a file to the SHA-256 of its bytes. An unreadable file
        // hashes readFile's marker text.
        files.insert(QDir(root).relativeFilePath(info.filePath()),
                     info.isDir() ? QByteArray("<kansio>")
                                  : QCryptographicHash::hash(readFile(info.filePath()),
                                                             QCryptographicHash::Sha256));
    }
    return files;
}

QString native(const QString &path)
{
    // cleanPath removes doubled separators and "." steps, and then the platform's separators are
    // used. The expected message texts are built with this form.
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

/** The file dialog with `caption`, started in `folder`, answered with `chosen`. */
void expectFileDialog(ModalScript &script, const QString &caption, QFileDialog::AcceptMode mode,
                      const QString &folder, const QString &chosen, const QString &proposed = {})
{
    // The lambda copies the caption, mode, folder and chosen names because it runs after this call
    // returns. The script is taken by reference so that failures are recorded in it.
    script.expect(QStringLiteral("file dialog \"%1\"").arg(caption), [=, &script](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        // A wrong dialog is recorded and rejected, so the flow under test gets a cancelled dialog
        // and the script goes on. The flow must also have asked for Qt's own dialog through
        // DontUseNativeDialog.
        if (!files || files->windowTitle() != caption || files->acceptMode() != mode ||
            !files->testOption(QFileDialog::DontUseNativeDialog)) {
            script.fail(describe(dialog));
            dialog.reject();
            return dialog.result();
        }
        // A wrong starting folder is recorded, but the dialog is still answered, so the later
        // steps of the flow still run and report.
        if (files->directory().absolutePath() != folder)
            script.fail(QStringLiteral("folder ") + files->directory().absolutePath());
        // An empty `proposed` skips this check. Otherwise only the file-name part of the first
        // selection is compared, not its folder.
        if (!proposed.isEmpty() &&
            QFileInfo(files->selectedFiles().value(0)).fileName() != proposed)
            script.fail(QStringLiteral("proposed ") + files->selectedFiles().value(0));
        files->selectFile(chosen);
        dialog.accept(); // QFileDialog::accept(), which checks the choice
        return dialog.result();
    });
}

/** The restore's question, answered "Palauta"; its text names the file and both folders. */
void expectRestoreQuestion(ModalScript &script, const Desktop &desktop, const QString &archive)
{
    // The desktop is taken by reference, so it must outlive the script. Every caller keeps both in
    // the same test scope.
    script.expect(QStringLiteral("restore question"), [=, &script, &desktop](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        const QString text = box ? box->text() : QString();
        // The question is written with "\r" breaks and passed through displayText before the
        // comparison. The later check looks for '\n' around the settings folder, so the box's text
        // uses '\n'.
        const QString question =
            displayText(QStringLiteral("Palautetaanko varmuuskopio\r%1?\r\rNykyiset tiedot "
                                       "siirretään talteen, niitä ei poisteta:\r%2\r→ %2-ennen-"
                                       "palautusta-")
                            .arg(native(archive), native(desktop.dataFolder())));
        // The settings folder is matched only up to the arrow after it. The aside name that
        // follows the arrow is left unchecked.
        if (!box || box->windowTitle() != QStringLiteral("Vahvista") ||
            !text.startsWith(question) ||
            !text.contains(QLatin1Char('\n') + native(desktop.folders.roaming) +
                           QStringLiteral("/Varnholt/Kvartix\n→ ")))
            script.fail(describe(dialog));
        // "Palauta" is pressed even after a failure, so the restore still runs and the later
        // expectations still report.
        return pressButton(dialog, QStringLiteral("Palauta"));
    });
}

QString entryRefused(const QString &name)
{
    // This is the reason shown for an entry the restore won't extract. The entry name is quoted as
    // it stands in the archive.
    return QStringLiteral("Varmuuskopiossa on kohde, jota ei palauteta: \"%1\".\rSe on linkki tai "
                          "erikoistiedosto, tai se osoittaa kansioiden ulkopuolelle.")
        .arg(name);
}

// This reason is expected both for an archive without "data/main.db" and for a file that is no
// archive at all.
const QString notABackup =
    QStringLiteral("Tiedosto ei ole Kvartixin varmuuskopio, tai se on vioittunut.");

} // namespace

// Registering the type lets a QTest data column carry lists of entries for
// refusedArchiveChangesNothing_data.
Q_DECLARE_METATYPE(ArchiveEntry)

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void entryPaths_data();
    void entryPaths();
    void backupChangeRestore();
    void refusedArchiveChangesNothing_data();
    void refusedArchiveChangesNothing();
    void failedMoveLeavesTheFoldersInPlace();
    void lockedDatabaseFailsTheBackup();
    void restoreWaitsForTheInvoiceBeingEdited();
};

void TestBackup::entryPaths_data()
{
    QTest::addColumn<QString>("name");
    // The folder is stored as an int so that -1 can mean "refused" in the same column.
    QTest::addColumn<int>("folder"); // -1: refused
    QTest::addColumn<QString>("path");
    const int data = BackupEntryPath::Data;
    const int settings = BackupEntryPath::Settings;
    QTest::newRow("main database") << "data/main.db" << data << "main.db";
    QTest::newRow("period database") << "data/1/Kevät 2024.db" << data << "1/Kevät 2024.db";
    // A folder entry's trailing separator is dropped, so "data/1/" maps to "1" in the data folder.
    QTest::newRow("folder entry") << "data/1/" << data << "1";
    // "settings/" names the settings folder itself, so its path is empty.
    QTest::newRow("the folder itself") << "settings/" << settings << "";
    QTest::newRow("password file") << "settings/setup.ini" << settings << "setup.ini";
    // These names must all be refused: empty, absolute, parent or "." steps, a doubled separator,
    // backslashes, an unknown or wrongly cased top folder, a leading "./" and a trailing "..".
    const char *refused[] = {"",           "/data/main.db", "../x",        "data/../../x",
                             "data/./x",   "data//x",       "data\\..\\x", "muu/x",
                             "database/x", "Data/main.db",  "./data/x",    "settings/.."};
    for (const char *name : refused)
        QTest::addRow("refused \"%s\"", name) << QString::fromUtf8(name) << -1 << QString();
}

void TestBackup::entryPaths()
{
    QFETCH(QString, name);
    QFETCH(int, folder);
    QFETCH(QString, path);
    const std::optional<BackupEntryPath> place = backupEntryPath(name);
    // A name counts as refused exactly when backupEntryPath returns no value. Only accepted names
    // have their folder and path compared.
    QCOMPARE(place.has_value(), folder >= 0);
    if (place) {
        QCOMPARE(int(place->folder), folder);
        QCOMPARE(place->path, path);
    }
}

void TestBackup::backupChangeRestore()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    // alkuOy has periods 2023 and 2024. The three invoices go into 2024, which is the period the
    // start-up opens.
    desktop.addInvoices(alkuOy(), QStringLiteral("2024"), 3);
    const QString notes = desktop.companyFile(1, QStringLiteral("lisätiedot.txt"));
    // This file is no database. Its return after the restore shows that the backup carries every
    // file in a company folder.
    writeFile(notes, "ennen");
    TformMain window(desktop.folders, QString());
    QVERIFY(startWindow(window).isEmpty());
    Workspace &ws = window.workspace();
    const QString settingsFile = ws.passwordFilePath();
    const QByteArray settingsBefore = readFile(settingsFile);
    // The password file must have content, or comparing its bytes after the restore would prove
    // nothing.
    QVERIFY(!settingsBefore.isEmpty());

    const QString documents = desktop.folders.userDocuments;
    // The save dialog must propose today's backup file name, and the same name is chosen in the
    // documents folder.
    const QString proposed = backupFileName(QDate::currentDate());
    const QString archive = documents + QLatin1Char('/') + proposed;
    {
        ModalScript script;
        expectFileDialog(script, QStringLiteral("Varmuuskopioi"), QFileDialog::AcceptSave,
                         documents, archive, proposed);
        script.expectMessage(QStringLiteral("Tiedoksi"),
                             QStringLiteral("Varmuuskopio on tallennettu tiedostoon\r") + archive,
                             QStringLiteral("OK"));
        runMenu(window, QStringLiteral("Tiedosto"), QStringLiteral("Varmuuskopioi…"));
        QVERIFY2(script.ok(), script.report());
    }
    // It holds the scrambled e-mail password: for its owner's eyes only.
    QCOMPARE(QFile::permissions(archive) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    // Changes in the exclusively locked main and period databases, the company database, a
    // company file and the password file.
    ws.mainFDConnection.execute(QStringLiteral("UPDATE Yritys SET NimiA = 'Muutettu Oy'"));
    // Invoice 3 is deleted through the program's own open connection. After the restore, 3
    // invoices are back and invoice 3 is the loaded one again.
    ws.laskuFDConnection.execute(QStringLiteral("DELETE FROM Lasku WHERE LaskuID = 3"));
    const QString companyDatabase = desktop.companyFile(1, QStringLiteral("alku.db"));
    // A second customer, with key 2, is written straight into the company database file.
    insertRow(companyDatabase, QStringLiteral("Asiakas"), fullCustomer(2, QStringLiteral("uusi")));
    QVERIFY(QFile::remove(notes));
    // A section is appended, so the restore has to bring back the earlier bytes exactly.
    writeFile(settingsFile, settingsBefore + "[Muutos]\nX=1\n");

    {
        ModalScript script;
        expectFileDialog(script, QStringLiteral("Palauta varmuuskopio"), QFileDialog::AcceptOpen,
                         documents, archive);
        expectRestoreQuestion(script, desktop, archive);
        // Only the start of the completion text is checked.
        script.expect(QStringLiteral("restored"), [&script](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            if (!box || !box->text().startsWith(QStringLiteral("Varmuuskopio on palautettu.")))
                script.fail(describe(dialog));
            return pressButton(dialog, QStringLiteral("OK"));
        });
        runMenu(window, QStringLiteral("Tiedosto"), QStringLiteral("Palauta varmuuskopio…"));
        QVERIFY2(script.ok(), script.report());
    }

    // The start-up opened the restored data.
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    QVERIFY(window.isInvoicePageShown());
    QCOMPARE(storedCompany(window, 1, QStringLiteral("NimiA")).toString(),
             QStringLiteral("Alku Oy"));
    QCOMPARE(ws.laskuFDQuery.recordCount(), 3);
    QCOMPARE(ws.loadedLaskuID, 3);
    // The restored company database has its one customer from before the change. The aside copy
    // below keeps both customers.
    QCOMPARE(tableRows(companyDatabase, QStringLiteral("Asiakas")).size(), 1);
    QCOMPARE(readFile(notes), QByteArray("ennen"));
    QCOMPARE(readFile(settingsFile), settingsBefore);
    // The 2023 period, which wasn't open during the backup, is restored too.
    QVERIFY(QFile::exists(desktop.companyFile(1, QStringLiteral("2023.db"))));

    // The changed data lies aside, and nothing else is left beside the folders.
    const QDir dataParent(desktop.folders.sharedDocuments + QStringLiteral("/Varnholt Works"));
    // The aside data folder is found by its prefix, whatever suffix follows it.
    const QStringList dataAside = dataParent.entryList(
        {QStringLiteral("Quillbase-ennen-palautusta-*")}, QDir::Dirs | QDir::Hidden);
    QCOMPARE(dataAside.size(), 1);
    // Exactly two entries may remain: the restored data folder and its aside copy, with no
    // temporary folders left.
    QCOMPARE(dataParent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             2);
    const QDir aside(dataParent.filePath(dataAside.first()));
    // The aside copy holds the data as it was just before the restore: the renamed company, two
    // invoices, two customers and no notes file.
    QCOMPARE(tableRows(aside.filePath(QStringLiteral("main.db")), QStringLiteral("Yritys"))
                 .value(0)
                 .value(QStringLiteral("NimiA")),
             QVariant(QStringLiteral("Muutettu Oy")));
    QCOMPARE(tableRows(aside.filePath(QStringLiteral("1/2024.db")), QStringLiteral("Lasku")).size(),
             2);
    QCOMPARE(
        tableRows(aside.filePath(QStringLiteral("1/alku.db")), QStringLiteral("Asiakas")).size(),
        2);
    QVERIFY(!QFile::exists(aside.filePath(QStringLiteral("1/lisätiedot.txt"))));

    const QDir settingsParent(desktop.folders.roaming + QStringLiteral("/Varnholt"));
    const QStringList settingsAside =
        settingsParent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Two entries remain: the restored folder and its aside copy. Sorted by name, "Kvartix" comes
    // before "Kvartix-ennen-palautusta-…", so the aside copy is last.
    QCOMPARE(settingsAside.size(), 2);
    QVERIFY(settingsAside.last().startsWith(QStringLiteral("Kvartix-ennen-palautusta-")));
    // The aside settings keep the changed setup.ini with its appended section.
    QVERIFY(readFile(settingsParent.filePath(settingsAside.last() + QStringLiteral("/setup.ini")))
                .contains("[Muutos]"));
}

void TestBackup::refusedArchiveChangesNothing_data()
{
    QTest::addColumn<QList<ArchiveEntry>>("entries");
    QTest::addColumn<QString>("reason");
    // The main database entry holds only a header-like text. It gives the archive the main
    // database by name, while each case adds one bad entry.
    const ArchiveEntry main{QStringLiteral("data/main.db"), 'f', "SQLite format 3"};
    const ArchiveEntry folder{QStringLiteral("data/"), 'd', {}};
    // The bad entry comes after good ones, so anything already extracted must leave no trace when
    // the restore stops.
    QTest::newRow("parent step after good entries")
        << QList<ArchiveEntry>{folder, main, {QStringLiteral("../x"), 'f', "x"}}
        << entryRefused(QStringLiteral("../x"));
    QTest::newRow("parent step inside")
        << QList<ArchiveEntry>{main, {QStringLiteral("data/1/../../x"), 'f', "x"}}
        << entryRefused(QStringLiteral("data/1/../../x"));
    QTest::newRow("absolute path") << QList<ArchiveEntry>{{QStringLiteral("/x"), 'f', "x"}, main}
                                   << entryRefused(QStringLiteral("/x"));
    // If "data/1" were extracted, the following "data/1/x" would be written through a link to the
    // root. The refusal names the link.
    QTest::newRow("symbolic link") << QList<ArchiveEntry>{main,
                                                          {QStringLiteral("data/1"), 'l', "/"},
                                                          {QStringLiteral("data/1/x"), 'f', "x"}}
                                   << entryRefused(QStringLiteral("data/1"));
    // A hard link pointing outside the two folders is refused by its own name.
    QTest::newRow("hard link") << QList<ArchiveEntry>{main,
                                                      {QStringLiteral("settings/setup.ini"), 'h',
                                                       "/etc/passwd"}}
                               << entryRefused(QStringLiteral("settings/setup.ini"));
    QTest::newRow("outside the two folders")
        << QList<ArchiveEntry>{main, {QStringLiteral("muu/x"), 'f', "x"}}
        << entryRefused(QStringLiteral("muu/x"));
    // "data" is a plain file in the place of the data folder.
    QTest::newRow("a file for a folder") << QList<ArchiveEntry>{{QStringLiteral("data"), 'f', "x"}}
                                         << entryRefused(QStringLiteral("data"));
    // Without "data/main.db", the archive counts as no backup at all.
    QTest::newRow("no main database")
        << QList<ArchiveEntry>{{QStringLiteral("settings/setup.ini"), 'f', "x"}} << notABackup;
    QTest::newRow("not an archive") << QList<ArchiveEntry>{} << notABackup;
}

void TestBackup::refusedArchiveChangesNothing()
{
    QFETCH(QList<ArchiveEntry>, entries);
    QFETCH(QString, reason);
    Desktop desktop;
    desktop.addCompany(alkuOy());
    TformMain window(desktop.folders, QString());
    QVERIFY(startWindow(window).isEmpty());
    const QString archive = desktop.folders.userDocuments + QStringLiteral("/vieras.tar.gz");
    // An empty entry list stands for a file that isn't an archive.
    if (entries.isEmpty())
        writeFile(archive, "ei arkisto");
    else
        writeArchive(archive, entries);
    // Both roots are captured before the restore and compared after it, so any file written, moved
    // or removed shows up.
    const auto data = snapshot(desktop.folders.sharedDocuments);
    const auto settings = snapshot(desktop.folders.roaming);

    ModalScript script;
    expectFileDialog(script, QStringLiteral("Palauta varmuuskopio"), QFileDialog::AcceptOpen,
                     desktop.folders.userDocuments, archive);
    expectRestoreQuestion(script, desktop, archive);
    script.expectMessage(QStringLiteral("Virhe"),
                         QStringLiteral("Varmuuskopion palautus epäonnistui.\r") + reason +
                             QStringLiteral("\rNykyiset tiedot ovat ennallaan."),
                         QStringLiteral("OK"));
    runMenu(window, QStringLiteral("Tiedosto"), QStringLiteral("Palauta varmuuskopio…"));
    QVERIFY2(script.ok(), script.report());

    QCOMPARE(snapshot(desktop.folders.sharedDocuments), data);
    QCOMPARE(snapshot(desktop.folders.roaming), settings);
    // Only the chosen archive remains in documents, with nothing extracted or left beside it.
    QCOMPARE(QDir(desktop.folders.userDocuments).entryList(QDir::Files),
             QStringList{QStringLiteral("vieras.tar.gz")});
    // The program goes on with its files open.
    verifyActive(window, desktop, alkuOy(), QStringLiteral("2024"), QStringLiteral("8"));
    // The main connection stays up after the refusal.
    QVERIFY(window.workspace().mainFDConnection.isConnected());
}

void TestBackup::failedMoveLeavesTheFoldersInPlace()
{
    QTemporaryDir dir;
    // The restore functions are called directly on folders in one temporary folder, with no
    // window.
    const BackupFolders current{dir.filePath(QStringLiteral("data")),
                                dir.filePath(QStringLiteral("settings"))};
    writeFile(current.data + QStringLiteral("/main.db"), "varmuuskopion");
    writeFile(current.settings + QStringLiteral("/setup.ini"), "varmuuskopion");
    const QString archive = dir.filePath(QStringLiteral("kopio.tar.gz"));
    // The archive holds the "varmuuskopion" contents. The current main.db is then changed, so a
    // partial restore would be detectable.
    writeBackup(archive, current, {});
    writeFile(current.data + QStringLiteral("/main.db"), "nykyinen");
    // The data folder moves aside; the settings folder can't, its new name is taken.
    const BackupFolders aside{dir.filePath(QStringLiteral("data-sivussa")),
                              dir.filePath(QStringLiteral("varattu"))};
    // A file at the settings aside name makes that name taken. The second move then fails after
    // the data folder has already moved.
    writeFile(aside.settings + QStringLiteral("/x"), "x");
    const auto before = snapshot(dir.path());

    bool released = false;
    // restoreBackup must throw Error, and the callback must have run. The unchanged snapshot shows
    // that the moved data folder is back in its place.
    QVERIFY_THROWS_EXCEPTION(Error,
                             restoreBackup(archive, current, aside, [&] { released = true; }));
    QVERIFY(released);
    QCOMPARE(snapshot(dir.path()), before);
    QCOMPARE(readFile(current.data + QStringLiteral("/main.db")), QByteArray("nykyinen"));
}

void TestBackup::lockedDatabaseFailsTheBackup()
{
    Desktop desktop;
    desktop.addCompany(alkuOy());
    TformMain window(desktop.folders, QString());
    QVERIFY(startWindow(window).isEmpty());
    // Another program holds the period that the program itself has not open.
    const QString period = desktop.companyFile(1, QStringLiteral("2023.db"));
    // A second connection takes an exclusive lock on 2023. The program itself has only 2024 open.
    Connection other(Locking::Exclusive);
    other.open(period);

    const QString documents = desktop.folders.userDocuments;
    const QString archive = documents + QStringLiteral("/kopio.tar.gz");
    ModalScript script;
    expectFileDialog(script, QStringLiteral("Varmuuskopioi"), QFileDialog::AcceptSave, documents,
                     archive);
    // This error text uses '\n' breaks. It has to name the locked file and contain "lukittu".
    script.expect(QStringLiteral("failure"), [&](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        const QString text = box ? box->text() : QString();
        if (!box || box->windowTitle() != QStringLiteral("Virhe") ||
            !text.startsWith(
                QStringLiteral("Varmuuskopion tallennus epäonnistui.\nTietokantaa \"") +
                native(period) + QStringLiteral("\" ei voitu kopioida:\n")) ||
            !text.contains(QStringLiteral("lukittu")))
            script.fail(describe(dialog));
        return pressButton(dialog, QStringLiteral("OK"));
    });
    runMenu(window, QStringLiteral("Tiedosto"), QStringLiteral("Varmuuskopioi…"));
    QVERIFY2(script.ok(), script.report());
    // No file at all, rather than a backup without that period.
    QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestBackup::restoreWaitsForTheInvoiceBeingEdited()
{
    AlkuOffice office;
    QVERIFY(office.startFailure.isEmpty());
    // Unlocking the invoice and typing into its header makes an unsaved invoice.
    office.window->editor().setLaskuLocked(false);
    office.window->editor().setHeaderValue(0, 0, QStringLiteral("kirjoitettu"));
    ModalScript script;
    // Answering "Peruuta" must stop the restore before its file dialog. The script expects no
    // further dialog.
    script.expectMessage(QStringLiteral("Vahvista"),
                         QStringLiteral("Laskua ei ole tallennettu.\rHylätäänkö tallentamaton "
                                        "lasku?"),
                         QStringLiteral("Peruuta"));
    runMenu(*office.window, QStringLiteral("Tiedosto"), QStringLiteral("Palauta varmuuskopio…"));
    QVERIFY2(script.ok(), script.report());
    // The program keeps its connection, and the typed value is still in the editor.
    QVERIFY(office.window->workspace().mainFDConnection.isConnected());
    QCOMPARE(office.window->editor().headerValue(0, 0), QStringLiteral("kirjoitettu"));
}

// QTEST_MAIN creates the application and runs each private slot as a test, feeding each _data
// slot's rows to its test.
QTEST_MAIN(TestBackup)
#include "test_backup.moc"
