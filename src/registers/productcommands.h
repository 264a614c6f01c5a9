#pragma once

#include <QObject>

namespace kvartix {

class InvoiceEditor;
class Workspace;

/** The commands of the menu "Tuote" and the way a product enters the invoice. */
class ProductCommands : public QObject
{
    Q_OBJECT

public:
    ProductCommands(Workspace &workspace, InvoiceEditor &editor, QObject *parent = nullptr);

    void menuTuoteValitseClick();
    void menuTuoteUusiClick();
    void menuTuoteMuokkaaClick();
    void menuTuotePoistaClick();

private:
    Workspace &m_ws;
    InvoiceEditor &m_editor;
};

} // namespace kvartix
