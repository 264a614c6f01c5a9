#pragma once

#include "output/printlanguage.h"

#include <QString>

namespace kvartix {

/**
 * The PDF file name of a document: the invoice number or the delivery-note number followed by
 * ".pdf", made safe as a file name (so "../x" can't lead out of the folder). A delivery note
 * without a number is "lähete.pdf", an invoice without one "lasku.pdf".
 */
QString pdfFileName(DocumentKind kind, const QString &number);

/**
 * The Finvoice file name of an invoice: its number, made safe as pdfFileName() makes it,
 * followed by ".xml"; "lasku.xml" without a number.
 */
QString finvoiceFileName(const QString &number);

/** `fileName` in the company PDF folder; the name is made safe once more on the way. */
QString pdfFilePath(const QString &companyPdfFolder, const QString &fileName);

/**
 * Creates the company PDF folder when it is missing. Throws kvartix::Error, naming the
 * folder, when it can't be created.
 */
void makePdfFolder(const QString &companyPdfFolder);

} // namespace kvartix
