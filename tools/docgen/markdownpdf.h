#pragma once

#include <QString>

class QIODevice;

namespace kvartix::docgen {

/**
 * Lays out Markdown text on A4 pages and writes them as PDF to `output`. The first heading
 * becomes the document title, shown in each page's footer beside the page number.
 * Returns false when the PDF could not be written.
 */
bool writeMarkdownPdf(const QString &markdown, QIODevice &output);

} // namespace kvartix::docgen
