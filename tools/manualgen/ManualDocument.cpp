#include "ManualDocument.h"

#include "ManualStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace {

struct PictureSpot
{
    int position = 0;
    QTextImageFormat format;
};

void styleHeading(QTextCursor &cursor, const QTextBlock &block, int level, bool firstBlock)
{
    QTextBlockFormat blockFormat = block.blockFormat();
    blockFormat.setTopMargin(level == 1 ? 0 : ManualStyle::kHeadingSpaceAbove);
    blockFormat.setBottomMargin(level == 1 ? ManualStyle::kChapterSpaceBelow : ManualStyle::kHeadingSpaceBelow);
    if (level == 1 && !firstBlock)
        blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(blockFormat);
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat heading;
    heading.setFont(ManualStyle::headingFont(level));
    heading.setForeground(ManualStyle::kAccent);
    cursor.mergeCharFormat(heading);
}

bool isCode(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) || format.hasProperty(QTextFormat::BlockCodeLanguage)
           || format.nonBreakableLines();
}

void styleCode(QTextCursor &cursor, const QTextBlock &block)
{
    QTextBlockFormat blockFormat = block.blockFormat();
    blockFormat.setBackground(ManualStyle::kCodeBackground);
    blockFormat.setLeftMargin(ManualStyle::kCodeIndent);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(blockFormat);
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat code;
    code.setFont(ManualStyle::codeFont());
    cursor.mergeCharFormat(code);
}

void styleTables(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(0.75);
            format.setBorderBrush(ManualStyle::kRule);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setCellPadding(3);
            format.setCellSpacing(0);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setTopMargin(ManualStyle::kParagraphSpace);
            format.setBottomMargin(ManualStyle::kParagraphSpace);
            table->setFormat(format);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextCharFormat header = cell.format();
                header.setBackground(ManualStyle::kCodeBackground);
                cell.setFormat(header);
            }
        }
        styleTables(child);
    }
}

} // namespace

ManualBody layOutManual(const QString &markdown, const QDir &pictureFolder, const QSizeF &bodyArea)
{
    ManualBody body;
    body.document = std::make_unique<QTextDocument>();
    QTextDocument &doc = *body.document;
    doc.setDefaultFont(ManualStyle::bodyFont());
    doc.setDocumentMargin(0);
    doc.setMarkdown(markdown);

    QTextCursor cursor(&doc);
    QList<PictureSpot> pictures;
    bool afterPicture = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const bool caption = afterPicture && block.text().startsWith(QStringLiteral("Figure "));
        afterPicture = false;
        const int level = block.blockFormat().headingLevel();
        if (level > 0) {
            styleHeading(cursor, block, level, block == doc.begin());
            continue;
        }
        if (isCode(block)) {
            styleCode(cursor, block);
            continue;
        }
        QTextBlockFormat paragraph = block.blockFormat();
        qreal spaceBelow = ManualStyle::kParagraphSpace;
        if (caption)
            spaceBelow = ManualStyle::kHeadingSpaceAbove;
        else if (QTextCursor(block).currentTable())
            spaceBelow = 0;
        else if (block.textList())
            spaceBelow = ManualStyle::kListItemSpace;
        paragraph.setBottomMargin(spaceBelow);
        if (caption)
            paragraph.setAlignment(Qt::AlignHCenter);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(paragraph);
        if (caption) {
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat captionFormat;
            captionFormat.setFont(ManualStyle::captionFont());
            captionFormat.setForeground(ManualStyle::kMuted);
            cursor.mergeCharFormat(captionFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                pictures.append({fragment.position(), fragment.charFormat().toImageFormat()});
                afterPicture = true;
            }
        }
    }
    styleTables(doc.rootFrame());

    // Pictures are as wide as the text at most, never enlarged beyond their
    // own pixels, and stand centred on a line of their own.
    for (PictureSpot &spot : pictures) {
        const QString name = spot.format.name();
        const QImage image(pictureFolder.filePath(name));
        if (image.isNull()) {
            body.missingPictures.append(name);
            continue;
        }
        ++body.figureCount;
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const qreal width = std::min<qreal>(bodyArea.width() * ManualStyle::kPictureWidthShare, image.width());
        spot.format.setWidth(width);
        spot.format.setHeight(width * image.height() / image.width());
        cursor.setPosition(spot.position);
        cursor.setPosition(spot.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(spot.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(ManualStyle::kParagraphSpace);
        cursor.setBlockFormat(centred);
    }

    doc.setPageSize(bodyArea);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level > 0)
            body.headings.append(
                {level, block.text().trimmed(), int(layout->blockBoundingRect(block).top() / bodyArea.height())});
    }
    return body;
}
