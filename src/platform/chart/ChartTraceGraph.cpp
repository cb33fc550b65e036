#include "platform/chart/ChartTraceGraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs of fewer points than this are kept whole: nothing to gain.
constexpr qsizetype kShortestThinnedRun = 5;

// Appends to out the column extremes of the points from begin to end, in
// one pass, without a copy of all of them first.
template <typename Points, typename ColumnOf>
void appendColumnExtremes(Points begin, Points end, ColumnOf columnOf, QVector<QCPGraphData> &out)
{
    // The run [first, last] lies in one column and holds no gap.
    const auto keepRun = [&](Points first, Points last, Points low, Points high, qsizetype length) {
        if (length < kShortestThinnedRun) {
            for (Points p = first; p != last; ++p)
                out.append(*p);
            out.append(*last);
            return;
        }
        const Points earlier = std::min(low, high), later = std::max(low, high);
        out.append(*first);
        if (earlier != first && earlier != last)
            out.append(*earlier);
        if (later != earlier && later != first && later != last)
            out.append(*later);
        out.append(*last);
    };

    Points first = end, last = end, low = end, high = end;
    qsizetype length = 0;
    int column = 0;
    for (Points p = begin; p != end; ++p) {
        if (std::isnan(p->value)) {
            if (length > 0)
                keepRun(first, last, low, high, length);
            length = 0;
            out.append(*p);
            continue;
        }
        const int pointColumn = columnOf(p->key);
        if (length > 0 && pointColumn != column) {
            keepRun(first, last, low, high, length);
            length = 0;
        }
        if (length == 0) {
            first = low = high = p;
            column = pointColumn;
        }
        if (p->value < low->value)
            low = p;
        if (p->value > high->value)
            high = p;
        last = p;
        ++length;
    }
    if (length > 0)
        keepRun(first, last, low, high, length);
}

} // namespace

void keepColumnExtremes(QVector<QCPGraphData> &points, const std::function<int(double key)> &columnOf)
{
    QVector<QCPGraphData> kept;
    appendColumnExtremes(points.cbegin(), points.cend(), columnOf, kept);
    points = std::move(kept);
}

void ChartTraceGraph::draw(QCPPainter *painter)
{
    m_toPixels = !painter->modes().testFlag(QCPPainter::pmVectorized);
    QCPGraph::draw(painter);
}

void ChartTraceGraph::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                           const QCPGraphDataContainer::const_iterator &begin,
                                           const QCPGraphDataContainer::const_iterator &end) const
{
    const QCPAxis *keyAxis = mKeyAxis.data();
    // Only a plain line along a horizontal axis is drawn column by column.
    if (!m_toPixels || !lineData || !keyAxis || lineStyle() != lsLine || keyAxis->orientation() != Qt::Horizontal) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    lineData->clear();
    appendColumnExtremes(begin, end, [keyAxis](double key) {
        const double pixel = keyAxis->coordToPixel(key);
        return std::isfinite(pixel) ? int(std::floor(std::clamp(pixel, -1e9, 1e9))) : 0;
    }, *lineData);
}
