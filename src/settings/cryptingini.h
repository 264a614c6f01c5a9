#pragma once

#include "settings/inifile.h"

namespace kvartix {

/** Scrambles (or unscrambles) `source` with `key` into `dest`; may throw kvartix::Error. */
using CryptingProc = void (*)(const QString &source, quint16 key, QString &dest);

/**
 * An INI file that scrambles every value it writes and unscrambles every value it reads.
 * Until SetCryptingData() or UseInternalVersion() it passes values through unchanged.
 * ReadInteger() and WriteInteger() go through the overrides, so integers are scrambled too.
 */
class TCryptingIni : public IniFile
{
public:
    using IniFile::IniFile;

    /**
     * The default is scrambled before the lookup and the result unscrambled after it, so a
     * missing key yields the default itself, also a default that the procedure can't
     * scramble. A malformed stored value throws what the decrypting procedure throws
     * (MalformedScrambledValue for the built-in one).
     */
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const override;
    void WriteString(const QString &section, const QString &key, const QString &value) override;

    void SetCryptingData(CryptingProc aEncryptProc, CryptingProc aDecryptProc, quint16 aKey);
    /** Installs InternalEncrypt() and InternalDecrypt() with the key `aKey`. */
    void UseInternalVersion(quint16 aKey);

private:
    CryptingProc FEncryptProc = nullptr;
    CryptingProc FDecryptProc = nullptr;
    quint16 FKey = 0;
};

} // namespace kvartix
