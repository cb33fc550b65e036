#include "graphs/core/Graph.h"

#include "dataset/DataSet.h"
#include "dataset/SubGraphOffset.h"

namespace {

// Gives the graph its whole new offset and shows it.
double applyOffset(DataSet &ds, Graph &graph, double offset)
{
    const qint32 g = graph.graphNr();
    const double change = offset - SubGraphOffset(ds).graphOffset(g);
    SubGraphOffset(ds).setGraphOffset(g, offset);
    if (change != 0.0)
        graph.followOffsetChange(change);
    return change;
}

} // namespace

void Graph::followOffsetChange(double change)
{
    // The curve stays where it was on the screen, and so does all drawn on it.
    GraphView &view = Window();
    const double x1 = view.graphValuePE(GraphValue::XStart), x2 = view.graphValuePE(GraphValue::XEnd);
    view.resetAxisLimits(x1, view.graphValuePE(GraphValue::YMin) + change, x2, view.graphValuePE(GraphValue::YMax) + change);
    setFileInfo(DS().settingsFileName());
    resetPlotPtsChannel(x1, x2, true, true);
    view.shiftDrawingsY(change);
}

double Graph::offsetToPoint(qint32 index)
{
    checkIndex(index);
    const double y = m_y[size_t(index - 1)];
    // A removed point's gap has no value to go by.
    if (y == MISSING_POINT_VALUE)
        return 0.0;
    // The shift is minus the value shown, so the point reads 0; it adds to an
    // earlier shift, since the value shown already carries that one.
    DataSet &ds = DS();
    return applyOffset(ds, *this, SubGraphOffset(ds).graphOffset(m_graphNr) - y);
}

bool Graph::removeOffset(double &change)
{
    change = 0.0;
    DataSet &ds = DS();
    if (SubGraphOffset(ds).graphOffset(m_graphNr) == 0.0) {
        // Nothing to take back, but a channel or VOD graph still refuses with its own message.
        SubGraphOffset(ds).setGraphOffset(m_graphNr, 0.0);
        return false;
    }
    change = applyOffset(ds, *this, 0.0);
    return true;
}
