#include "platform/chart/ChartTraceGraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs of fewer points than this are kept whole: nothing to gain.
constexpr qsizetype kShortestThinnedRun = 5;

} // namespace

void keepColumnExtremes(QVector<QCPGraphData> &points,
                        const std::function<int(double key)> &columnOf) {
  qsizetype kept = 0;
  const auto keep = [&](qsizetype i) { points[kept++] = points[i]; };
  // The run points[first .. end) lies in one column and holds no gap.
  const auto keepRun = [&](qsizetype first, qsizetype end) {
    if (end - first < kShortestThinnedRun) {
      for (qsizetype i = first; i < end; ++i)
        keep(i);
      return;
    }
    qsizetype low = first, high = first;
    for (qsizetype i = first + 1; i < end; ++i) {
      if (points[i].value < points[low].value)
        low = i;
      if (points[i].value > points[high].value)
        high = i;
    }
    const qsizetype earlier = std::min(low, high), later = std::max(low, high);
    keep(first);
    if (earlier != first && earlier != end - 1)
      keep(earlier);
    if (later != earlier && later != first && later != end - 1)
      keep(later);
    keep(end - 1);
  };

  const qsizetype n = points.size();
  qsizetype runStart = 0;
  int runColumn = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (std::isnan(points[i].value)) {
      keepRun(runStart, i);
      keep(i);
      runStart = i + 1;
      continue;
    }
    const int column = columnOf(points[i].key);
    if (i > runStart && column != runColumn) {
      keepRun(runStart, i);
      runStart = i;
    }
    runColumn = column;
  }
  keepRun(runStart, n);
  points.resize(kept);
}

void ChartTraceGraph::getOptimizedLineData(
    QVector<QCPGraphData> *lineData,
    const QCPGraphDataContainer::const_iterator &begin,
    const QCPGraphDataContainer::const_iterator &end) const {
  QCPGraph::getOptimizedLineData(lineData, begin, end);
  const QCPAxis *keyAxis = mKeyAxis.data();
  // Only a plain line along a horizontal axis is drawn column by column.
  if (!lineData || !keyAxis || lineStyle() != lsLine ||
      keyAxis->orientation() != Qt::Horizontal)
    return;
  keepColumnExtremes(*lineData, [keyAxis](double key) {
    const double pixel = keyAxis->coordToPixel(key);
    return std::isfinite(pixel) ? int(std::floor(std::clamp(pixel, -1e9, 1e9)))
                                : 0;
  });
}
