/*
 * Reads a written PDF back through the poppler and zbar command-line programs so the tests can
 * check it. runTool runs each program and hands back its standard output. The readers turn that
 * output into page texts, words with boxes in millimetres, pdfinfo fields and font lines.
 * renderPage rasterises a page, and the two barcode readers then scan that image with zbarimg. A
 * program that fails gives empty output, so the reader's result is empty and the test's own
 * comparison reports it.
 */
#include "pdftools.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace kvartix::test {

namespace {
// pdftotext gives boxes in points of 1/72 inch; 72 points become 25.4 mm.
constexpr double millimetresPerPoint = 25.4 / 72;

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // &amp; is replaced last, so an escaped "&amp;lt;" becomes the text "&lt;" and not "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}
} // namespace

QByteArray runTool(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 s; a timeout, a crash and a non-zero exit all count as failure. error is
    // written only on failure, so callers start with an empty string and test it afterwards.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("%1 %2 failed: %3 %4")
                         .arg(program, arguments.join(u' '), process.errorString(),
                              QString::fromLocal8Bit(process.readAllStandardError()));
        }
        return {};
    }
    return process.readAllStandardOutput();
}

QStringList pdfPageTexts(const QString &pdf)
{
    // "-" sends the text to standard output, and "-raw" keeps the order of the content stream.
    const QString text = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}, nullptr));
    // pdftotext ends every page with a form feed, which leaves an empty piece after the last page.
    // That piece is dropped so the list holds one entry per page.
    QStringList pages = text.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfText(const QString &pdf)
{
    return pdfPageTexts(pdf).join(u' ').simplified();
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, nullptr));
    // The alternation matches page starts as well as words, in document order. page starts at -1,
    // so the first page opened is 0.
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = -1;
    for (auto match = pageOrWord.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble() * millimetresPerPoint;
        const double y0 = m.captured(2).toDouble() * millimetresPerPoint;
        const double x1 = m.captured(3).toDouble() * millimetresPerPoint;
        const double y1 = m.captured(4).toDouble() * millimetresPerPoint;
        // Entities in the word's text are undone by unescaped.
        words.append({page, unescaped(m.captured(5)), QRectF(QPointF(x0, y0), QPointF(x1, y1))});
    }
    return words;
}

PdfWord findWord(const QList<PdfWord> &words, const QString &text, int page)
{
    for (const PdfWord &word : words) {
        if (word.page == page && word.text == text)
            return word;
    }
    // With no match the result is a default PdfWord: page 0, empty text and a null box.
    return {};
}

QMap<QString, QString> pdfInfo(const QString &pdf)
{
    QMap<QString, QString> info;
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}, nullptr));
    for (const QString &line : text.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // Splitting at the first colon keeps values that contain colons, such as times, whole;
        // colon > 0 skips lines without a key.
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

QStringList pdfFonts(const QString &pdf)
{
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf}, nullptr));
    QStringList fonts;
    const QStringList lines = text.split(u'\n');
    // Two heading lines; then "name type encoding emb sub uni object ID".
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Example: "ABCDEF+LiberationSerif TrueType WinAnsi yes yes yes 12 0" splits into 8 cells,
        // and 8 − 5 = 3 picks the first "yes". Counting from the end is needed because a font type
        // can span several cells. Lines with fewer than 5 cells, such as the empty last one, are
        // skipped.
        const QStringList cells = lines.at(i).split(u' ', Qt::SkipEmptyParts);
        if (cells.size() < 5)
            continue;
        QString name = cells.first();
        // Without '+', indexOf gives -1 and mid(0) keeps the whole name.
        name = name.mid(name.indexOf(u'+') + 1); // subset tag "ABCDEF+"
        const qsizetype emb = cells.size() - 5;  // emb sub uni object ID, from the end
        fonts.append(name + u' ' + cells.at(emb));
    }
    return fonts;
}

bool renderPage(const QString &pdf, int page, int dpi, const QString &pngPath, const QRect &crop)
{
    // pdftoppm with -singlefile writes the stem plus ".png", so pngPath must end in ".png" for the
    // existence check to find the file.
    const QString stem = QFileInfo(pngPath).path() + u'/' + QFileInfo(pngPath).completeBaseName();
    // pdftoppm numbers pages from 1, hence page + 1 for both the first and the last page.
    QStringList arguments{
        QStringLiteral("-png"), QStringLiteral("-gray"),   QStringLiteral("-r"),
        QString::number(dpi),   QStringLiteral("-f"),      QString::number(page + 1),
        QStringLiteral("-l"),   QString::number(page + 1), QStringLiteral("-singlefile")};
    // A null crop renders the whole page.
    if (!crop.isNull()) {
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W")
                  << QString::number(crop.width()) << QStringLiteral("-H")
                  << QString::number(crop.height());
    }
    QString error;
    runTool(QStringLiteral("pdftoppm"), arguments << pdf << stem, &error);
    return error.isEmpty() && QFileInfo::exists(pngPath);
}

QStringList barcodesOnPage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    // A failed render returns a marker entry, so a comparison with the expected codes fails with a
    // readable message instead of an empty list.
    if (!renderPage(pdf, page, dpi, png))
        return {QStringLiteral("(pdftoppm failed)")};
    QString error;
    // zbarimg prints one "type:data" line per code it finds. The error text is not used, so a scan
    // that finds nothing gives an empty list.
    const QString text = QString::fromUtf8(
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png}, &error));
    return text.split(u'\n', Qt::SkipEmptyParts);
}

QByteArray qrCodeOnPage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    if (!renderPage(pdf, page, dpi, png))
        return "(pdftoppm failed)";
    QString error;
    // Binary: zbarimg would otherwise guess a character set and turn "ä" into something else.
    QByteArray bytes =
        runTool(QStringLiteral("zbarimg"),
                {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                 QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"), png},
                &error);
    // zbarimg ends its output with a line feed, which is not part of the code's bytes.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace kvartix::test
