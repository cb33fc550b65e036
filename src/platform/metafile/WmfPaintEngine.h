#pragma once

#include "platform/metafile/WmfRecordWriter.h"

#include <QBrush>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>
#include <array>
#include <optional>

// Turns what a QPainter draws into Windows metafile records: pens, brushes
// and fonts become logical objects (one of each kind alive besides a
// permanent null set), clipping becomes a saved device context with a clip
// rectangle, and every point goes through the painter's transform into
// 16-bit logical units. Gradients and textures become their main colour;
// colours with alpha are blended over white.
class WmfPaintEngine : public QPaintEngine
{
public:
    // Longer lines are split into records of this many points; a polygon
    // cannot be split and is thinned to this many for its fill.
    static constexpr int kMaxPolyPoints = 4000;
    // Images are shrunk to this many pixels at most before they are stored.
    static constexpr qint64 kMaxImagePixels = 4'000'000;

    WmfPaintEngine();

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;

    void drawLines(const QLineF *lines, int lineCount) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawEllipse(const QRectF &rect) override;
    void drawPath(const QPainterPath &path) override;
    void drawPoints(const QPointF *points, int pointCount) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override;
    Type type() const override { return QPaintEngine::User; }

    // The placeable metafile of the last painting, once it has ended.
    const QByteArray &bytes() const { return m_bytes; }

private:
    enum Kind { PenKind, BrushKind, FontKind, KindCount };
    struct Selected
    {
        int slot = -1;
        QByteArray logObject;
    };

    QPoint map(const QPointF &p) const;
    QPolygon mapPolygon(const QPolygonF &devicePolygon) const; // already through the transform
    double transformScale() const;
    bool axisAligned() const;
    quint32 wmfColor(const QColor &color) const;

    bool prepare(); // false while the clip leaves nothing to draw
    void applyClip();
    void dcModes(); // transparent text background, text placed at its baseline
    void use(Kind kind, const QByteArray &logObject);
    void usePen();
    void useNullPen();
    void useBrush();
    void useNullBrush();
    void useFillMode(Qt::FillRule rule);

    static QPolygon columnExtremes(const QPolygon &points);
    void polylines(const QPolygon &allPoints);
    void fillPolygon(const QPolygon &points, Qt::FillRule rule);
    void fillAndStroke(const QList<QPolygonF> &subpaths, Qt::FillRule rule, bool closed);

    WmfRecordWriter m_writer;
    QByteArray m_bytes;
    QSize m_size;   // device pixels
    QSize m_extent; // logical units
    double m_scale = 1.0; // logical units a device pixel
    quint16 m_unitsPerInch = 96;

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    double m_opacity = 1.0;
    bool m_clipEnabled = false;
    std::optional<QRectF> m_clip; // device pixels

    // What the device context holds, and what it held when it was saved.
    struct Dc
    {
        std::array<Selected, KindCount> objects;
        std::optional<quint32> textColor;
        std::optional<Qt::FillRule> fillRule;
    };
    std::array<Selected, KindCount> m_base;
    Dc m_dc;
    Dc m_savedDc;
    std::optional<QRect> m_dcClip; // logical units, set in the saved context
};
