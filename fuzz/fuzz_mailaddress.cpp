// The mail address checks and header encoding: an address handed to the SMTP server can't end
// the command it is written into, and a header is printable ASCII that reads back as its text.

#include "fuzzinput.h"
#include "mail/mailaddress.h"

#include <QStringDecoder>

#include <algorithm>

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

bool breaksCommand(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u',' || c == u'<' ||
           c == u'>';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(bytesOf(data, size));

    for (const QString &entry : splitAddressList(text)) {
        require(!entry.isEmpty() && entry == entry.trimmed() && !entry.contains(u','),
                "entries trimmed, without commas", entry);
        const QString address = envelopeAddress(entry);
        if (address.isEmpty())
            continue;
        const qsizetype at = address.lastIndexOf(u'@');
        require(at > 0 && at < address.size() - 1, "a local part and a domain", address);
        for (const QChar c : address)
            require(!breaksCommand(c), "nothing that ends the SMTP command", address);
    }

    const QByteArray header = encodedHeaderText(text);
    for (const char c : header)
        require(c >= 0x20 && c < 0x7F, "printable ASCII", QString::fromLatin1(header));
    // Control characters become blanks; ASCII text is kept, the rest encoded.
    QString clean = text;
    for (QChar &c : clean) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    if (std::all_of(clean.cbegin(), clean.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        require(header == clean.toLatin1(), "ASCII kept", QString::fromLatin1(header));
        return 0;
    }
    QString shown;
    for (const QByteArray &word : header.split(' ')) {
        require(word.startsWith("=?UTF-8?B?") && word.endsWith("?=") && word.size() <= 75,
                "encoded words of at most 75 characters", QString::fromLatin1(word));
        // Each word on its own, a U+FEFF at its start included.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        shown += utf8.decode(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
        require(!utf8.hasError(), "whole characters per word", QString::fromLatin1(word));
    }
    // The encoded text reads back as UTF-8 makes it (a lone surrogate as "?"); a U+FEFF at the
    // start is text too, which QString::fromUtf8 would drop.
    QStringDecoder expected(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    require(shown == QString(expected.decode(clean.toUtf8())), "the header reads back", shown);
    return 0;
}
