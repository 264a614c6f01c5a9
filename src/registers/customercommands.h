#pragma once

#include <QObject>

namespace kvartix {

class InvoiceEditor;
class Workspace;

/** The commands of the menu "Asiakas" and the way a customer enters the invoice. */
class CustomerCommands : public QObject
{
    Q_OBJECT

public:
    CustomerCommands(Workspace &workspace, InvoiceEditor &editor, QObject *parent = nullptr);

    void menuAsiakasValitseClick();
    void menuAsiakasUusiClick();
    void menuAsiakasMuokkaaClick();
    void menuAsiakasPoistaClick();

private:
    Workspace &m_ws;
    InvoiceEditor &m_editor;
};

} // namespace kvartix
