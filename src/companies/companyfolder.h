#pragma once

#include <QString>

namespace kvartix {

struct InvoiceOptions;
class Workspace;

/**
 * Makes the folder of the new company `yritysId` whole before its row is added: the company
 * database `<tietokanta>.db` with its tables, and the settings file with the interest rate and
 * the invoice options. A new folder is made under a hidden name and renamed into place, so a
 * crash leaves either no folder (and a leftover that the next start removes) or a whole one.
 * A folder that a company whose row is gone left under this key is used as it stands: its
 * database is adopted only when it holds the company tables. Returns true when the folder was
 * made here, so that a row that then can't be added can take it away again.
 */
bool makeCompanyFolder(const Workspace &ws, qlonglong yritysId, const QString &tietokanta,
                       const QString &interest, const InvoiceOptions &options);

} // namespace kvartix
