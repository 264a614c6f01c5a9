// Writes a sample company's mixed-rate invoice and its delivery note as PDF, in Finnish and in
// English, into the folder given: lasku-fi.pdf, lasku-en.pdf, lahete-fi.pdf, lahete-en.pdf.
// The figures are the program's own sums of the rows, the barcode and QR code real ones.
#include "billing/bankbarcode.h"
#include "billing/laskustore.h"
#include "output/documentoutput.h"
#include "storage/schema.h"
#include "storage/workspace.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <iostream>

using namespace kvartix;

namespace {

Lasku sampleInvoice()
{
    Lasku lasku;
    lasku.YritysID = 1;
    lasku.AsiakasID = 1;
    lasku.LaskuNimiA = QStringLiteral("Kahvila Pöllö Oy");
    lasku.LaskuNimiB = QStringLiteral("Hankinnat");
    lasku.LaskuOsoite = QStringLiteral("Kauppakatu 12");
    lasku.LaskuPostiNRO = QStringLiteral("80100");
    lasku.LaskuPostiTMP = QStringLiteral("JOENSUU");
    lasku.YTunnus = QStringLiteral("7654321-2");
    lasku.LaskuPVM = QStringLiteral("1.12.2026");
    lasku.Laskunumero = QStringLiteral("18001");
    lasku.Viitenumero = QStringLiteral("180014");
    lasku.Maksuehto = QStringLiteral("14");
    lasku.Eräpäivä = QStringLiteral("15.12.2026");
    lasku.Tilaaja = QStringLiteral("Liisa Virtanen");
    lasku.Tilausnumero = QStringLiteral("T-2026-44");
    lasku.Omaviite = QStringLiteral("Matti");
    lasku.LähetePVM = QStringLiteral("30.11.2026");
    lasku.LäheteNRO = QStringLiteral("L-301");
    lasku.ToimitusNimiA = QStringLiteral("Kahvila Pöllö Oy");
    lasku.ToimitusOsoite = QStringLiteral("Torikatu 3");
    lasku.ToimitusPostiNRO = QStringLiteral("80100");
    lasku.ToimitusPostiTMP = QStringLiteral("JOENSUU");
    lasku.Pankki = QStringLiteral("Osuuspankki");
    lasku.Tilinumero = QStringLiteral("FI2112345600000785");
    lasku.rivit = {
        {"1", "K-100", "Espressokeitin, huolto ja kalkinpoisto", "2", "h", "65,00", "25,5"},
        {"2", "P-7", "Kahvipavut, tumma paahto 1 kg", "6", "pss", "18,90", "13,5"},
        {"3", "L-1", "Ammattilehti, vuositilaus", "1", "kpl", "89,00", "10"},
        {"4", "V-2", "Suodatinpussit (hinta sis. ALV)", "10", "pkt", "4,90", "-25,5"},
        {"5", "", "Rahti (vapautettu)", "1", "erä", "12,00", "0"},
        {},
    };
    lasku.recalculate();
    lasku.Viivakoodi =
        makeViivakoodi(lasku.Tilinumero, lasku.Verollinen, lasku.Viitenumero, lasku.Eräpäivä)
            .digits;
    return lasku;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: kvartix-sampleinvoice <folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    Workspace ws;
    ws.ApplicationDataFolder = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
    QDir().mkpath(ws.ApplicationDataFolder + QStringLiteral("1"));
    try {
        createMainDatabase(ws.mainFDConnection, ws.mainDatabasePath());
        ws.mainFDConnection.execute(QStringLiteral(
            "INSERT INTO Yritys VALUES (1, 'kahvi', 'Kahvikone Korhonen Oy', 'Huolto ja myynti', "
            "'Teollisuuskatu 5', '00510', 'HELSINKI', '09 123 4567', 'laskutus@example.fi', 14, "
            "'Osuuspankki', 'OKOYFIHH', 'FI2112345600000785', '1234567-1', '123.456', 'Helsinki', "
            "'www.example.fi', '', '')"));
        ws.mainFDQuery.open();
        ws.settings.laskuKorko = QStringLiteral("9,5");
        ws.settings.invoiceOptions.vatRegistered = true;
        const QDir company(ws.activeCompanyFolder());
        QFile info(company.filePath(QStringLiteral("inf_fi.txt")));
        if (info.open(QIODevice::WriteOnly))
            info.write("Maksaessasi k\xE4yt\xE4 viitenumeroa.\r\n");
        info.close();
        const Lasku lasku = sampleInvoice();
        if (lasku.Viivakoodi.isEmpty()) {
            std::cerr << "no bank barcode: run with LANG=fi_FI.UTF-8\n";
            return 1;
        }
        const std::pair<const char *, DocumentRequest> documents[] = {
            {"lasku-fi.pdf", {DocumentKind::Lasku, PrintLanguage::Finnish, {}}},
            {"lasku-en.pdf", {DocumentKind::Lasku, PrintLanguage::English, {}}},
            {"lahete-fi.pdf", {DocumentKind::Lahete, PrintLanguage::Finnish, {}}},
            {"lahete-en.pdf", {DocumentKind::Lahete, PrintLanguage::English, {}}},
        };
        for (const auto &[name, request] : documents)
            writeDocumentPdf(prepareDocument(ws, lasku, request),
                             out.filePath(QString::fromLatin1(name)));
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
