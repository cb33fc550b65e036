#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"

void Graph::ReplotWithNewTable(double yScale)
{
    GraphView &view = Window();
    const double xmin = view.dGraphValuePE(GraphValue::XStart);
    const double xmax = view.dGraphValuePE(GraphValue::XEnd);
    const double ymin = view.dGraphValuePE(GraphValue::YMin) * yScale;
    const double ymax = view.dGraphValuePE(GraphValue::YMax) * yScale;
    SetFileInfo(DS().settingsFileName());
    view.ResetAxisLimits(xmin, ymin, xmax, ymax);
    ResetPlotPtsChannel(xmin, xmax, true, true);
}
