#pragma once

#include "ui/onfirstuse.h"

#include <QObject>

namespace kvartix {

class CurrentRowGuard;
class InvoiceEditor;
class MainView;
class TformSelect;
class Workspace;

/**
 * The billing periods of the active company: the commands of the menu "Laskutuskausi" and
 * the period pick list. Each period has its own period database of invoices.
 */
class PeriodCommands : public QObject
{
    Q_OBJECT

public:
    PeriodCommands(Workspace &workspace, MainView &view, InvoiceEditor &editor,
                   OnFirstUse<TformSelect> &formSelect, QObject *parent = nullptr);

    /**
     * The chosen row of the period data set, or -1 when the user cancelled; also -1, after
     * saying so, when there is no company to pick a period of.
     */
    int selectKausi();

    void menuValitseKausiClick();
    /**
     * Makes the period `kausiID` current as choosing it from the pick list does, on its last
     * invoice; the caller has ended any edit. False, after saying so, when its file is missing.
     */
    bool showPeriod(qint64 kausiID);
    void menuLisääKausiClick();
    void menuPoistaKausiClick();

    /**
     * Points the period connection at the current period's database and reads its invoices.
     * When the file is missing (or empty) it says so, leaves no period open and returns false;
     * no file is made in its place.
     */
    bool openCurrentPeriod();
    /** No period is current: no period database stays open and the page says so. */
    void closePeriod();

private:
    QString currentPeriodPath() const;
    /** openCurrentPeriod() for a file known to be there: a failure throws. */
    void openPeriodDatabase();
    /** The tail of a period choice: the chosen row is current, the guards hold the old one. */
    bool openChosenPeriod(CurrentRowGuard &currentPeriod, CurrentRowGuard &shownInvoice);
    /** Why a typed period name can't be a period of the active company; empty when it can. */
    QString refusedNameReason(const QString &name) const;
    void showLastInvoice();

    Workspace &m_ws;
    MainView &m_view;
    InvoiceEditor &m_editor;
    OnFirstUse<TformSelect> &m_formSelect;
};

} // namespace kvartix
