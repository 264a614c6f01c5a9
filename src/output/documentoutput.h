#pragma once

#include "output/printlanguage.h"
#include "output/reportrenderer.h"

#include <QString>
#include <QStringList>

namespace kvartix {

class Workspace;
struct Lasku;

/** Which document of an invoice, in which language. */
struct DocumentRequest
{
    DocumentKind kind = DocumentKind::Lasku;
    PrintLanguage language = PrintLanguage::Finnish;
    /** The program's folder, where the default logo "LaskuLogo.jpg" may lie. */
    QString programFolder;
};

/** A document ready to preview, print or write, and what the user should be told about it. */
struct PreparedDocument
{
    PreparedReport report;
    /** Problems that left something out (an unreadable logo); the document is made anyway. */
    QStringList problems;
};

/**
 * Prepares a document of `lasku`: stores its rows text (getPrintData) in the active company's
 * `Tulostus` and reads the company again, then fills the report from the company record and
 * the invoice, the interest rate (invoice), the fixed texts of the language from the company
 * folder and the logo. Throws NotConnectedError when the main database is closed, before
 * anything is stored.
 */
PreparedDocument prepareDocument(Workspace &ws, const Lasku &lasku, const DocumentRequest &request);

/**
 * Writes a prepared document as PDF to `path`, replacing a file of that name. Throws
 * kvartix::Error when the file can't be written.
 */
void writeDocumentPdf(const PreparedDocument &document, const QString &path);

} // namespace kvartix
