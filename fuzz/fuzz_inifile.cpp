// The INI module: any file reads without failing; a value written reads back without its
// blanks, writing it again changes nothing, another key keeps its value, and a refused write
// leaves the file as it was.

#include "fuzzinput.h"
#include "settings/inifile.h"
#include "storage/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kvartix;
using namespace kvartix::fuzz;

namespace {

QString path;

QByteArray fileBytes()
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString withoutBlanks(const QString &text)
{
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool hasLoneSurrogate(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) != text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A folder in memory where there is one: every write is forced to the disk.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/kvartix-fuzz-XXXXXX")); // removed at exit
    path = dir.filePath(QStringLiteral("setup.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fieldsOf(bytesOf(data, size), 6);
    const QByteArray content = fields[0];
    const QString section = textOf(fields[1]);
    const QString key = textOf(fields[2]);
    const QString value = textOf(fields[3]);
    const QString otherSection = textOf(fields[4]);
    const QString otherKey = textOf(fields[5]);
    const QString missing = QStringLiteral("\x01missing");

    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(),
                "fixture written");
    }
    IniFile ini(path);
    ini.contents();
    ini.ReadInteger(section, key, 0);
    const QString otherBefore = ini.ReadString(otherSection, otherKey, missing);

    try {
        ini.WriteString(section, key, value);
    } catch (const Error &) {
        require(fileBytes() == content, "a refused write leaves the file as it was");
        return 0;
    }
    // UTF-8 can't carry a lone surrogate: in a value it is written as "?".
    if (!hasLoneSurrogate(value))
        require(ini.ReadString(section, key, missing) == withoutBlanks(value),
                "the value reads back",
                QStringLiteral("[%1] %2=%3 read %4 from\n")
                        .arg(section, key, value, ini.ReadString(section, key, missing)) +
                    QString::fromLatin1(fileBytes()));
    const QByteArray written = fileBytes();
    ini.WriteString(section, key, value);
    require(fileBytes() == written, "writing again changes nothing");
    const bool sameKey = QString::compare(section, otherSection, Qt::CaseInsensitive) == 0 &&
                         QString::compare(key, otherKey, Qt::CaseInsensitive) == 0;
    if (!sameKey)
        require(ini.ReadString(otherSection, otherKey, missing) == otherBefore,
                "another key keeps its value", otherSection + u'/' + otherKey);
    return 0;
}
