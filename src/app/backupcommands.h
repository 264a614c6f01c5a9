#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kvartix {

class InvoiceEditor;
class Workspace;
struct BackupFolders;

/**
 * "Varmuuskopioi…" and "Palauta varmuuskopio…" of the menu "Tiedosto": the data folder and the
 * per-user settings folder into one archive, and back. A restore moves the current folders
 * aside, never deletes them, and opens the restored data through the start-up sequence.
 */
class BackupCommands
{
public:
    /**
     * `documentsFolder` is where the file dialogs start; `startAgain` runs the start-up sequence
     * anew, on the picture page, after the databases were closed for a restore.
     */
    BackupCommands(Workspace &workspace, InvoiceEditor &editor, const QString &documentsFolder,
                   std::function<void()> startAgain, QWidget *dialogParent);

    void menuVarmuuskopioiClick();
    void menuPalautaVarmuuskopioClick();

private:
    bool haveFolders(const QString &failure) const;
    BackupFolders folders() const;
    void closeDatabases();

    Workspace &m_ws;
    InvoiceEditor &m_editor;
    QString m_documentsFolder;
    std::function<void()> m_startAgain;
    QWidget *m_dialogParent;
};

} // namespace kvartix
