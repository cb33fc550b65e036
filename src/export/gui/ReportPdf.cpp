// The report's pages: drawn with QPainter on Qt's PDF writer, into memory,
// then written through the safe-write path like every other file.
#include "export/gui/ReportPdf.h"

#include "common/NumberFormat.h"
#include "common/SafeFileWriter.h"
#include "graphs/core/ResultTexts.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace {

// Resolution the writer is set to, in dots per inch; every length ReportPainter uses is in these
// device units, so mm() and pageWidthMm() both depend on it.
constexpr int kDpi = 300;
// Millimetres to the writer's units.
constexpr double mm(double value)
{
    // There are 25.4 mm to the inch, so at 300 dpi mm(10) = 10 × 300 / 25.4 ≈ 118.1 units.
    return value * kDpi / 25.4;
}

const QColor kRule(0x9a, 0xa3, 0xad);
const QColor kHeadFill(0xe6, 0xea, 0xef);
const QColor kAccent(0x1f, 0x3b, 0x5c);

// One column of ReportPainter::table. Each table drawn below has shares that sum to 1, e.g. the
// results table's 0.24 + 0.2 + 0.07 + 0.37 + 0.12.
struct Column
{
    QString heading;
    double share; // of the table's width
    Qt::Alignment align = Qt::AlignLeft;
};

// Lays pages out top to bottom, starting a new page when a block does not fit.
class ReportPainter
{
public:
    ReportPainter(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
    {
        // The painter's origin is the top-left corner inside the margins, so the page rectangle
        // starts at 0,0 and spans the writer's paintable width and height; m_y is the top of the
        // next block.
        m_page = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        m_y = m_page.top();
    }

    void startSet(const QString &setName)
    {
        m_setName = setName;
        // The writer already has its first page open, so the first set only numbers it and draws
        // its footer, while each later set starts a new page. m_setName is set before this because
        // the footer prints it.
        if (m_pages > 0) {
            newPage();
        } else {
            m_pages = 1;
            drawFooter();
        }
    }

    void title(const QString &text, const QString &subtitle)
    {
        // No room check here: title is only called right after startSet, at the top of a page.
        m_painter.setPen(kAccent);
        setFont(16, true);
        drawLine(text, Qt::AlignLeft, 1.3);
        m_painter.setPen(Qt::black);
        setFont(9, false);
        drawLine(subtitle, Qt::AlignLeft, 1.4);
        m_painter.setPen(QPen(kAccent, mm(0.5)));
        m_painter.drawLine(QPointF(m_page.left(), m_y), QPointF(m_page.right(), m_y));
        m_y += mm(4);
    }

    void heading(const QString &text)
    {
        setFont(12, true);
        // The font is set first because lineHeight measures the current font; room for four lines
        // keeps a heading from ending a page alone.
        ensureRoom(lineHeight() * 4);
        m_painter.setPen(kAccent);
        drawLine(text, Qt::AlignLeft, 1.4);
        m_painter.setPen(Qt::black);
    }

    void subheading(const QString &text)
    {
        setFont(9.5, true);
        ensureRoom(lineHeight() * 3.5);
        m_y += mm(1.5);
        drawLine(text, Qt::AlignLeft, 1.3);
    }

    void note(const QString &text)
    {
        setFont(9, false);
        ensureRoom(lineHeight() * 1.5);
        m_painter.setPen(Qt::darkGray);
        drawLine(text, Qt::AlignLeft, 1.4);
        m_painter.setPen(Qt::black);
    }

    // Label and value pairs in two columns of pairs.
    void facts(const std::vector<std::pair<QString, QString>> &pairs)
    {
        setFont(9, false);
        const double row = lineHeight() * 1.5;
        const double half = m_page.width() / 2;
        const double labelWidth = half * 0.44;
        // Pairs fill the left column first. With 5 pairs, rows = 3: row 0 shows pairs 0 and 3, row
        // 1 pairs 1 and 4, and row 2 only pair 2, since index 5 is skipped.
        const size_t rows = (pairs.size() + 1) / 2;
        for (size_t r = 0; r < rows; ++r) {
            ensureRoom(row);
            for (size_t c = 0; c < 2; ++c) {
                const size_t i = r + c * rows;
                if (i >= pairs.size())
                    continue;
                const double x = m_page.left() + c * half;
                const QRectF label(x, m_y, labelWidth, row);
                // The label takes 44% of each half; the value takes the rest, less a 3 mm gap
                // before the next pair.
                const QRectF value(x + labelWidth, m_y, half - labelWidth - mm(3), row);
                m_painter.fillRect(label, kHeadFill);
                m_painter.setPen(QPen(kRule, mm(0.15)));
                m_painter.drawRect(label.united(value));
                m_painter.setPen(Qt::black);
                setFont(9, true);
                drawCell(label, pairs[i].first, Qt::AlignLeft);
                setFont(9, false);
                drawCell(value, pairs[i].second, Qt::AlignLeft);
            }
            m_y += row;
        }
        m_y += mm(3);
    }

    void table(const std::vector<Column> &columns, const std::vector<QStringList> &rows)
    {
        setFont(8.5, false);
        const double row = lineHeight() * 1.45;
        const auto drawRow = [&](const QStringList &cells, bool head) {
            double x = m_page.left();
            if (head)
                m_painter.fillRect(QRectF(x, m_y, m_page.width(), row), kHeadFill);
            setFont(8.5, head);
            for (qsizetype c = 0; c < qsizetype(columns.size()); ++c) {
                const double width = m_page.width() * columns[size_t(c)].share;
                drawCell(QRectF(x, m_y, width, row), cells.value(c), columns[size_t(c)].align);
                x += width;
            }
            m_painter.setPen(QPen(kRule, mm(head ? 0.25 : 0.1)));
            m_painter.drawLine(QPointF(m_page.left(), m_y + row), QPointF(m_page.right(), m_y + row));
            m_painter.setPen(Qt::black);
            m_y += row;
        };
        // The heading row is drawn again at the top of every page the table runs onto.
        QStringList headings;
        for (const Column &c : columns)
            headings << c.heading;
        // Room for two rows, so the heading is followed by at least one row on the same page.
        ensureRoom(row * 2);
        drawRow(headings, true);
        for (const QStringList &cells : rows) {
            // This keeps the same 10 mm at the page bottom clear as ensureRoom, leaving the footer
            // band empty.
            if (m_y + row > m_page.bottom() - mm(10)) {
                newPage();
                drawRow(headings, true);
            }
            drawRow(cells, false);
        }
        m_y += mm(2);
    }

    void image(const QImage &picture)
    {
        const double width = m_page.width();
        // The image is scaled to the full page width with its aspect ratio kept; the max with 1
        // avoids dividing by zero for an empty image.
        const double height = width * picture.height() / std::max(1, picture.width());
        ensureRoom(height + mm(2));
        const QRectF target(m_page.left(), m_y, width, height);
        m_painter.drawImage(target, picture);
        m_painter.setPen(QPen(kRule, mm(0.2)));
        m_painter.drawRect(target);
        m_painter.setPen(Qt::black);
        m_y += height + mm(2);
    }

    void gap(double millimetres) { m_y += mm(millimetres); }
    // A heading stays on the page of what it heads.
    void keepTogether(double millimetres) { ensureRoom(mm(millimetres)); }
    // Gives the page width back in millimetres for drawGraph's estimate of how tall a chart will
    // be.
    double pageWidthMm() const { return m_page.width() * 25.4 / kDpi; }

private:
    void setFont(double points, bool bold)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    // Measured against the writer, so heights come out in its 300 dpi units and not in screen
    // pixels.
    double lineHeight() const { return QFontMetricsF(m_painter.font(), &m_writer).height(); }

    void drawLine(const QString &text, Qt::Alignment align, double spacing)
    {
        const double height = lineHeight();
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), height), int(align | Qt::AlignVCenter), text);
        // spacing scales how far the cursor moves, e.g. 1.4 leaves 40% of a line free below the
        // text.
        m_y += height * spacing;
    }

    void drawCell(const QRectF &cell, const QString &text, Qt::Alignment align)
    {
        const QRectF inner = cell.adjusted(mm(1.2), 0, -mm(1.2), 0);
        // Text wider than the cell is cut with an ellipsis instead of running into the next cell;
        // each side has 1.2 mm padding.
        const QString shown = QFontMetricsF(m_painter.font(), &m_writer).elidedText(text, Qt::ElideRight, inner.width());
        m_painter.drawText(inner, int(align | Qt::AlignVCenter), shown);
    }

    void ensureRoom(double height)
    {
        // The m_y > top test means a block taller than a page is drawn from the top of the page it
        // is on, instead of starting page after page.
        if (m_y + height > m_page.bottom() - mm(10) && m_y > m_page.top())
            newPage();
    }

    void newPage()
    {
        m_writer.newPage();
        ++m_pages;
        m_y = m_page.top();
        drawFooter();
    }

    void drawFooter()
    {
        // A footer can be drawn in the middle of a table when it breaks pages, so the caller's
        // font is saved and put back.
        const QFont keep = m_painter.font();
        setFont(7.5, false);
        m_painter.setPen(Qt::darkGray);
        // The footer sits in the lowest 5 mm of the page area, inside the 10 mm band the layout
        // leaves empty.
        const QRectF footer(m_page.left(), m_page.bottom() - mm(5), m_page.width(), mm(5));
        m_painter.drawText(footer, int(Qt::AlignLeft | Qt::AlignVCenter), m_setName);
        m_painter.drawText(footer, int(Qt::AlignRight | Qt::AlignVCenter), QStringLiteral("Page %1").arg(m_pages));
        m_painter.setPen(Qt::black);
        m_painter.setFont(keep);
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRectF m_page;
    double m_y = 0;
    int m_pages = 0;
    QString m_setName;
};

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

std::vector<std::pair<QString, QString>> blastFacts(const ReportSet &set)
{
    std::vector<std::pair<QString, QString>> pairs;
    // Facts come in blastFields() order, and fields with no value are left out.
    for (const BlastFieldInfo &f : blastFields()) {
        QString value = set.blast.value(f.field);
        if (value.isEmpty())
            continue;
        if (f.field == BlastField::Diameter)
            value += QStringLiteral(" mm");
        if (f.field == BlastField::ChargeLength)
            value += u' ' + set.lengthUnit;
        pairs.emplace_back(QString::fromLatin1(f.label), value);
    }
    return pairs;
}

void drawGraph(ReportPainter &out, const ReportSet &set, const ReportGraph &graph, const QImage &chart)
{
    // This keeps room for the heading (about 12 mm) plus the chart scaled to page width. Example:
    // A4 is 210 mm wide, less 18 mm margins each side, giving 174 mm, and a 1600×900 chart needs
    // 12 + 174 × 900 / 1600 ≈ 110 mm.
    if (!chart.isNull())
        out.keepTogether(12 + out.pageWidthMm() * chart.height() / std::max(1, chart.width()));
    out.heading(QStringLiteral("Graph %1: %2").arg(graph.graph).arg(graph.caption));
    if (!chart.isNull())
        out.image(chart);

    out.subheading(QStringLiteral("Results"));
    if (graph.results.empty()) {
        out.note(QStringLiteral("No results measured on this graph."));
    } else {
        std::vector<QStringList> rows;
        for (const ResultRow &r : graph.results)
            rows.push_back({r.method, r.timeRange, r.points,
                            r.outOfDate ? r.value + QStringLiteral(" (out of date)") : r.value, r.rSquared});
        out.table({{QStringLiteral("Method"), 0.24},
                   {QStringLiteral("Time range"), 0.2},
                   {QStringLiteral("n"), 0.07, Qt::AlignRight},
                   {QStringLiteral("Value"), 0.37},
                   {QStringLiteral("R\u00b2"), 0.12, Qt::AlignRight}},
                  rows);
    }
    // Steady segments and diagnostics are drawn only for VOD graphs.
    if (!graph.vod)
        return;

    out.subheading(QStringLiteral("Steady segments"));
    if (graph.segments.empty()) {
        out.note(QStringLiteral("No steady segment found."));
    } else {
        std::vector<QStringList> rows;
        int index = 0;
        for (const ReportSegment &s : graph.segments)
            rows.push_back({QString::number(++index), format(s.start, set.timePattern), format(s.end, set.timePattern),
                            QString::number(s.n), fixed(s.vod, 0), s.u95 ? fixed(*s.u95, uncertaintyDecimals(*s.u95)) : QStringLiteral("-"),
                            fixed(s.r2, 5)});
        out.table({{QStringLiteral("#"), 0.06},
                   {QStringLiteral("Start (%1)").arg(set.timeUnits), 0.16, Qt::AlignRight},
                   {QStringLiteral("End (%1)").arg(set.timeUnits), 0.16, Qt::AlignRight},
                   {QStringLiteral("n"), 0.1, Qt::AlignRight},
                   {QStringLiteral("VOD (%1)").arg(set.vodUnits), 0.18, Qt::AlignRight},
                   {QStringLiteral("\u00b1 U95 (%1)").arg(set.vodUnits), 0.18, Qt::AlignRight},
                   {QStringLiteral("R\u00b2"), 0.16, Qt::AlignRight}},
                  rows);
    }

    out.subheading(QStringLiteral("Diagnostics"));
    // The diagnostics table is drawn even when there are no checks, and then it shows only its
    // heading row.
    std::vector<QStringList> rows;
    for (const ResultRow &r : graph.checks)
        rows.push_back({r.method, r.timeRange, r.value});
    out.table({{QStringLiteral("Check"), 0.22}, {QStringLiteral("Time"), 0.16}, {QStringLiteral("Finding"), 0.62}}, rows);
}

} // namespace

QByteArray reportPdf(const std::vector<ReportSetPages> &sets)
{
    QByteArray pdf;
    // The whole document is built in memory, and painter.end() must run before pdf is returned so
    // the writer finishes the last page into the buffer.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    // Margins are 18 mm left and right, 16 mm top and 14 mm bottom, leaving 174 mm of usable width
    // on A4.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 14),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("VOD test report"));
    writer.setCreator(QStringLiteral("Korvalis"));
    QPainter painter(&writer);
    ReportPainter out(writer, painter);
    for (const ReportSetPages &pages : sets) {
        const ReportSet &set = pages.content;
        out.startSet(set.name);
        QString subtitle = set.settingsFile;
        // When the blast has a date, it is put before the settings file name in the subtitle.
        if (const QString date = set.blast.value(BlastField::Date); !date.isEmpty())
            subtitle = QStringLiteral("Test of %1  \u2013  %2").arg(date, subtitle);
        out.title(QStringLiteral("VOD test report: %1").arg(set.name), subtitle);
        out.heading(QStringLiteral("Blast information"));
        const auto facts = blastFacts(set);
        if (facts.empty())
            out.note(QStringLiteral("No blast information is kept with this data set."));
        else
            out.facts(facts);
        for (size_t i = 0; i < set.graphs.size(); ++i) {
            out.gap(2);
            // Charts are matched to graphs by index; a graph with no chart gets a null image, and
            // drawGraph then draws no picture and reserves no room for one.
            drawGraph(out, set, set.graphs[i], i < pages.charts.size() ? pages.charts[i] : QImage());
        }
    }
    // With no sets, startSet never runs, so the single page holds only this note and has no
    // footer.
    if (sets.empty())
        out.note(QStringLiteral("No data set."));
    painter.end();
    return pdf;
}

bool writeReportPdf(const QString &path, const std::vector<ReportSetPages> &sets, QString &error)
{
    // The whole document is built before the file is touched, and the result and error come
    // straight from SafeFileWriter.
    return SafeFileWriter::writeWhole(path, reportPdf(sets), error);
}
