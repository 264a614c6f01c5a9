#pragma once

#include <QString>

namespace kvartix {

/** What the subsystems' commands may do to the main window's frame. */
class MainView
{
public:
    virtual ~MainView() = default;
    /** The caption "   Laskutus - " followed by the active company's name. */
    virtual void setCompanyCaption(const QString &nimiA) = 0;
    virtual void showInvoicePage() = 0;
    virtual bool isInvoicePageShown() const = 0;
};

} // namespace kvartix
