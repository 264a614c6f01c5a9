#pragma once

#include "storage/workspace.h"

namespace kvartix {

/**
 * A company's invoice options from its settings file (section SETUP: `VIITETYYPPI` 0 Finnish /
 * 1 RF, `PANKKIPAIVA` and `ALVREK` 0 / 1, `MUISTUTUSMAKSU` the reminder fee in cents and
 * `MUISTUTUSAIKA` the reminder's days to its due date); a missing or unreadable value is the
 * default, so a company made before the options behaves as before.
 */
InvoiceOptions readInvoiceOptions(const Workspace &ws, qlonglong yritysId);

/** The options into memory, then into the company's settings file. */
void saveInvoiceOptions(Workspace &ws, qlonglong yritysId, const InvoiceOptions &options);

/** The options into the settings file at `settingsPath` only (a new company's). */
void writeInvoiceOptions(const QString &settingsPath, const InvoiceOptions &options);

} // namespace kvartix
