// Preparing and writing a document of the current invoice from the workspace: the rows text
// stored in the company record, the report variables, the fixed text files and their
// encodings, the logo and the PDF file names.
#include "billing/laskustore.h"
#include "output/companylogo.h"
#include "output/documentfiles.h"
#include "output/documentoutput.h"
#include "output/fixedtexts.h"
#include "outputfixture.h"
#include "pdftools.h"
#include "storage/error.h"
#include "storage/textfile.h"
#include "support/filesizelimit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace kvartix;
using namespace kvartix::test;
using namespace Qt::StringLiterals;

// addColumn and QFETCH need these enums registered as metatypes.
Q_DECLARE_METATYPE(kvartix::DocumentKind)
Q_DECLARE_METATYPE(kvartix::PrintLanguage)

namespace {

DocumentRequest request(const OutputWorkspace &office, DocumentKind kind,
                        PrintLanguage language = PrintLanguage::Finnish)
{
    // Every request uses the workspace's program folder, where logoChosen puts the fallback logo.
    return {kind, language, office.programFolder};
}

/** The current invoice of the office as stored, with `rows` as its rows. */
Lasku invoiceOf(OutputWorkspace &office, const GridRows &rows = sampleRows(2))
{
    // Loads the invoice the workspace query is on, then replaces its rows; rows.size() + 1 matches
    // the count + 1 used with getPrintData.
    Lasku lasku = LaskuStore(office.ws.laskuFDConnection)
                      .load(office.ws.laskuFDQuery.value(u"LaskuID"_s).toLongLong());
    lasku.rivit = Lasku::rowsFromGrid(rows, int(rows.size()) + 1);
    return lasku;
}

bool savePicture(const QString &path, const QString &colour)
{
    // QImage::save picks the format from the file's suffix, so each ".bmp", ".png" or ".jpg" name
    // gets its own format.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(colour));
    return image.save(path);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file gives a marker instead of empty bytes, so it cannot pass for an empty file
    // that was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList fileNames(const QString &folder)
{
    // Hidden files are listed too, so a leftover temporary file would show up in a comparison;
    // sorting by name fixes the order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestDocumentOutput : public QObject
{
    Q_OBJECT

private slots:
    void rowsTextStoredInCompany_data();
    void rowsTextStoredInCompany();
    void notConnectedStoresNothing();
    void emptyInvoiceFieldsAreEmpty();
    void vatLinesAndPaymentDetails();
    void paymentQrCode_data();
    void paymentQrCode();
    void variablesByDocumentAndLanguage_data();
    void variablesByDocumentAndLanguage();

    void fixedTextRead_data();
    void fixedTextRead();
    void fixedTextWritten_data();
    void fixedTextWritten();
    void textWritersOnAFullDisk_data();
    void textWritersOnAFullDisk();

    void logoChosen_data();
    void logoChosen();
    void unreadableLogoLeavesItOut();
    void logoReadOncePerFile();
    void replacingLogoKeepsOneFile_data();
    void replacingLogoKeepsOneFile();

    void pdfFileNames_data();
    void pdfFileNames();
    void pdfWrittenIntoCompanyFolder_data();
    void pdfWrittenIntoCompanyFolder();
};

void TestDocumentOutput::rowsTextStoredInCompany_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("name"); // of the first row, when given
    QTest::newRow("invoice") << DocumentKind::Lasku << 3 << QString();
    QTest::newRow("delivery note") << DocumentKind::Lahete << 1 << QString();
    // A row name with both kinds of quote checks that the text survives storage in the company
    // record unchanged.
    QTest::newRow("quotes and apostrophes")
        << DocumentKind::Lasku << 1 << u"Lauta 2\"x4\" 'höylätty'"_s;
    QTest::newRow("no rows") << DocumentKind::Lahete << 0 << QString();
}

void TestDocumentOutput::rowsTextStoredInCompany()
{
    QFETCH(DocumentKind, kind);
    QFETCH(int, rows);
    QFETCH(QString, name);
    OutputWorkspace office;
    office.addCompany(1);
    // Company 2 starts with Tulostus "vanha" and must keep it, which shows that only the active
    // company is written. addCompany(2) activates company 2, so activate(1) switches back before
    // addInvoice creates the period database.
    office.addCompany(2, {{u"NimiA"_s, u"Toinen Oy"_s}, {u"Tulostus"_s, u"vanha"_s}});
    office.activate(1);
    office.addInvoice();
    GridRows grid = sampleRows(rows);
    if (!name.isEmpty())
        grid[0][2] = name;
    const QString rowsText = getPrintData(grid, rows + 1);
    QVERIFY(name.isEmpty() || rowsText.contains(name));
    // Zero rows give an empty rows text.
    QCOMPARE(rowsText.isEmpty(), rows == 0);

    const PreparedDocument document =
        prepareDocument(office.ws, invoiceOf(office, grid), request(office, kind));
    // Stored unchanged in the active company only, and printed from the record read again.
    QCOMPARE(office.storedTulostus(1), rowsText);
    QCOMPARE(office.storedTulostus(2), u"vanha"_s);
    QCOMPARE(office.ws.activeYritysID(), 1);
    QCOMPARE(document.report.data.company.value(u"Tulostus"_s), rowsText);
    // The first page's rows, joined with carriage returns, give the rows text back without its
    // final carriage return.
    QCOMPARE(document.report.pageRows.value(0).join(u'\r'),
             rowsText.endsWith(u'\r') ? rowsText.chopped(1) : rowsText);
}

void TestDocumentOutput::notConnectedStoresNothing()
{
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    // With the main connection closed, preparing must throw before anything is written; after
    // reopening, company 1's Tulostus is still empty.
    office.ws.mainFDConnection.close();
    QVERIFY_THROWS_EXCEPTION(
        NotConnectedError,
        prepareDocument(office.ws, invoiceOf(office), request(office, DocumentKind::Lasku)));
    office.ws.mainFDConnection.open(office.ws.mainDatabasePath());
    QCOMPARE(office.storedTulostus(1), QString());
}

void TestDocumentOutput::emptyInvoiceFieldsAreEmpty()
{
    // An invoice with nothing filled in (no barcode either) prints as empty fields.
    OutputWorkspace office;
    office.addCompany(1);
    const PreparedDocument document =
        prepareDocument(office.ws, Lasku(), request(office, DocumentKind::Lasku));
    QCOMPARE(document.report.data.invoice.value(u"Laskunumero"_s), QString());
    QCOMPARE(document.report.data.invoice.value(u"Viivakoodi"_s), QString());
    QVERIFY(document.report.barcode.isEmpty());
    QCOMPARE(document.report.data.company.value(u"NimiA"_s), u"Alkutuote Oy"_s);
}

void TestDocumentOutput::vatLinesAndPaymentDetails()
{
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    // vatRegistered makes the document carry the ALV-tunniste line checked below.
    office.ws.settings.invoiceOptions.vatRegistered = true;
    Lasku lasku = invoiceOf(office, {});
    // Worked 25,5 % line: 2 × 65,00 = 130,00, plus the included-VAT row 10 × 4,90 = 49,00, whose
    // net is 49,00 / 1,255 = 39,04; that gives 169,04, with VAT 33,15 + 9,96 = 43,11. The 13,5 %
    // line is 6 × 18,90 = 113,40, with VAT 15,31. The empty last row adds nothing.
    lasku.rivit = {{"1", "A", "Huolto", "2", "h", "65,00", "25,5"},
                   {"2", "B", "Kahvi", "6", "pss", "18,90", "13,5"},
                   {"3", "C", "Lehti", "1", "kpl", "89,00", "10"},
                   {"4", "D", "Pussit", "10", "pkt", "4,90", "-25,5"},
                   {"5", "E", "Rahti", "1", "erä", "12,00", "0"},
                   {}};
    lasku.recalculate();
    const PreparedDocument document =
        prepareDocument(office.ws, lasku, request(office, DocumentKind::Lasku));
    // The lines add up to the totals: 169,04 + 113,40 + 89,00 + 12,00 = 383,44 and
    // 43,11 + 15,31 + 8,90 + 0,00 = 67,32.
    QCOMPARE(document.report.data.variables.value(u"alvErittely"_s),
             u"ALV 25,5 %   veroton     169,04   vero     43,11\r\n"
             u"ALV 13,5 %   veroton     113,40   vero     15,31\r\n"
             u"ALV   10 %   veroton      89,00   vero      8,90\r\n"
             u"ALV    0 %   veroton      12,00   vero      0,00"_s);
    QCOMPARE((QStringList{lasku.Veroton, lasku.Vero, lasku.Verollinen}),
             (QStringList{u"383,44"_s, u"67,32"_s, u"450,76"_s}));

    const QString pdf = office.path(u"lines.pdf"_s);
    writeDocumentPdf(document, pdf);
    const QString text = pdfPageTexts(pdf).join(u' ').simplified();
    // The sample reference 180013 appears as 1 80013. The VAT number FI12345678 is the company's
    // YTunnus 1234567-8 without its hyphen.
    for (const QString &expected :
         {u"ALV 25,5 % veroton 169,04 vero 43,11"_s, u"ALV 0 % veroton 12,00 vero 0,00"_s,
          // The included-VAT row: its rate positive, its unit price without the VAT.
          u"Pussit 10 pkt 3,90 25,5 9,96 49,00"_s,
          // Grouped as the banks print them; the VAT number of a registered company.
          u"FI21 1234 5600 0007 85"_s, u"1 80013"_s, u"ALV-tunniste: FI12345678"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" not in: "_s + text));
}

void TestDocumentOutput::paymentQrCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("barcode");  // empty: the invoice has none
    QTest::addColumn<QString>("nameLine"); // empty: no QR code at all

    const QString barcode = sampleViivakoodi();
    QTest::newRow("Finnish letters")
        << u"Äänekosken Kahvi Oy"_s << barcode << u"Äänekosken Kahvi Oy"_s;
    // 80 letters of four bytes each: cut at 70, then until the payload fits its 331 bytes.
    const QString wide = QString::fromUcs4(U"𝕂").repeated(80);
    QTest::newRow("payload at its limit") << wide << barcode << wide.left(2 * 67);
    QTest::newRow("no barcode, no QR code") << u"Alkutuote Oy"_s << QString() << QString();
}

void TestDocumentOutput::paymentQrCode()
{
    QFETCH(QString, name);
    QFETCH(QString, barcode);
    QFETCH(QString, nameLine);
    OutputWorkspace office;
    office.addCompany(1, {{u"NimiA"_s, name}});
    // The reference is changed to 180014 while the barcode still holds 180013, so the reference
    // line of the code shows which of the two it is taken from.
    office.addInvoice({{u"Viivakoodi"_s, barcode}, {u"Viitenumero"_s, u"180014"_s}});
    const PreparedDocument document =
        prepareDocument(office.ws, invoiceOf(office), request(office, DocumentKind::Lasku));
    const QString pdf = office.path(u"qr.pdf"_s);
    writeDocumentPdf(document, pdf);

    const QByteArray decoded = qrCodeOnPage(pdf, 0, 300);
    if (nameLine.isEmpty()) {
        // Without a barcode no QR code is printed, so the scan finds nothing and the bytes are
        // empty.
        QCOMPARE(decoded, QByteArray());
        return;
    }
    // On failure QVERIFY2 prints the bytes read as its message.
    QVERIFY2(decoded.size() <= 331, decoded);
    const QList<QByteArray> lines = decoded.split('\n');
    // The account loses the blanks of Tilinumero, and the amount is written with a point: 496,00
    // becomes EUR496.00.
    const QList<QByteArray> expected{
        "BCD",       "002", "1",     "SCT", "OKOYFIHH", nameLine.toUtf8(), "FI2112345600000785",
        "EUR496.00", "",    "180014"};
    QCOMPARE(lines, expected);
}

void TestDocumentOutput::variablesByDocumentAndLanguage_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QString>("infoText");
    QTest::addColumn<QString>("mainosText");
    QTest::newRow("Finnish invoice") << DocumentKind::Lasku << PrintLanguage::Finnish
                                     << u"Info FI 1\r\nInfo FI 2\r\n"_s << u"Mainos FI\r\n"_s;
    QTest::newRow("English invoice")
        << DocumentKind::Lasku << PrintLanguage::English << u"Info EN\r\n"_s << u"Advert EN\r\n"_s;
    QTest::newRow("Finnish note") << DocumentKind::Lahete << PrintLanguage::Finnish << QString()
                                  << u"Mainos FI\r\n"_s;
    QTest::newRow("English note") << DocumentKind::Lahete << PrintLanguage::English << QString()
                                  << u"Advert EN\r\n"_s;
}

void TestDocumentOutput::variablesByDocumentAndLanguage()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    QFETCH(QString, infoText);
    QFETCH(QString, mainosText);
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    const QDir folder(office.companyFolder());
    QVERIFY(writeFile(folder.filePath(u"inf_fi.txt"_s), "Info FI 1\r\nInfo FI 2\r\n"));
    QVERIFY(writeFile(folder.filePath(u"adv_fi.txt"_s), "Mainos FI\r\n"));
    QVERIFY(writeFile(folder.filePath(u"inf_en.txt"_s), "Info EN\r\n"));
    // adv_en.txt has no final line break; the English rows still expect "Advert EN\r\n", because
    // reading adds the missing one.
    QVERIFY(writeFile(folder.filePath(u"adv_en.txt"_s), "Advert EN"));
    // 11 replaces the 8 set by OutputWorkspace, so the variable must follow the settings at the
    // time of preparation.
    office.ws.settings.laskuKorko = u"11"_s;

    const QHash<QString, QString> variables =
        prepareDocument(office.ws, invoiceOf(office), request(office, kind, language))
            .report.data.variables;
    QCOMPARE(variables.value(u"mainosText"_s), mainosText);
    if (kind == DocumentKind::Lasku) {
        QCOMPARE(variables.value(u"infoText"_s), infoText);
        QCOMPARE(variables.value(u"laskuKorko"_s), u"11"_s);
    } else {
        // A delivery note gets neither variable at all, not even empty ones.
        QVERIFY(!variables.contains(u"infoText"_s));
        QVERIFY(!variables.contains(u"laskuKorko"_s));
    }
}

void TestDocumentOutput::fixedTextRead_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "(none)": no file
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("memo");
    // Each row gives the file's bytes, the report variable with CR LF line ends and a final CR LF,
    // and the memo with LF line ends and no final break.
    QTest::newRow("Windows-1252") << QByteArray("Hyv\xE4\xE4 p\xE4iv\xE4\xE4\r\nHinta 5 \x80\r\n")
                                  << u"Hyvää päivää\r\nHinta 5 €\r\n"_s
                                  << u"Hyvää päivää\nHinta 5 €"_s;
    QTest::newRow("no final line break") << QByteArray("Rivi") << u"Rivi\r\n"_s << u"Rivi"_s;
    QTest::newRow("bare line feeds")
        << QByteArray("Yksi\nKaksi\n") << u"Yksi\r\nKaksi\r\n"_s << u"Yksi\nKaksi"_s;
    QTest::newRow("empty first line")
        << QByteArray("\r\nToinen\r\n") << u"\r\nToinen\r\n"_s << u"\nToinen"_s;
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF\xCE\xA9 \xC3\xA4\r\n") << u"Ω ä\r\n"_s << u"Ω ä"_s;
    // The length 12 is given because the bytes contain zeros, which would end a plain C string
    // early.
    QTest::newRow("UTF-16 LE with mark")
        << QByteArray("\xFF\xFE\xA9\x03 \x00\xE4\x00\r\x00\n\x00", 12) << u"Ω ä\r\n"_s << u"Ω ä"_s;
    QTest::newRow("UTF-16 BE with mark")
        << QByteArray("\xFE\xFF\x03\xA9\x00 \x00\xE4\x00\r\x00\n", 12) << u"Ω ä\r\n"_s << u"Ω ä"_s;
    // An empty file and a missing one give the same results: a single blank as the variable and an
    // empty memo.
    QTest::newRow("empty file") << QByteArray() << u" "_s << QString();
    QTest::newRow("missing file") << QByteArray("(none)") << u" "_s << QString();
}

void TestDocumentOutput::fixedTextRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, variable);
    QFETCH(QString, memo);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"inf_fi.txt"_s);
    // "(none)" leaves the file unwritten, for the missing-file row.
    if (bytes != "(none)")
        QVERIFY(writeFile(path, bytes));
    QCOMPARE(fixedTextVariable(path), variable);
    QCOMPARE(readFixedText(path), memo);
}

void TestDocumentOutput::fixedTextWritten_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Finnish letters and euro")
        << u"Hyvää päivää\n5 € – „lainaus”"_s
        << QByteArray("Hyv\xE4\xE4 p\xE4iv\xE4\xE4\r\n5 \x80 \x96 \x84lainaus\x94\r\n");
    QTest::newRow("empty memo") << QString() << QByteArray();
    QTest::newRow("final line break ends the last line") << u"Rivi\n"_s << QByteArray("Rivi\r\n");
    QTest::newRow("empty line between") << u"A\n\nB"_s << QByteArray("A\r\n\r\nB\r\n");
    QTest::newRow("beyond Windows-1252: UTF-8 with mark")
        << u"Cześć\nä"_s
        << QByteArray("\xEF\xBB\xBF"
                      "Cze\xC5\x9B\xC4\x87\r\n\xC3\xA4\r\n");
}

void TestDocumentOutput::fixedTextWritten()
{
    QFETCH(QString, memo);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"adv_fi.txt"_s);
    // The old content is longer than most of the new texts, so a file that was not truncated would
    // keep old bytes at its end.
    QVERIFY(writeFile(path, "vanha sisältö, pidempi kuin uusi\r\n"));
    writeFixedText(path, memo);
    QCOMPARE(fileBytes(path), bytes);
    // This program reads the memo back; a Windows-1252 reader reads what it can carry.
    QCOMPARE(readFixedText(path), memo.endsWith(u'\n') ? memo.chopped(1) : memo);
    // Output without the UTF-8 mark is read as Windows-1252 and must equal the memo with LF turned
    // into CR LF and a final line break added when it is missing.
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        QString lines = memo;
        if (!lines.isEmpty() && !lines.endsWith(u'\n'))
            lines += u'\n';
        QCOMPARE(fromWindows1252(bytes), lines.replace(u"\n"_s, u"\r\n"_s));
    }
}

void TestDocumentOutput::textWritersOnAFullDisk_data()
{
    QTest::addColumn<bool>("fixedText"); // else the plain text-file writer
    QTest::newRow("fixed text") << true;
    QTest::newRow("text file") << false;
}

void TestDocumentOutput::textWritersOnAFullDisk()
{
    QFETCH(bool, fixedText);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"inf_fi.txt"_s);
    const QByteArray before("Vanha teksti\r\n");
    QVERIFY(writeFile(path, before));

    // The code runs under a file size limit equal to the current file's size, so the longer text
    // cannot be written; the caught Error's message comes back as outcome.text.
    const test::ChildOutcome outcome = test::runWithFileSizeLimit(before.size(), [&] {
        const QString longer = u"Uusi, pidempi teksti\nToinen rivi"_s;
        try {
            if (fixedText)
                writeFixedText(path, longer);
            else
                writeTextFile(path, longer);
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    });
    QVERIFY(outcome.exited);
    QVERIFY2(outcome.text.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.text));
    QVERIFY2(outcome.text.contains(u"sallittu koko"_s), qPrintable(outcome.text));
    // After the failed write the file keeps its old bytes and no other file is left in the folder.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"inf_fi.txt"_s});
}

void TestDocumentOutput::logoChosen_data()
{
    QTest::addColumn<QStringList>("companyFiles"); // "name=colour"
    QTest::addColumn<bool>("programLogo");         // a blue "LaskuLogo.jpg" beside the program
    QTest::addColumn<QString>("printed");          // colour of the logo printed; empty: none
    QTest::newRow("company logo") << QStringList{u"LaskuLogo.png=red"_s} << true << u"red"_s;
    QTest::newRow("program folder's logo") << QStringList() << true << u"blue"_s;
    QTest::newRow("neither") << QStringList() << false << QString();
    // Both LaskuLogo.bmp and LaskuLogo.png qualify; the one last by name, .png, is printed.
    QTest::newRow("last of several by name")
        << QStringList{u"LaskuLogo.bmp=lime"_s, u"LaskuLogo.png=red"_s} << false << u"red"_s;
    // A company logo named in any letter case wins over the program folder's logo.
    QTest::newRow("name in any case") << QStringList{u"laskulogo.PNG=red"_s} << true << u"red"_s;
    // Neither name counts as the logo, so the program folder's blue logo is printed.
    QTest::newRow("other pictures are no logo")
        << QStringList{u"Logo.png=lime"_s, u"LaskuLogo2.png=lime"_s} << true << u"blue"_s;
}

void TestDocumentOutput::logoChosen()
{
    QFETCH(QStringList, companyFiles);
    QFETCH(bool, programLogo);
    QFETCH(QString, printed);
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    for (const QString &file : companyFiles) {
        QVERIFY(savePicture(QDir(office.companyFolder()).filePath(file.section(u'=', 0, 0)),
                            file.section(u'=', 1)));
    }
    if (programLogo)
        QVERIFY(savePicture(QDir(office.programFolder).filePath(u"LaskuLogo.jpg"_s), u"blue"_s));

    // Both document kinds must pick the same logo.
    for (DocumentKind kind : {DocumentKind::Lasku, DocumentKind::Lahete}) {
        const PreparedDocument document =
            prepareDocument(office.ws, invoiceOf(office), request(office, kind));
        QVERIFY(document.problems.isEmpty());
        const QImage &logo = document.report.data.logo;
        if (printed.isEmpty()) {
            QVERIFY(logo.isNull());
            continue;
        }
        QVERIFY(!logo.isNull());
        const QColor expected(printed);
        const QColor colour = logo.pixelColor(logo.width() / 2, logo.height() / 2);
        // Channels may differ by up to 39, because the program folder's logo is saved as JPEG,
        // whose lossy compression shifts colours slightly.
        QVERIFY2(std::abs(colour.red() - expected.red()) < 40 &&
                     std::abs(colour.green() - expected.green()) < 40 &&
                     std::abs(colour.blue() - expected.blue()) < 40,
                 qPrintable(colour.name()));
    }
}

void TestDocumentOutput::unreadableLogoLeavesItOut()
{
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    const QString logo = QDir(office.companyFolder()).filePath(u"LaskuLogo.png"_s);
    // A company logo that is not a picture is not replaced by the program folder's blue logo: the
    // document goes without a logo and reports one problem naming the file in native form.
    QVERIFY(writeFile(logo, "ei kuva"));
    QVERIFY(savePicture(QDir(office.programFolder).filePath(u"LaskuLogo.jpg"_s), u"blue"_s));

    const PreparedDocument document =
        prepareDocument(office.ws, invoiceOf(office), request(office, DocumentKind::Lasku));
    QCOMPARE(document.problems.size(), 1);
    QVERIFY2(document.problems.first().contains(QDir::toNativeSeparators(logo)),
             qPrintable(document.problems.first()));
    QVERIFY(document.problems.first().contains(u"Tuloste tehdään ilman logoa."_s));
    QVERIFY(document.report.data.logo.isNull());
    // The document itself is made whole.
    const QString pdf = office.path(u"ilman-logoa.pdf"_s);
    writeDocumentPdf(document, pdf);
    QVERIFY(pdfPageTexts(pdf).join(u' ').contains(u"Alkutuote Oy"_s));
}

void TestDocumentOutput::logoReadOncePerFile()
{
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice();
    // Uncompressed, so that every picture of these measures has the same size in bytes.
    const QString path = QDir(office.companyFolder()).filePath(u"LaskuLogo.bmp"_s);
    QVERIFY(savePicture(path, u"red"_s));
    // bytes is kept to show later that the rewritten picture has the same size.
    const qint64 bytes = QFileInfo(path).size();
    const auto printedLogo = [&] {
        return prepareDocument(office.ws, invoiceOf(office), request(office, DocumentKind::Lasku))
            .report.data.logo;
    };
    // first is kept so its cacheKey can be compared; an equal key on the next document means the
    // same image data, not a new decoding.
    const QImage first = printedLogo();
    QCOMPARE(first.pixelColor(20, 10), QColor(u"red"_s));
    // Decoded once: the next document prints the very same picture.
    QCOMPARE(printedLogo().cacheKey(), first.cacheKey());

    // Rewritten outside the program with a picture of the same size, its modification time
    // put back: read again all the same. The file times count milliseconds.
    const QDateTime modified = QFileInfo(path).lastModified();
    // The pause puts the rewrite at least two milliseconds after the first write, which
    // millisecond file times can tell apart, before the old time is put back.
    QTest::qSleep(2);
    QVERIFY(savePicture(path, u"blue"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QCOMPARE(QFileInfo(path).size(), bytes);
    // Size and modification time are both as before, yet the blue picture is printed, so the
    // rewrite is noticed by something beyond those two.
    QCOMPARE(printedLogo().pixelColor(20, 10), QColor(u"blue"_s));
}

void TestDocumentOutput::replacingLogoKeepsOneFile_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("picked"); // a company file's name, or "/name" outside it
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("after");
    // Each starting file holds its own name as bytes, so the content after replaceLogo shows which
    // file it came from. Other files, such as setup.ini, are untouched.
    QTest::newRow(".PNG replaces .jpg")
        << QStringList{u"LaskuLogo.jpg"_s, u"setup.ini"_s} << u"/kuva.PNG"_s << true
        << QStringList{u"LaskuLogo.PNG"_s, u"setup.ini"_s};
    // Picking the current logo itself keeps it in place.
    QTest::newRow("current logo picked itself")
        << QStringList{u"LaskuLogo.jpg"_s} << u"LaskuLogo.jpg"_s << true
        << QStringList{u"LaskuLogo.jpg"_s};
    QTest::newRow("one of several picked")
        << QStringList{u"LaskuLogo.bmp"_s, u"LaskuLogo.png"_s} << u"LaskuLogo.bmp"_s << true
        << QStringList{u"LaskuLogo.bmp"_s};
    // A picked file that does not exist makes replaceLogo return false and leaves the old logo as
    // it was.
    QTest::newRow("picked file vanished: old logo stays")
        << QStringList{u"LaskuLogo.jpg"_s} << u"/poistettu.png"_s << false
        << QStringList{u"LaskuLogo.jpg"_s};
    // The copy takes the picked file's suffix, so a picked file without one gives a logo named
    // LaskuLogo with no extension.
    QTest::newRow("no extension") << QStringList{u"LaskuLogo.jpg"_s} << u"/kuva"_s << true
                                  << QStringList{u"LaskuLogo"_s};
}

void TestDocumentOutput::replacingLogoKeepsOneFile()
{
    QFETCH(QStringList, before);
    QFETCH(QString, picked);
    QFETCH(bool, copied);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    const QDir company(dir.filePath(u"company"_s));
    QVERIFY(QDir().mkpath(company.path()));
    for (const QString &name : before)
        QVERIFY(writeFile(company.filePath(name), name.toUtf8()));
    QString pickedPath = company.filePath(picked);
    QByteArray pickedBytes = picked.toUtf8();
    // A name starting with '/' lies in the temporary folder, outside the company folder; the
    // picked file is written only when the copy is expected to succeed.
    if (picked.startsWith(u'/')) {
        pickedPath = dir.filePath(picked.mid(1));
        pickedBytes = "valittu kuva";
        if (copied)
            QVERIFY(writeFile(pickedPath, pickedBytes));
    }

    QCOMPARE(replaceLogo(company.path(), pickedPath), copied);
    QCOMPARE(fileNames(company.path()), after);
    // The surviving logo holds the picked file's bytes when copied, and otherwise its own name.
    if (copied)
        QCOMPARE(fileBytes(company.filePath(after.first())), pickedBytes);
    else
        QCOMPARE(fileBytes(company.filePath(after.first())), after.first().toUtf8());
}

void TestDocumentOutput::pdfFileNames_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("invoice number") << DocumentKind::Lasku << u"18001"_s << u"18001.pdf"_s;
    QTest::newRow("note number") << DocumentKind::Lahete << u"L-501"_s << u"L-501.pdf"_s;
    QTest::newRow("note without number") << DocumentKind::Lahete << QString() << u"lähete.pdf"_s;
    QTest::newRow("note with blanks only") << DocumentKind::Lahete << u"  "_s << u"lähete.pdf"_s;
    QTest::newRow("invoice without number") << DocumentKind::Lasku << QString() << u"lasku.pdf"_s;
    // Each '.' and '/' of "../x" becomes '_', one for each character, which gives ___x.
    QTest::newRow("up and out") << DocumentKind::Lasku << u"../x"_s << u"___x.pdf"_s;
    QTest::newRow("absolute path")
        << DocumentKind::Lahete << u"/etc/passwd"_s << u"_etc_passwd.pdf"_s;
    // The drive colon and each backslash become '_', so "C:\temp\a" gives C__temp_a.
    QTest::newRow("Windows path") << DocumentKind::Lahete << u"C:\\temp\\a"_s << u"C__temp_a.pdf"_s;
    QTest::newRow("refused characters")
        << DocumentKind::Lasku << u"a<b>|c?*\"\td"_s << u"a_b__c____d.pdf"_s;
    // A final dot becomes '_' as well.
    QTest::newRow("final dot") << DocumentKind::Lasku << u"12."_s << u"12_.pdf"_s;
}

void TestDocumentOutput::pdfFileNames()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QCOMPARE(pdfFileName(kind, number), fileName);
    // Whatever the number, the file lands in the company PDF folder itself.
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Alkutuote Oy"_s);
    // The trailing '/' matches the form of companyPdfFolder, which ends in '/'.
    const QFileInfo path(pdfFilePath(folder + u'/', pdfFileName(kind, number)));
    QCOMPARE(path.absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(path.fileName(), fileName);
}

void TestDocumentOutput::pdfWrittenIntoCompanyFolder_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("texts");
    // P-102 comes from the two sample rows that invoiceOf uses by default.
    QTest::newRow("Finnish invoice")
        << DocumentKind::Lasku << PrintLanguage::Finnish << u"18001"_s << u"18001.pdf"_s
        << QStringList{u"LASKU"_s, u"Mainos FI"_s, u"Info FI"_s, u"P-102"_s};
    QTest::newRow("English delivery note")
        << DocumentKind::Lahete << PrintLanguage::English << u"L-501"_s << u"L-501.pdf"_s
        << QStringList{u"NOTE"_s, u"Advert EN"_s, u"Toimituskatu 8"_s, u"P-102"_s};
    QTest::newRow("delivery note without number")
        << DocumentKind::Lahete << PrintLanguage::Finnish << QString() << u"lähete.pdf"_s
        << QStringList{u"LÄHETE"_s, u"Mainos FI"_s};
}

void TestDocumentOutput::pdfWrittenIntoCompanyFolder()
{
    QFETCH(DocumentKind, kind);
    QFETCH(PrintLanguage, language);
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QFETCH(QStringList, texts);
    OutputWorkspace office;
    office.addCompany(1);
    office.addInvoice({{u"LäheteNRO"_s, number}});
    const QDir company(office.companyFolder());
    QVERIFY(writeFile(company.filePath(u"inf_fi.txt"_s), "Info FI\r\n"));
    QVERIFY(writeFile(company.filePath(u"adv_fi.txt"_s), "Mainos FI\r\n"));
    QVERIFY(writeFile(company.filePath(u"adv_en.txt"_s), "Advert EN\r\n"));
    // No document of this company was written before: its PDF folder doesn't exist yet.
    QVERIFY(!QFileInfo::exists(office.ws.companyPdfFolder));

    const PreparedDocument document =
        prepareDocument(office.ws, invoiceOf(office), request(office, kind, language));
    // makePdfFolder creates the missing folder before the file is written into it.
    makePdfFolder(office.ws.companyPdfFolder);
    const QString path = pdfFilePath(office.ws.companyPdfFolder, pdfFileName(kind, number));
    writeDocumentPdf(document, path);

    // The folder holds exactly the one file, under the name pdfFileName gave.
    QCOMPARE(fileNames(office.ws.companyPdfFolder), QStringList{fileName});
    const QString text = pdfPageTexts(path).join(u' ').simplified();
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + u" not in "_s + text));
    if (kind == DocumentKind::Lasku) {
        // Only an invoice carries the barcode; zbarimg reports it as CODE-128 with the stored
        // Viivakoodi as its data.
        const QString stored = office.ws.laskuFDQuery.text(u"Viivakoodi"_s);
        QCOMPARE(barcodesOnPage(path, 0, 300), QStringList{u"CODE-128:"_s + stored});
    }
}

QTEST_MAIN(TestDocumentOutput)
#include "test_documentoutput.moc"
