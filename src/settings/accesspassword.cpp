#include "settings/accesspassword.h"

#include "settings/inifile.h"
#include "storage/error.h"

#include <QDir>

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

QString passwordFileDamage(const QString &passwordFilePath)
{
    const QString shown = QDir::toNativeSeparators(passwordFilePath);
    QString reason;
    QString problem;
    switch (IniFile(passwordFilePath).contents(&reason)) {
    case IniFile::Contents::Missing:
    case IniFile::Contents::Settings:
        return {};
    case IniFile::Contents::NoSettings:
        problem = QStringLiteral("Salasanatiedosto %1 on vahingoittunut: se on tyhjä tai sen "
                                 "sisältö on tuhoutunut.")
                      .arg(shown);
        break;
    case IniFile::Contents::Unreadable:
        problem = QStringLiteral("Salasanatiedostoa %1 ei voi lukea: %2. Siirrä se pois tai "
                                 "korjaa sen oikeudet.")
                      .arg(shown, reason);
        break;
    }
    return problem +
           QStringLiteral("\rOletussalasana ei ole käytössä: salasanaa kysyvät toiminnot eivät "
                          "avaudu ennen kuin asetat uuden salasanan komennolla kvartix-passwd ja "
                          "käynnistät Kvartixin uudelleen. Sähköpostin salasanan näyttävän avaimen "
                          "voit asettaa komennolla kvartix-passwd --reveal.");
}

SecretHash readAccessPassword(const QString &passwordFilePath)
{
    if (!passwordFileDamage(passwordFilePath).isEmpty())
        return SecretHash();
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
