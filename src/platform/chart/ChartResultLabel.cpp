#include "platform/chart/ChartResultLabel.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Room between the line and its box.
constexpr double kGap = 6.0;

// The part of the segment inside the rectangle (Liang-Barsky), or none.
std::optional<std::pair<QPointF, QPointF>> clipped(const QRectF &r, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{a + t0 * (b - a), a + t1 * (b - a)};
}

QPointF clampedInto(const QRectF &r, QPointF p)
{
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

// The box moved the least way that brings it inside; the top left wins when it cannot fit.
QRectF keptInside(const QRectF &plot, QRectF box)
{
    box.moveRight(std::min(box.right(), plot.right()));
    box.moveLeft(std::max(box.left(), plot.left()));
    box.moveBottom(std::min(box.bottom(), plot.bottom()));
    box.moveTop(std::max(box.top(), plot.top()));
    return box;
}

} // namespace

QRectF resultLabelBox(const QRectF &plot, QPointF p1, QPointF p2, const QSizeF &size)
{
    QPointF anchor;
    if (const auto part = clipped(plot, p1, p2)) {
        anchor = (part->first + part->second) / 2.0;
    } else {
        // The point of the line nearest the middle of the plot, brought to its edge.
        const QPointF d = p2 - p1;
        const double length2 = QPointF::dotProduct(d, d);
        const double t = length2 > 0.0 ? std::clamp(QPointF::dotProduct(plot.center() - p1, d) / length2, 0.0, 1.0)
                                       : 0.0;
        anchor = clampedInto(plot, p1 + t * d);
    }

    // The normal of the line that points up the screen (right for an upright line).
    QPointF dir = p2 - p1;
    const double length = std::hypot(dir.x(), dir.y());
    QPointF normal(0.0, -1.0);
    if (length > 0.0) {
        dir /= length;
        normal = QPointF(dir.y(), -dir.x());
        if (normal.y() > 0.0 || (normal.y() == 0.0 && normal.x() < 0.0))
            normal = -normal;
    }
    const double reach = kGap + std::abs(normal.x()) * size.width() / 2.0 + std::abs(normal.y()) * size.height() / 2.0;

    QRectF best;
    double bestShift = 0.0;
    for (const QPointF side : {normal, -normal}) {
        QRectF box(QPointF(), size);
        box.moveCenter(anchor + reach * side);
        const QRectF inside = keptInside(plot, box);
        const double shift = QLineF(box.center(), inside.center()).length();
        // Less than half a pixel is rounding: the first side stays.
        if (best.isNull() || shift < bestShift - 0.5) {
            best = inside;
            bestShift = shift;
        }
    }
    return best;
}
