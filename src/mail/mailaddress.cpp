#include "mail/mailaddress.h"

#include <algorithm>

namespace kvartix {

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool breaksEnvelope(QChar c)
{
    return c.isSpace() || isControl(c) || c == u',' || c == u'<' || c == u'>';
}

// An encoded word may be 75 characters long: "=?UTF-8?B?" + 60 of base64 + "?=" is 72.
constexpr qsizetype encodedChunkBytes = 45;

} // namespace

QStringList splitAddressList(const QString &text)
{
    QStringList entries;
    for (const QString &part : text.split(u',')) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QString envelopeAddress(const QString &entry)
{
    QString address = entry.trimmed();
    const qsizetype open = address.lastIndexOf(u'<');
    if (open >= 0 && address.endsWith(u'>'))
        address = address.sliced(open + 1, address.size() - open - 2).trimmed();

    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return {};
    if (std::any_of(address.cbegin(), address.cend(), breaksEnvelope))
        return {};
    return address;
}

QByteArray encodedHeaderText(const QString &text)
{
    QString clean = text;
    std::replace_if(clean.begin(), clean.end(), isControl, QChar(u' '));
    const bool ascii =
        std::all_of(clean.cbegin(), clean.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return clean.toLatin1();

    // Whole characters per word, so no word ends inside a UTF-8 sequence.
    QByteArray encoded;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!encoded.isEmpty())
            encoded += ' ';
        encoded += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < clean.size();) {
        // A pair only when a low surrogate follows: a lone high one is a character of its own.
        const bool pair = clean.at(i).isHighSurrogate() && i + 1 < clean.size() &&
                          clean.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QByteArray character = clean.sliced(i, length).toUtf8();
        if (chunk.size() + character.size() > encodedChunkBytes)
            flush();
        chunk += character;
        i += length;
    }
    flush();
    return encoded;
}

} // namespace kvartix
