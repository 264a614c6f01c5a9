#include "settings/cryptingini.h"

#include "settings/scrambler.h"
#include "storage/error.h"

namespace kvartix {

QString TCryptingIni::ReadString(const QString &section, const QString &key,
                                 const QString &defaultValue) const
{
    QString lookupDefault = defaultValue;
    if (FEncryptProc) {
        try {
            FEncryptProc(defaultValue, FKey, lookupDefault);
        } catch (const Error &) {
            // A default the procedure can't scramble is still what a missing key yields.
            if (!hasKey(section, key))
                return defaultValue;
        }
    }
    QString result = IniFile::ReadString(section, key, lookupDefault);
    if (FDecryptProc) {
        QString plain;
        FDecryptProc(result, FKey, plain);
        result = plain;
    }
    return result;
}

void TCryptingIni::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (!FEncryptProc) {
        IniFile::WriteString(section, key, value);
        return;
    }
    QString scrambled;
    FEncryptProc(value, FKey, scrambled);
    IniFile::WriteString(section, key, scrambled);
}

void TCryptingIni::SetCryptingData(CryptingProc aEncryptProc, CryptingProc aDecryptProc,
                                   quint16 aKey)
{
    FEncryptProc = aEncryptProc;
    FDecryptProc = aDecryptProc;
    FKey = aKey;
}

void TCryptingIni::UseInternalVersion(quint16 aKey)
{
    SetCryptingData(&InternalEncrypt, &InternalDecrypt, aKey);
}

} // namespace kvartix
