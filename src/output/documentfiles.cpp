#include "output/documentfiles.h"

#include "storage/error.h"
#include "storage/filenames.h"

#include <QDir>

namespace kvartix {

QString pdfFileName(DocumentKind kind, const QString &number)
{
    const QString stem = number.trimmed();
    if (stem.isEmpty())
        return kind == DocumentKind::Lahete ? QStringLiteral("lähete.pdf")
                                            : QStringLiteral("lasku.pdf");
    QString safe = safeFileName(stem);
    // A name ending in a dot would meet ".pdf" as "..", and Windows refuses such names anyway.
    if (safe.endsWith(QLatin1Char('.')))
        safe.back() = QLatin1Char('_');
    return safe + QStringLiteral(".pdf");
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
