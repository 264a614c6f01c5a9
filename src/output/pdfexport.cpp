#include "output/pdfexport.h"

#include "output/reportrenderer.h"
#include "output/textbox.h"
#include "storage/error.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

namespace kvartix {

QByteArray reportPdf(const PreparedReport &report, const QString &title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At the text's own layout resolution the PDF carries its positions unchanged.
        writer.setResolution(int(referenceDpi));
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setCreator(QStringLiteral("Kvartix"));
        writer.setTitle(title);
        printReport(report, writer);
    }
    return bytes;
}

void writeReportPdf(const PreparedReport &report, const QString &path)
{
    const QByteArray bytes = reportPdf(report, QFileInfo(path).completeBaseName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        const QString reason = !QFileInfo(path).absoluteDir().exists()
                                   ? QStringLiteral("kansiota ei löydy")
                                   : file.errorString();
        throw Error(QStringLiteral("Tiedostoon \"%1\" ei voi kirjoittaa: %2.").arg(shown, reason));
    }
}

} // namespace kvartix
