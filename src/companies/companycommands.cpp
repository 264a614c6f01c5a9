/*
 * Carries out the company menu commands against the Yritys table behind m_ws.mainFDQuery: choosing
 * the active company, and showing, editing, adding and deleting one. The commands share the
 * selection dialog through selectYritys() and the one TformYritys in m_form, whose access mode and
 * save caption each command sets and then puts back. A CurrentRowGuard keyed on YritysID keeps the
 * companies data set on the active company until a switch or an addition gets far enough to
 * release it. Adding makes the company folder before it inserts the row, and deleting moves the
 * folder aside before it deletes the row; each undoes the folder step when the database step
 * throws.
 */
#include "companies/companycommands.h"

#include "companies/companyfolder.h"
#include "companies/periodcommands.h"
#include "companies/tformyritys.h"
#include "invoice/invoiceeditor.h"
#include "settings/invoiceoptions.h"
#include "settings/settingsfiles.h"
#include "storage/connection.h"
#include "storage/currentrowguard.h"
#include "storage/filenames.h"
#include "storage/identifiers.h"
#include "storage/rowupdate.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"
#include "storage/transaction.h"
#include "storage/workspace.h"
#include "ui/mainview.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/tformselect.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kvartix {

namespace {

// Caption of the form's save button; the delete command puts it back after showing its own.
const QString saveCaption = QStringLiteral("Talleta tietokantaan");
// Column by which the guards find the active company's row again, because row numbers can shift.
const QString yritysKey = QStringLiteral("YritysID");
const QString noCompanies = QStringLiteral("Tietokannassa ei ole laskuttavia yrityksiä!");
// One-based form row of the account number; values()[accountRow - 1] has its spaces removed before
// any save.
constexpr int accountRow = 12;

// An information dialog with a single button, captioned "OK" unless the caller names another.
void inform(const QString &text, const QString &button = QStringLiteral("OK"))
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {button});
}

QString column(const CompanyField &field)
{
    return field.column.toString();
}

/** The text as a memo's lines, each followed by a line break. */
QString memoLines(const QString &text)
{
    // Without this, an empty memo would be stored as a lone "\r\n", because splitting "" yields
    // one empty line.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no empty one, or every save of an
    // unchanged company would add a line.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    // For example, "a\nb\n" splits into "a", "b" and "", and becomes "a\r\nb\r\n"; "a\nb" gives
    // the same result.
    QString joined;
    for (const QString &line : std::as_const(lines))
        joined += line + QStringLiteral("\r\n");
    return joined;
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

// m_form is given a lambda that makes the TformYritys that all the commands share.
CompanyCommands::CompanyCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                                 PeriodCommands &periods, OnFirstUse<TformSelect> &formSelect,
                                 QObject *parent)
    : QObject(parent), m_ws(workspace), m_view(view), m_editor(editor), m_periods(periods),
      m_formSelect(formSelect), m_form([] { return std::make_unique<TformYritys>(); })
{
}

CompanyCommands::~CompanyCommands() = default;

// Returns the record number for setRecNo(), or -1 when the dialog is cancelled; with exactly one
// company it moves to the first record and returns 1 without asking.
int CompanyCommands::selectYritys()
{
    DataSet &companies = m_ws.mainFDQuery;
    if (companies.recordCount() == 1) {
        companies.first();
        return 1;
    }
    const int fontSize = 10;
    // The list column is 50 × (10 − 2) = 400 wide, and the dialog is 425 wide.
    const int width = 50 * (fontSize - 2);
    m_formSelect->setWindowTitle(QStringLiteral("Valitse laskuttava yritys"));
    m_formSelect->FirstCol = 0;
    m_formSelect->LastCol = 0;
    m_formSelect->slColNames = {QStringLiteral("Nimi")};
    m_formSelect->slSelNames = {QStringLiteral("NimiA")};
    m_formSelect->dbQuery = &companies;
    m_formSelect->setColumnWidths({width});
    m_formSelect->setFixedWidth(width + 25);
    if (m_formSelect->pick() != QDialog::Accepted)
        return -1;
    return m_formSelect->RecordNo;
}

// Returns 0 with the new company as the current row, or -1 when the form is cancelled or the main
// connection is down; an exception from the insert is passed on after any folder this call made is
// removed.
int CompanyCommands::addYritys()
{
    TformYritys &form = *m_form;
    // These defaults fill the form in; values() returns them by index, and the bindings below pair
    // each index with companyFields.
    form.setValues({QStringLiteral("Laskuttaja"), QStringLiteral("Laskuttaja Oy"),
                    QStringLiteral("Maija Meikäläinen"), QStringLiteral("Laskutie 1"),
                    QStringLiteral("80100"), QStringLiteral("Joensuu"),
                    QStringLiteral("040xxxxxxx"), QStringLiteral("laskutus@example.fi"),
                    QStringLiteral("14"), QStringLiteral("DANSKE BANK"), QStringLiteral("DABAFIHH"),
                    // The account and the Y-tunnus are the user's own: no sample that an
                    // invoice could carry unnoticed.
                    QString(), QString(), QString(), QStringLiteral("Joensuu"),
                    QStringLiteral("www.example.fi")});
    form.editKorko->setText(QStringLiteral("10"));
    form.setInvoiceOptions(InvoiceOptions());
    form.memoData->clear();
    form.setSaveCaption(saveCaption);
    form.setAccess(TformYritys::Access::All);
    if (showModal(form) != QDialog::Accepted)
        return -1;
    if (!m_ws.mainFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return -1;
    }

    QStringList values = form.values();
    values[accountRow - 1] = withoutBlanks(values[accountRow - 1]);
    DataSet &companies = m_ws.mainFDQuery;
    // Until the company is added, the active company stays as it was.
    CurrentRowGuard activeCompany(companies, yritysKey);
    const int yritysId = nextYritysID(m_ws);
    Bindings bindings{{QStringLiteral("YritysID"), yritysId}};
    // Each form row is bound under its field's column name, pairing values[row] with
    // companyFields[row] for rowCount rows.
    for (int row = 0; row < TformYritys::rowCount; ++row)
        bindings.append({column(companyFields[row]), values[row]});
    bindings.append({QStringLiteral("Data"), memoLines(form.memoData->toPlainText())});
    bindings.append({QStringLiteral("Tulostus"), QString()});

    // The folder with its database and settings file is whole before the row is added: a
    // company row never stands without its files.
    const bool madeFolder =
        makeCompanyFolder(m_ws, yritysId, values[0], form.editKorko->text(), form.invoiceOptions());
    try {
        Transaction transaction(m_ws.mainFDConnection);
        m_ws.mainFDConnection.execute(
            QStringLiteral("insert into Yritys values (:YritysID,:Tietokanta,:NimiA,:NimiB,"
                           ":Osoite,:PostiNRO,:PostiTMP,:Puhelin,:Sähköposti,:Maksuehto,:Pankki,"
                           ":BIC,:Tilinumero,:YTunnus,:KRekisteri,:Kotipaikka,:Verkkosivut,:Data,"
                           ":Tulostus)"),
            bindings);
        transaction.commit();
    } catch (...) {
        // Only a folder that this call reports having made is removed, so a folder already on disk
        // survives a failed insert.
        if (madeFolder)
            QDir(m_ws.companyFolder(yritysId)).removeRecursively();
        throw;
    }

    // The refreshed set now holds the new row. Releasing the guard keeps it from returning to the
    // old company, and last() takes the new company to be the final row.
    companies.refresh();
    activeCompany.release();
    companies.last();
    return 0;
}

// Every caller here sets the companies row and makes the company folder before calling this.
void CompanyCommands::openCompanyDatabase()
{
    const QString path = m_ws.companyDatabasePath();
    createYritysDatabase(m_ws.yritysFDConnection, path);
    openDatabase(m_ws.yritysFDConnection, DatabaseKind::Company, path);
}

// The result ends in '/', so file names can be appended to it directly.
void CompanyCommands::setCompanyPdfFolder()
{
    // The company's name becomes a folder name: it must not lead out of the PDF folder.
    m_ws.companyPdfFolder = m_ws.laskuPdfFolder +
                            safeFileName(m_ws.mainFDQuery.text(QStringLiteral("NimiA"))) +
                            QLatin1Char('/');
}

// Switches to the company at row without the probe or the guard that menuYritysValitseClick()
// uses; it opens the periods, but no period, register or invoice.
void CompanyCommands::activateCompany(int row)
{
    m_ws.mainFDQuery.setRecNo(row);
    m_view.setCompanyCaption(m_ws.mainFDQuery.text(QStringLiteral("NimiA")));
    QDir().mkpath(m_ws.activeCompanyFolder());
    openCompanyDatabase();
    setCompanyPdfFolder();
    m_ws.kausiFDQuery.open();
}

// Returns true, after telling the user, when there is no company to act on.
bool CompanyCommands::informIfEmpty()
{
    if (!m_ws.mainFDQuery.isEmpty())
        return false;
    inform(noCompanies);
    return true;
}

// Fills m_form with one text per companyFields entry from the current companies row, plus the Data
// memo.
void CompanyCommands::fillFormFromCurrent()
{
    const DataSet &companies = m_ws.mainFDQuery;
    QStringList values;
    for (const CompanyField &field : companyFields)
        values << companies.text(column(field));
    m_form->setValues(values);
    m_form->memoData->setPlainText(companies.text(QStringLiteral("Data")));
}

// The editor is cleared first, so it stays empty when there are no invoices; otherwise the last
// invoice is loaded.
void CompanyCommands::openRegistersAndLastInvoice()
{
    m_ws.asiakasFDQuery.open();
    m_ws.tuoteFDQuery.open();
    m_editor.clearLasku();
    if (!m_ws.laskuFDQuery.isEmpty()) {
        m_ws.laskuFDQuery.last();
        m_editor.loadLasku();
    }
}

// The switch runs its steps in an order that keeps the previous company fully active until the
// chosen company's database is known to open and answer the period query.
void CompanyCommands::menuYritysValitseClick()
{
    if (!m_editor.endEdit())
        return;
    if (informIfEmpty())
        return;
    DataSet &companies = m_ws.mainFDQuery;
    // Read before any change: whether some company's database is open now.
    const bool hadCompany = m_ws.yritysFDConnection.isConnected();
    // Until the chosen company's files are open, the previous company stays the active one.
    CurrentRowGuard previous(companies, yritysKey);
    const int row = selectYritys();
    if (row < 0)
        return;
    companies.setRecNo(row);
    // Without files of its own open, the previous row was no active company to return to.
    if (!hadCompany)
        previous.release();
    const QString nimiA = companies.text(QStringLiteral("NimiA"));
    QDir().mkpath(m_ws.activeCompanyFolder());
    if (!holdsDatabase(m_ws.companyDatabasePath())) {
        inform(QStringLiteral("Yritystietokantaa ") + companies.text(QStringLiteral("Tietokanta")) +
               QStringLiteral(" ei löydy!"));
        // The previous company stays the active one, with its own files open.
        return;
    }
    {
        // Read aside first: a database that can't be read leaves the previous company active
        // rather than closing its files half-way through the switch.
        Connection probe(Locking::Normal);
        // The probe is a separate connection that goes out of scope at the closing brace, so
        // yritysFDConnection is left untouched.
        openDatabase(probe, DatabaseKind::Company, m_ws.companyDatabasePath());
        probe.query(m_ws.kausiFDQuery.statement());
    }
    // From here on the chosen row stays current, even if a later step fails.
    previous.release();
    m_view.setCompanyCaption(nimiA);
    openCompanyDatabase();
    setCompanyPdfFolder();
    m_ws.kausiFDQuery.open();
    // With no period, the registers and settings are still read for the new company, but no
    // invoice is loaded.
    if (m_ws.kausiFDQuery.isEmpty()) {
        inform(QStringLiteral("Kausi määrittelemättä!"));
        // No period of the previous company may stay open for this one's invoices.
        m_periods.closePeriod();
        m_ws.asiakasFDQuery.open();
        m_ws.tuoteFDQuery.open();
        readInterestRate(m_ws, m_ws.activeYritysID());
        m_ws.settings.invoiceOptions = readInvoiceOptions(m_ws, m_ws.activeYritysID());
        return;
    }
    m_ws.kausiFDQuery.first();
    // The period text is shown only when openCurrentPeriod() reports success; the registers and
    // the last invoice load either way.
    const bool periodOpen = m_periods.openCurrentPeriod();
    openRegistersAndLastInvoice();
    if (periodOpen)
        m_editor.setKausiText(m_ws.kausiFDQuery.text(QStringLiteral("Kausi")));
    readInterestRate(m_ws, m_ws.activeYritysID());
    m_ws.settings.invoiceOptions = readInvoiceOptions(m_ws, m_ws.activeYritysID());
    if (!m_view.isInvoicePageShown()) {
        m_editor.setLaskuLocked(true);
        m_view.showInvoicePage();
    }
}

// The const guard puts the active company back on every return, including after the form closes;
// the form shows in Show mode and is then reset to All.
void CompanyCommands::menuYritysShowClick()
{
    if (informIfEmpty())
        return;
    DataSet &companies = m_ws.mainFDQuery;
    // Showing another company leaves the active one as it was.
    const CurrentRowGuard activeCompany(companies, yritysKey);
    const int row = selectYritys();
    if (row < 0)
        return;
    companies.setRecNo(row);
    fillFormFromCurrent();
    m_form->editKorko->setText(m_ws.settings.laskuKorko);
    // Invoice options are read for the shown company's YritysID rather than taken from the active
    // settings.
    m_form->setInvoiceOptions(
        readInvoiceOptions(m_ws, companies.value(QStringLiteral("YritysID")).toLongLong()));
    m_form->setAccess(TformYritys::Access::Show);
    showModal(*m_form);
    m_form->setAccess(TformYritys::Access::All);
}

// Edits the current company without a selection dialog; the update is keyed on activeYritysID().
void CompanyCommands::menuYritysMuokkaaClick()
{
    if (informIfEmpty())
        return;
    TformYritys &form = *m_form;
    fillFormFromCurrent();
    form.editKorko->setText(m_ws.settings.laskuKorko);
    form.setInvoiceOptions(m_ws.settings.invoiceOptions);
    form.setSaveCaption(saveCaption);
    form.setAccess(TformYritys::Access::Edit);
    const int result = showModal(form);
    form.setAccess(TformYritys::Access::All);
    if (result != QDialog::Accepted)
        return;
    if (!m_ws.mainFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }

    QStringList values = form.values();
    values[accountRow - 1] = withoutBlanks(values[accountRow - 1]);
    const qlonglong yritysId = m_ws.activeYritysID();
    ColumnValues columns;
    // Row 1 is left out: the company database keeps its file name.
    for (int row = 1; row < TformYritys::rowCount; ++row)
        columns.append({column(companyFields[row]), values[row]});
    columns.append({QStringLiteral("Data"), memoLines(form.memoData->toPlainText())});
    updateRow(m_ws.mainFDConnection, QStringLiteral("Yritys"), QStringLiteral("YritysID"), yritysId,
              columns);
    m_ws.mainFDQuery.refresh();
    saveInterestRate(m_ws, yritysId, form.editKorko->text());
    saveInvoiceOptions(m_ws, yritysId, form.invoiceOptions());
    m_view.setCompanyCaption(m_ws.mainFDQuery.text(QStringLiteral("NimiA")));
}

// Adds a company and makes it active: addYritys() leaves its row current, and this method then
// opens its files, settings and periods.
void CompanyCommands::menuYritysUusiClick()
{
    if (!m_editor.endEdit())
        return;
    if (messageDialog(QStringLiteral("Lisätään yritys tietokantaan"), MessageKind::Confirmation,
                      QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Lisää"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (addYritys() < 0)
        return;
    // The previous company's period must not take this one's invoices, whatever fails below.
    m_periods.closePeriod();

    m_view.setCompanyCaption(m_ws.mainFDQuery.text(QStringLiteral("NimiA")));
    QDir().mkpath(m_ws.activeCompanyFolder());
    openCompanyDatabase();
    setCompanyPdfFolder();
    // The interest rate and invoice options come from the form just saved, not read back.
    m_ws.settings.laskuKorko = m_form->editKorko->text();
    m_ws.settings.invoiceOptions = m_form->invoiceOptions();

    DataSet &periods = m_ws.kausiFDQuery;
    periods.open();
    bool hasPeriod = false;
    // With no period, menuLisääKausiClick() runs, and hasPeriod then tells whether any period
    // exists after it, positioned on the last.
    if (periods.isEmpty()) {
        m_periods.menuLisääKausiClick();
        periods.last();
        hasPeriod = !periods.isEmpty();
    } else {
        // A company database left in the folder brings its periods: the last one is opened.
        periods.last();
        hasPeriod = m_periods.openCurrentPeriod();
    }
    // This is checked again after both branches, so the message also shows when adding a period
    // left none.
    if (periods.isEmpty())
        inform(QStringLiteral("Tietokannassa ei ole laskutuskausia.Lisää uusi kausi, menu "
                              "Laskutuskausi->Lisää uusi"),
               QStringLiteral("Ok"));
    m_ws.asiakasFDQuery.open();
    if (m_ws.asiakasFDQuery.isEmpty())
        inform(QStringLiteral("Tietokannassa ei ole asiakkaita.\rLisää uusia asiakkaita, menu "
                              "Asiakas->Lisää uusi"));
    // Without a period the editor is not cleared; with one it is cleared and the last invoice is
    // loaded.
    if (hasPeriod) {
        m_editor.clearLasku();
        if (!m_ws.laskuFDQuery.isEmpty()) {
            m_ws.laskuFDQuery.last();
            m_editor.loadLasku();
        }
    }
    m_ws.tuoteFDQuery.open();
    m_view.showInvoicePage();
    if (hasPeriod)
        m_editor.setKausiText(periods.text(QStringLiteral("Kausi")));
    m_editor.setLaskuLocked(true);
}

// Deletes a company other than the active one, after the password, the selection, a view of its
// details and a final confirmation; any of these steps can stop it.
void CompanyCommands::menuPoistaPoistaClick()
{
    if (!m_editor.endEdit())
        return;
    if (informIfEmpty())
        return;
    if (!askPassword(m_ws.settings.strPassword))
        return;
    DataSet &companies = m_ws.mainFDQuery;
    // Whatever happens, the active company stays active; it is found again by its key, since
    // the rows after a deleted one move up.
    CurrentRowGuard activeCompany(companies, yritysKey);
    const QVariant active = companies.value(yritysKey);
    const int row = selectYritys();
    if (row < 0)
        return;
    if (companies.valueAt(row, yritysKey) == active) {
        messageDialog(QStringLiteral("Et voi poistaa nykyistä (aktiivista) yritystä!!!"),
                      MessageKind::Confirmation, QMessageBox::Ok, {QStringLiteral("Ymmärrän")});
        return;
    }

    companies.setRecNo(row);
    fillFormFromCurrent();
    m_form->setSaveCaption(QStringLiteral("Poista yritys"));
    m_form->setAccess(TformYritys::Access::Delete);
    const int result = showModal(*m_form);
    m_form->setAccess(TformYritys::Access::All);
    m_form->setSaveCaption(saveCaption);
    // The access mode and caption are put back before this check, so they are reset on cancel as
    // well.
    if (result != QDialog::Accepted)
        return;
    if (!m_ws.mainFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    if (messageDialog(QStringLiteral("Oletko aivan vama?"), MessageKind::Confirmation,
                      QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}) == mrCancel)
        return;

    // The key is read before restore(), because restore() moves the current row back to the active
    // company.
    const qlonglong doomed = companies.value(yritysKey).toLongLong();
    activeCompany.restore();
    // The set is refreshed only when the row was deleted; on a failed rename the message has
    // already been shown.
    if (deleteCompany(doomed))
        companies.refresh();
}

// Returns false, with a message, only when an existing folder can't be renamed; a database error
// is passed on after the folder is moved back.
bool CompanyCommands::deleteCompany(qlonglong yritysId)
{
    const QString folder = m_ws.companyFolder(yritysId);
    // Stays empty when there is no folder; otherwise it holds the folder name plus ".poistettu-"
    // and the current milliseconds since the epoch.
    QString removed;
    if (QFileInfo::exists(folder)) {
        // Moving the folder aside is one step that either happens or not; only then the row
        // goes, so a company never stands without its folder.
        removed = folder + QStringLiteral(".poistettu-") +
                  QString::number(QDateTime::currentMSecsSinceEpoch());
        if (!QDir().rename(folder, removed)) {
            showMessage(QStringLiteral("Yrityksen kansiota ei voitu poistaa:\r%1\rYritystä ei "
                                       "poistettu.")
                            .arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    try {
        Transaction transaction(m_ws.mainFDConnection);
        m_ws.mainFDConnection.execute(
            QStringLiteral("delete from Yritys where YritysID = :YritysID"),
            {{QStringLiteral("YritysID"), yritysId}});
        transaction.commit();
    } catch (...) {
        // The folder is renamed back before rethrowing, so the company keeps its folder.
        if (!removed.isEmpty())
            QDir().rename(removed, folder);
        throw;
    }
    // The row is gone, so leftover files are only reported and the result stays true.
    if (!removed.isEmpty() && !QDir(removed).removeRecursively())
        showMessage(QStringLiteral("Yritys poistettiin, mutta sen kansion kaikkia tiedostoja ei "
                                   "saatu poistettua:\r%1")
                        .arg(QDir::toNativeSeparators(removed)));
    return true;
}

} // namespace kvartix
