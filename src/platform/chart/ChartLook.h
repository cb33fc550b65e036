#pragma once

#include "platform/chart/Qcp.h"

// How a chart looks: a white page, a thin framed plot area, quiet grid lines
// and a thin dark-blue curve, like a figure in a report.
namespace ChartLook {

QFont titleFont();
QFont subtitleFont();
QFont axisLabelFont();
QFont annotationFont();

QPen curvePen();
QCPScatterStyle markerStyle();

// Styles the plot's axes, grid, frame and zoom box; the right and top axes
// become a frame that follows the left and bottom ones.
void stylePlot(QCustomPlot &plot);

} // namespace ChartLook
