#include "settings/inifile.h"

#include "storage/atomicfile.h"
#include "storage/error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

namespace kvartix {

namespace {

const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

#ifdef Q_OS_WIN
const QByteArray nativeLineEnding = QByteArrayLiteral("\r\n");
#else
const QByteArray nativeLineEnding = QByteArrayLiteral("\n");
#endif

/** One line as it stands in the file, its line ending apart (empty on a last line without one). */
struct Line
{
    QByteArray bytes;
    QByteArray ending;
};

/** The whole file, byte for byte, split into lines. */
struct Document
{
    bool bom = false;
    QList<Line> lines;
    QByteArray lineEnding = nativeLineEnding; ///< for lines we add: the file's own first one
};

Document parse(QByteArray data)
{
    Document doc;
    if (data.startsWith(utf8Bom)) {
        doc.bom = true;
        data.remove(0, utf8Bom.size());
    }
    bool endingSeen = false;
    qsizetype start = 0;
    while (start < data.size()) {
        Line line;
        const qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            line.bytes = data.mid(start);
            start = data.size();
        } else {
            qsizetype end = newline;
            if (end > start && data.at(end - 1) == '\r')
                --end;
            line.bytes = data.mid(start, end - start);
            line.ending = data.mid(end, newline + 1 - end);
            start = newline + 1;
            if (!endingSeen) {
                doc.lineEnding = line.ending;
                endingSeen = true;
            }
        }
        doc.lines.append(line);
    }
    return doc;
}

/** UTF-8; a line that isn't valid UTF-8 is read as Latin-1, as older Windows files were written. */
QString decode(const QByteArray &bytes, bool *valid = nullptr)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (valid)
        *valid = !utf8.hasError();
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

bool isUtf8(const QByteArray &bytes)
{
    bool valid = false;
    decode(bytes, &valid);
    return valid;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

struct Entry
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;
    QString value;
};

Entry classify(const Line &line)
{
    const QString text = trimBlanks(decode(line.bytes));
    Entry entry;
    if (text.startsWith(u'[')) {
        // "[" without "]" is no header; the line is kept but means nothing.
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            entry.kind = Entry::Section;
            entry.name = trimBlanks(text.mid(1, close - 1));
        }
        return entry;
    }
    if (text.startsWith(u';') || text.startsWith(u'#'))
        return entry;
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return entry;
    entry.name = trimBlanks(text.left(equals));
    if (entry.name.isEmpty())
        return entry;
    entry.kind = Entry::Key;
    entry.value = trimBlanks(text.mid(equals + 1));
    return entry;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

std::optional<QByteArray> readBytes(const QString &fileName, QString *error)
{
    // Opening a folder succeeds on some systems and then reads nothing.
    if (QFileInfo(fileName).isDir()) {
        *error = QStringLiteral("sen paikalla on kansio");
        return std::nullopt;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return data;
}

/** A missing or unreadable file reads as an empty one: every key gets its default. */
Document loadForReading(const QString &fileName)
{
    QString error;
    return parse(readBytes(fileName, &error).value_or(QByteArray()));
}

/** A file that exists but can't be read is never replaced: its other settings would be lost. */
Document loadForWriting(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return Document();
    QString error;
    const std::optional<QByteArray> data = readBytes(fileName, &error);
    if (!data) {
        throw Error(QStringLiteral("Asetustiedostoa %1 ei voitu lukea, joten sitä ei muutettu: %2")
                        .arg(shown(fileName), error));
    }
    return parse(*data);
}

void save(const QString &fileName, const Document &doc, bool ownerOnly)
{
    QByteArray data;
    if (doc.bom)
        data += utf8Bom;
    for (const Line &line : doc.lines)
        data += line.bytes + line.ending;
    const QString failure =
        replaceFile(fileName, data, ownerOnly ? FileAccess::OwnerOnly : FileAccess::Kept);
    if (!failure.isEmpty()) {
        throw Error(QStringLiteral("Asetustiedostoon %1 ei voitu kirjoittaa: %2")
                        .arg(shown(fileName), failure));
    }
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

/** A lone surrogate can't be written as UTF-8: the name would not be found again. */
bool isUtf8Text(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

void checkNames(const QString &fileName, const QString &section, const QString &key)
{
    const auto refuse = [&](const QString &name) {
        return Error(QStringLiteral("Asetuksen nimi \"%1\" ei kelpaa tiedostoon %2.")
                         .arg(name, shown(fileName)));
    };
    if (section.isEmpty() || trimBlanks(section) != section || section.contains(u'[') ||
        section.contains(u']') || hasLineBreak(section) || !isUtf8Text(section))
        throw refuse(section);
    if (key.isEmpty() || trimBlanks(key) != key || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';') || key.startsWith(u'#') || hasLineBreak(key) || !isUtf8Text(key))
        throw refuse(key);
}

/** An optional sign and decimal digits that fit a signed 32-bit integer. */
std::optional<int> parseInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<QString> findValue(const QString &fileName, const QString &section,
                                 const QString &key)
{
    const Document doc = loadForReading(fileName);
    bool inSection = false;
    for (const Line &line : doc.lines) {
        const Entry entry = classify(line);
        if (entry.kind == Entry::Section)
            inSection = sameName(entry.name, section);
        else if (entry.kind == Entry::Key && inSection && sameName(entry.name, key))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

IniFile::~IniFile() = default;

IniFile::Contents IniFile::contents(QString *reason) const
{
    if (!QFileInfo::exists(m_fileName) && !QFileInfo(m_fileName).isSymLink())
        return Contents::Missing;
    QString error;
    const std::optional<QByteArray> data = readBytes(m_fileName, &error);
    if (!data) {
        if (reason)
            *reason = error;
        return Contents::Unreadable;
    }
    const Document doc = parse(*data);
    const bool any = std::any_of(doc.lines.cbegin(), doc.lines.cend(), [](const Line &line) {
        return classify(line).kind != Entry::Other;
    });
    return any ? Contents::Settings : Contents::NoSettings;
}

QString IniFile::ReadString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return findValue(m_fileName, section, key).value_or(defaultValue);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findValue(m_fileName, section, key).has_value();
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseInteger(trimBlanks(ReadString(section, key, QString()))).value_or(defaultValue);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    checkNames(m_fileName, section, key);
    checkStorable(m_fileName, value);
    // Reading drops the blanks around a value, so storing them would only pile them up.
    const QString stored = trimBlanks(value);
    Document doc = loadForWriting(m_fileName);

    qsizetype keyLine = -1;
    qsizetype sectionEnd = -1; // the last non-blank line of the first section of that name
    int sectionsSeen = 0;
    bool inSection = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Entry entry = classify(doc.lines.at(i));
        if (entry.kind == Entry::Section) {
            inSection = sameName(entry.name, section);
            if (inSection && ++sectionsSeen == 1)
                sectionEnd = i;
        } else if (inSection) {
            if (entry.kind == Entry::Key && sameName(entry.name, key)) {
                keyLine = i;
                break;
            }
            if (sectionsSeen == 1 && !trimBlanks(decode(doc.lines.at(i).bytes)).isEmpty())
                sectionEnd = i;
        }
    }

    if (keyLine >= 0) {
        // Keep the key as spelled in the file, and the blanks around "=".
        QByteArray &bytes = doc.lines[keyLine].bytes;
        qsizetype valueStart = bytes.indexOf('=') + 1;
        while (valueStart < bytes.size() &&
               (bytes.at(valueStart) == ' ' || bytes.at(valueStart) == '\t'))
            ++valueStart;
        QByteArray prefix = bytes.left(valueStart);
        // The line becomes UTF-8; a line that was read as Latin-1 keeps the key it was read
        // with, even where its bytes alone would pass as UTF-8.
        if (!isUtf8(bytes))
            prefix = QString::fromLatin1(prefix).toUtf8();
        bytes = prefix + stored.toUtf8();
    } else {
        const Line keyEntry{key.toUtf8() + '=' + stored.toUtf8(), doc.lineEnding};
        if (sectionEnd >= 0) {
            if (doc.lines[sectionEnd].ending.isEmpty())
                doc.lines[sectionEnd].ending = doc.lineEnding;
            doc.lines.insert(sectionEnd + 1, keyEntry);
        } else {
            if (!doc.lines.isEmpty()) {
                Line &last = doc.lines.last();
                if (last.ending.isEmpty())
                    last.ending = doc.lineEnding;
                if (!trimBlanks(decode(last.bytes)).isEmpty())
                    doc.lines.append(Line{QByteArray(), doc.lineEnding});
            }
            doc.lines.append(Line{'[' + section.toUtf8() + ']', doc.lineEnding});
            doc.lines.append(keyEntry);
        }
    }
    save(m_fileName, doc, m_ownerOnly);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::checkStorable(const QString &fileName, const QString &value)
{
    if (hasLineBreak(value)) {
        throw Error(
            QStringLiteral("Asetustiedostoon %1 ei voi tallentaa arvoa, jossa on rivinvaihto.")
                .arg(shown(fileName)));
    }
}

} // namespace kvartix
