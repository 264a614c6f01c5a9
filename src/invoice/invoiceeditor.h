#pragma once

#include <QObject>

namespace kvartix {

class InvoicePage;
class Workspace;

/** The invoice page's behaviour: its view and edit states and the invoice operations. */
class InvoiceEditor : public QObject
{
    Q_OBJECT

public:
    InvoiceEditor(Workspace &workspace, InvoicePage &page, QObject *parent = nullptr);

    InvoicePage &page() const { return m_page; }

    /** true: the view state (read-only, printing); false: the edit state. */
    void setLaskuLocked(bool locked);
    /** Empties the three header editors, the rows and the totals. */
    void clearLasku();
    /** Shows the current invoice of the invoice data set. */
    void loadLasku();
    /** The period field shows the current period's name after one blank. */
    void setKausiText(const QString &kausi);
    /** No period is open: the period field tells the user to add one. */
    void showNoPeriod();

    bool bLocked = false;
    bool bUusiLasku = false;
    int nextRivi = 0;
    int focusIndex = 0;

private:
    Workspace &m_ws;
    InvoicePage &m_page;
};

} // namespace kvartix
