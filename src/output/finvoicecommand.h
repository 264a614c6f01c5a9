#pragma once

#include "billing/finvoice.h"

#include <QString>

namespace kvartix {

class OutputCommands;
class Workspace;

/** An invoice's Finvoice message with what it was made of. */
struct FinvoiceDraft
{
    FinvoiceSeller seller;
    FinvoiceOptions options;
    FinvoiceMessage message;
};

/**
 * Writes `bytes` to `path` whole or not at all: a receiving service must never get half a
 * file. Throws kvartix::Error, naming the file, when it can't be written.
 */
void saveFinvoiceFile(const QString &path, const QByteArray &bytes);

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

    /** The message of `lasku` for its customer's stored e-invoice address; asks nothing. */
    FinvoiceDraft draft(const Lasku &lasku) const;

private:
    Workspace &m_ws;
    OutputCommands &m_output;
};

} // namespace kvartix
