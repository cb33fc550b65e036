#pragma once

#include "platform/chart/Qcp.h"

#include <functional>

// Keeps, of the points that fall in one pixel column, those that decide what
// the column shows: the first and the last (which join the neighbouring
// columns) and the lowest and the highest between them, in their order. A
// point that is a gap (NaN value) stays where it is and parts the runs on
// either side. The drawn line covers the same pixels to the eye; a chart of
// a large record draws a few points a column instead of hundreds.
void keepColumnExtremes(QVector<QCPGraphData> &points, const std::function<int(double key)> &columnOf);

// A graph of the chart drawn on screen and into bitmaps with its points kept
// to their column extremes; vector pictures and printouts, which may be
// enlarged, keep every point. The data it holds, and every search over it,
// are unchanged.
class ChartTraceGraph : public QCPGraph
{
public:
    ChartTraceGraph(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
    void draw(QCPPainter *painter) override;
    void getOptimizedLineData(QVector<QCPGraphData> *lineData, const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;

private:
    bool m_toPixels = true; // what is being drawn now is made of pixels
};
