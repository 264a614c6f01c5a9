#pragma once

#include <QString>

namespace kvartix {

/**
 * Names that the user types and the program turns into file or folder names (a company's
 * database name, a period's name, a company name as PDF folder, an invoice number as PDF
 * file name) must never steer a path, and must stay usable when the data folder moves to
 * Windows. Returns an empty text when `name` is safe, else a short Finnish reason: an empty
 * name, a path separator, "..", a control character, a character that a Windows file system
 * refuses, a final dot or blank (which Windows drops), or a device name that Windows reserves
 * ("CON", "nul.db", "COM1"…, in any letter case, with or without an extension).
 */
QString unsafeFileNameReason(const QString &name);

inline bool isSafeFileName(const QString &name)
{
    return unsafeFileNameReason(name).isEmpty();
}

/**
 * For a name that becomes "<name>.db" in the company folder (the company database, a
 * period): unsafeFileNameReason(), and the names of the folder's own files ("LaskuLogo"),
 * which the program replaces or reads as something else.
 */
QString unsafeDatabaseNameReason(const QString &name);

/** "nimessä ei voi olla ohjausmerkkejä" when `text` holds a control character, else empty. */
QString controlCharacterReason(const QString &text);

/** True when the two names are one file where letter case doesn't tell names apart (Windows). */
bool isSameFileName(const QString &a, const QString &b);

/**
 * `name` made safe: every unsafe character replaced by "_", every ".." by "__", a final dot
 * or blank by "_"; an empty name gives "_", and a "_" is added to the base of a reserved
 * device name ("CON" gives "CON_"). So a name "." gets a folder of its own.
 */
QString safeFileName(const QString &name);

} // namespace kvartix
