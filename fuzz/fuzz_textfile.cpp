// The text-file reader: any bytes decode, the writer's own form reads back exactly, and bytes
// without a mark are one character each.

#include "fuzzinput.h"
#include "storage/textfile.h"

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString text = decodeText(bytes);
    if (!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
        !bytes.startsWith("\xFE\xFF"))
        require(text.size() == bytes.size(), "one character per byte without a mark", text);

    // writeTextFile() writes UTF-8 after a mark.
    const QString written = textOf(bytes);
    if (!hasLoneSurrogate(written)) {
        const QByteArray file = QByteArrayLiteral("\xEF\xBB\xBF") + written.toUtf8();
        require(decodeText(file) == written, "the written form reads back", written);
    }
    return 0;
}
