#include "companies/periodcommands.h"

#include "invoice/invoiceeditor.h"
#include "storage/connection.h"
#include "storage/crashpoint.h"
#include "storage/currentrowguard.h"
#include "storage/databasefile.h"
#include "storage/error.h"
#include "storage/filenames.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemaversion.h"
#include "storage/workspace.h"
#include "ui/mainview.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/tformselect.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>

namespace kvartix {

namespace {

const QString kausiField = QStringLiteral("Kausi");
const QString kausiKey = QStringLiteral("KausiID");
const QString laskuKey = QStringLiteral("LaskuID");

void inform(const QString &text)
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

// Periods belong to the active company; before the first company there is none to pick from.
bool informIfNoCompany(const Workspace &ws)
{
    if (ws.mainFDQuery.recNo() > 0)
        return false;
    inform(QStringLiteral("Laskuttava yritys puuttuu: lisää ensin yritys."));
    return true;
}

void informMissingFile(const QString &kausi, const QString &path)
{
    inform(QStringLiteral("Laskutuskauden %1 tietokanta puuttuu tai on tyhjä:\r%2\rKautta ei voi "
                          "avata; sen voi poistaa valikosta Laskutuskausi - Poista kausi.")
               .arg(kausi, QDir::toNativeSeparators(path)));
}

// Characters as the user counts them: a pair of surrogates is one character.
qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

PeriodCommands::PeriodCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                               OnFirstUse<TformSelect> &formSelect, QObject *parent)
    : QObject(parent), m_ws(workspace), m_view(view), m_editor(editor), m_formSelect(formSelect)
{
}

int PeriodCommands::selectKausi()
{
    if (informIfNoCompany(m_ws))
        return -1;
    const int fontSize = 10;
    const int width = 20 * (fontSize - 2);
    m_formSelect->setWindowTitle(m_ws.mainFDQuery.text(QStringLiteral("NimiA")));
    m_formSelect->FirstCol = 0;
    m_formSelect->LastCol = 0;
    m_formSelect->slColNames = {QStringLiteral("Kausi")};
    m_formSelect->slSelNames = {kausiField};
    m_formSelect->dbQuery = &m_ws.kausiFDQuery;
    m_formSelect->setColumnWidths({width});
    m_formSelect->setFixedWidth(width + 21);
    if (m_formSelect->pick() != QDialog::Accepted)
        return -1;
    return m_formSelect->RecordNo;
}

QString PeriodCommands::currentPeriodPath() const
{
    return m_ws.periodDatabasePath(m_ws.kausiFDQuery.text(kausiField));
}

void PeriodCommands::openPeriodDatabase()
{
    openDatabase(m_ws.laskuFDConnection, DatabaseKind::Period, currentPeriodPath());
    m_ws.laskuFDQuery.open();
}

bool PeriodCommands::openCurrentPeriod()
{
    const QString path = currentPeriodPath();
    if (!holdsDatabase(path)) {
        informMissingFile(m_ws.kausiFDQuery.text(kausiField), path);
        closePeriod();
        return false;
    }
    openPeriodDatabase();
    return true;
}

void PeriodCommands::closePeriod()
{
    m_ws.laskuFDConnection.close();
    m_editor.clearLasku();
    m_editor.showNoPeriod();
}

void PeriodCommands::showLastInvoice()
{
    if (!m_ws.laskuFDQuery.isEmpty()) {
        m_ws.laskuFDQuery.last();
        m_editor.loadLasku();
    }
}

void PeriodCommands::menuValitseKausiClick()
{
    if (!m_editor.endEdit())
        return;
    DataSet &periods = m_ws.kausiFDQuery;
    // Until the chosen period is open, the current period stays current and open, on the
    // invoice it stood on; the editor is not touched.
    CurrentRowGuard currentPeriod(periods, kausiKey);
    CurrentRowGuard shownInvoice(m_ws.laskuFDQuery, laskuKey);
    if (selectKausi() < 0)
        return;
    openChosenPeriod(currentPeriod, shownInvoice);
}

bool PeriodCommands::showPeriod(qint64 kausiID)
{
    DataSet &periods = m_ws.kausiFDQuery;
    CurrentRowGuard currentPeriod(periods, kausiKey);
    CurrentRowGuard shownInvoice(m_ws.laskuFDQuery, laskuKey);
    for (int row = 1; row <= periods.recordCount(); ++row) {
        if (periods.valueAt(row, kausiKey).toLongLong() == kausiID) {
            periods.setRecNo(row);
            return openChosenPeriod(currentPeriod, shownInvoice);
        }
    }
    throw Error(QStringLiteral("Laskutuskautta (tunniste %1) ei löydy.").arg(kausiID));
}

bool PeriodCommands::openChosenPeriod(CurrentRowGuard &currentPeriod, CurrentRowGuard &shownInvoice)
{
    DataSet &periods = m_ws.kausiFDQuery;
    if (!holdsDatabase(currentPeriodPath())) {
        informMissingFile(periods.text(kausiField), currentPeriodPath());
        return false;
    }
    const QString openPath = m_ws.laskuFDConnection.path();
    try {
        openPeriodDatabase();
    } catch (...) {
        // Refused (made by a newer program) or unreadable: if the chosen file took the current
        // one's place, the current period's database is opened again.
        if (m_ws.laskuFDConnection.path() != openPath) {
            m_ws.laskuFDConnection.close();
            if (!openPath.isEmpty()) {
                currentPeriod.restore();
                openPeriodDatabase();
            }
        }
        throw;
    }
    currentPeriod.release();
    shownInvoice.release();
    m_editor.clearLasku();
    m_editor.setKausiText(periods.text(kausiField));
    showLastInvoice();
    return true;
}

QString PeriodCommands::refusedNameReason(const QString &name) const
{
    const QString unsafe = unsafeDatabaseNameReason(name);
    if (!unsafe.isEmpty())
        return QStringLiteral("Kauden nimi ei kelpaa tiedoston nimeksi: %1!").arg(unsafe);
    // Letter case doesn't tell files apart on Windows: the data folder must work there too.
    if (m_ws.mainFDQuery.recNo() > 0 &&
        isSameFileName(name, m_ws.mainFDQuery.text(QStringLiteral("Tietokanta"))))
        return QStringLiteral("Kauden nimi ei voi olla sama kuin yrityksen tietokannan nimi!");
    const DataSet &periods = m_ws.kausiFDQuery;
    for (int row = 1; row <= periods.recordCount(); ++row) {
        const QString existing = periods.valueAt(row, kausiField).toString();
        if (existing != name && isSameFileName(existing, name))
            return QStringLiteral("Kauden nimi on sama kuin kauden %1, kun isoja ja pieniä "
                                  "kirjaimia ei erotella (kuten Windowsissa)!")
                .arg(existing);
    }
    return {};
}

void PeriodCommands::menuLisääKausiClick()
{
    if (!m_editor.endEdit())
        return;
    QString name;
    for (;;) {
        QInputDialog input(QApplication::activeWindow());
        input.setInputMode(QInputDialog::TextInput);
        input.setWindowTitle(QStringLiteral("Laskutuskauden nimi (esim. 2018)"));
        input.setLabelText(QStringLiteral("Anna nimi [20]: "));
        input.setTextValue(name);
        if (showModal(input) != QDialog::Accepted)
            return;
        name = input.textValue();

        if (name.isEmpty()) {
            inform(QStringLiteral("Laskutuskausi ei voi olla tyhjä!"));
            return;
        }
        if (characterCount(name) > 20) {
            inform(QStringLiteral("Kauden nimessä on liikaa merkkejä!"));
            return;
        }
        // The name becomes a file name: a refused one is asked again, as it was typed.
        const QString refused = refusedNameReason(name);
        if (refused.isEmpty())
            break;
        inform(refused);
    }

    if (messageDialog(QStringLiteral("Onko ") + name + QStringLiteral(" oikein?"),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Kyllä"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (!m_ws.yritysFDConnection.isConnected()) {
        showMessage(QStringLiteral("Not connected"));
        return;
    }
    DataSet &periods = m_ws.kausiFDQuery;
    for (int row = 1; row <= periods.recordCount(); ++row) {
        if (periods.valueAt(row, kausiField).toString() == name) {
            inform(QStringLiteral("Kausi on jo olemassa!"));
            return;
        }
    }

    // The period's database comes first: a period row never stands without its file. It is
    // made whole under another name and renamed into place (a file that a crash left under
    // the name is adopted only with its tables), on a connection of its own, so that the
    // current period stays open until the row is in, and stays current when it can't be
    // written.
    QDir().mkpath(m_ws.activeCompanyFolder());
    const QString path = m_ws.periodDatabasePath(name);
    const bool created =
        inspectDatabaseFile(path, DatabaseKind::Period) == DatabaseFileState::Missing;
    // Finding the new key walks the rows; until the period is in, the current one stays.
    CurrentRowGuard currentPeriod(periods, kausiKey);
    try {
        {
            Connection maker(Locking::Normal);
            createKausiDatabase(maker, path);
        }
        crashPoint("period-database-made");
        const int kausiId = nextKausiID(m_ws);
        m_ws.yritysFDConnection.execute(
            QStringLiteral("insert into Laskutuskausi values (:KausiID,:YritysID,:Kausi)"),
            {{QStringLiteral("KausiID"), kausiId},
             {QStringLiteral("YritysID"), int(m_ws.activeYritysID())},
             {QStringLiteral("Kausi"), name}});
    } catch (...) {
        if (created)
            removeDatabaseFile(path);
        throw;
    }
    crashPoint("period-row-added");
    periods.refresh();
    currentPeriod.release();
    periods.last();

    openPeriodDatabase();
    if (!m_ws.asiakasFDQuery.isOpen())
        m_ws.asiakasFDQuery.open();
    if (!m_ws.tuoteFDQuery.isOpen())
        m_ws.tuoteFDQuery.open();
    m_editor.setLaskuLocked(true);
    m_view.showInvoicePage();
    m_editor.setKausiText(name);
}

void PeriodCommands::menuPoistaKausiClick()
{
    if (!m_editor.endEdit())
        return;
    if (messageDialog(QStringLiteral("Laskutuskauden poisto:\r- Poista kausi vain jos olet juuri "
                                     "määritellyt\r  UUDEN kauden ja jonka nimen annoit "
                                     "väärin.\r- ET VOI POISTAA KAUTTA JOKA ON JO KÄYTÖSSSÄ!"),
                      MessageKind::Information, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Jatka"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    if (!askPassword(m_ws.settings.strPassword))
        return;

    DataSet &periods = m_ws.kausiFDQuery;
    DataSet &invoices = m_ws.laskuFDQuery;
    const bool hadPeriod = m_ws.laskuFDConnection.isConnected();
    // A refused, cancelled or failed deletion leaves the current period open on the invoice
    // it stood on; the editor, which may hold unsaved input, is not touched.
    CurrentRowGuard currentPeriod(periods, kausiKey);
    CurrentRowGuard shownInvoice(invoices, laskuKey);
    auto reopenCurrent = [&] {
        currentPeriod.restore();
        if (hadPeriod && periods.recNo() > 0)
            openCurrentPeriod();
        else
            m_ws.laskuFDConnection.close();
    };

    if (selectKausi() < 0)
        return;
    const QString name = periods.text(kausiField);
    const QVariant kausiId = periods.value(QStringLiteral("KausiID"));
    // A period whose file is gone (or was left empty) holds no invoices: it can be deleted.
    const bool hasFile = holdsDatabase(currentPeriodPath());
    try {
        if (hasFile)
            openPeriodDatabase();
    } catch (...) {
        reopenCurrent();
        throw;
    }
    if (hasFile && !invoices.isEmpty()) {
        inform(QStringLiteral("KAUSI ON JO KÄYTÖSSÄ!\rVOIT POISTAA VAIN TYHJÄN KAUDEN!"));
        reopenCurrent();
        return;
    }
    if (messageDialog(QStringLiteral("Haluatko varmasti poistaa kauden: ") + name,
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Poista"), QStringLiteral("Peruuta")}) != mrOk) {
        reopenCurrent();
        return;
    }

    const QString removedFile = m_ws.periodDatabasePath(name);
    m_ws.laskuFDConnection.close();
    try {
        m_ws.yritysFDConnection.execute(
            QStringLiteral("delete from Laskutuskausi where KausiID = :KausiID"),
            {{QStringLiteral("KausiID"), kausiId}});
    } catch (...) {
        reopenCurrent();
        throw;
    }
    // The period is gone: the last remaining one becomes current, on its last invoice.
    currentPeriod.release();
    shownInvoice.release();
    periods.refresh();
    periods.last();
    if (periods.isEmpty()) {
        closePeriod();
    } else {
        m_editor.clearLasku();
        if (openCurrentPeriod()) {
            showLastInvoice();
            m_editor.setKausiText(periods.text(kausiField));
        }
    }
    QFile::remove(removedFile);
}

} // namespace kvartix
