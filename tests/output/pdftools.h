#pragma once

#include <QList>
#include <QMap>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace kvartix::test {

// Reading a PDF back with the poppler and zbar command-line tools. A tool that can't be run
// gives an empty answer, which the tests' own checks then report.

/** Runs a program and returns its standard output; on failure empty, with `error` set. */
QByteArray runTool(const QString &program, const QStringList &arguments, QString *error);

/** The PDF's text, page by page (pdftotext, raw order). */
QStringList pdfPageTexts(const QString &pdf);
/** The PDF's whole text on one line, its blanks simplified. */
QString pdfText(const QString &pdf);

/** One word of the PDF's text with its box in millimetres from the paper's top-left corner. */
struct PdfWord
{
    int page = 0;
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf);

/** The first word on `page` whose text is `text`; a null box when there is none. */
PdfWord findWord(const QList<PdfWord> &words, const QString &text, int page = 0);

/** pdfinfo's "Key: value" lines as a map. */
QMap<QString, QString> pdfInfo(const QString &pdf);

/** The fonts that pdffonts lists: "name emb" per font, e.g. "LiberationSerif yes". */
QStringList pdfFonts(const QString &pdf);

/** Renders one page (0-based) at `dpi` and returns what zbarimg reads from it. */
QStringList barcodesOnPage(const QString &pdf, int page, int dpi);

/** The bytes of the QR code on one page (0-based), as zbarimg reads them unconverted. */
QByteArray qrCodeOnPage(const QString &pdf, int page, int dpi);

/** Renders one page (0-based), or the part `crop` of it in pixels, as a grey PNG file. */
bool renderPage(const QString &pdf, int page, int dpi, const QString &pngPath,
                const QRect &crop = {});

} // namespace kvartix::test
