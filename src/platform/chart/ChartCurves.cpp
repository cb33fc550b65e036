/*
 * Replaces the extra named curves on the chart: the graphs added by the last call are removed, one
 * graph is added per given curve, and the legend is shown only while there is at least one of
 * them.
 */
#include "platform/chart/Chart.h"
#include "platform/chart/Qcp.h"

void Chart::setCurves(const std::vector<ChartCurve> &curves)
{
    for (QCPGraph *curve : m_curves)
        m_plot->removeGraph(curve);
    m_curves.clear();
    for (const ChartCurve &given : curves) {
        QCPGraph *curve = m_plot->addGraph();
        curve->setName(given.name);
        curve->setPen(QPen(given.colour, 1.5));
        curve->setAdaptiveSampling(true);
        QVector<QCPGraphData> data;
        // Unequal x and y lengths drop the surplus: 5 x values and 3 y values give 3 points.
        const size_t count = std::min(given.x.size(), given.y.size());
        data.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            data.append({given.x[i], given.y[i]});
        // The true tells QCustomPlot the points are already in key order, so no sort is done on
        // them.
        curve->data()->set(data, true);
        m_curves.push_back(curve);
    }
    // The chart's own points have no name to show.
    m_graph->removeFromLegend();
    m_plot->legend->setVisible(!m_curves.empty());
    m_plot->legend->setFont(font());
    m_plot->legend->setBrush(QColor(255, 255, 255, 230));
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
}
