#include "app/backupcommands.h"

#include "app/backup.h"
#include "invoice/invoiceeditor.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kvartix {

namespace {

const QString nameFilter = QStringLiteral("Varmuuskopiot (*.tar.gz)");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

void showError(const QString &text)
{
    messageDialog(text, MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
}

void inform(const QString &text)
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

bool confirm(const QString &text, const QString &okCaption)
{
    return messageDialog(text, MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                         {okCaption, QStringLiteral("Peruuta")}) == mrOk;
}

} // namespace

BackupCommands::BackupCommands(Workspace &workspace, InvoiceEditor &editor,
                               const QString &documentsFolder, std::function<void()> startAgain,
                               QWidget *dialogParent)
    : m_ws(workspace), m_editor(editor), m_documentsFolder(documentsFolder),
      m_startAgain(std::move(startAgain)), m_dialogParent(dialogParent)
{
}

BackupFolders BackupCommands::folders() const
{
    return {m_ws.ApplicationDataFolder, m_ws.perUserFolder};
}

bool BackupCommands::haveFolders(const QString &failure) const
{
    // Both are set early in the start-up; a start-up that failed before has no data to save.
    if (!m_ws.ApplicationDataFolder.isEmpty() && !m_ws.perUserFolder.isEmpty())
        return true;
    showError(failure + QStringLiteral("\rTietokansio ei ole käytössä."));
    return false;
}

void BackupCommands::menuVarmuuskopioiClick()
{
    if (!haveFolders(QStringLiteral("Varmuuskopiota ei voi tehdä.")))
        return;
    QFileDialog dialog(m_dialogParent, QStringLiteral("Varmuuskopioi"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Asked below through the program's own message box.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(nameFilter);
    dialog.setDefaultSuffix(QStringLiteral("tar.gz"));
    dialog.setDirectory(m_documentsFolder);
    dialog.selectFile(backupFileName(QDate::currentDate()));
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path) &&
        !confirm(QStringLiteral("Tiedosto \"%1\" on jo olemassa.\rKorvataanko se?")
                     .arg(QFileInfo(path).fileName()),
                 QStringLiteral("Korvaa")))
        return;

    try {
        writeBackup(path, folders(),
                    {&m_ws.mainFDConnection, &m_ws.yritysFDConnection, &m_ws.laskuFDConnection});
    } catch (const Error &error) {
        showError(QStringLiteral("Varmuuskopion tallennus epäonnistui.\r") + error.message());
        return;
    }
    inform(QStringLiteral("Varmuuskopio on tallennettu tiedostoon\r") + native(path));
}

void BackupCommands::menuPalautaVarmuuskopioClick()
{
    if (!haveFolders(QStringLiteral("Varmuuskopiota ei voi palauttaa.")))
        return;
    // The restore shows other data: an invoice being written is never dropped unasked.
    if (!m_editor.endEdit())
        return;
    QFileDialog dialog(m_dialogParent, QStringLiteral("Palauta varmuuskopio"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter);
    dialog.setDirectory(m_documentsFolder);
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    const BackupFolders current = folders();
    const BackupFolders aside = asideFolders(current, QDateTime::currentDateTime());
    if (!confirm(QStringLiteral("Palautetaanko varmuuskopio\r%1?\r\rNykyiset tiedot siirretään "
                                "talteen, niitä ei poisteta:\r%2\r→ %3\r%4\r→ %5\r\rVarmuuskopion "
                                "tiedot tulevat niiden tilalle.")
                     .arg(native(path), native(current.data), native(aside.data),
                          native(current.settings), native(aside.settings)),
                 QStringLiteral("Palauta")))
        return;

    bool closed = false;
    try {
        restoreBackup(path, current, aside, [this, &closed] {
            closeDatabases();
            closed = true;
        });
    } catch (const Error &error) {
        showError(QStringLiteral("Varmuuskopion palautus epäonnistui.\r") + error.message() +
                  QStringLiteral("\rNykyiset tiedot ovat ennallaan."));
        // The databases were closed for the folders' move: open them again.
        if (closed)
            m_startAgain();
        return;
    }
    inform(QStringLiteral("Varmuuskopio on palautettu. Aiemmat tiedot ovat kansioissa\r%1\r%2")
               .arg(native(aside.data), native(aside.settings)));
    m_startAgain();
}

void BackupCommands::closeDatabases()
{
    m_ws.laskuFDConnection.close();
    m_ws.yritysFDConnection.close();
    m_ws.mainFDConnection.close();
    m_editor.clearLasku();
    // The restored settings are read afresh, as at a new start.
    m_ws.settings = Settings();
}

} // namespace kvartix
