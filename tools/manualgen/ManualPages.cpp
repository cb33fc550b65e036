/*
 * Prints the manual into a PDF in three parts: a cover, one or more contents pages, and the pages
 * of the laid-out body, each page after the cover with a ruled foot. All drawing uses units of
 * 1/96 inch. PagePainter scales the painter up from the writer's resolution, and PageFonts shrinks
 * point sizes by the same factor so text keeps the size it had when the body was laid out.
 * printManual first counts the contents pages to learn where the body starts, then numbers the
 * contents lines with that offset and paints page after page. Each page but the first needs
 * newPage before it, and foot reads the page counter that PagePainter keeps.
 */
#include "ManualPages.h"

#include "ManualStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr qreal kUnitsPerInch = 96;
constexpr qreal kMillimetre = kUnitsPerInch / 25.4;
// 25 mm comes to about 94.5 units.
constexpr qreal kMargin = 25 * kMillimetre;
constexpr qreal kFootGap = 10 * kMillimetre;

QSizeF pageSize()
{
    // A4 is 8.27 x 11.69 inches, so about 793.7 x 1122.5 units.
    return QPageSize(QPageSize::A4).size(QPageSize::Inch) * kUnitsPerInch;
}

QFont sized(qreal points, bool bold = false)
{
    QFont font(ManualStyle::kFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Fonts are measured at 1/96 inch, as the body is laid out, but the painter
// resolves points at the writer's resolution before its own scaling: the
// fonts it is given are shrunk by as much.
class PageFonts
{
public:
    // At 600 dpi the shrink is 96 / 600 = 0.16, so a 10 pt font is handed over as 1.6 pt, and the
    // painter's scale of 6.25 brings it back to 10 pt on paper.
    explicit PageFonts(qreal deviceDpi) : m_shrink(kUnitsPerInch / deviceDpi) {}

    QFont forPainter(QFont font) const
    {
        font.setPointSizeF(font.pointSizeF() * m_shrink);
        return font;
    }

private:
    qreal m_shrink;
};

// One line of the contents: a heading, dots, its page.
struct ContentsLine
{
    ManualHeading heading;
    int page = 0;
};

// Owns the painter for the whole PDF and counts the pages it has started.
class PagePainter
{
public:
    PagePainter(QPdfWriter &writer, const ManualCover &cover)
        : m_writer(writer), m_cover(cover), m_fonts(writer.resolution())
    {
    }

    bool begin()
    {
        if (!m_painter.begin(&m_writer))
            return false;
        // One painter unit becomes 1/96 inch on the device; at 600 dpi that is a scale of 6.25.
        m_scale = m_writer.resolution() / kUnitsPerInch;
        m_painter.scale(m_scale, m_scale);
        return true;
    }

    void newPage()
    {
        m_writer.newPage();
        ++m_pages;
    }

    void foot(int total)
    {
        const QSizeF page = pageSize();
        // The foot sits 10 mm below the body area: about 1122.5 - 94.5 + 37.8 = 1065.8 units from
        // the top, with the rule 6 units above the text band.
        const qreal y = page.height() - kMargin + kFootGap;
        m_painter.setPen(QPen(ManualStyle::kRule, 0.75));
        m_painter.drawLine(QPointF(kMargin, y - 6), QPointF(page.width() - kMargin, y - 6));
        m_painter.setPen(ManualStyle::kMuted);
        m_painter.setFont(m_fonts.forPainter(sized(8)));
        const QRectF band(kMargin, y, page.width() - 2 * kMargin, 16);
        m_painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, m_cover.title + QStringLiteral(", ") + m_cover.edition);
        m_painter.drawText(band, Qt::AlignRight | Qt::AlignTop,
                           QStringLiteral("Page %1 of %2").arg(m_pages).arg(total));
    }

    QPainter &painter() { return m_painter; }
    const PageFonts &fonts() const { return m_fonts; }
    int pages() const { return m_pages; }

private:
    QPdfWriter &m_writer;
    const ManualCover &m_cover;
    PageFonts m_fonts;
    QPainter m_painter;
    qreal m_scale = 1;
    // Starts at 1 because the writer opens on the cover page without a call to newPage.
    int m_pages = 1;
};

// Stacks title, rule, edition and subtitle downward from 40 mm below the top margin, puts the
// optional picture below them, and pins the version line to the bottom of the body area.
void paintCover(QPainter &p, const PageFonts &fonts, const ManualCover &cover)
{
    const QSizeF page = pageSize();
    const qreal width = page.width() - 2 * kMargin;
    qreal y = kMargin + 40 * kMillimetre;
    p.setPen(ManualStyle::kAccent);
    p.setFont(fonts.forPainter(sized(28, true)));
    p.drawText(QRectF(kMargin, y, width, 60), Qt::AlignLeft | Qt::AlignBottom, cover.title);
    y += 64;
    p.setPen(QPen(ManualStyle::kAccent, 2));
    p.drawLine(QPointF(kMargin, y), QPointF(kMargin + width, y));
    y += 12;
    p.setPen(ManualStyle::kMuted);
    p.setFont(fonts.forPainter(sized(16)));
    p.drawText(QRectF(kMargin, y, width, 30), Qt::AlignLeft | Qt::AlignTop, cover.edition);
    y += 34;
    p.setFont(fonts.forPainter(sized(11)));
    p.drawText(QRectF(kMargin, y, width, 20), Qt::AlignLeft | Qt::AlignTop, cover.subtitle);
    y += 40;
    if (!cover.picture.isNull()) {
        // The picture spans the full text width and keeps its aspect ratio: a 600 x 400 picture
        // across about 604.7 units is drawn about 403 units high.
        const qreal height = width * cover.picture.height() / cover.picture.width();
        p.drawImage(QRectF(kMargin, y, width, height), cover.picture);
    }
    p.setFont(fonts.forPainter(sized(10)));
    p.drawText(QRectF(kMargin, page.height() - kMargin - 20, width, 20), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Korvalis analysis program, version ") + cover.version);
}

// Splits the level 1 and 2 headings into pages of at most perPage lines, each paired with its
// printed page number, firstBodyPage + bodyPage. The result always holds at least one page, which
// is empty when there are no such headings.
QList<QList<ContentsLine>> contentsPages(const ManualBody &body, int firstBodyPage)
{
    // Chapters and sections only; deeper headings would crowd the list.
    const qreal lineHeight = QFontMetricsF(sized(10)).lineSpacing() * 1.5;
    // 60 units are kept free for the "Contents" title, even on later pages that do not draw it;
    // the body area is about 933.5 units high.
    const int perPage = int((manualBodyArea().height() - 60) / lineHeight);
    QList<QList<ContentsLine>> pages{{}};
    for (const ManualHeading &heading : body.headings) {
        if (heading.level > 2)
            continue;
        // A new page is opened only when another line needs room, so no empty page is left at the
        // end.
        if (pages.last().size() == perPage)
            pages.append(QList<ContentsLine>());
        pages.last().append({heading, firstBodyPage + heading.bodyPage});
    }
    return pages;
}

// Draws one page of contents lines from the top margin, with the title only on the first page.
// Chapters are bold in the accent colour, and sections are indented 18 units.
void paintContents(QPainter &p, const PageFonts &fonts, const QList<ContentsLine> &lines, bool first)
{
    const qreal width = manualBodyArea().width();
    qreal y = kMargin;
    if (first) {
        p.setPen(ManualStyle::kAccent);
        p.setFont(fonts.forPainter(ManualStyle::headingFont(1)));
        p.drawText(QRectF(kMargin, y, width, 40), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Contents"));
        y += 60;
    }
    const qreal lineHeight = QFontMetricsF(sized(10)).lineSpacing() * 1.5;
    for (const ContentsLine &line : lines) {
        const bool chapter = line.heading.level == 1;
        const qreal indent = chapter ? 0 : 18;
        // Extra space goes before each chapter except the first line on the page.
        if (chapter && &line != &lines.first())
            y += lineHeight * 0.4;
        const QFont font = sized(10, chapter);
        p.setFont(fonts.forPainter(font));
        p.setPen(chapter ? ManualStyle::kAccent : QColor(Qt::black));
        const QRectF row(kMargin + indent, y, width - indent, lineHeight);
        const QString number = QString::number(line.page);
        const QFontMetricsF metrics(font);
        // 60 units on the right are kept for the page number, and longer headings end in an
        // ellipsis.
        const QString text = metrics.elidedText(line.heading.text, Qt::ElideRight, row.width() - 60);
        p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, text);
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, number);
        // Dotted leader between the heading and its page.
        const qreal from = row.left() + metrics.horizontalAdvance(text) + 6;
        const qreal to = row.right() - metrics.horizontalAdvance(number) - 6;
        if (to > from) {
            p.setPen(QPen(ManualStyle::kRule, 1, Qt::DotLine));
            // Puts the dots at about the text baseline, half an ascent below the row's centre.
            const qreal baseline = row.center().y() + metrics.ascent() / 2 - 1;
            p.drawLine(QPointF(from, baseline), QPointF(to, baseline));
        }
        y += lineHeight;
    }
}

// Shifts the whole document up so that the slice for page `page` lands at the top margin, and
// clips to that slice. For page 2 with an area height of 933.5, document y from 1867 to 2800.5 is
// drawn starting at y = 94.5.
void paintBodyPage(QPainter &p, const ManualBody &body, int page)
{
    const QSizeF area = manualBodyArea();
    p.save();
    p.translate(kMargin, kMargin - page * area.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * area.height(), area.width(), area.height());
    p.setClipRect(context.clip);
    body.document->documentLayout()->draw(&p, context);
    p.restore();
}

} // namespace

QSizeF manualBodyArea()
{
    return pageSize() - QSizeF(2 * kMargin, 2 * kMargin);
}

int printManual(QPdfWriter &writer, const ManualCover &cover, const ManualBody &body)
{
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    const int bodyPages = body.document->pageCount();
    // This first pass only counts contents pages; the split never depends on the page numbers, so
    // the second pass gives the same number of pages.
    const QList<QList<ContentsLine>> contents = contentsPages(body, 0);
    // The cover is page 1 and the contents follow it. With 2 contents pages the body starts on
    // page 4, and 10 body pages make total = 4 - 1 + 10 = 13.
    const int firstBodyPage = 2 + int(contents.size());
    const QList<QList<ContentsLine>> numbered = contentsPages(body, firstBodyPage);
    const int total = firstBodyPage - 1 + bodyPages;

    PagePainter pages(writer, cover);
    // 0 tells the caller that nothing could be painted.
    if (!pages.begin())
        return 0;
    paintCover(pages.painter(), pages.fonts(), cover);
    for (qsizetype i = 0; i < numbered.size(); ++i) {
        pages.newPage();
        paintContents(pages.painter(), pages.fonts(), numbered[i], i == 0);
        pages.foot(total);
    }
    for (int page = 0; page < bodyPages; ++page) {
        pages.newPage();
        paintBodyPage(pages.painter(), body, page);
        pages.foot(total);
    }
    // Ending the painter completes the PDF output.
    pages.painter().end();
    return pages.pages();
}
