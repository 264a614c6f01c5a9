#pragma once

#include <QString>

namespace kvartix {

class OutputCommands;
class Workspace;
struct FinvoiceSeller;
struct Lasku;

/**
 * "Tulosta Finvoice (xml)": the stored invoice that the invoice page shows as a Finvoice
 * message, written as "<number>.xml" beside its PDF in the company PDF folder.
 */
class FinvoiceCommand
{
public:
    FinvoiceCommand(Workspace &workspace, OutputCommands &output)
        : m_ws(workspace), m_output(output)
    {
    }

    void laskuToFinvoiceClick();

    /** The active company as the seller of `lasku`, paid into the account printed on it. */
    FinvoiceSeller seller(const Lasku &lasku) const;

private:
    Workspace &m_ws;
    OutputCommands &m_output;
};

} // namespace kvartix
