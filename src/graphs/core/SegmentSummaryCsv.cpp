/*
 * Builds one CSV text from every segment of every graph of every set, under a fixed heading line,
 * quoting text fields only when needed and writing numbers in the C locale.
 */
#include "graphs/core/SegmentSummaryCsv.h"

#include <QLocale>
#include <QStringList>

namespace {

// Quotes a field only when it holds a comma, quote, CR or LF, doubling each inner quote, so a"b
// becomes "a""b".
QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString number(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray segmentSummaryCsv(const std::vector<ReportSet> &sets)
{
    QString text = QStringLiteral("set,hole,graph,start,end,vod,u,r2\n");
    for (const ReportSet &set : sets)
        for (const ReportGraph &graph : set.graphs)
            for (const ReportSegment &s : graph.segments) {
                // A segment without an interval leaves the u column empty, so every line still has
                // eight fields.
                const QStringList line{field(set.name), field(set.blast.value(BlastField::Hole)),
                                       QString::number(graph.graph), number(s.start), number(s.end), number(s.vod),
                                       s.u95 ? number(*s.u95) : QString(), number(s.r2)};
                text += line.join(u',') + u'\n';
            }
    return text.toUtf8();
}
