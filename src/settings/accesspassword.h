#pragma once

#include "storage/secret.h"

#include <QString>

// The access password guards deletions and two settings dialogs. It is kept only as a salted
// hash in the password file (section ACCESS, key HASH; a hash needs no scrambling), and users
// change it with the command kvartix-passwd.

namespace kvartix {

/** The hash of the documented default password, used while the file holds none. */
SecretHash defaultAccessPassword();

/**
 * The stored hash, or the default when the file, the key or a readable hash is missing. A
 * damaged password file (see passwordFileDamage()) gives a hash that matches nothing.
 */
SecretHash readAccessPassword(const QString &passwordFilePath);

/**
 * Why the password file can't be trusted to tell whether a password was set, as a message for
 * the user that says how to set a new one; empty for a missing file or one that holds settings.
 * A file that can't be read, or that holds not one setting (the program never writes such a
 * file), must not bring the documented default password back.
 */
QString passwordFileDamage(const QString &passwordFilePath);

/**
 * Stores a fresh hash of `newPassword`; the file stays readable by its owner only. Throws
 * kvartix::Error for an empty password or a failing write. The folder must exist.
 */
void writeAccessPassword(const QString &passwordFilePath, const QString &newPassword);

} // namespace kvartix
