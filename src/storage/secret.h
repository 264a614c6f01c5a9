#pragma once

#include <QString>

namespace kvartix {

/**
 * A password kept only as a salted PBKDF2 hash, in the text form
 * "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64).
 */
class SecretHash
{
public:
    SecretHash() = default;
    /** Wraps a stored text; an unreadable text matches nothing. */
    explicit SecretHash(const QString &stored) : m_stored(stored) {}
    static SecretHash make(const QString &password);

    /** Exact comparison: letter case and every blank count. */
    bool matches(const QString &password) const;
    bool isValid() const;
    QString toString() const { return m_stored; }

private:
    QString m_stored;
};

} // namespace kvartix
