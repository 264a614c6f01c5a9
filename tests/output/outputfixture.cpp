/*
 * Builds the fixed records and the on-disk workspace that the output tests print from. The sample
 * functions give company, invoice and row data whose amounts agree with one another.
 * OutputWorkspace puts that data into real database files under a temporary folder. OutputOffice
 * wraps the workspace in OutputCommands whose hooks record pick-list answers, printer saves and
 * opened URLs instead of acting on them. addInvoice makes the period database in the folder of the
 * company active at its first call, so OutputOffice adds a company first.
 */
#include "outputfixture.h"

#include "billing/laskustore.h"
#include "output/outputcommands.h"
#include "output/printlanguage.h"
#include "output/reportrenderer.h"
#include "output/tformsetup.h"
#include "storage/schema.h"
#include "support/modalscript.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

namespace kvartix::test {

using namespace Qt::StringLiterals;

// Data and Tulostus are left empty here; sampleData puts the rows text given into Tulostus.
QHash<QString, QString> sampleCompany()
{
    return {
        {u"Tietokanta"_s, u"alku"_s},
        {u"NimiA"_s, u"Alkutuote Oy"_s},
        {u"NimiB"_s, u"Rakennuspalvelut"_s},
        {u"Osoite"_s, u"Teollisuuskatu 5"_s},
        {u"PostiNRO"_s, u"00510"_s},
        {u"PostiTMP"_s, u"HELSINKI"_s},
        {u"Puhelin"_s, u"09-1234567"_s},
        {u"Sähköposti"_s, u"info@alkutuote.fi"_s},
        {u"Maksuehto"_s, u"14"_s},
        {u"Pankki"_s, u"Osuuspankki"_s},
        {u"BIC"_s, u"OKOYFIHH"_s},
        {u"Tilinumero"_s, u"FI2112345600000785"_s},
        {u"YTunnus"_s, u"1234567-8"_s},
        {u"KRekisteri"_s, u"123.456"_s},
        {u"Kotipaikka"_s, u"Vantaa"_s},
        {u"Verkkosivut"_s, u"www.alkutuote.fi"_s},
        {u"Data"_s, QString()},
        {u"Tulostus"_s, QString()},
    };
}

// The parts agree with sampleInvoice: the account digits are those of Tilinumero, the cents are
// Verollinen 496,00, the reference is Viitenumero and the date is Eräpäivä.
QString sampleViivakoodi()
{
    // Version 4: account digits, 496,00 € in cents, reference 180013, due 29.3.2024.
    return u"4"_s + u"2112345600000785"_s + u"00049600"_s + u"000"_s + u"00000000000000180013"_s +
           u"240329"_s;
}

// The amounts agree: 24 % of Veroton 400,00 is Vero 96,00, and the two add up to Verollinen
// 496,00. Tilinumero is in the blank-grouped form, while the barcode carries the same account
// without blanks.
QHash<QString, QString> sampleInvoice()
{
    return {
        {u"YritysID"_s, u"1"_s},
        {u"AsiakasID"_s, u"1"_s},
        {u"LaskuNimiA"_s, u"Asiakasyhtiö Oy"_s},
        {u"LaskuNimiB"_s, u"Hankintaosasto"_s},
        {u"LaskuOsoite"_s, u"Laskutie 12"_s},
        {u"LaskuPostiNRO"_s, u"33100"_s},
        {u"LaskuPostiTMP"_s, u"TAMPERE"_s},
        {u"LaskuSähköposti"_s, u"laskut@asiakas.fi"_s},
        {u"YTunnus"_s, u"7654321-0"_s},
        {u"LaskuPVM"_s, u"15.3.2024"_s},
        {u"Laskunumero"_s, u"18001"_s},
        {u"Viitenumero"_s, u"180013"_s},
        {u"Maksuehto"_s, u"14"_s},
        {u"Eräpäivä"_s, u"29.3.2024"_s},
        {u"Tilaaja"_s, u"Meikäläinen"_s},
        {u"Tilausnumero"_s, u"T-77"_s},
        {u"Tilausviite"_s, u"Kohde-9"_s},
        {u"Omaviite"_s, u"Virtanen"_s},
        {u"LähetePVM"_s, u"14.3.2024"_s},
        {u"LäheteNRO"_s, u"L-501"_s},
        {u"ToimitusNimiA"_s, u"Työmaa Oy"_s},
        {u"ToimitusNimiB"_s, u"Varasto 3"_s},
        {u"ToimitusOsoite"_s, u"Toimituskatu 8"_s},
        {u"ToimitusPostiNRO"_s, u"40100"_s},
        {u"ToimitusPostiTMP"_s, u"JYVÄSKYLÄ"_s},
        {u"ToimitusSähköposti"_s, u"varasto@tyomaa.fi"_s},
        {u"Pankki"_s, u"Osuuspankki"_s},
        {u"Tilinumero"_s, u"FI21 1234 5600 0007 85"_s},
        {u"Vero"_s, u"96,00"_s},
        {u"Veroton"_s, u"400,00"_s},
        {u"Verollinen"_s, u"496,00"_s},
        {u"Viivakoodi"_s, sampleViivakoodi()},
        {u"Status"_s, u"0"_s},
        {u"Data"_s, QString()},
    };
}

GridRows sampleRows(int count)
{
    GridRows rows;
    // Rows are numbered from 1, so codes start at P-101, and sampleRows(2) ends with P-102, the
    // code the PDF tests look for. Each row's cells agree: 2 × 10,00 = 20,00, 24 % of that is
    // 4,80, and together they make 24,80.
    for (int r = 1; r <= count; ++r) {
        rows.append({QString::number(r), u"P-%1"_s.arg(100 + r), u"Tuote %1"_s.arg(r), u"2"_s,
                     u"kpl"_s, u"10,00"_s, u"24"_s, u"4,80"_s, u"20,00"_s, u"24,80"_s});
    }
    return rows;
}

QString sampleRowsText(int count)
{
    // count + 1 is the same second argument that OutputOffice passes to encodeRivit for the same
    // rows.
    return getPrintData(sampleRows(count), count + 1);
}

QImage sampleLogo()
{
    // 90 × 60 pixels gives the 3:2 ratio.
    QImage logo(90, 60, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 128));
    QPainter painter(&logo);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawLine(10, 50, 80, 10);
    return logo;
}

ReportData sampleData(DocumentKind kind, const QString &rowsText)
{
    ReportData data;
    data.company = sampleCompany();
    data.company.insert(u"Tulostus"_s, rowsText);
    data.invoice = sampleInvoice();
    // Only an invoice gets laskuKorko and infoText; mainosText goes into every kind. The texts end
    // in CR LF, like the variables that fixedTextVariable makes from text files.
    if (kind == DocumentKind::Lasku) {
        data.variables.insert(u"laskuKorko"_s, u"8"_s);
        data.variables.insert(u"infoText"_s, u"Infoteksti\r\n"_s);
    }
    data.variables.insert(u"mainosText"_s, u"Mainosteksti\r\n"_s);
    data.logo = sampleLogo();
    return data;
}

OutputWorkspace::OutputWorkspace()
{
    // Every folder path ends in '/', because companyPdfFolder is built by appending the company
    // name to laskuPdfFolder. The company PDF folder itself is not created, so a test can check
    // that writing a document makes it.
    ws.ApplicationDataFolder = m_dir.filePath(u"data"_s) + u'/';
    ws.laskuPdfFolder = m_dir.filePath(u"Documents/Kvartix"_s) + u'/';
    ws.companyPdfFolder = ws.laskuPdfFolder + u"Alkutuote Oy/"_s;
    programFolder = m_dir.filePath(u"program"_s);
    QDir().mkpath(ws.ApplicationDataFolder);
    QDir().mkpath(ws.laskuPdfFolder);
    QDir().mkpath(programFolder);
    createMainDatabase(ws.mainFDConnection, ws.mainDatabasePath());
    ws.mainFDQuery.open();
    ws.settings.laskuKorko = u"8"_s;
}

void OutputWorkspace::addCompany(qlonglong yritysId, const QHash<QString, QString> &fields)
{
    // QHash::insert of another hash replaces sample values with those in fields, so a test changes
    // only the keys it names.
    QHash<QString, QString> values = sampleCompany();
    values.insert(fields);
    // YritysID leads the list. Each binding name is a column name, and each placeholder is that
    // name with ':' in front, so columns and placeholders stay in the same order whatever the hash
    // order.
    Bindings bindings{{u"YritysID"_s, yritysId}};
    QStringList names{u":YritysID"_s};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bindings.append({it.key(), it.value()});
        names.append(u':' + it.key());
    }
    QStringList columns = names;
    for (QString &column : columns)
        column.remove(0, 1);
    ws.mainFDConnection.execute(
        u"INSERT INTO Yritys (%1) VALUES (%2)"_s.arg(columns.join(u','), names.join(u',')),
        bindings);
    // Without refresh the new row is not in mainFDQuery and activate cannot select it. The company
    // folder is made only after activate, because companyFolder follows the active company.
    ws.mainFDQuery.refresh();
    activate(yritysId);
    QDir().mkpath(companyFolder());
}

void OutputWorkspace::activate(qlonglong yritysId)
{
    // Rows are numbered from 1. When no row has the key, the current row stays as it was; when
    // several rows match, the last one wins.
    for (int row = 1; row <= ws.mainFDQuery.recordCount(); ++row) {
        if (ws.mainFDQuery.valueAt(row, u"YritysID"_s).toLongLong() == yritysId)
            ws.mainFDQuery.setRecNo(row);
    }
}

void OutputWorkspace::addInvoice(const QHash<QString, QString> &fields)
{
    // The period database is made on the first call only, as 2024.db in the folder of the company
    // active at that time. Later invoices go into the same file even if another company has been
    // activated since.
    if (!ws.laskuFDConnection.isConnected())
        createKausiDatabase(ws.laskuFDConnection, QDir(companyFolder()).filePath(u"2024.db"_s));
    QHash<QString, QString> values = sampleInvoice();
    values.insert(fields);
    // Keys come from m_nextLaskuId: 1 for the first invoice of this workspace, 2 for the next, and
    // so on.
    Bindings bindings{{u"LaskuID"_s, m_nextLaskuId++}};
    QStringList columns{u"LaskuID"_s};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bindings.append({it.key(), it.value()});
        columns.append(it.key());
    }
    QStringList names = columns;
    for (QString &name : names)
        name.prepend(u':');
    ws.laskuFDConnection.execute(
        u"INSERT INTO Lasku (%1) VALUES (%2)"_s.arg(columns.join(u','), names.join(u',')),
        bindings);
    // An open query is refreshed so it sees the new row; last() then moves to the final record,
    // which OutputOffice reads as the invoice shown.
    if (ws.laskuFDQuery.isOpen())
        ws.laskuFDQuery.refresh();
    else
        ws.laskuFDQuery.open();
    ws.laskuFDQuery.last();
}

QString OutputWorkspace::companyFolder() const
{
    return ws.activeCompanyFolder();
}

QString OutputWorkspace::storedTulostus(qlonglong yritysId)
{
    const QueryResult result = ws.mainFDConnection.query(
        u"SELECT Tulostus FROM Yritys WHERE YritysID = :YritysID"_s, {{u"YritysID"_s, yritysId}});
    // An unknown company gives an empty string, the same as a stored empty Tulostus.
    return result.rows.isEmpty() ? QString() : result.rows.first().first().toString();
}

// ws binds to office.ws, which is already built because office is declared before ws. The
// invoice's Data holds the encoded rows. The hooks capture this, so the recorded lists and
// counters belong to this object.
OutputOffice::OutputOffice(int rows) : ws(office.ws)
{
    office.addCompany(1);
    office.addInvoice({{u"Data"_s, encodeRivit(sampleRows(rows), rows + 1)}});
    ws.loadedLaskuID = ws.laskuFDQuery.value(u"LaskuID"_s).toLongLong();
    OutputHooks hooks;
    hooks.selectYritys = [this] { return companyPicked; };
    hooks.savePrinter = [this] { ++printerSaves; };
    hooks.openUrl = [this](const QUrl &url) {
        opened.append(url);
        return true;
    };
    hooks.programFolder = office.programFolder;
    commands = std::make_unique<OutputCommands>(ws, hooks);
}

// Defined here, where OutputCommands is a complete type, because the unique_ptr's destructor needs
// that type.
OutputOffice::~OutputOffice() = default;

Lasku OutputOffice::invoice() const
{
    // Read from the database on every call, so it shows the effect of setInvoiceField and
    // changeInvoice at once.
    return LaskuStore(ws.laskuFDConnection).load(ws.loadedLaskuID);
}

void OutputOffice::setInvoiceField(const QString &column, const QString &value)
{
    // The column name is formatted into the statement, because a placeholder can carry only
    // values; the value and the key are bound.
    ws.laskuFDConnection.execute(u"UPDATE Lasku SET %1 = :value WHERE LaskuID = :id"_s.arg(column),
                                 {{u"value"_s, value}, {u"id"_s, ws.loadedLaskuID}});
}

void OutputOffice::changeInvoice(const std::function<void(Lasku &)> &change)
{
    Lasku lasku = invoice();
    change(lasku);
    LaskuStore(ws.laskuFDConnection).rewrite(lasku);
}

QString OutputOffice::pdfPath(const QString &fileName) const
{
    return QDir(ws.companyPdfFolder).filePath(fileName);
}

void expectPrintToFile(ModalScript &script, const QString &path, bool confirmed)
{
    // path and confirmed are captured by value because the handler runs later, when the dialog
    // opens. script is captured by reference and must still exist then. Any other dialog is
    // reported through script.fail and rejected.
    script.expect(u"print dialog"_s, [&script, path, confirmed](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        if (!print) {
            script.fail(describe(dialog));
            return int(QDialog::Rejected);
        }
        // The printer is switched to PDF output with the file name before done(), so an accepted
        // dialog leaves the printer writing to path.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(path);
        print->done(confirmed ? QDialog::Accepted : QDialog::Rejected);
        return print->result();
    });
}

void chooseLanguage(OutputOffice &office, bool english)
{
    ModalScript script;
    script.expect(u"language"_s, [english](QDialog &dialog) {
        // The dialog is taken to be a TformSetup; the box is set first, then Hyväksy is pressed.
        qobject_cast<TformSetup *>(&dialog)->cbEnglish->setChecked(english);
        return pressButton(dialog, u"Hyväksy"_s);
    });
    office.commands->menuLanguageClick();
    // On failure QVERIFY2 records it and returns from this helper only; the caller goes on unless
    // it checks the test state.
    QVERIFY2(script.ok(), script.report());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file. The result is true only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kvartix::test
