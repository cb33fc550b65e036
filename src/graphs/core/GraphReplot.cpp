#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"

void Graph::ReplotWithNewTable(double yScale)
{
    GraphView &view = Window();
    const double xmin = view.dGraphValuePE(201);
    const double xmax = view.dGraphValuePE(202);
    const double ymin = view.dGraphValuePE(203) * yScale;
    const double ymax = view.dGraphValuePE(204) * yScale;
    SetFileInfo(DS().settingsFileName());
    view.ResetAxisLimits(xmin, ymin, xmax, ymax);
    ResetPlotPtsChannel(xmin, xmax, true, true);
}
