#pragma once

#include <QByteArray>
#include <QString>

namespace kvartix {

/**
 * Reads a whole text file. A byte-order mark chooses UTF-8, UTF-16 LE or UTF-16 BE (the mark
 * itself is dropped); without one the bytes are Windows-1252, the code page the program's
 * files were written in on Finnish Windows. Line breaks are kept as they are in the file.
 * Throws kvartix::Error, naming the file, when it can't be read.
 */
QString readTextFile(const QString &path);

/** Decodes the bytes of a text file by the rules of readTextFile(). */
QString decodeText(const QByteArray &bytes);

/** Windows-1252 bytes to text; the five bytes the code page leaves unassigned map to U+0080.. */
QString fromWindows1252(const QByteArray &bytes);

/**
 * Replaces the file at `path` whole with `bytes`, or leaves it as it was (see replaceFile());
 * the folder must exist. Throws kvartix::Error, naming the file, when it can't be written.
 */
void writeFileBytes(const QString &path, const QByteArray &bytes);

/**
 * Writes `text` as UTF-8 with a byte-order mark. The file is replaced whole or not at all;
 * the folder must exist. Throws kvartix::Error, naming the file, when it can't be written.
 */
void writeTextFile(const QString &path, const QString &text);

} // namespace kvartix
