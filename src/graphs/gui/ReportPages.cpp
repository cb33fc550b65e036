#include "graphs/gui/ReportPages.h"

#include "graphs/core/Graph.h"
#include "graphs/gui/GraphWindow.h"
#include "platform/chart/Chart.h"

namespace {

// The size of a graph window on a screen, so that its titles and labels keep
// their proportions; about 170 dpi across the page.
const QSize kChartSize(1150, 660);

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
