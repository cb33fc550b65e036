#include "graphs/gui/ReportPages.h"

#include "graphs/core/Graph.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"

namespace {

// Wide enough for the page at print resolution, in the shape of a screen chart.
const QSize kChartSize(2000, 1150);

} // namespace

ReportSetPages reportPagesOf(DataSet &dataSet)
{
    ReportSetPages pages;
    pages.content = reportContent(dataSet, graphsWithWindows(dataSet));
    for (const ReportGraph &graph : pages.content.graphs) {
        QImage chart;
        if (const Graph *object = graphOf(dataSet, graph.graph))
            if (auto *window = dynamic_cast<GraphWindow *>(object->view()))
                chart = window->chart().renderImage(kChartSize);
        pages.charts.push_back(std::move(chart));
    }
    return pages;
}
