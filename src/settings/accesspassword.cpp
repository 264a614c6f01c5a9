#include "settings/accesspassword.h"

#include "settings/inifile.h"
#include "storage/error.h"

namespace kvartix {

namespace {

const QString accessSection = QStringLiteral("ACCESS");
const QString hashKey = QStringLiteral("HASH");

// The hash of the default password that the README documents; generated once, so the
// password itself appears nowhere in the program.
const QString defaultHash = QStringLiteral(
    "pbkdf2-sha256$100000$4exU0X2K/5ZluP1QGrhsZA==$U9h+FVIXMEWUUrq/BZ/Nc48jIwthXaMWGbdvryiYn+Q=");

} // namespace

SecretHash defaultAccessPassword()
{
    return SecretHash(defaultHash);
}

SecretHash readAccessPassword(const QString &passwordFilePath)
{
    const SecretHash stored(
        IniFile(passwordFilePath).ReadString(accessSection, hashKey, QString()));
    return stored.isValid() ? stored : defaultAccessPassword();
}

void writeAccessPassword(const QString &passwordFilePath, const QString &newPassword)
{
    // An empty password could never be typed at the prompt, which takes empty as "cancel".
    if (newPassword.isEmpty())
        throw Error(QStringLiteral("Salasana ei voi olla tyhjä."));
    IniFile file(passwordFilePath);
    file.setOwnerOnly(true);
    file.WriteString(accessSection, hashKey, SecretHash::make(newPassword).toString());
}

} // namespace kvartix
