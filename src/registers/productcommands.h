#pragma once

#include "ui/onfirstuse.h"

#include <QObject>

#include <memory>

namespace kvartix {

class InvoiceEditor;
class MainView;
class TformSelect;
class TformTuote;
class Workspace;

/**
 * The commands of the menu "Tuote", the product pick list and the way a product enters the
 * invoice: written into the row below the last row in use.
 */
class ProductCommands : public QObject
{
    Q_OBJECT

public:
    ProductCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                    OnFirstUse<TformSelect> &formSelect, QObject *parent = nullptr);
    ~ProductCommands() override;

    TformTuote &form() const { return *m_form; }

    /** The chosen row of the product data set, or -1 when the pick is cancelled. */
    int selectTuote();
    /** The current product's code, name, unit and price into the next invoice row. */
    void addTuoteToLasku();

    void menuTuoteValitseClick();
    void menuTuoteUusiClick();
    void menuTuoteMuokkaaClick();
    void menuTuotePoistaClick();
    /** "Lisää tuote laskuriville (F5)" of the invoice page. */
    void buttonAddItemClick();

private:
    void fillFormFromCurrent();
    bool connected() const;

    Workspace &m_ws;
    MainView &m_view;
    InvoiceEditor &m_editor;
    OnFirstUse<TformSelect> &m_formSelect;
    OnFirstUse<TformTuote> m_form;
};

} // namespace kvartix
