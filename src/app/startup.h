#pragma once

#include "app/folders.h"

namespace kvartix {

class CompanyCommands;
class CustomerCommands;
class InvoiceEditor;
class MainView;
class PeriodCommands;
class ProductCommands;
class Workspace;

/**
 * The start-up sequence, run once from the main window's one-shot timer: folders, settings,
 * the main database, the active company and current period with their databases, the
 * customers and products, and the last invoice. On empty registers it walks the user
 * through adding the first company, period, customer and product.
 */
class StartupSequence
{
public:
    struct Commands
    {
        CompanyCommands &companies;
        PeriodCommands &periods;
        CustomerCommands &customers;
        ProductCommands &products;
    };

    StartupSequence(Workspace &workspace, const SystemFolders &folders, MainView &view,
                    InvoiceEditor &editor, const Commands &commands);

    /** The whole sequence; errors end it through the top-level error handler. */
    void StartTimer();

    /** The PDF base folder and, until a company is activated, the company PDF folder. */
    void setPdfFolder();

private:
    void run();
    bool openDataFolder();
    bool chooseCompany();
    bool openPeriod();
    void openRegisters();
    void showInvoicePage();

    Workspace &m_ws;
    SystemFolders m_folders;
    MainView &m_view;
    InvoiceEditor &m_editor;
    Commands m_commands;
};

} // namespace kvartix
