#pragma once

#include "platform/chart/Qcp.h"

#include <vector>

// The chart's points as the plotting library takes them. The library keeps
// its data sorted by X and draws a NaN value as a gap; the chart reports
// and edits points by the caller's index, so the two orders are mapped.
class ChartSeries
{
public:
    static constexpr double kNullValue = -9999.19;

    static bool isNull(double v) { return !std::isfinite(v) || v == kNullValue; }

    // The points in the caller's order; null or non-finite coordinates make
    // the point a gap.
    void build(const std::vector<double> &x, const std::vector<double> &y);

    const QVector<QCPGraphData> &data() const { return m_data; }
    qint32 count() const { return qint32(m_data.size()); }

    qint32 indexAt(qint32 position) const { return m_sorted ? position : m_indexAt[position]; }
    qint32 positionOf(qint32 index) const { return m_sorted ? index : m_positionOf[index]; }

private:
    QVector<QCPGraphData> m_data;
    bool m_sorted = true;
    QVector<qint32> m_indexAt;    // position in m_data -> caller's index
    QVector<qint32> m_positionOf; // caller's index -> position in m_data
};
