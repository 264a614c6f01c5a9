#pragma once

#include "output/printlanguage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvartix {

/** The two free texts that each company prints in each language. */
enum class FixedText {
    Info,   ///< "inf_xx.txt": above the reference number of the invoice
    Advert, ///< "adv_xx.txt": bottom right corner of the invoice and the delivery note
};

/** "inf_fi.txt", "adv_fi.txt", "inf_en.txt" or "adv_en.txt". */
QString fixedTextFileName(FixedText text, PrintLanguage language);

/** The four file names in the order the text dialog loads and saves them. */
QStringList fixedTextFileNames();

/**
 * A fixed text as a report variable: each line of the file followed by a line break; a single
 * blank when the file is missing or holds no text.
 */
QString fixedTextVariable(const QString &path);

/** A text file's lines joined with "\n" for a text editor; empty when the file is missing. */
QString readFixedText(const QString &path);

/**
 * The bytes of a fixed text file: each line of `text` ended by CR LF, in Windows-1252, the
 * code page the files were always written in, so that older readers still read them; a text
 * with a character that Windows-1252 lacks is written as UTF-8 with a byte-order mark instead,
 * which readTextFile() recognises.
 */
QByteArray encodeFixedText(const QString &text);

/**
 * Writes `text` (lines separated by "\n", as a text editor gives them) to `path` as
 * encodeFixedText() makes it, replacing the file whole. Throws kvartix::Error, naming the
 * file, when it can't be written.
 */
void writeFixedText(const QString &path, const QString &text);

} // namespace kvartix
