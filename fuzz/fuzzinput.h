#pragma once

// Shared by the fuzz targets: turning the fuzzer's bytes into the inputs of the code under test,
// and stopping with a message when a property fails, so that libFuzzer keeps the input.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kvartix::fuzz {

/** A text for the failure report: every character outside printable ASCII as \\uXXXX. */
inline QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

/** Stops the run when `holds` is false; libFuzzer then saves the input that did it. */
inline void require(bool holds, const char *property, const QString &detail = QString())
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n%s\n", property, qPrintable(shown(detail)));
    std::abort();
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

/**
 * The bytes as UTF-16 text when they start with 0x00 (every unit, lone surrogates included),
 * else as UTF-8: the seeds stay readable, and the fuzzer still reaches every unit.
 */
inline QString textOf(const QByteArray &bytes)
{
    if (bytes.startsWith('\0')) {
        const QByteArray units = bytes.mid(1);
        return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
    }
    return QString::fromUtf8(bytes);
}

/** The bytes split at a byte that the seeds use as a field separator (0x1F, unit separator). */
inline QList<QByteArray> fieldsOf(const QByteArray &bytes, qsizetype count)
{
    QList<QByteArray> fields = bytes.split('\x1F');
    while (fields.size() < count)
        fields.append(QByteArray());
    return fields;
}

} // namespace kvartix::fuzz
