#include "settings/revealcode.h"

#include "settings/accesspassword.h"
#include "settings/inifile.h"
#include "storage/error.h"

#include <QList>

#include <algorithm>

namespace kvartix {

namespace {

const QString accessSection = QStringLiteral("ACCESS");
const QString revealKey = QStringLiteral("REVEAL");
constexpr qsizetype minimumLength = 10;

// The hash of the default code that the README documents; generated once, so the code itself
// appears nowhere in the program.
const QString defaultHash = QStringLiteral(
    "pbkdf2-sha256$100000$emMk547XL+fM9cNysp5iXg==$lO4diPIRkOrhBOlSqU/w/R6RelCkik3WrA2HfzAeh90=");

} // namespace

SecretHash defaultRevealCode()
{
    return SecretHash(defaultHash);
}

SecretHash readRevealCode(const QString &passwordFilePath)
{
    if (!passwordFileDamage(passwordFilePath).isEmpty())
        return SecretHash();
    const SecretHash stored(
        IniFile(passwordFilePath).ReadString(accessSection, revealKey, QString()));
    return stored.isValid() ? stored : defaultRevealCode();
}

QString revealCodeProblem(const QString &code)
{
    // Letters and digits only, so the prompt's preset "******" or a stray blank never
    // reveals the password.
    const QList<uint> characters = code.toUcs4();
    const bool lettersAndDigits = std::all_of(characters.begin(), characters.end(), [](uint c) {
        return QChar::isLetterOrNumber(char32_t(c));
    });
    if (characters.size() < minimumLength || !lettersAndDigits)
        return QStringLiteral("Avaimessa on oltava vähintään %1 merkkiä, vain kirjaimia ja "
                              "numeroita.")
            .arg(minimumLength);
    return {};
}

void writeRevealCode(const QString &passwordFilePath, const QString &newCode)
{
    const QString problem = revealCodeProblem(newCode);
    if (!problem.isEmpty())
        throw Error(problem);
    IniFile file(passwordFilePath);
    file.setOwnerOnly(true);
    file.WriteString(accessSection, revealKey, SecretHash::make(newCode).toString());
}

} // namespace kvartix
