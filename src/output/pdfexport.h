#pragma once

#include <QByteArray>
#include <QString>

namespace kvartix {

struct PreparedReport;

/** The report as a PDF document (A4, fonts embedded, text and bars as vectors). */
QByteArray reportPdf(const PreparedReport &report, const QString &title);

/**
 * Writes the report's PDF to `path`, replacing a file of that name whole or not at all; the
 * folder must exist. Throws kvartix::Error, naming the file, when it can't be written.
 */
void writeReportPdf(const PreparedReport &report, const QString &path);

} // namespace kvartix
