// The commands of printed output, run through the modal seam with their real dialogs: PDF
// export into the company PDF folder and its questions, preview, print, the folder of saved
// PDFs and the printer.
#include "output/outputcommands.h"
#include "output/tformlaskufolder.h"
#include "output/tformsetup.h"
#include "outputfixture.h"
#include "pdftools.h"
#include "support/modalscript.h"
#include "ui/command.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

// Registers DocumentKind as a metatype so the data functions can carry it in a column and QFETCH
// can read it back.
Q_DECLARE_METATYPE(kvartix::DocumentKind)

namespace {

// The question every PDF export ends with, with `\r` splitting it into two lines; answering
// Peruuta leaves office.opened empty, while Avaa goes on to the folder dialog, as
// pdfThenOpenTheFolder shows.
const QString ready = u"Valmis!\rAvataanko tulostuskansio?"_s;

using Command = void (OutputCommands::*)();

// Rebuilds the print text from the rows of the invoice now shown, so tests can compare it with
// what a command stored under storedTulostus(1).
QString rowsTextOf(const OutputOffice &office)
{
    const Lasku lasku = office.invoice();
    return getPrintData(lasku.gridRows(), lasku.nextRivi());
}

} // namespace

class TestOutputCommands : public QObject
{
    Q_OBJECT

private slots:
    void pdfCommandsWriteAndAsk_data();
    void pdfCommandsWriteAndAsk();
    void pdfThenOpenTheFolder();
    void folderWithoutChoice_data();
    void folderWithoutChoice();
    void folderListStartsWhereThePdfsAre_data();
    void folderListStartsWhereThePdfsAre();
    void existingFileReplacedOnlyWhenAllowed_data();
    void existingFileReplacedOnlyWhenAllowed();
    void exportForTheMail();
    void noStoredInvoice();
    void notConnected();
    void unreadableLogoIsToldAndLeftOut();

    void previewShowsTheDocument_data();
    void previewShowsTheDocument();
    void printGoesThroughPrintDialog_data();
    void printGoesThroughPrintDialog();
    void printerChosen_data();
    void printerChosen();
};

// The number column goes into the document's own number field, and the file is named after it.
// With an empty note number the name falls back to lähete.pdf. In "../../x" each of the six dots
// and slashes becomes an underscore, giving ______x.pdf, so the file stays inside the company
// folder.
void TestOutputCommands::pdfCommandsWriteAndAsk_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("number"); // the stored number of the document
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("invoice") << DocumentKind::Lasku << false << u"18001"_s << u"18001.pdf"_s
                             << u"LASKU"_s;
    QTest::newRow("English invoice")
        << DocumentKind::Lasku << true << u"18001"_s << u"18001.pdf"_s << u"INVOICE"_s;
    QTest::newRow("delivery note")
        << DocumentKind::Lahete << false << u"L-501"_s << u"L-501.pdf"_s << u"LÄHETE"_s;
    QTest::newRow("English delivery note")
        << DocumentKind::Lahete << true << u"L-501"_s << u"L-501.pdf"_s << u"NOTE"_s;
    QTest::newRow("delivery note without number")
        << DocumentKind::Lahete << false << QString() << u"lähete.pdf"_s << u"LÄHETE"_s;
    QTest::newRow("invoice number leading out")
        << DocumentKind::Lasku << false << u"../../x"_s << u"______x.pdf"_s << u"LASKU"_s;
}

void TestOutputCommands::pdfCommandsWriteAndAsk()
{
    QFETCH(DocumentKind, kind);
    QFETCH(bool, english);
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    OutputOffice office;
    chooseLanguage(office, english);
    // Invoices keep their number in Laskunumero and delivery notes in LäheteNRO, so the field
    // written follows the kind.
    office.setInvoiceField(kind == DocumentKind::Lasku ? u"Laskunumero"_s : u"LäheteNRO"_s, number);
    // The company has written no PDF yet: its folder is made now.
    QVERIFY(!QFileInfo::exists(office.ws.companyPdfFolder));

    ModalScript script;
    // Peruuta here means the folder dialog never opens, which lets the test check afterwards that
    // nothing was opened.
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    if (kind == DocumentKind::Lasku)
        office.commands->laskuToPdfClick();
    else
        office.commands->laheteToPdfClick();
    QVERIFY2(script.ok(), script.report());

    // Exactly one file is written, under the expected name, with no leftovers or temporary files
    // beside it.
    QCOMPARE(QDir(office.ws.companyPdfFolder).entryList(QDir::Files), QStringList{fileName});
    // The command also reports the name it used, and that name must match the file on disk.
    QCOMPARE(office.commands->exportFileName(), fileName);
    QVERIFY(office.opened.isEmpty());
    const QString text = pdfText(office.pdfPath(fileName));
    // The title proves the language was applied, and the product code P-103 proves the rows
    // reached the PDF.
    QVERIFY2(text.contains(title) && text.contains(u"P-103"_s), qPrintable(text));
    // Exporting also stores the print text of the rows under storedTulostus(1).
    QCOMPARE(office.office.storedTulostus(1), rowsTextOf(office));
    // Makes sure the comparison above is not two empty strings agreeing.
    QVERIFY(rowsTextOf(office).contains(u"P-103"_s));
}

// Answering Avaa to the ready question opens the folder dialog on the company PDF folder. Choosing
// the new file there and pressing Avaa opens exactly that one file.
void TestOutputCommands::pdfThenOpenTheFolder()
{
    OutputOffice office;
    ModalScript script;
    script.expectMessage(u"Vahvista"_s, ready, u"Avaa"_s);
    script.expect(u"folder"_s, [&](QDialog &dialog) {
        auto *form = qobject_cast<TformLaskuFolder *>(&dialog);
        if (!form || form->windowTitle() != u"Tallennetut laskut ja lähetteet kansio"_s)
            script.fail(describe(dialog));
        // Without the form there is nothing more to check, and going on would dereference a null
        // pointer.
        if (!form)
            return int(QDialog::Rejected);
        if (form->labelHelp->text() != u"Valitse lasku tai lähete (*.pdf) oikealta"_s)
            script.fail(form->labelHelp->text());
        // Compared as QDir objects, so two spellings of the same folder still count as equal.
        if (QDir(form->currentFolder()) != QDir(office.ws.companyPdfFolder))
            script.fail(u"folder "_s + form->currentFolder());
        // The list fills in the background, as it does while the dialog is shown.
        if (!QTest::qWaitFor([&] { return form->listedFiles() == QStringList{u"18001.pdf"_s}; }))
            script.fail(u"listed: "_s + form->listedFiles().join(u", "_s));
        // Selecting a listed file is what turns the dialog's Avaa into opening that file rather
        // than the folder.
        form->selectFile(u"18001.pdf"_s);
        return pressButton(dialog, u"Avaa"_s);
    });
    office.commands->laskuToPdfClick();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.opened, QList<QUrl>{QUrl::fromLocalFile(office.pdfPath(u"18001.pdf"_s))});
}

// Pressing Avaa in the folder dialog with no file chosen asks a second question. Avaa there opens
// the folder itself, Peruuta opens nothing.
void TestOutputCommands::folderWithoutChoice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("browserOpened");
    QTest::newRow("open the file browser") << u"Avaa"_s << true;
    QTest::newRow("cancel") << u"Peruuta"_s << false;
}

void TestOutputCommands::folderWithoutChoice()
{
    QFETCH(QString, answer);
    QFETCH(bool, browserOpened);
    OutputOffice office;
    // A PDF is already in the folder, so the dialog has a list to show but nothing is selected in
    // it.
    QVERIFY(QDir().mkpath(office.ws.companyPdfFolder));
    QVERIFY(writeFile(office.pdfPath(u"17000.pdf"_s), "%PDF"));
    ModalScript script;
    script.expect(u"folder"_s, [](QDialog &dialog) { return pressButton(dialog, u"Avaa"_s); });
    script.expectMessage(u"Vahvista"_s,
                         u"Laskun lähetteen valinta puuttuu!\rAvataanko resurssienhallinta?"_s,
                         answer);
    office.commands->menuOpenFolderClick();
    QVERIFY2(script.ok(), script.report());
    // The folder is expected as the URL of its cleaned path, so a stray separator in the stored
    // path would not match.
    const QList<QUrl> expected{QUrl::fromLocalFile(QDir::cleanPath(office.ws.companyPdfFolder))};
    QCOMPARE(office.opened, browserOpened ? expected : QList<QUrl>());

    // Cancelling the dialog itself opens nothing.
    office.opened.clear();
    // The second script expects only the folder dialog, so a follow-up question after Peruuta
    // would show up as an unexpected window.
    ModalScript cancel;
    cancel.expect(u"folder"_s, [](QDialog &dialog) { return pressButton(dialog, u"Peruuta"_s); });
    office.commands->menuOpenFolderClick();
    QVERIFY2(cancel.ok(), cancel.report());
    QVERIFY(office.opened.isEmpty());
}

// The folder dialog starts in the company's folder when it exists. Otherwise it starts in
// laskuPdfFolder, and in the home folder when both folder settings are empty.
void TestOutputCommands::folderListStartsWhereThePdfsAre_data()
{
    QTest::addColumn<bool>("companyFolder"); // the company has PDFs of its own already
    QTest::addColumn<bool>("startedUp");     // the PDF folders are known
    QTest::addColumn<QString>("shown");      // "company", "base" or "home"
    QTest::newRow("the company's folder") << true << true << u"company"_s;
    QTest::newRow("before the company's first PDF") << false << true << u"base"_s;
    QTest::newRow("before the start-up") << false << false << u"home"_s;
}

void TestOutputCommands::folderListStartsWhereThePdfsAre()
{
    QFETCH(bool, companyFolder);
    QFETCH(bool, startedUp);
    QFETCH(QString, shown);
    OutputOffice office;
    if (companyFolder)
        QVERIFY(QDir().mkpath(office.ws.companyPdfFolder));
    const QString base = office.ws.laskuPdfFolder;
    const QString company = office.ws.companyPdfFolder;
    if (!startedUp)
        office.ws.laskuPdfFolder = office.ws.companyPdfFolder = QString();
    const QString expected = shown == u"company"_s ? company
                             : shown == u"base"_s  ? base
                                                   : QDir::homePath();
    ModalScript script;
    script.expect(u"folder"_s, [&](QDialog &dialog) {
        auto *form = qobject_cast<TformLaskuFolder *>(&dialog);
        if (!form || QDir(form->currentFolder()) != QDir(expected))
            script.fail(form ? form->currentFolder() : describe(dialog));
        return pressButton(dialog, u"Peruuta"_s);
    });
    office.commands->menuOpenFolderClick();
    QVERIFY2(script.ok(), script.report());
}

void TestOutputCommands::existingFileReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replace") << u"Korvaa"_s << true;
    QTest::newRow("keep the old file") << u"Peruuta"_s << false;
}

// An old file of the same name is kept unless the user answers Korvaa. The question names the
// kind, the number and the file.
void TestOutputCommands::existingFileReplacedOnlyWhenAllowed()
{
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    OutputOffice office;
    QVERIFY(QDir().mkpath(office.ws.companyPdfFolder));
    const QString path = office.pdfPath(u"L-501.pdf"_s);
    // "vanha" does not begin with %PDF, so the final check can tell the old content from a freshly
    // written one.
    QVERIFY(writeFile(path, "vanha"));
    ModalScript script;
    script.expectMessage(
        u"Vahvista"_s,
        u"Lähetteen L-501 PDF-tiedosto \"L-501.pdf\" on jo olemassa.\rKorvataanko se?"_s, answer);
    // Asked whether or not the file was written.
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    office.commands->laheteToPdfClick();
    QVERIFY2(script.ok(), script.report());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().startsWith("%PDF"), replaced);
}

// The mail export asks nothing while the name is free and writes into the company folder. When a
// file of that name already exists and the user keeps it, the PDF goes to the spare folder instead
// and the old file is left untouched.
void TestOutputCommands::exportForTheMail()
{
    OutputOffice office;
    QTemporaryDir spare;
    {
        // This script expects no window, and shown() confirms none was opened.
        ModalScript script; // no window at all
        const QString path = office.commands->exportPdfForMail(office.invoice(), spare.path());
        QVERIFY2(script.ok(), script.report());
        QCOMPARE(script.shown(), 0);
        QCOMPARE(path, office.pdfPath(u"18001.pdf"_s));
        QVERIFY(pdfText(path).contains(u"LASKU"_s));
    }
    // Another period's invoice 18001 lies in the folder: kept, it never goes with this mail.
    QVERIFY(writeFile(office.pdfPath(u"18001.pdf"_s), "toisen kauden lasku"));
    ModalScript script;
    script.expectMessage(
        u"Vahvista"_s,
        u"Laskun 18001 PDF-tiedosto \"18001.pdf\" on jo olemassa.\rKorvataanko se?"_s,
        u"Peruuta"_s);
    const QString path = office.commands->exportPdfForMail(office.invoice(), spare.path());
    QVERIFY2(script.ok(), script.report());
    // After Peruuta the returned path points into the spare folder, and it holds this invoice's
    // PDF.
    QCOMPARE(path, QDir(spare.path()).filePath(u"18001.pdf"_s));
    QVERIFY(pdfText(path).contains(u"P-103"_s));
    QFile kept(office.pdfPath(u"18001.pdf"_s));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("toisen kauden lasku"));
}

void TestOutputCommands::noStoredInvoice()
{
    // A new invoice being written, or an empty period: nothing to print, and nothing written.
    OutputOffice office;
    // With loadedLaskuID 0 there is no stored invoice, and each of the four commands must refuse
    // with the same notice.
    office.ws.loadedLaskuID = 0;
    const QList<std::pair<const char *, Command>> commands{
        {"invoice PDF", &OutputCommands::laskuToPdfClick},
        {"note PDF", &OutputCommands::laheteToPdfClick},
        {"invoice preview", &OutputCommands::buttonTulostaLaskuClick},
        {"note print", &OutputCommands::menuPrintNoteClick},
    };
    for (const auto &[name, command] : commands) {
        ModalScript script;
        script.expectMessage(u"Tiedoksi"_s,
                             u"Tulostettavaa laskua ei ole: tallenna lasku tai valitse "
                             u"tallennettu lasku ensin."_s,
                             u"OK"_s);
        // Calls the member pointer on the commands object; runCommand runs it as a command would
        // be run.
        runCommand([&] { (office.commands.get()->*command)(); });
        // A failure reports the row's name, so the failing command can be identified.
        QVERIFY2(script.ok(), name);
    }
    // Refusing must not create the company PDF folder or store any print text.
    QVERIFY(!QFileInfo::exists(office.ws.companyPdfFolder));
    QCOMPARE(office.office.storedTulostus(1), QString());
}

void TestOutputCommands::notConnected()
{
    OutputOffice office;
    // With the database connection closed, each command stops at a plain "Not connected" message
    // and writes no PDF folder.
    office.ws.mainFDConnection.close();
    const QList<std::pair<const char *, Command>> commands{
        {"invoice PDF", &OutputCommands::laskuToPdfClick},
        {"note PDF", &OutputCommands::laheteToPdfClick},
        {"invoice preview", &OutputCommands::buttonTulostaLaskuClick},
        {"note print", &OutputCommands::menuPrintNoteClick},
    };
    for (const auto &[name, command] : commands) {
        ModalScript script;
        script.expectPlain(u"Not connected"_s);
        runCommand([&] { (office.commands.get()->*command)(); });
        QVERIFY2(script.ok(), name);
    }
    QVERIFY(!QFileInfo::exists(office.ws.companyPdfFolder));
}

// A logo file holding non-image bytes is reported in a message box naming its native path. The PDF
// is still written without it.
void TestOutputCommands::unreadableLogoIsToldAndLeftOut()
{
    OutputOffice office;
    const QString logo = QDir(office.office.companyFolder()).filePath(u"LaskuLogo.jpg"_s);
    QVERIFY(writeFile(logo, "rikki"));
    ModalScript script;
    script.expect(u"logo problem"_s, [&](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        if (!box || !box->text().contains(QDir::toNativeSeparators(logo)))
            script.fail(describe(dialog));
        return pressButton(dialog, u"OK"_s);
    });
    script.expectMessage(u"Vahvista"_s, ready, u"Peruuta"_s);
    office.commands->laskuToPdfClick();
    QVERIFY2(script.ok(), script.report());
    QVERIFY(pdfText(office.pdfPath(u"18001.pdf"_s)).contains(u"LASKU"_s));
}

void TestOutputCommands::previewShowsTheDocument_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("english");
    // In the rows column a negative value means that many rows whose product names are made long.
    QTest::addColumn<int>("rows");         // negative: rows with long product names
    QTest::addColumn<QString>("fileName"); // what the window's PDF button writes; empty: none
    QTest::addColumn<int>("pages");
    QTest::newRow("F6") << &OutputCommands::buttonTulostaLaskuClick << false << 3 << u"18001.pdf"_s
                        << 1;
    QTest::newRow("invoice menu") << &OutputCommands::menuPreviewLaskuClick << false << 3
                                  << u"18001.pdf"_s << 1;
    QTest::newRow("F7") << &OutputCommands::buttonTulostaLaheteClick << false << 3 << u"L-501.pdf"_s
                        << 1;
    QTest::newRow("note menu") << &OutputCommands::menuPreviewNoteClick << false << 3
                               << u"L-501.pdf"_s << 1;
    QTest::newRow("English: no PDF button")
        << &OutputCommands::buttonTulostaLaskuClick << true << 3 << QString() << 1;
    // Even 25 rows still fit on one page.
    QTest::newRow("invoice of 25 rows")
        << &OutputCommands::buttonTulostaLaskuClick << false << 25 << u"18001.pdf"_s << 1;
}

void TestOutputCommands::previewShowsTheDocument()
{
    QFETCH(Command, command);
    QFETCH(bool, english);
    QFETCH(int, rows);
    QFETCH(QString, fileName);
    QFETCH(int, pages);
    // The invoice gets |rows| rows. For rows of zero or more, the loop below runs zero times and
    // no name is changed.
    OutputOffice office(std::abs(rows));
    office.changeInvoice([rows](Lasku &lasku) {
        for (int row = 0; row < -rows; ++row)
            lasku.rivit[row].Tuote =
                u"Tuote %1 pitkä nimi joka jatkuu toiselle riville ja vielä kolmannelle ja "
                u"neljännelle riville asti"_s.arg(row + 1);
    });
    chooseLanguage(office, english);
    ModalScript script;
    script.expect(u"preview"_s, [&](QDialog &dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (!preview) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        // Lays the pages out now, so pageCount reflects the document rather than an empty preview.
        widget->updatePreview();
        if (widget->pageCount() != pages)
            script.fail(u"pages: %1"_s.arg(widget->pageCount()));
        // The preview has a PDF export action only when a file name is expected; the English row
        // expects none.
        auto *exportAction = preview->findChild<QAction *>(u"exportPdf"_s);
        if (bool(exportAction) != !fileName.isEmpty())
            script.fail(u"PDF button"_s);
        // Triggering it writes the PDF and shows the notice expected below, before the preview is
        // closed.
        if (exportAction)
            exportAction->trigger();
        preview->reject();
        return preview->result();
    });
    // The PDF button tells where it put the file.
    if (!fileName.isEmpty())
        script.expectMessage(u"Tiedoksi"_s,
                             u"PDF-tiedosto tallennettu:\r"_s +
                                 QDir::toNativeSeparators(office.pdfPath(fileName)),
                             u"OK"_s);
    (office.commands.get()->*command)();
    QVERIFY2(script.ok(), script.report());
    // Previewing stores the print text just as exporting does.
    QCOMPARE(office.office.storedTulostus(1), rowsTextOf(office));
    const QStringList written = QDir(office.ws.companyPdfFolder).entryList(QDir::Files);
    // Only the preview's PDF button writes into the company folder; without it the folder stays
    // empty.
    QCOMPARE(written, fileName.isEmpty() ? QStringList() : QStringList{fileName});
}

void TestOutputCommands::printGoesThroughPrintDialog_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("title");
    QTest::newRow("invoice") << &OutputCommands::menuPrintLaskuClick << true << u"LASKU"_s;
    QTest::newRow("delivery note") << &OutputCommands::menuPrintNoteClick << true << u"LÄHETE"_s;
    QTest::newRow("cancelled") << &OutputCommands::menuPrintLaskuClick << false << QString();
}

// expectPrintToFile answers the print dialog so that output goes to a PDF file, or cancels it. The
// rows are stored even when printing is cancelled, and the company PDF folder is never made.
void TestOutputCommands::printGoesThroughPrintDialog()
{
    QFETCH(Command, command);
    QFETCH(bool, confirmed);
    QFETCH(QString, title);
    OutputOffice office;
    const QString printed = office.office.path(u"tuloste.pdf"_s);
    ModalScript script;
    expectPrintToFile(script, printed, confirmed);
    (office.commands.get()->*command)();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.office.storedTulostus(1), rowsTextOf(office));
    QCOMPARE(QFileInfo::exists(printed), confirmed);
    if (confirmed) {
        const QString text = pdfText(printed);
        QVERIFY2(text.contains(title) && text.contains(u"P-101"_s), qPrintable(text));
        // The page size in the PDF's information must be A4.
        QVERIFY(pdfInfo(printed).value(u"Page size"_s).contains(u"(A4)"_s));
    }
    QVERIFY(!QFileInfo::exists(office.ws.companyPdfFolder));
}

void TestOutputCommands::printerChosen_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// The printer named in the print dialog replaces strPrinter only when the dialog is accepted, and
// only then are the settings saved once.
void TestOutputCommands::printerChosen()
{
    QFETCH(bool, confirmed);
    OutputOffice office;
    office.ws.settings.strPrinter = u"vanha kirjoitin"_s;
    QString chosen;
    ModalScript script;
    script.expect(u"print dialog"_s, [&](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        if (!print) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        // Records whichever printer the dialog offers, since that is what an accepted dialog must
        // store.
        chosen = print->printer()->printerName();
        print->done(confirmed ? QDialog::Accepted : QDialog::Rejected);
        return print->result();
    });
    office.commands->menuPrinterSetupClick();
    QVERIFY2(script.ok(), script.report());
    QCOMPARE(office.ws.settings.strPrinter, confirmed ? chosen : u"vanha kirjoitin"_s);
    QCOMPARE(office.printerSaves, confirmed ? 1 : 0);
}

// Generates main(), which runs every private slot of the class as a test.
QTEST_MAIN(TestOutputCommands)
#include "test_outputcommands.moc"
