/*
 * Turns mouse and key events on the plot into the chart's signals. connectMouse routes the plot's
 * press, double-click, move, release and wheel signals, and the zoom box's acceptance, to Chart's
 * handlers. onPress decides by place and mode whether a press pans, picks a data point, an
 * annotation, a title, an axis or the plot area. Positions come in two frames that differ by the
 * plot's position: plot-widget pixels, which the library uses, and chart pixels, which m_lastMouse
 * and the emitted positions use. Point picking searches the library's key-sorted data near the
 * click and maps the found position back to the caller's index through m_series.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/ChartAnnotationLayer.h"
#include "platform/chart/ChartOverlay.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/Qcp.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace {

// How near a click must come to a point or an annotation, in pixels.
constexpr double kClickTolerance = 6.0;
// A dragged box thinner than this is a slip of the hand, not a zoom.
constexpr int kMinBoxSide = 4;

} // namespace

void Chart::connectMouse()
{
    // Both press kinds share one handler; the flag keeps the second press of a double click from
    // starting a pan or picking a point twice.
    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) { onPress(e, false); });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *e) { onPress(e, true); });
    connect(m_plot, &QCustomPlot::mouseMove, this, &Chart::onMove);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &Chart::onRelease);
    connect(m_plot, &QCustomPlot::mouseWheel, this, &Chart::onWheel);
    // A box dragged with the left button arrives here in plot-widget pixels once the library
    // accepts it.
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this, &Chart::onBoxAccepted);
}

void Chart::onMove(QMouseEvent *event)
{
    // Event positions are plot-widget pixels; m_lastMouse is stored in chart pixels, while
    // trackPointer takes the plot-widget position.
    m_lastMouse = chartPixel(event->position());
    // continuePan also ends a pan whose release went elsewhere, once the middle button is found no
    // longer held.
    continuePan(event);
    trackPointer(event->position());
    emit mouseMoved(m_lastMouse);
}

void Chart::onRelease(QMouseEvent *event)
{
    m_lastMouse = chartPixel(event->position());
    // A middle-button release that ends a pan is used up and not reported as an ordinary release.
    if (endPan(event))
        return;
    emit mouseReleased(m_lastMouse);
}

QPointF Chart::plotPixel(const QPointF &chartPixel) const
{
    // Example: with the plot at (10, 20) inside the chart, chart pixel (110, 70) is plot pixel
    // (100, 50).
    return chartPixel - QPointF(m_plot->pos());
}

QPoint Chart::chartPixel(const QPointF &plotPixel) const
{
    // toPoint rounds to whole pixels, so the fraction of a sub-pixel position is lost.
    return (plotPixel + QPointF(m_plot->pos())).toPoint();
}

QPointF Chart::pixelToGraph(const QPointF &pixel) const
{
    // Takes chart pixels, unlike the axes' own pixelToCoord, which works in plot-widget pixels.
    const QPointF at = plotPixel(pixel);
    return {m_plot->xAxis->pixelToCoord(at.x()), m_plot->yAxis->pixelToCoord(at.y())};
}

QPointF Chart::graphToPixel(const QPointF &graph) const
{
    return QPointF(m_plot->xAxis->coordToPixel(graph.x()), m_plot->yAxis->coordToPixel(graph.y())) +
           QPointF(m_plot->pos());
}

QRect Chart::plotAreaRect() const
{
    // axisRect()->rect() is in plot-widget pixels; shifting it by the plot's position gives the
    // plot area in chart pixels.
    return m_plot->axisRect()->rect().translated(m_plot->pos());
}

QRect Chart::titleRect(ChartTitleKind which) const
{
    const QCPTextElement *element = titleElement(which);
    // A hidden title gives an empty rectangle.
    return element->visible() ? element->outerRect().translated(m_plot->pos()) : QRect();
}

void Chart::onPress(QMouseEvent *event, bool doubleClick)
{
    const QPointF at = event->position();
    m_lastMouse = chartPixel(at);
    // A middle press inside the plot area starts a pan and is used up; startPan returns false for
    // every other press.
    if (!doubleClick && startPan(event))
        return;
    // In zoom mode left presses are left to the selection box, which onBoxAccepted handles.
    if (event->button() != Qt::LeftButton || m_zoomMode)
        return;

    // at is in plot-widget pixels, the same frame as axisRect()->rect().
    if (m_plot->axisRect()->rect().contains(at.toPoint())) {
        // A double click arrives after a click on the same spot; the points
        // and the plot area take the first only, so that nothing is picked twice.
        if (m_pointsClickable) {
            // While points are picked, the drawings lying along the trace
            // (result lines above all) must not swallow the clicks meant for it.
            if (doubleClick)
                return;
            // The caller's index of the nearest point or segment end within kClickTolerance
            // pixels, or -1.
            const qint32 index = pointIndexAt(at);
            if (index >= 0)
                emit dataPointClicked(index);
            else
                emit pointMissed();
            // Follows either outcome, so every single click in the plot area is reported while
            // points are picked.
            emit plotAreaClicked();
            return;
        }
        // The number of an annotation within kClickTolerance pixels of the click, or negative when
        // none is near.
        const qint32 number = m_annotationLayer->numberAt(at, kClickTolerance);
        if (number >= 0) {
            emit annotationClicked(number, doubleClick);
            return;
        }
        // A double click on empty plot area emits nothing, as its first click already emitted
        // plotAreaClicked.
        if (!doubleClick)
            emit plotAreaClicked();
        return;
    }

    // Outside the plot area the titles are tried before the axes, the main title first; the first
    // hit ends the search.
    for (ChartTitleKind which : {ChartTitleKind::Main, ChartTitleKind::Sub}) {
        const QCPTextElement *element = titleElement(which);
        if (element->visible() && element->outerRect().contains(at.toPoint())) {
            emit titleClicked(which, doubleClick);
            return;
        }
    }
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y}) {
        QVariant details;
        // selectTest returns a negative value when the press misses the axis; otherwise details
        // names the part that was hit.
        if (chartAxis(axis)->selectTest(at, false, &details) < 0)
            continue;
        if (details.value<QCPAxis::SelectablePart>() == QCPAxis::spAxisLabel)
            emit axisLabelClicked(axis, doubleClick);
        else
            emit axisAreaClicked(doubleClick);
        return;
    }
}

// k1 and k2 are the keys that lie kClickTolerance pixels left and right of the click.
qint32 Chart::pointIndexAt(const QPointF &pixel) const
{
    const QCPAxis *xAxis = m_plot->xAxis;
    const QCPAxis *yAxis = m_plot->yAxis;
    double k1 = xAxis->pixelToCoord(pixel.x() - kClickTolerance);
    double k2 = xAxis->pixelToCoord(pixel.x() + kClickTolerance);
    // A reversed x axis maps the left pixel to the larger key, so the bounds are put in order for
    // the searches below.
    if (k1 > k2)
        std::swap(k1, k2);
    const auto pixelOf = [&](const QCPGraphData &p) {
        return QPointF(xAxis->coordToPixel(p.key), yAxis->coordToPixel(p.value));
    };
    const auto distance2 = [](const QPointF &a, const QPointF &b) {
        const QPointF d = a - b;
        return d.x() * d.x() + d.y() * d.y();
    };

    // Only the points within the tolerance in X are looked at: the keys are
    // sorted, so a dense curve costs a few hundred distances, not all of them.
    const QSharedPointer<QCPGraphDataContainer> data = m_graph->data();
    const auto first = data->constBegin();
    const double tolerance2 = kClickTolerance * kClickTolerance;
    double best = tolerance2;
    qint32 bestPosition = -1;
    // With false, findBegin and findEnd keep to keys inside k1..k2 and do not add the neighbouring
    // point on each side.
    for (auto it = data->findBegin(k1, false); it != data->findEnd(k2, false); ++it) {
        // NaN values are the gaps that the series builds for null points; they have no place on
        // screen.
        if (std::isnan(it->value))
            continue;
        const double d2 = distance2(pixelOf(*it), pixel);
        // A strictly nearer point wins. The second test lets a point exactly at the tolerance be
        // taken while nothing has been found. Example: with tolerance2 = 36, a first point at d2 =
        // 36 is taken, but a later one at 36 does not replace it.
        if (d2 < best || (bestPosition < 0 && d2 <= best)) {
            best = d2;
            // A position in the sorted data, which indexAt maps back to the caller's order.
            bestPosition = qint32(it - first);
        }
    }
    if (bestPosition >= 0)
        return m_series->indexAt(bestPosition);

    // Zoomed in, the points lie far apart: a click on the line joining two
    // snaps to the nearer of them.
    best = tolerance2;
    // With true the range widens by one point on each side, so a segment that crosses the window
    // from a point outside it is still tested.
    const auto end = data->findEnd(k2, true);
    // The second test stops the loop on the last point, so next never reaches end.
    for (auto it = data->findBegin(k1, true); it != end && it + 1 != end; ++it) {
        const auto next = it + 1;
        if (std::isnan(it->value) || std::isnan(next->value))
            continue;
        const QPointF a = pixelOf(*it), b = pixelOf(*next);
        const QPointF ab = b - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        // t projects the click onto the segment and is clamped to its ends; a zero-length segment
        // uses its first point. Example: a = (0, 0), b = (10, 0), click (4, 3): t = 0.4, nearest
        // spot (4, 0), d2 = 9, within 36. a at 25 is nearer than b at 45, so a is taken.
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(pixel - a, ab) / length2, 0.0, 1.0) : 0.0;
        const double d2 = distance2(a + t * ab, pixel);
        // With <=, a later segment at an equal distance replaces an earlier one.
        if (d2 <= best) {
            best = d2;
            bestPosition = qint32((distance2(a, pixel) <= distance2(b, pixel) ? it : next) - first);
        }
    }
    return bestPosition < 0 ? -1 : m_series->indexAt(bestPosition);
}

qint32 Chart::neighbourPoint(qint32 index, qint32 step) const
{
    // Walks std::abs(step) points from the position of index in the sorted data, counting only
    // points that have a value. It returns the caller's index where the walk stops, or -1 when it
    // leaves the data. Example: step 2 over a gap at p+1, then values at p+2 and p+3, lands on
    // p+3.
    if (index < 0 || index >= pointCount() || step == 0)
        return -1;
    const QSharedPointer<QCPGraphDataContainer> data = m_graph->data();
    const qint32 direction = step > 0 ? 1 : -1;
    qint32 position = m_series->positionOf(index);
    for (qint32 left = std::abs(step); left > 0;) {
        position += direction;
        if (position < 0 || position >= data->size())
            return -1;
        if (!std::isnan((data->constBegin() + position)->value))
            --left;
    }
    return m_series->indexAt(position);
}

void Chart::setMarkedPoint(qint32 index)
{
    // The ring needs both coordinates to be non-null; a gap point stays marked but shows no ring.
    const bool drawn = index >= 0 && index < pointCount() && !ChartSeries::isNull(m_y[size_t(index)]) &&
                       !ChartSeries::isNull(m_x[size_t(index)]);
    // An index outside the points clears the mark to -1.
    m_markedPoint = index >= 0 && index < pointCount() ? index : -1;
    m_overlay->setMarker(drawn ? std::optional<QPointF>(QPointF(m_x[size_t(index)], m_y[size_t(index)]))
                               : std::nullopt);
}

void Chart::onBoxAccepted(const QRect &rect, QMouseEvent *event)
{
    if (!m_zoomMode || event->button() != Qt::LeftButton)
        return;
    // Normalized because a box dragged up or left has negative size; clipped so the new view never
    // reaches past the plot area.
    const QRect box = rect.normalized().intersected(m_plot->axisRect()->rect());
    // Example: a 30 by 3 pixel drag is taken as a slip and ignored.
    if (box.width() < kMinBoxSide || box.height() < kMinBoxSide)
        return;
    const QCPAxis *xAxis = m_plot->xAxis;
    const QCPAxis *yAxis = m_plot->yAxis;
    // Pixel y grows downwards, so the box's bottom edge gives the lower y value and its top the
    // upper.
    m_zoomBox = ChartBox{xAxis->pixelToCoord(box.left()), xAxis->pixelToCoord(box.right()),
                         yAxis->pixelToCoord(box.bottom()), yAxis->pixelToCoord(box.top())};
    emit zoomBoxCompleted(m_zoomBox);
}

void Chart::setPointsClickable(bool on)
{
    m_pointsClickable = on;
}

void Chart::setPlacementCursor(bool on)
{
    m_placementCursor = on;
    updateCursor();
}

void Chart::updateCursor()
{
    // The panning hand wins over the cross of placement and zoom modes; with neither, the plot's
    // own cursor is unset.
    if (m_pan.active)
        m_plot->setCursor(Qt::ClosedHandCursor);
    else if (m_placementCursor || m_zoomMode)
        m_plot->setCursor(Qt::CrossCursor);
    else
        m_plot->unsetCursor();
}

void Chart::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that keypad Home and arrow keys act like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Home:
            emit fullViewRequested();
            return;
        case Qt::Key_Left:
            emit pointStepRequested(-1);
            return;
        case Qt::Key_Right:
            emit pointStepRequested(1);
            return;
        case Qt::Key_Escape:
            emit cancelRequested();
            return;
        default:
            break;
        }
    }
    // Keys not handled above, and any key with a modifier, go on to QWidget's handling.
    QWidget::keyPressEvent(event);
}

void Chart::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu opens while a pan is under way.
    if (m_pan.active)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartContextMenu"));
    // The text after the tab shows as the shortcut column; choosing an action only emits the
    // request signal.
    menu.addAction(tr("Full View\tHome"), this, &Chart::fullViewRequested);
    menu.addAction(tr("Unzoom\tCtrl+U"), this, &Chart::unzoomRequested);
    menu.addSeparator();
    menu.addAction(tr("Copy Picture\tCtrl+C"), this, &Chart::copyPictureRequested);
    menu.exec(event->globalPos());
}
