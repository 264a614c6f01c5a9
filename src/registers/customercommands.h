#pragma once

#include "registers/tformasiakas.h"
#include "ui/onfirstuse.h"

#include <QObject>

#include <memory>

namespace kvartix {

class InvoiceEditor;
class MainView;
class TformSelect;
class Workspace;

/**
 * The commands of the menu "Asiakas", the customer pick list and the way a customer enters
 * the invoice: copied into its billing and delivery blocks.
 */
class CustomerCommands : public QObject
{
    Q_OBJECT

public:
    CustomerCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                     OnFirstUse<TformSelect> &formSelect, QObject *parent = nullptr);
    ~CustomerCommands() override;

    TformAsiakas &form() const { return *m_form; }

    /** The chosen row of the customer data set, or -1 when the pick is cancelled. */
    int selectAsiakas();
    /** The current customer into the invoice's billing and delivery blocks, phones left out. */
    void copyAsiakasToLasku();

    void menuAsiakasValitseClick();
    void menuAsiakasUusiClick();
    void menuAsiakasMuokkaaClick();
    void menuAsiakasPoistaClick();
    /**
     * A double-click on the invoice's billing block, or Enter on it: the customer pick, in the
     * edit state.
     */
    void vleLaskuDblClick();

private:
    bool invoiceIsEdited() const;
    void fillFormFromCurrent();
    bool connected() const;
    /** Picks a customer and shows it in `mode`; true when accepted with the database open. */
    bool chooseAndShow(TformAsiakas::Mode mode);

    Workspace &m_ws;
    MainView &m_view;
    InvoiceEditor &m_editor;
    OnFirstUse<TformSelect> &m_formSelect;
    OnFirstUse<TformAsiakas> m_form;
};

} // namespace kvartix
