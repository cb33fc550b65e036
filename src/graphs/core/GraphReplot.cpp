/*
 * Replots a graph after its table changes, keeping the shown time window and multiplying both Y
 * limits by yScale.
 */
#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"

void Graph::replotWithNewTable(double yScale)
{
    GraphView &view = Window();
    const double xmin = view.graphValuePE(GraphValue::XStart);
    const double xmax = view.graphValuePE(GraphValue::XEnd);
    // With Y limits 0 to 2 and yScale 1000, the new limits are 0 to 2000.
    const double ymin = view.graphValuePE(GraphValue::YMin) * yScale;
    const double ymax = view.graphValuePE(GraphValue::YMax) * yScale;
    setFileInfo(DS().settingsFileName());
    view.resetAxisLimits(xmin, ymin, xmax, ymax);
    resetPlotPtsChannel(xmin, xmax, true, true);
}
