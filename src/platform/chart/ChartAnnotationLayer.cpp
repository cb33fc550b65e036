/*
 * Draws annotation shapes on a buffered QCustomPlot layer above the "main" layer and reports which
 * annotation lies under a pixel. show removes the items from the previous call and creates one
 * item per shape in shape order, keeping a copy of the shapes beside them; numberAt depends on
 * that index-for-index match. A result text recomputes its pixel place each time it is drawn from
 * its line's ends in graph units. New items appear at the next replot, and replot re-renders this
 * layer alone.
 */
#include "platform/chart/ChartAnnotationLayer.h"

#include "platform/chart/ChartColor.h"
#include "platform/chart/ChartLook.h"
#include "platform/chart/ChartResultLabel.h"

namespace {

const QString kLayerName = QStringLiteral("annotations");

// A result's text: placed anew at every drawing, so that it stays beside its
// line and inside the plot area at any zoom and in any picture size.
class ResultLabelItem : public QCPItemText
{
public:
    // The line's ends are kept in graph units; the item's own position is absolute pixels, set
    // anew in draw.
    ResultLabelItem(QCustomPlot *plot, QPointF lineStart, QPointF lineEnd)
        : QCPItemText(plot), m_start(lineStart), m_end(lineEnd)
    {
        position->setType(QCPItemPosition::ptAbsolute);
        setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        setPadding(QMargins(5, 2, 5, 2));
        setBrush(QColor(255, 255, 255, 235));
        setPen(QPen(QColor(150, 150, 150), 1.0));
    }

protected:
    // The place is set before the base class draws, so each drawing uses the current axes and
    // picture size, and the text's anchors that numberAt reads match what is on screen.
    void draw(QCPPainter *painter) override
    {
        const QCPAxis *x = mParentPlot->xAxis;
        const QCPAxis *y = mParentPlot->yAxis;
        const QPointF p1(x->coordToPixel(m_start.x()), y->coordToPixel(m_start.y()));
        const QPointF p2(x->coordToPixel(m_end.x()), y->coordToPixel(m_end.y()));
        const QRectF text = QFontMetricsF(mainFont()).boundingRect(QRectF(), Qt::TextDontClip | textAlignment(), this->text());
        const QMargins pad = padding();
        const QSizeF size(text.width() + pad.left() + pad.right(), text.height() + pad.top() + pad.bottom());
        // A 2-pixel margin inside the axis rect keeps the box's frame off the plot's edge.
        const QRectF plot = QRectF(mParentPlot->axisRect()->rect()).adjusted(2, 2, -2, -2);
        position->setCoords(resultLabelBox(plot, p1, p2, size).topLeft());
        QCPItemText::draw(painter);
    }

private:
    QPointF m_start;
    QPointF m_end;
};

} // namespace

ChartAnnotationLayer::ChartAnnotationLayer(QCustomPlot &plot) : m_plot(plot)
{
    // The layer is placed right above "main", so annotations cover the curves.
    m_plot.addLayer(kLayerName, m_plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_layer = m_plot.layer(kLayerName);
    // A buffered layer has its own paint buffer, which lets the layer's replot redraw it without
    // re-rendering the others.
    m_layer->setMode(QCPLayer::lmBuffered);
}

void ChartAnnotationLayer::show(const QVector<ChartAnnotationShape> &shapes)
{
    // QCustomPlot deletes an item it removes, so m_items is cleared right after to hold no dead
    // pointers.
    for (QCPAbstractItem *item : std::as_const(m_items))
        m_plot.removeItem(item);
    m_items.clear();
    // m_shapes and m_items must stay the same length and order: numberAt reads item i for shape i.
    m_shapes = shapes;

    for (const ChartAnnotationShape &s : shapes) {
        const QColor color = ChartColor::colorOfValue(s.color);
        QCPAbstractItem *item = nullptr;
        if (s.kind == ChartAnnotationShape::Kind::Text) {
            QCPItemText *text = nullptr;
            if (s.followsLine) {
                text = new ResultLabelItem(&m_plot, QPointF(s.dX1, s.dY1), QPointF(s.dX2, s.dY2));
            } else {
                text = new QCPItemText(&m_plot);
                text->position->setCoords(s.dX1, s.dY1);
                text->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                text->setPadding(QMargins(4, 1, 4, 1));
            }
            text->setTextAlignment(Qt::AlignLeft);
            text->setFont(ChartLook::annotationFont());
            text->setColor(color);
            text->setText(s.text);
            item = text;
        } else {
            auto *line = new QCPItemLine(&m_plot);
            line->start->setCoords(s.dX1, s.dY1);
            line->end->setCoords(s.dX2, s.dY2);
            line->setPen(QPen(color, s.penWidth, Qt::SolidLine, Qt::RoundCap));
            // The head sits on the end point, which is the arrow head annotation's own place.
            if (s.kind == ChartAnnotationShape::Kind::Arrow)
                line->setHead(QCPLineEnding(QCPLineEnding::esSpikeArrow, 9, 12));
            item = line;
        }
        item->setLayer(m_layer);
        // Not selectable, so QCustomPlot's selection leaves them alone and numberAt alone answers
        // clicks on them.
        item->setSelectable(false);
        m_items.push_back(item);
    }
}

void ChartAnnotationLayer::replot()
{
    m_layer->replot();
}

qint32 ChartAnnotationLayer::numberAt(const QPointF &pixel, double tolerance) const
{
    const QCPVector2D at(pixel);
    // Searched from last to first because later items are drawn on top and must win.
    for (qsizetype i = m_shapes.size() - 1; i >= 0; --i) {
        const ChartAnnotationShape &s = m_shapes[i];
        if (s.startNr < 0)
            continue;
        if (s.kind == ChartAnnotationShape::Kind::Text) {
            // Every text shape got a QCPItemText or a subclass in show, so this cast holds.
            const auto *text = static_cast<const QCPItemText *>(m_items[i]);
            // The anchors give the box from the last drawing; normalized guards against a box
            // whose corners come reversed.
            const QRectF box = QRectF(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition()).normalized();
            if (box.contains(pixel))
                return s.startNr;
            continue;
        }
        const QCPVector2D p1(m_plot.xAxis->coordToPixel(s.dX1), m_plot.yAxis->coordToPixel(s.dY1));
        const QCPVector2D p2(m_plot.xAxis->coordToPixel(s.dX2), m_plot.yAxis->coordToPixel(s.dY2));
        // Squared distances avoid a square root: a tolerance of 3 pixels compares against 9.
        const double tol2 = tolerance * tolerance;
        if (at.distanceSquaredToLine(p1, p2) <= tol2)
            return (at - p1).lengthSquared() <= (at - p2).lengthSquared() ? s.startNr : s.endNr;
    }
    return -1;
}
