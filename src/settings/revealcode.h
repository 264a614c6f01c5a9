#pragma once

#include "storage/secret.h"

#include <QString>

// The reveal code lets the user show the e-mail password in clear in the e-mail settings
// dialog. Like the access password it is kept only as a salted hash in the password file
// (section ACCESS, key REVEAL), and users change it with the command kvartix-passwd --reveal.

namespace kvartix {

/** The hash of the documented default code, used while the file holds none. */
SecretHash defaultRevealCode();

/**
 * The stored hash, or the default when the file, the key or a readable hash is missing; a
 * damaged password file (passwordFileDamage()) gives a hash that matches nothing.
 */
SecretHash readRevealCode(const QString &passwordFilePath);

/**
 * Why `code` can't be a reveal code, or an empty text when it can: at least ten characters,
 * letters and digits only. The text never repeats the code.
 */
QString revealCodeProblem(const QString &code);

/**
 * Stores a fresh hash of `newCode`; the file stays readable by its owner only. Throws
 * kvartix::Error for a code that revealCodeProblem() refuses or a failing write. The folder
 * must exist.
 */
void writeRevealCode(const QString &passwordFilePath, const QString &newCode);

} // namespace kvartix
