/*
 * Gives every chart one look: fonts sized from the application font, a mid-grey axis pen, light
 * grid lines and one blue for the curve and its markers. stylePlot applies this look to a plot. It
 * styles the bottom and left axes through styleAxis. It then turns the top and right axes into
 * tick-less frame lines through styleFrame, and these keep following the range of the axis they
 * mirror. The font and pen getters serve callers that draw titles, labels, curves and markers
 * themselves.
 */
#include "platform/chart/ChartLook.h"

#include <QApplication>

namespace {

const QColor kInk(40, 40, 40);
const QColor kAxis(90, 90, 90);
const QColor kGrid(228, 228, 228);
const QColor kZeroLine(200, 200, 200);
const QColor kCurve(16, 72, 150);

// Starts from the application's default font, so only the size and the weight differ from it.
QFont Font(double pointSize, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void styleAxis(QCPAxis &axis)
{
    const QPen axisPen(kAxis, 1);
    axis.setBasePen(axisPen);
    axis.setTickPen(axisPen);
    axis.setSubTickPen(axisPen);
    // Ticks point outwards only, so none is drawn inside the plot area over the curve.
    axis.setTickLengthIn(0);
    axis.setTickLengthOut(5);
    axis.setSubTickLengthIn(0);
    axis.setSubTickLengthOut(2);
    axis.setTickLabelFont(Font(9));
    axis.setTickLabelColor(kInk);
    axis.setTickLabelPadding(4);
    axis.setLabelFont(ChartLook::axisLabelFont());
    axis.setLabelPadding(6);
    axis.grid()->setPen(QPen(kGrid, 1));
    axis.grid()->setZeroLinePen(QPen(kZeroLine, 1));
    axis.grid()->setSubGridVisible(false);
    // Antialiasing is off for grid and axis so that one-pixel lines stay sharp instead of smearing
    // over two pixels.
    axis.grid()->setAntialiased(false);
    axis.setAntialiased(false);
}

void styleFrame(QCPAxis &frame, QCPAxis &follows)
{
    frame.setVisible(true);
    frame.setBasePen(QPen(kAxis, 1));
    frame.setTicks(false);
    frame.setTickLabels(false);
    frame.grid()->setVisible(false);
    // The range is copied once here and then kept in step by the connection below, so the frame
    // matches from the start and not only after the first change.
    frame.setRange(follows.range());
    QObject::connect(&follows, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), &frame,
                     qOverload<const QCPRange &>(&QCPAxis::setRange));
}

} // namespace

namespace ChartLook {

QFont titleFont()
{
    return Font(13);
}

QFont subtitleFont()
{
    return Font(10.5);
}

QFont axisLabelFont()
{
    return Font(10);
}

QFont annotationFont()
{
    return Font(9);
}

QPen curvePen()
{
    return QPen(kCurve, 1);
}

QCPScatterStyle markerStyle()
{
    return QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kCurve, 1), QBrush(Qt::white), 5);
}

void stylePlot(QCustomPlot &plot)
{
    plot.setBackground(Qt::white);
    plot.axisRect()->setBackground(Qt::white);
    styleAxis(*plot.xAxis);
    styleAxis(*plot.yAxis);
    styleFrame(*plot.xAxis2, *plot.xAxis);
    styleFrame(*plot.yAxis2, *plot.yAxis);

    QCPSelectionRect *box = plot.selectionRect();
    box->setPen(QPen(QColor(30, 90, 180), 1, Qt::DashLine));
    box->setBrush(QColor(30, 90, 180, 28));
}

} // namespace ChartLook
