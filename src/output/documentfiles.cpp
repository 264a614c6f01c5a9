#include "output/documentfiles.h"

#include "storage/error.h"
#include "storage/filenames.h"

#include <QDir>

namespace kvartix {

namespace {

/** The number as a file name without its extension; `fallback` for no number. */
QString safeStem(const QString &number, const QString &fallback)
{
    const QString stem = number.trimmed();
    if (stem.isEmpty())
        return fallback;
    QString safe = safeFileName(stem);
    // A name ending in a dot would meet the extension as "..", and Windows refuses such names.
    if (safe.endsWith(QLatin1Char('.')))
        safe.back() = QLatin1Char('_');
    return safe;
}

} // namespace

QString pdfFileName(DocumentKind kind, const QString &number)
{
    const QString fallback =
        kind == DocumentKind::Lahete ? QStringLiteral("lähete") : QStringLiteral("lasku");
    return safeStem(number, fallback) + QStringLiteral(".pdf");
}

QString finvoiceFileName(const QString &number)
{
    return safeStem(number, QStringLiteral("lasku")) + QStringLiteral(".xml");
}

QString pdfFilePath(const QString &companyPdfFolder, const QString &fileName)
{
    return QDir(companyPdfFolder).filePath(safeFileName(fileName));
}

void makePdfFolder(const QString &companyPdfFolder)
{
    if (!QDir().mkpath(companyPdfFolder)) {
        throw Error(QStringLiteral("Kansiota \"%1\" ei voi luoda.")
                        .arg(QDir::toNativeSeparators(companyPdfFolder)));
    }
}

} // namespace kvartix
