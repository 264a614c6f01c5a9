#pragma once

#include "app/folders.h"
#include "settings/windowplacement.h"
#include "storage/workspace.h"
#include "ui/mainview.h"
#include "ui/onfirstuse.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;

namespace kvartix {

class BackupCommands;
class CompanyCommands;
class CreditNoteCommand;
class EmailSettingsCommand;
class MailCommands;
class OutputCommands;
class FinvoiceCommand;
class EInvoiceCommands;
class CustomerCommands;
class InvoiceCommands;
class InvoiceEditor;
class InvoicePage;
class PeriodCommands;
class ProductCommands;
class ProgramCommands;
class ReceivableCommands;
class StartupSequence;
class TformSelect;

/**
 * The main window: its two pages, the main menu, the status bar and the keys handled at
 * window level. It owns the shared state (the Workspace) and the command objects of each
 * subsystem, and connects every menu item and key to its command.
 */
class TformMain : public QMainWindow, public MainView
{
    Q_OBJECT

public:
    explicit TformMain(const SystemFolders &folders, const QString &programFolder,
                       QWidget *parent = nullptr);
    ~TformMain() override;

    Workspace &workspace() { return m_ws; }
    InvoiceEditor &editor() { return *m_editor; }
    InvoicePage &invoicePage() { return *m_invoicePage; }
    ReceivableCommands &receivables() { return *m_receivables; }
    QMenuBar *mainMenu() const;
    /** The action behind a menu item, found by its menu's and its own caption, without '&'. */
    QAction *menuAction(const QString &menu, const QString &item) const;
    QAction *functionKeyAction(int key) const;

    /** The start-up sequence; scheduleStart() runs it once the window has appeared. */
    void StartTimer();
    /** Runs the start-up sequence from the event loop, once the window has been shown. */
    void scheduleStart();

    void setCompanyCaption(const QString &nimiA) override;
    void showInvoicePage() override;
    bool isInvoicePageShown() const override;

    void menuSuljeohjelmaClick();

    /** Writes the window's size, place and maximised state, when they changed, for next time. */
    void saveWindowPlacement();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void buildMenu();
    void buildFunctionKeys();
    void connectNavigator();
    void createOutputAndMail(const QString &programFolder);
    /** "Maksumuistutus" and "Hyvityslasku" of the menu Lasku. */
    void buildReminderItems(
        QMenu *lasku,
        const std::function<QAction *(QMenu *, const QString &, std::function<void()>)> &item);
    /**
     * The menu items that make documents follow the invoice page's state; a reminder only
     * of an open or partly paid invoice, a credit note only of one not credited.
     */
    void updateDocumentActions();
    bool FormKeyDown(QKeyEvent *event);
    /** The settings file that keeps the window's placement, in the data folder. */
    QString placementFile() const;
    /** Size, place and state as last time, kept on a screen that is there now. */
    void restoreWindowPlacement();
    void placementChanged();

    Workspace m_ws;
    SystemFolders m_folders;
    QStackedWidget *pagesControl = nullptr;
    QWidget *tabYritys = nullptr;
    InvoicePage *m_invoicePage = nullptr;
    QLabel *statusText = nullptr;
    QList<QAction *> laskuActionList;
    QList<QAction *> documentActions;
    QAction *reminderAction = nullptr;
    QAction *creditNoteAction = nullptr;
    int m_laidOutWidth = 0;      ///< the window width the invoice page was laid out for
    WindowPlacement m_placement; ///< as read at start or last written
    QTimer *m_placementTimer = nullptr;

    std::unique_ptr<InvoiceEditor> m_editor;
    OnFirstUse<TformSelect> m_formSelect; ///< the pick list the commands share
    std::unique_ptr<InvoiceCommands> m_invoices;
    std::unique_ptr<CompanyCommands> m_companies;
    std::unique_ptr<PeriodCommands> m_periods;
    std::unique_ptr<CustomerCommands> m_customers;
    std::unique_ptr<EInvoiceCommands> m_eInvoice;
    std::unique_ptr<ProductCommands> m_products;
    std::unique_ptr<ProgramCommands> m_program;
    std::unique_ptr<EmailSettingsCommand> m_emailSettings;
    std::unique_ptr<OutputCommands> m_output;
    std::unique_ptr<MailCommands> m_mail;
    std::unique_ptr<FinvoiceCommand> m_finvoice;
    std::unique_ptr<CreditNoteCommand> m_creditNote;
    std::unique_ptr<StartupSequence> m_startup;
    std::unique_ptr<BackupCommands> m_backup;
    std::unique_ptr<ReceivableCommands> m_receivables;
};

} // namespace kvartix
