#pragma once

#include "platform/chart/ChartAnnotation.h"
#include "platform/chart/Qcp.h"

// The annotations drawn on a buffered layer of their own above the curve,
// so that moving or recolouring one re-renders this layer and nothing else.
class ChartAnnotationLayer
{
public:
    explicit ChartAnnotationLayer(QCustomPlot &plot);

    // Replaces what is drawn by the given shapes (drawn at the next replot).
    void show(const QVector<ChartAnnotationShape> &shapes);

    // Re-renders this layer alone and repaints.
    void replot();

    // The number of the drawn annotation under a pixel, or -1: a text by its
    // box, a line or arrow by whichever of its two ends is nearer. The one
    // drawn last lies on top and wins. Shapes numbered below 0 are not clickable.
    qint32 numberAt(const QPointF &pixel, double tolerance) const;

private:
    QCustomPlot &m_plot;
    QCPLayer *m_layer = nullptr;
    QVector<ChartAnnotationShape> m_shapes;
    QVector<QCPAbstractItem *> m_items; // one per shape
};
