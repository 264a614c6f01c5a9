#include "output/fixedtexts.h"

#include "output/textbox.h"
#include "storage/textfile.h"

#include <QFileInfo>

#include <optional>

namespace kvartix {

namespace {

// The code points Windows-1252 puts at 0x80..0x9F; the five unassigned bytes read back as
// their C1 code points (see fromWindows1252), so they are written back the same way.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> toWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (windows1252High[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

std::optional<QByteArray> windows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const std::optional<char> byte = toWindows1252(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

QStringList fileLines(const QString &path)
{
    const QString text = readTextFile(path);
    if (text.isEmpty())
        return {};
    QStringList lines = splitLines(text);
    // A final line break ends the last line; it starts no empty one.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString fixedTextFileName(FixedText text, PrintLanguage language)
{
    const QString stem = text == FixedText::Info ? QStringLiteral("inf_") : QStringLiteral("adv_");
    return stem + languageSuffix(language) + QStringLiteral(".txt");
}

QStringList fixedTextFileNames()
{
    return {fixedTextFileName(FixedText::Info, PrintLanguage::Finnish),
            fixedTextFileName(FixedText::Advert, PrintLanguage::Finnish),
            fixedTextFileName(FixedText::Info, PrintLanguage::English),
            fixedTextFileName(FixedText::Advert, PrintLanguage::English)};
}

QString fixedTextVariable(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral(" ");
    const QStringList lines = fileLines(path);
    if (lines.isEmpty())
        return QStringLiteral(" ");
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString readFixedText(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return fileLines(path).join(QLatin1Char('\n'));
}

QByteArray encodeFixedText(const QString &text)
{
    QString content;
    if (!text.isEmpty()) {
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        for (const QString &line : std::as_const(lines))
            content += line + QStringLiteral("\r\n");
    }
    if (const std::optional<QByteArray> bytes = windows1252(content))
        return *bytes;
    return QByteArrayLiteral("\xEF\xBB\xBF") + content.toUtf8();
}

void writeFixedText(const QString &path, const QString &text)
{
    writeFileBytes(path, encodeFixedText(text));
}

} // namespace kvartix
