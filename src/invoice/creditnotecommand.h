#pragma once

#include <QDate>

#include <functional>

namespace kvartix {

class InvoiceEditor;
class Workspace;

/**
 * "Hyvityslasku": a credit note of the stored invoice that the page shows, as a new invoice
 * of the current period that cancels it; the original is marked credited in the same
 * transaction. The page then shows the credit note.
 */
class CreditNoteCommand
{
public:
    CreditNoteCommand(Workspace &workspace, InvoiceEditor &editor)
        : m_ws(workspace), m_editor(editor)
    {
    }

    void menuHyvityslaskuClick();

    /** The credit note's date; today unless a test sets another clock. */
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    Workspace &m_ws;
    InvoiceEditor &m_editor;
};

} // namespace kvartix
