#include "platform/metafile/WmfPaintEngine.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStringEncoder>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using W = WmfRecordWriter;

constexpr double kDevicePixelsPerInch = 96.0;
constexpr int kMaxLogicalSide = std::numeric_limits<qint16>::max();
constexpr int kMaxTextCharacters = 4096;

// Pen styles, with their end and join bits.
constexpr quint16 kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5;
constexpr quint16 kPsEndcapSquare = 0x0100, kPsEndcapFlat = 0x0200;
constexpr quint16 kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000;
// Brush styles and hatches.
constexpr quint16 kBsSolid = 0, kBsNull = 1, kBsHatched = 2;
constexpr quint16 kHsHorizontal = 0, kHsVertical = 1, kHsFDiagonal = 2, kHsBDiagonal = 3, kHsCross = 4,
                  kHsDiagCross = 5;
constexpr qint16 kTransparent = 1;
constexpr qint16 kTaBaseline = 24; // left aligned, current position not updated
constexpr qint16 kAlternate = 1, kWinding = 2;
constexpr quint8 kFixedPitch = 1, kVariablePitch = 2;
constexpr quint8 kFfRoman = 0x10, kFfSwiss = 0x20, kFfModern = 0x30;

// The share of ink in Qt's dense patterns, for a solid brush that looks alike.
double patternCover(Qt::BrushStyle style)
{
    switch (style) {
    case Qt::Dense1Pattern:
        return 0.94;
    case Qt::Dense2Pattern:
        return 0.88;
    case Qt::Dense3Pattern:
        return 0.63;
    case Qt::Dense4Pattern:
        return 0.5;
    case Qt::Dense5Pattern:
        return 0.37;
    case Qt::Dense6Pattern:
        return 0.12;
    case Qt::Dense7Pattern:
        return 0.06;
    default:
        return 1.0;
    }
}

QColor mainColor(const QBrush &brush)
{
    if (const QGradient *g = brush.gradient(); g && !g->stops().isEmpty())
        return g->stops().first().second;
    if (brush.style() == Qt::TexturePattern) {
        const QImage texture = brush.textureImage();
        if (!texture.isNull())
            return texture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    }
    return brush.color();
}

int Hatch(Qt::BrushStyle style)
{
    switch (style) {
    case Qt::HorPattern:
        return kHsHorizontal;
    case Qt::VerPattern:
        return kHsVertical;
    case Qt::CrossPattern:
        return kHsCross;
    case Qt::BDiagPattern:
        return kHsBDiagonal;
    case Qt::FDiagPattern:
        return kHsFDiagonal;
    case Qt::DiagCrossPattern:
        return kHsDiagCross;
    default:
        return -1;
    }
}

quint16 PenStyle(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine:
    case Qt::CustomDashLine:
        return kPsDash;
    case Qt::DotLine:
        return kPsDot;
    case Qt::DashDotLine:
        return kPsDashDot;
    case Qt::DashDotDotLine:
        return kPsDashDotDot;
    default:
        return kPsSolid;
    }
}

quint16 endAndJoin(const QPen &pen)
{
    quint16 bits = 0;
    if (pen.capStyle() == Qt::FlatCap)
        bits |= kPsEndcapFlat;
    else if (pen.capStyle() == Qt::SquareCap)
        bits |= kPsEndcapSquare;
    if (pen.joinStyle() == Qt::BevelJoin)
        bits |= kPsJoinBevel;
    else if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        bits |= kPsJoinMiter;
    return bits;
}

// One byte a character in the Windows ANSI code page, '?' for what it lacks.
QByteArray ansi(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes;
    for (char32_t c : text.toUcs4()) {
        const QByteArray one = encoder.encode(QString::fromUcs4(&c, 1));
        // Unmapped characters come back as nothing or as a control character.
        bytes.append(one.size() == 1 && (uchar(one[0]) >= 0x20 || c < 0x20) ? one[0] : '?');
    }
    return bytes;
}

quint8 PitchAndFamily(const QFont &font, bool fixedPitch)
{
    if (fixedPitch)
        return kFixedPitch | kFfModern;
    switch (font.styleHint()) {
    case QFont::Serif:
        return kVariablePitch | kFfRoman;
    case QFont::SansSerif:
        return kVariablePitch | kFfSwiss;
    case QFont::TypeWriter:
        return kFixedPitch | kFfModern;
    default:
        return 0;
    }
}

} // namespace

WmfPaintEngine::WmfPaintEngine()
    // Claiming every feature keeps QPainter from rasterising what it thinks
    // we cannot draw; what a metafile lacks is approximated here instead.
    : QPaintEngine(QPaintEngine::AllFeatures)
{
}

bool WmfPaintEngine::begin(QPaintDevice *device)
{
    if (!device || device->width() < 1 || device->height() < 1)
        return false;
    m_writer = WmfRecordWriter();
    m_bytes.clear();
    m_size = QSize(device->width(), device->height());
    // One unit a pixel while the picture fits the 16-bit coordinates, fewer beyond.
    const int side = std::max(m_size.width(), m_size.height());
    m_unitsPerInch = side <= kMaxLogicalSide
                         ? quint16(kDevicePixelsPerInch)
                         : quint16(std::max(1.0, std::floor(kDevicePixelsPerInch * kMaxLogicalSide / side)));
    m_scale = m_unitsPerInch / kDevicePixelsPerInch;

    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    m_opacity = 1.0;
    m_clipEnabled = false;
    m_clip.reset();
    m_dcClip.reset();

    const QSize ext(std::max(1, int(W::coord(m_size.width() * m_scale))),
                    std::max(1, int(W::coord(m_size.height() * m_scale))));
    m_writer.words(W::SetWindowOrg, {0, 0});
    m_writer.words(W::SetWindowExt, {qint16(ext.height()), qint16(ext.width())});
    dcModes();

    // A permanent null pen, null brush and font: selected whenever the
    // context is saved, so that restoring it never selects an object that
    // has been deleted since.
    W::Font font;
    font.height = -12;
    font.faceName = "Arial";
    m_base[PenKind].logObject = W::logPen(kPsNull, 0, 0);
    m_base[BrushKind].logObject = W::logBrush(kBsNull, 0, 0);
    m_base[FontKind].logObject = W::logFont(font);
    const W::Function create[KindCount] = {W::CreatePenIndirect, W::CreateBrushIndirect, W::CreateFontIndirect};
    for (int k = 0; k < KindCount; ++k) {
        m_base[k].slot = m_writer.Create(create[k], m_base[k].logObject);
        m_writer.select(m_base[k].slot);
    }
    m_dc = Dc{m_base, {}, {}};
    m_savedDc = m_dc;
    m_extent = ext;
    return true;
}

bool WmfPaintEngine::end()
{
    m_clipEnabled = false;
    applyClip();
    m_bytes = m_writer.file(QRect(QPoint(0, 0), m_extent), m_unitsPerInch);
    return true;
}

void WmfPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();
    if (flags & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath))
        m_clipEnabled = state.isClipEnabled();
    if (flags & (DirtyClipRegion | DirtyClipPath)) {
        // The clip is kept as a rectangle in device pixels: the chart clips
        // to rectangles only.
        const Qt::ClipOperation op = state.clipOperation();
        if (op == Qt::NoClip) {
            m_clip.reset();
        } else {
            const QRectF local = (flags & DirtyClipRegion) ? QRectF(state.clipRegion().boundingRect())
                                                            : state.clipPath().boundingRect();
            const QRectF device = m_transform.mapRect(local);
            m_clip = op == Qt::IntersectClip && m_clip ? m_clip->intersected(device) : device;
        }
    }
}

QPoint WmfPaintEngine::map(const QPointF &p) const
{
    const QPointF d = m_transform.map(p);
    return QPoint(W::coord(d.x() * m_scale), W::coord(d.y() * m_scale));
}

QPolygon WmfPaintEngine::mapPolygon(const QPolygonF &devicePolygon) const
{
    QPolygon out;
    out.reserve(devicePolygon.size());
    for (const QPointF &d : devicePolygon) {
        const QPoint p(W::coord(d.x() * m_scale), W::coord(d.y() * m_scale));
        // Points that fall on the same unit add nothing but bytes.
        if (out.isEmpty() || out.last() != p)
            out.append(p);
    }
    return out;
}

double WmfPaintEngine::transformScale() const
{
    return std::sqrt(std::abs(m_transform.m11() * m_transform.m22() - m_transform.m12() * m_transform.m21()));
}

bool WmfPaintEngine::axisAligned() const
{
    return m_transform.type() <= QTransform::TxScale;
}

quint32 WmfPaintEngine::wmfColor(const QColor &color) const
{
    const QColor c = color.toRgb();
    const double a = std::clamp(c.alphaF() * m_opacity, 0.0, 1.0);
    const auto over = [a](int v) { return int(std::lround(255.0 + (v - 255.0) * a)); };
    return W::colorRef(over(c.red()), over(c.green()), over(c.blue()));
}

bool WmfPaintEngine::prepare()
{
    if (m_clipEnabled && m_clip && m_clip->isEmpty())
        return false;
    applyClip();
    return true;
}

void WmfPaintEngine::applyClip()
{
    std::optional<QRect> wanted;
    if (m_clipEnabled && m_clip) {
        const auto unit = [this](double v, bool up) {
            const double s = std::clamp(v * m_scale, -32768.0, 32767.0);
            return int(up ? std::ceil(s) : std::floor(s));
        };
        const QRect r(QPoint(unit(m_clip->left(), false), unit(m_clip->top(), false)),
                      QPoint(unit(m_clip->right(), true) - 1, unit(m_clip->bottom(), true) - 1));
        // A clip around the whole picture clips nothing.
        if (!r.contains(QRect(QPoint(0, 0), m_extent)))
            wanted = r;
    }
    if (wanted == m_dcClip)
        return;
    if (m_dcClip) {
        m_writer.words(W::RestoreDc, {-1});
        // The restored context holds the permanent objects again: the ones
        // selected since are free to go.
        for (int k = 0; k < KindCount; ++k)
            if (m_dc.objects[k].slot != m_savedDc.objects[k].slot)
                m_writer.Delete(m_dc.objects[k].slot);
        m_dc = m_savedDc;
        m_dcClip.reset();
        dcModes();
    }
    if (wanted) {
        for (int k = 0; k < KindCount; ++k)
            use(Kind(k), m_base[k].logObject);
        m_savedDc = m_dc;
        m_writer.words(W::SaveDc, {});
        dcModes();
        m_writer.Box(W::IntersectClipRect, wanted->left(), wanted->top(), wanted->right() + 1, wanted->bottom() + 1);
        m_dcClip = wanted;
    }
}

void WmfPaintEngine::dcModes()
{
    // Set again after every save and restore: some readers lose them there.
    m_writer.words(W::SetBkMode, {kTransparent});
    m_writer.words(W::SetTextAlign, {kTaBaseline});
}

void WmfPaintEngine::use(Kind kind, const QByteArray &logObject)
{
    Selected &current = m_dc.objects[kind];
    if (current.logObject == logObject)
        return;
    static constexpr W::Function create[KindCount] = {W::CreatePenIndirect, W::CreateBrushIndirect,
                                                      W::CreateFontIndirect};
    const Selected next =
        logObject == m_base[kind].logObject ? m_base[kind] : Selected{m_writer.Create(create[kind], logObject), logObject};
    m_writer.select(next.slot);
    if (current.slot != m_base[kind].slot)
        m_writer.Delete(current.slot);
    current = next;
}

void WmfPaintEngine::usePen()
{
    if (m_pen.style() == Qt::NoPen || m_pen.brush().style() == Qt::NoBrush) {
        useNullPen();
        return;
    }
    double width = m_pen.widthF();
    if (!m_pen.isCosmetic())
        width *= transformScale();
    const int units = int(std::clamp(std::lround(width * m_scale), 1L, long(kMaxLogicalSide)));
    quint16 style = PenStyle(m_pen.style());
    // Ends and joins only show on lines wider than a unit.
    if (units > 1)
        style |= endAndJoin(m_pen);
    use(PenKind, W::logPen(style, units, wmfColor(mainColor(m_pen.brush()))));
}

void WmfPaintEngine::useNullPen()
{
    use(PenKind, m_base[PenKind].logObject);
}

void WmfPaintEngine::useBrush()
{
    const Qt::BrushStyle style = m_brush.style();
    if (style == Qt::NoBrush) {
        useNullBrush();
        return;
    }
    QColor color = mainColor(m_brush);
    if (const int hatch = Hatch(style); hatch >= 0) {
        use(BrushKind, W::logBrush(kBsHatched, wmfColor(color), quint16(hatch)));
        return;
    }
    color.setAlphaF(float(color.alphaF() * patternCover(style)));
    use(BrushKind, W::logBrush(kBsSolid, wmfColor(color), 0));
}

void WmfPaintEngine::useNullBrush()
{
    use(BrushKind, m_base[BrushKind].logObject);
}

void WmfPaintEngine::useFillMode(Qt::FillRule rule)
{
    if (m_dc.fillRule == rule)
        return;
    m_writer.words(W::SetPolyFillMode, {rule == Qt::WindingFill ? kWinding : kAlternate});
    m_dc.fillRule = rule;
}

// Points that share a column draw one vertical stroke from their lowest to
// their highest: the first, the extremes and the last draw the same, and a
// curve of many points a pixel shrinks to a few points a column.
QPolygon WmfPaintEngine::columnExtremes(const QPolygon &points)
{
    QPolygon out;
    out.reserve(points.size());
    const auto keep = [&out](const QPoint &p) {
        if (out.isEmpty() || out.last() != p)
            out.append(p);
    };
    for (qsizetype start = 0; start < points.size();) {
        qsizetype end = start + 1, low = start, high = start;
        while (end < points.size() && points[end].x() == points[start].x()) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
            ++end;
        }
        keep(points[start]);
        keep(points[std::min(low, high)]);
        keep(points[std::max(low, high)]);
        keep(points[end - 1]);
        start = end;
    }
    return out;
}

void WmfPaintEngine::polylines(const QPolygon &allPoints)
{
    const QPolygon points = columnExtremes(allPoints);
    const qsizetype n = points.size();
    if (n < 2)
        return;
    // Each piece starts where the last one ended, so the line stays whole.
    for (qsizetype start = 0; start < n - 1; start += kMaxPolyPoints - 1)
        m_writer.Points(W::Polyline, points.mid(start, std::min<qsizetype>(kMaxPolyPoints, n - start)));
}

void WmfPaintEngine::fillPolygon(const QPolygon &points, Qt::FillRule rule)
{
    if (points.size() < 2)
        return;
    useFillMode(rule);
    if (points.size() <= kMaxPolyPoints) {
        m_writer.Points(W::Polygon, points);
        return;
    }
    const qsizetype step = (points.size() + kMaxPolyPoints - 1) / kMaxPolyPoints;
    QPolygon thinned;
    for (qsizetype i = 0; i < points.size(); i += step)
        thinned.append(points[i]);
    m_writer.Points(W::Polygon, thinned);
}

void WmfPaintEngine::fillAndStroke(const QList<QPolygonF> &subpaths, Qt::FillRule rule, bool closed)
{
    QList<QPolygon> polygons;
    qsizetype total = 0;
    for (const QPolygonF &s : subpaths) {
        QPolygon p = mapPolygon(s);
        if (p.size() >= 2) {
            total += p.size();
            polygons.append(std::move(p));
        }
    }
    if (polygons.isEmpty())
        return;
    const bool fill = m_brush.style() != Qt::NoBrush;
    const bool stroke = m_pen.style() != Qt::NoPen;
    // One closed outline takes a single record with pen and brush.
    if (fill && closed && polygons.size() == 1 && total <= kMaxPolyPoints) {
        usePen();
        useBrush();
        fillPolygon(polygons.first(), rule);
        return;
    }
    if (fill) {
        useNullPen();
        useBrush();
        if (polygons.size() > 1 && total <= kMaxPolyPoints) {
            useFillMode(rule);
            m_writer.polyPolygonRecord(polygons);
        } else {
            for (const QPolygon &p : std::as_const(polygons))
                fillPolygon(p, rule);
        }
    }
    if (stroke) {
        usePen();
        for (QPolygon p : std::as_const(polygons)) {
            if (closed && p.first() != p.last())
                p.append(p.first());
            polylines(p);
        }
    }
}

void WmfPaintEngine::drawLines(const QLineF *lines, int lineCount)
{
    if (lineCount < 1 || m_pen.style() == Qt::NoPen || !prepare())
        return;
    usePen();
    // Lines that join end to start go into one polyline.
    QPolygon run;
    for (int i = 0; i < lineCount; ++i) {
        const QPoint a = map(lines[i].p1()), b = map(lines[i].p2());
        if (run.isEmpty() || run.last() != a || run.size() >= kMaxPolyPoints) {
            polylines(run);
            run = QPolygon{a};
        }
        if (b != a)
            run.append(b);
    }
    polylines(run);
}

void WmfPaintEngine::drawRects(const QRectF *rects, int rectCount)
{
    if (rectCount < 1)
        return;
    if (!axisAligned()) {
        for (int i = 0; i < rectCount; ++i) {
            const QPolygonF corners(rects[i]);
            drawPolygon(corners.constData(), 4, OddEvenMode);
        }
        return;
    }
    if (!prepare())
        return;
    usePen();
    useBrush();
    for (int i = 0; i < rectCount; ++i) {
        const QRectF d = m_transform.mapRect(rects[i].normalized());
        m_writer.Box(W::Rectangle, W::coord(d.left() * m_scale), W::coord(d.top() * m_scale),
                     W::coord(d.right() * m_scale), W::coord(d.bottom() * m_scale));
    }
}

void WmfPaintEngine::drawEllipse(const QRectF &rect)
{
    if (!axisAligned()) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    if (!prepare())
        return;
    usePen();
    useBrush();
    const QRectF d = m_transform.mapRect(rect.normalized());
    m_writer.Box(W::Ellipse, W::coord(d.left() * m_scale), W::coord(d.top() * m_scale), W::coord(d.right() * m_scale),
                 W::coord(d.bottom() * m_scale));
}

void WmfPaintEngine::drawPath(const QPainterPath &path)
{
    if (path.isEmpty() || !prepare())
        return;
    const QList<QPolygonF> subpaths = path.toSubpathPolygons(m_transform);
    bool closed = true;
    for (const QPolygonF &s : subpaths)
        closed = closed && s.isClosed();
    fillAndStroke(subpaths, path.fillRule(), closed);
}

void WmfPaintEngine::drawPoints(const QPointF *points, int pointCount)
{
    if (pointCount < 1 || m_pen.style() == Qt::NoPen || !prepare())
        return;
    const quint32 color = wmfColor(mainColor(m_pen.brush()));
    const double width = (m_pen.isCosmetic() ? m_pen.widthF() : m_pen.widthF() * transformScale()) * m_scale;
    if (width <= 1.5) {
        for (int i = 0; i < pointCount; ++i)
            m_writer.pixel(map(points[i]), color);
        return;
    }
    // A wide point is a dot of the pen's width, round or square as its ends.
    useNullPen();
    use(BrushKind, W::logBrush(kBsSolid, color, 0));
    const W::Function shape = m_pen.capStyle() == Qt::RoundCap ? W::Ellipse : W::Rectangle;
    const int half = int(std::lround(std::min(width, double(kMaxLogicalSide)) / 2));
    for (int i = 0; i < pointCount; ++i) {
        const QPoint c = map(points[i]);
        m_writer.Box(shape, c.x() - half, c.y() - half, c.x() + half, c.y() + half);
    }
}

void WmfPaintEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount < 1 || !prepare())
        return;
    QPolygonF device(pointCount);
    for (int i = 0; i < pointCount; ++i)
        device[i] = m_transform.map(points[i]);
    if (mode == PolylineMode) {
        if (m_pen.style() == Qt::NoPen)
            return;
        usePen();
        polylines(mapPolygon(device));
        return;
    }
    fillAndStroke({device}, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill, true);
}

void WmfPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    const QString text = textItem.text().left(kMaxTextCharacters);
    if (text.isEmpty() || m_pen.style() == Qt::NoPen || !prepare())
        return;
    const QFont font = textItem.font();
    const double scale = transformScale() * m_scale;
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * paintDevice()->logicalDpiY() / 72.0;

    W::Font f;
    f.height = -std::max(1, int(W::coord(pixels * scale)));
    // Escapement turns counter-clockwise as seen; device y grows downwards.
    const double degrees = std::atan2(-m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
    f.escapement = int(std::lround(degrees * 10.0) + 3600) % 3600;
    f.weight = std::clamp(int(font.weight()), 0, 1000);
    f.italic = font.style() != QFont::StyleNormal;
    // Underline and strike-out stay off: QPainter draws them as lines of their own.
    // The face that laid the text out, rather than an alias such as "Sans Serif".
    const QFontInfo face(font);
    f.pitchAndFamily = PitchAndFamily(font, face.fixedPitch());
    f.faceName = ansi(face.family());
    use(FontKind, W::logFont(f));

    const quint32 color = wmfColor(mainColor(m_pen.brush()));
    if (m_dc.textColor != color) {
        m_writer.colorRecord(W::SetTextColor, color);
        m_dc.textColor = color;
    }

    // The advance of every character, so that a reader with other font
    // metrics still places the text as laid out here.
    const QByteArray bytes = ansi(text);
    const QFontMetricsF metrics(font, paintDevice());
    QList<double> advances;
    double sum = 0;
    for (char32_t c : text.toUcs4()) {
        advances.append(metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
        sum += advances.last();
    }
    QList<qint16> dx;
    if (advances.size() == bytes.size() && sum > 0) {
        const double fit = textItem.width() > 0 ? textItem.width() / sum : 1.0;
        double at = 0;
        for (double a : std::as_const(advances)) {
            const double next = at + a * fit * scale;
            dx.append(qint16(std::clamp(std::lround(next) - std::lround(at), -32768L, 32767L)));
            at = next;
        }
    }
    m_writer.textOut(map(p), bytes, dx);
}

void WmfPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void WmfPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags)
{
    const QRect source = sr.toAlignedRect() & image.rect();
    if (source.isEmpty() || !prepare())
        return;
    // Large images are shrunk first, so that no full-size copy is made.
    QSize size = source.size();
    if (const qint64 pixels = qint64(size.width()) * size.height(); pixels > kMaxImagePixels) {
        const double shrink = std::sqrt(double(kMaxImagePixels) / double(pixels));
        size = QSize(std::max(1, int(size.width() * shrink)), std::max(1, int(size.height() * shrink)));
    }
    // The metafile keeps no alpha: the image goes in as seen over white.
    QImage flat(size, QImage::Format_RGB32);
    if (flat.isNull())
        return;
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(m_opacity);
        p.drawImage(QRect(QPoint(0, 0), size), image, source);
    }
    const QRectF d = m_transform.mapRect(r.normalized());
    const int left = W::coord(d.left() * m_scale), top = W::coord(d.top() * m_scale);
    const QRect dest(left, top, W::coord(d.right() * m_scale) - left, W::coord(d.bottom() * m_scale) - top);
    m_writer.dib(dest, flat);
}
