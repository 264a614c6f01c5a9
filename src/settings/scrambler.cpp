/*
 * Turns password-file values into "$XX" hexadecimal byte triplets and back with a reversible
 * 16-bit running key. Encrypting XORs each character's low byte with the key's high byte and emits
 * the result and a zero byte as "$XX$00". It then advances the key from the scrambled byte.
 * Decrypting parses the triplets into bytes, pairs them into little-endian units and undoes the
 * XOR. It advances the key from the same unit, which keeps both directions in step. The three
 * constants come from the build and are checked at compile time to fit in 16 bits.
 */
#include "settings/scrambler.h"

#include <QStringView>

#ifndef KVARTIX_SCRAMBLE_KEY
#error "KVARTIX_SCRAMBLE_KEY must be defined by the build"
#endif
#ifndef KVARTIX_SCRAMBLE_MULTIPLIER
#error "KVARTIX_SCRAMBLE_MULTIPLIER must be defined by the build"
#endif
#ifndef KVARTIX_SCRAMBLE_ADDEND
#error "KVARTIX_SCRAMBLE_ADDEND must be defined by the build"
#endif

namespace kvartix {

namespace {

constexpr quint32 multiplier = KVARTIX_SCRAMBLE_MULTIPLIER;
constexpr quint32 addend = KVARTIX_SCRAMBLE_ADDEND;
static_assert(multiplier <= 0xFFFF && addend <= 0xFFFF && KVARTIX_SCRAMBLE_KEY <= 0xFFFF,
              "the scrambler's constants are 16-bit");

/** (K + unit) * multiplier + addend, wrapping modulo 65,536 (in 32 bits, so nothing overflows). */
quint16 nextKey(quint16 key, quint16 unit)
{
    // Both the sum and the product are masked to 16 bits. The largest product, 0xFFFF * 0xFFFF
    // plus 0xFFFF, still fits in 32 bits.
    const quint32 sum = (quint32(key) + unit) & 0xFFFFu;
    return quint16((sum * multiplier + addend) & 0xFFFFu);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

void appendByte(QString &out, quint8 byte)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out += u'$';
    out += QChar(digits[byte >> 4]);
    out += QChar(digits[byte & 0x0F]);
}

} // namespace

MalformedScrambledValue::MalformedScrambledValue()
    : Error(QStringLiteral("Salasanatiedoston salattu arvo on virheellinen."))
{
}

bool isScramblable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void requireScramblable(const QString &text)
{
    if (!isScramblable(text)) {
        throw Error(QStringLiteral("Salasanaa ei voi tallentaa: siinä on merkki, jota ei voi "
                                   "salata. Käytä vain merkkejä U+0000–U+00FF (esimerkiksi "
                                   "kirjaimet, numerot, ä, ö ja å; ei €-merkkiä)."));
    }
}

quint16 programScrambleKey()
{
    return KVARTIX_SCRAMBLE_KEY;
}

void InternalEncrypt(const QString &Source, quint16 Key, QString &Dest)
{
    if (Source.isEmpty()) {
        Dest = QString(); // stored as an empty value, not as triplets
        return;
    }
    requireScramblable(Source);
    QString out;
    out.reserve(Source.size() * 6);
    quint16 key = Key;
    for (const QChar c : Source) {
        // Example: with key 0x1234, 'A' (0x41) becomes 0x41 ^ 0x12 = 0x53 and is written as
        // "$53$00".
        const quint8 scrambled = quint8((c.unicode() & 0xFF) ^ (key >> 8));
        appendByte(out, scrambled); // low byte first ...
        appendByte(out, 0);         // ... and the high byte of a unit below 256
        // The key advances from the scrambled byte, not the plain character. Decrypt sees only the
        // scrambled unit, so this is what keeps the two sides in step.
        key = nextKey(key, scrambled);
    }
    Dest = out;
}

void InternalDecrypt(const QString &Source, quint16 Key, QString &Dest)
{
    if (Source.isEmpty()) {
        Dest = Source;
        return;
    }
    QByteArray bytes;
    bytes.reserve(Source.size() / 3);
    for (qsizetype i = 0; i < Source.size(); i += 3) {
        // Each triplet must be complete and start with '$'. For example, "$53$0" fails at i = 3
        // because 3 + 2 >= 5.
        if (i + 2 >= Source.size() || Source.at(i) != u'$')
            throw MalformedScrambledValue();
        const int high = hexDigit(Source.at(i + 1));
        const int low = hexDigit(Source.at(i + 2));
        if (high < 0 || low < 0)
            throw MalformedScrambledValue();
        // Each triplet becomes one byte: 16 * high + low, in the range 0 to 255.
        bytes.append(char(high * 16 + low));
    }
    // An unpaired last byte makes no unit (units = bytes / 2), as the format has always had it.
    const qsizetype units = bytes.size() / 2;
    QString out;
    out.reserve(units);
    quint16 key = Key;
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 unit =
            quint16(quint8(bytes.at(2 * i)) | (quint16(quint8(bytes.at(2 * i + 1))) << 8));
        // Only the unit's low byte reaches the character, but the whole unit feeds nextKey.
        // Continuing the example, unit 0x0053 gives 0x53 ^ 0x12 = 0x41, which is 'A'.
        out += QChar(char16_t((unit & 0xFF) ^ (key >> 8)));
        key = nextKey(key, unit);
    }
    Dest = out;
}

} // namespace kvartix
