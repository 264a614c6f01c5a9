#pragma once

#include "output/printlanguage.h"
#include "output/reportrenderer.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kvartix {

class DataSet;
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
 * Adds the company's logo (found in `companyFolder`, else the program's; decoded once per
 * file) to `data` and lays `data` out on `layout` into `document`. A logo that can't be read
 * is left out and named in `document.problems`.
 */
void finishDocument(PreparedDocument &document, const ReportLayout &layout, ReportData data,
                    const QString &companyFolder, const QString &programFolder);

/** The current record of `dataSet` as texts by field name; none when it has no current row. */
QHash<QString, QString> currentRecord(const DataSet &dataSet);

/**
 * The payment QR code's payload of `lasku`'s total to its account and reference: only for an
 * invoice that has a bank barcode, since both are refused for the same reasons (no Finnish
 * account, nothing or too much to pay).
 */
QString paymentQrPayload(const Lasku &lasku, const DataSet &company);

/**
 * Writes a prepared document as PDF to `path`, replacing a file of that name. Throws
 * kvartix::Error when the file can't be written.
 */
void writeDocumentPdf(const PreparedDocument &document, const QString &path);

} // namespace kvartix
