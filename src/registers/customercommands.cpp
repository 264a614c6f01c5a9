#include "registers/customercommands.h"

#include "invoice/invoiceeditor.h"
#include "storage/workspace.h"

namespace kvartix {

CustomerCommands::CustomerCommands(Workspace &workspace, InvoiceEditor &editor, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor)
{
}

void CustomerCommands::menuAsiakasValitseClick() {}
void CustomerCommands::menuAsiakasUusiClick() {}
void CustomerCommands::menuAsiakasMuokkaaClick() {}
void CustomerCommands::menuAsiakasPoistaClick() {}

} // namespace kvartix
