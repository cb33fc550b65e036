#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a result's text box goes, in pixels: beside the middle of the part of
// the line p1-p2 that the plot area shows, on the side where it has to move
// least to stay inside the plot area, and inside the plot area always. A line
// wholly outside gets the box at the edge nearest to it. A box larger than the
// plot area keeps its top left corner inside.
QRectF resultLabelBox(const QRectF &plot, QPointF p1, QPointF p2, const QSizeF &box);
