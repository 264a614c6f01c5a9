#include "storage/secret.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace kvartix {

namespace {
constexpr int iterations = 100000;
constexpr int hashLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              rounds, hashLength);
}
} // namespace

SecretHash SecretHash::make(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / 4);
    return SecretHash(QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                          .arg(iterations)
                          .arg(QString::fromLatin1(salt.toBase64()),
                               QString::fromLatin1(derive(password, salt, iterations).toBase64())));
}

bool SecretHash::isValid() const
{
    const QStringList parts = m_stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256") &&
           parts[1].toInt() > 0 && !parts[2].isEmpty() && !parts[3].isEmpty();
}

bool SecretHash::matches(const QString &password) const
{
    if (!isValid())
        return false;
    const QStringList parts = m_stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(password, salt, parts[1].toInt());
    // Compare every byte, so the time taken does not tell how much of a guess was right.
    if (actual.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return difference == 0;
}

} // namespace kvartix
