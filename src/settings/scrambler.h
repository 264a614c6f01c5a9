#pragma once

#include "storage/error.h"

#include <QString>

namespace kvartix {

/**
 * A stored value that isn't a sequence of "$" + two hexadecimal digits. Its text names
 * no value, so it can be shown safely.
 */
class MalformedScrambledValue : public Error
{
public:
    MalformedScrambledValue();
};

/**
 * The built-in scrambler of the password file: every character (U+0000 to U+00FF only) is
 * XORed with the high byte of a running 16-bit key and written as "$XX$00" (low byte first).
 * Throws kvartix::Error for a character beyond U+00FF; `Dest` is then left unchanged.
 */
void InternalEncrypt(const QString &Source, quint16 Key, QString &Dest);

/** The reverse of InternalEncrypt(); throws MalformedScrambledValue, `Dest` left unchanged. */
void InternalDecrypt(const QString &Source, quint16 Key, QString &Dest);

/** True when every character of the text is one the built-in scrambler can carry. */
bool isScramblable(const QString &text);
/** Throws the kvartix::Error of InternalEncrypt() unless isScramblable(). */
void requireScramblable(const QString &text);

/** The key that every place opening the password file hands to UseInternalVersion(). */
quint16 programScrambleKey();

} // namespace kvartix
