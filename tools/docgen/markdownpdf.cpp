#include "markdownpdf.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <functional>

namespace kvartix::docgen {

namespace {

// Lengths in block and table formats are in 1/96 inch; the layout scales them to the device.
const QString bodyFamily = QStringLiteral("Liberation Serif");
const QString headingFamily = QStringLiteral("Liberation Sans");
const QString codeFamily = QStringLiteral("Liberation Mono");
constexpr qreal codePointSize = 10;
constexpr qreal bodyPointSize = 11;
constexpr int resolution = 300;
const QMarginsF pageMarginsMm(22, 20, 22, 16);

qreal headingPointSize(int level)
{
    switch (level) {
    case 1:
        return 22;
    case 2:
        return 16;
    case 3:
        return 13;
    default:
        return 11.5;
    }
}

// Rewrites the character format of each piece of a block. The pieces are collected first:
// changing a format may merge them.
void restyleFragments(const QTextBlock &block, const std::function<void(QTextCharFormat &)> &change)
{
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments << it.fragment();
    for (const QTextFragment &fragment : fragments) {
        QTextCharFormat format = fragment.charFormat();
        change(format);
        QTextCursor cursor(block);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void styleHeading(const QTextBlock &block)
{
    const int level = block.blockFormat().headingLevel();
    QTextBlockFormat blockFormat;
    blockFormat.setTopMargin(level == 1 ? 0 : 18 - 2 * level);
    blockFormat.setBottomMargin(level == 1 ? 14 : 6);
    blockFormat.setNonBreakableLines(true);
    QTextCursor(block).mergeBlockFormat(blockFormat);

    restyleFragments(block, [level](QTextCharFormat &format) {
        // The importer sizes headings by a size adjustment, which overrides any point size.
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setFontFamilies({headingFamily});
        format.setFontStyleHint(QFont::SansSerif);
        format.setFontPointSize(headingPointSize(level));
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0x17, 0x3f, 0x6b));
    });
}

// The importer's code font is the desktop's wide monospace; a narrower one reads better.
void styleCode(const QTextBlock &block)
{
    restyleFragments(block, [](QTextCharFormat &format) {
        if (format.fontFixedPitch() ||
            format.fontFamilies().toStringList().contains(QStringLiteral("monospace"))) {
            format.setFontFamilies({codeFamily});
            format.setFontStyleHint(QFont::TypeWriter);
            format.setFontPointSize(codePointSize);
        }
    });
}

void styleBodyBlock(const QTextBlock &block)
{
    styleCode(block);
    QTextBlockFormat format;
    format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
    if (block.textList())
        format.setBottomMargin(2);
    else if (!QTextCursor(block).currentTable())
        format.setBottomMargin(7);
    QTextCursor(block).mergeBlockFormat(format);
}

void styleTable(QTextTable *table)
{
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(0x90, 0x9a, 0xa6));
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(10);
    format.setHeaderRowCount(1);
    table->setFormat(format);

    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setBackground(QColor(0xe6, 0xec, 0xf2));
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(0, column);
        QTextCharFormat cellFormat = cell.format();
        cellFormat.setBackground(header.background());
        cell.setFormat(cellFormat);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(header);
    }
}

void styleFrames(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            styleTable(table);
        styleFrames(child);
    }
}

void style(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            styleHeading(block);
        else
            styleBodyBlock(block);
    }
    styleFrames(document.rootFrame());
}

// Qt has no "keep with next": a heading left at the foot of a page moves to the next one.
void keepHeadingsWithText(QTextDocument &document)
{
    const qreal pageHeight = document.pageSize().height();
    // A block's first line, not its box, tells the page: the box may start on the page before.
    auto pageOf = [&](const QTextBlock &block) {
        qreal top = document.documentLayout()->blockBoundingRect(block).top();
        if (block.layout() && block.layout()->lineCount() > 0)
            top += block.layout()->lineAt(0).y();
        return int(top / pageHeight);
    };
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlock next = block.next();
            if (block.blockFormat().headingLevel() == 0 || !next.isValid() ||
                pageOf(block) == pageOf(next) ||
                block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            // A chapter heading right above goes along.
            QTextBlock first = block;
            while (first.previous().isValid() &&
                   first.previous().blockFormat().headingLevel() > 0 &&
                   pageOf(first.previous()) == pageOf(block))
                first = first.previous();
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(first).mergeBlockFormat(format);
            // The incremental relayout misplaces what follows a new page break; start afresh.
            document.markContentsDirty(0, document.characterCount());
            moved = true;
            break; // everything after it has moved; measure again
        }
        if (!moved)
            return;
    }
}

QString firstHeading(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            return block.text();
    }
    return {};
}

void drawFooter(QPainter &painter, const QRectF &area, const QString &title, int page, int pages)
{
    QFont font(headingFamily, 8);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(QColor(0x60, 0x68, 0x70));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, title);
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("%1 / %2").arg(page).arg(pages));
}

} // namespace

bool writeMarkdownPdf(const QString &markdown, QIODevice &output)
{
    QTextDocument document;
    QFont bodyFont(bodyFamily, 1);
    bodyFont.setPointSizeF(bodyPointSize);
    bodyFont.setStyleHint(QFont::Serif);
    document.setDefaultFont(bodyFont);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    style(document);
    const QString title = firstHeading(document);

    QPdfWriter writer(&output);
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pageMarginsMm,
                                     QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("kvartix-docgen"));

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // The painter's origin is the top left corner inside the margins.
    const QSizeF paintArea = writer.pageLayout().paintRectPixels(resolution).size();
    const qreal footerHeight = resolution * 0.35; // about 9 mm
    const QSizeF bodySize(paintArea.width(), paintArea.height() - footerHeight);

    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setPageSize(bodySize);
    keepHeadingsWithText(document);

    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        const QRectF visible(0, page * bodySize.height(), bodySize.width(), bodySize.height());
        painter.save();
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        drawFooter(painter, QRectF(0, bodySize.height(), paintArea.width(), footerHeight), title,
                   page + 1, pages);
    }
    return painter.end();
}

} // namespace kvartix::docgen
