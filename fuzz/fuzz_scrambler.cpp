// The password file's scrambler: every text it can carry comes back exactly, in triplets of
// "$" and two hexadecimal digits; anything else is refused, never half-scrambled.

#include "fuzzinput.h"
#include "settings/scrambler.h"

#include <QRegularExpression>

using namespace kvartix;
using namespace kvartix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint16 key = quint16(data[0] | data[1] << 8);
    const QByteArray bytes = bytesOf(data + 2, size - 2);
    const QString text = textOf(bytes);

    // Any stored value either reads or is refused as malformed.
    QString plain = QStringLiteral("unchanged");
    try {
        InternalDecrypt(text, key, plain);
    } catch (const MalformedScrambledValue &) {
        require(plain == QStringLiteral("unchanged"), "a refused value leaves Dest alone");
    }

    QString stored = QStringLiteral("unchanged");
    try {
        InternalEncrypt(text, key, stored);
    } catch (const Error &) {
        require(!isScramblable(text), "only characters beyond U+00FF are refused", text);
        require(stored == QStringLiteral("unchanged"), "a refused value leaves Dest alone");
        return 0;
    }
    require(isScramblable(text), "characters beyond U+00FF are refused", text);
    require(stored.size() == 6 * text.size(), "six characters per character", stored);
    static const QRegularExpression triplets(QStringLiteral("\\A(\\$[0-9A-F]{2}\\$00)*\\z"));
    require(triplets.match(stored).hasMatch(), "triplets, every second $00", stored);
    QString back;
    InternalDecrypt(stored, key, back);
    require(back == text, "round trip", stored);
    return 0;
}
