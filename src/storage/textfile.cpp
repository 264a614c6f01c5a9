#include "storage/textfile.h"

#include "storage/atomicfile.h"
#include "storage/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace kvartix {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. Unassigned bytes keep their C1
// code point, as Windows itself converts them, so no byte is ever lost.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char byte : mark) {
        if (static_cast<unsigned char>(bytes.at(i++)) != byte)
            return false;
    }
    return true;
}

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    // The mark was taken off already; a second U+FEFF right after it is text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                         QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString readFailureReason(const QFile &file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return QStringLiteral("tiedostoa ei löydy");
    if (info.isDir())
        return QStringLiteral("se on kansio");
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("lukuoikeus puuttuu");
    return QStringLiteral("lukeminen epäonnistui");
}

[[noreturn]] void throwReadError(const QFile &file)
{
    throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi lukea: %2.")
                    .arg(shownPath(file.fileName()), readFailureReason(file)));
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(windows1252High[byte - 0x80])
                                                : QChar(char16_t(byte));
    }
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return decodeWith(QStringConverter::Utf8, bytes.mid(3));
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeWith(QStringConverter::Utf16LE, bytes.mid(2));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeWith(QStringConverter::Utf16BE, bytes.mid(2));
    return fromWindows1252(bytes);
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    // Opening a folder succeeds on some systems and then reads nothing.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throwReadError(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwReadError(file);
    return decodeText(bytes);
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    const QString failure = replaceFile(path, bytes);
    if (!failure.isEmpty()) {
        throw Error(QStringLiteral("Tiedostoon \"%1\" ei voi kirjoittaa: %2.")
                        .arg(shownPath(path), failure));
    }
}

void writeTextFile(const QString &path, const QString &text)
{
    writeFileBytes(path, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
}

} // namespace kvartix
