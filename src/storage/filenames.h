#pragma once

#include <QString>

namespace kvartix {

/**
 * Names that the user types and the program turns into file or folder names (a company's
 * database name, a period's name, a company name as PDF folder, an invoice number as PDF
 * file name) must never steer a path. Returns an empty text when `name` is safe, else a
 * short Finnish reason: a path separator, "..", a control character or a character that a
 * Windows file system refuses.
 */
QString unsafeFileNameReason(const QString &name);

inline bool isSafeFileName(const QString &name)
{
    return unsafeFileNameReason(name).isEmpty();
}

/** `name` with every unsafe character replaced by "_" and every ".." by "__". */
QString safeFileName(const QString &name);

} // namespace kvartix
