#include "app/startup.h"

#include "companies/companycommands.h"
#include "companies/periodcommands.h"
#include "invoice/invoiceeditor.h"
#include "invoice/invoicepage.h"
#include "registers/customercommands.h"
#include "registers/productcommands.h"
#include "settings/accesspassword.h"
#include "settings/invoiceoptions.h"
#include "settings/revealcode.h"
#include "settings/settingsfiles.h"
#include "storage/databasefile.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"
#include "storage/workspace.h"
#include "ui/command.h"
#include "ui/mainview.h"
#include "ui/messages.h"

#include <QDir>
#include <QPushButton>

namespace kvartix {

StartupSequence::StartupSequence(Workspace &workspace, const SystemFolders &folders, MainView &view,
                                 InvoiceEditor &editor, const Commands &commands)
    : m_ws(workspace), m_folders(folders), m_view(view), m_editor(editor), m_commands(commands)
{
}

void StartupSequence::StartTimer()
{
    runCommand([this] { run(); });
}

void StartupSequence::run()
{
    const QString passwordFile =
        QDir(perUserFolderIn(m_folders.roaming)).filePath(QStringLiteral("setup.ini"));
    m_ws.settings.strPassword = readAccessPassword(passwordFile);
    m_ws.settings.revealCode = readRevealCode(passwordFile);
    if (const QString damage = passwordFileDamage(passwordFile); !damage.isEmpty())
        messageDialog(damage, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
    if (!openDataFolder())
        return;
    loadStartupSettings(m_ws, m_folders.roaming);
    setPdfFolder();

    const QString mainDatabase = m_ws.mainDatabasePath();
    // A main database without a single table (a crash during the first start) is made again.
    createMainDatabase(m_ws.mainFDConnection, mainDatabase);
    openDatabase(m_ws.mainFDConnection, DatabaseKind::Main, mainDatabase);
    // Held exclusively now: no other copy of the program is making a new company or period.
    removeUnfinished(m_ws.ApplicationDataFolder);
    m_ws.mainFDQuery.open();
    m_ws.mainFDQuery.first();

    if (!chooseCompany() || !openPeriod())
        return;
    openRegisters();
    showInvoicePage();
}

bool StartupSequence::openDataFolder()
{
    if (m_folders.sharedDocuments.isEmpty()) {
        showMessage(QStringLiteral("Jotain meni pieleen! Virhekoodi: ST002"));
        return false;
    }
    const QString folder = dataFolderIn(m_folders.sharedDocuments);
    if (!QDir().mkpath(folder)) {
        showMessage(QStringLiteral("Jotain meni pieleen!  Virhekoodi: ST003"));
        return false;
    }
    m_ws.ApplicationDataFolder = folder + QLatin1Char('/');
    return true;
}

void StartupSequence::setPdfFolder()
{
    if (!m_folders.userDocuments.isEmpty()) {
        const QString folder = QDir(m_folders.userDocuments).filePath(QStringLiteral("Kvartix"));
        QDir().mkpath(folder);
        m_ws.laskuPdfFolder = folder + QLatin1Char('/');
    } else {
        m_ws.laskuPdfFolder = QDir::cleanPath(m_folders.publicDocuments) + QLatin1Char('/');
    }
    m_ws.companyPdfFolder = m_ws.laskuPdfFolder;
}

bool StartupSequence::chooseCompany()
{
    DataSet &companies = m_ws.mainFDQuery;
    if (companies.isEmpty() &&
        messageDialog(QStringLiteral("Lisätään ensimmäinen laskuttava yritys tietokantaan"),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Lisää"), QStringLiteral("Peruuta")}) == mrOk)
        m_commands.companies.addYritys();

    if (companies.isEmpty()) {
        messageDialog(QStringLiteral("Tietokanta tyhjä.\rLisää seuraavaksi (ylämenu): \r1. Uusi "
                                     "laskuttava yritys\r2. Uusi laskutuskausi\r3. Uusi "
                                     "asiakas\r4. Uusi tuote"),
                      MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return false;
    }

    const int row = m_commands.companies.selectYritys();
    if (row < 0) {
        messageDialog(QStringLiteral("Valitse yritys menusta: Laskuttava yritys"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return false;
    }
    m_commands.companies.activateCompany(row);
    return true;
}

bool StartupSequence::openPeriod()
{
    DataSet &periods = m_ws.kausiFDQuery;
    if (periods.isEmpty()) {
        messageDialog(QStringLiteral("Lisätään ensimmäinen kausi tietokantaan"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        m_commands.periods.menuLisääKausiClick();
    }
    if (periods.isEmpty()) {
        messageDialog(QStringLiteral("Tietokannassa ei ole kausia.\rLisää seuraavaksi (ylämenu): "
                                     "\r1. Uusi laskutuskausi\r2. Uusi asiakas\r3. Uusi tuote"),
                      MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return false;
    }
    periods.last();
    // A missing period file is said and left closed; the start goes on, so that the menu can
    // delete or replace the period.
    m_commands.periods.openCurrentPeriod();
    return true;
}

void StartupSequence::openRegisters()
{
    DataSet &customers = m_ws.asiakasFDQuery;
    customers.open();
    if (customers.isEmpty()) {
        messageDialog(QStringLiteral("Lisätään ensimmäinen asiakas tietokantaan"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        m_commands.customers.menuAsiakasUusiClick();
    }
    if (customers.isEmpty()) {
        messageDialog(QStringLiteral("Tietokannassa ei ole asiakkaita.\rLisää seuraavaksi "
                                     "(ylämenu): \r1. Uusi asiakas\r2. Uusi tuote"),
                      MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }

    customers.first();
    DataSet &products = m_ws.tuoteFDQuery;
    products.open();
    if (products.isEmpty()) {
        messageDialog(QStringLiteral("Lisätään ensimmäinen tuote tietokantaan"),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        m_commands.products.menuTuoteUusiClick();
    }
    if (products.isEmpty()) {
        messageDialog(QStringLiteral("Tietokannassa ei ole tuotteita.\rLisää seuraavaksi "
                                     "(ylämenu): \r1. Uusi tuote"),
                      MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }

    DataSet &invoices = m_ws.laskuFDQuery;
    if (!invoices.isEmpty()) {
        invoices.last();
        m_editor.loadLasku();
    }
}

void StartupSequence::showInvoicePage()
{
    m_view.showInvoicePage();
    // A period whose file is missing was left closed; the page then says there is no period.
    if (m_ws.laskuFDConnection.isConnected())
        m_editor.setKausiText(m_ws.kausiFDQuery.text(QStringLiteral("Kausi")));
    m_editor.setLaskuLocked(true);
    readInterestRate(m_ws, m_ws.activeYritysID());
    m_ws.settings.invoiceOptions = readInvoiceOptions(m_ws, m_ws.activeYritysID());
    m_editor.page().buttonUusiLasku->setFocus();
    m_editor.focusIndex = 1;
}

} // namespace kvartix
