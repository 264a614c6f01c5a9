#include "registers/productcommands.h"

#include "invoice/invoiceeditor.h"
#include "storage/workspace.h"

namespace kvartix {

ProductCommands::ProductCommands(Workspace &workspace, InvoiceEditor &editor, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor)
{
}

void ProductCommands::menuTuoteValitseClick() {}
void ProductCommands::menuTuoteUusiClick() {}
void ProductCommands::menuTuoteMuokkaaClick() {}
void ProductCommands::menuTuotePoistaClick() {}

} // namespace kvartix
