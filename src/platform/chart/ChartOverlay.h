#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

class QCustomPlot;

// What the chart shows over the plot for the person at the screen alone:
// the cross-hair under the mouse and a ring round the picked point. It is a
// see-through widget of its own, so that moving either repaints a few
// pixels instead of the plot, and no picture or print ever carries them.
class ChartOverlay : public QWidget
{
public:
    explicit ChartOverlay(QCustomPlot &plot);

    // The cross-hair through a pixel of the plot widget; none hides it.
    void setCrosshair(std::optional<QPointF> pixel);
    std::optional<QPointF> crosshair() const { return m_crosshair; }
    // The ring, at a place in graph units, so that it follows the view.
    void setMarker(std::optional<QPointF> graph);
    std::optional<QPointF> marker() const { return m_marker; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect plotArea() const;
    QRect crosshairRegion(const std::optional<QPointF> &pixel) const;
    QRect markerRegion() const;

    QCustomPlot &m_plot;
    std::optional<QPointF> m_crosshair;
    std::optional<QPointF> m_marker;
};
