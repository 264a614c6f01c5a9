#pragma once

#include "ui/onfirstuse.h"

#include <QObject>

#include <memory>

namespace kvartix {

class InvoiceEditor;
class MainView;
class PeriodCommands;
class TformSelect;
class TformYritys;
class Workspace;

/**
 * The register of billing companies: the commands of the menu "Laskuttava yritys", the
 * company pick list, adding a company and making a company the active one.
 */
class CompanyCommands : public QObject
{
    Q_OBJECT

public:
    CompanyCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                    PeriodCommands &periods, OnFirstUse<TformSelect> &formSelect,
                    QObject *parent = nullptr);
    ~CompanyCommands() override;

    TformYritys &form() const { return *m_form; }

    /** The chosen row of the company data set, or -1; the only company is taken unasked. */
    int selectYritys();
    /** Shows the dialog with sample data and inserts the company: 0 when added, else -1. */
    int addYritys();
    /**
     * Makes `row` the active company at start-up: caption, company folder and database,
     * PDF folder, and the company's periods read.
     */
    void activateCompany(int row);

    void menuYritysValitseClick();
    void menuYritysShowClick();
    void menuYritysMuokkaaClick();
    void menuYritysUusiClick();
    void menuPoistaPoistaClick();

private:
    bool informIfEmpty();
    void fillFormFromCurrent();
    void openCompanyDatabase();
    void setCompanyPdfFolder();
    void openRegistersAndLastInvoice();
    bool deleteCompany(qlonglong yritysId);

    Workspace &m_ws;
    MainView &m_view;
    InvoiceEditor &m_editor;
    PeriodCommands &m_periods;
    OnFirstUse<TformSelect> &m_formSelect;
    OnFirstUse<TformYritys> m_form;
};

} // namespace kvartix
