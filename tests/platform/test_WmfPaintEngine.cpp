#include "WmfReader.h"
#include "platform/metafile/WmfPaintDevice.h"
#include "platform/metafile/WmfPaintEngine.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace wmftest;

namespace {

// Paints on a fresh device and reads the metafile back.
Wmf paint(const QSize &size, const std::function<void(QPainter &)> &draw, QByteArray *bytes = nullptr)
{
    WmfPaintDevice device(size);
    QPainter painter;
    Wmf failed;
    failed.error = QStringLiteral("the painter did not begin");
    if (!painter.begin(&device))
        return failed;
    draw(painter);
    painter.end();
    if (bytes)
        *bytes = device.bytes();
    return Read(device.bytes());
}

QFont testFont(int pixels, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

const Line *lineThrough(const Wmf &w, const QList<QPoint> &points)
{
    for (const Line &l : w.lines)
        if (l.points == points)
            return &l;
    return nullptr;
}

int Sum(const QList<qint16> &values)
{
    int s = 0;
    for (qint16 v : values)
        s += v;
    return s;
}

TEST(WmfPaintEngine, HeadersRecordsAndObjectsMakeASoundPlaceableMetafile)
{
    QByteArray bytes;
    const Wmf w = paint(
        {400, 300},
        [](QPainter &p) {
            p.fillRect(QRect(0, 0, 400, 300), Qt::white);
            p.setPen(QPen(QColor(200, 10, 20), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawLine(QPointF(10, 20), QPointF(110, 20));
            p.setPen(QColor(40, 40, 40));
            p.setFont(testFont(16, true, true));
            p.drawText(QPointF(30, 200), QStringLiteral("Korvalis 12"));
        },
        &bytes);
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

    EXPECT_EQ(w.bounds, QRect(0, 0, 400, 300));
    EXPECT_EQ(w.unitsPerInch, 96);
    EXPECT_EQ(qsizetype(w.sizeWords) * 2 + 22, bytes.size());
    EXPECT_LE(w.peakObjects, w.objectTableSize);
    EXPECT_EQ(w.records[0].function, kSetWindowOrg);
    EXPECT_EQ(w.records[1].function, kSetWindowExt);
    EXPECT_EQ(w.records[1].word(0), 300);
    EXPECT_EQ(w.records[1].word(1), 400);

    const Line *line = lineThrough(w, {QPoint(10, 20), QPoint(110, 20)});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->pen.word(0), 0x0200 | 0x2000) << "solid, flat ends, mitred joins";
    EXPECT_EQ(line->pen.word(1), 3);
    EXPECT_EQ(line->pen.penColor(), colorRef(200, 10, 20));

    const Text *text = w.findText("Korvalis 12");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->at, QPoint(30, 200));
    EXPECT_EQ(text->color, colorRef(40, 40, 40));
    EXPECT_EQ(text->font.word(0), -16);
    EXPECT_EQ(text->font.word(2), 0) << "no escapement";
    EXPECT_EQ(text->font.word(4), 700);
    EXPECT_EQ(text->font.params[10], 1) << "italic";
    EXPECT_EQ(text->font.faceName(), QFontInfo(testFont(16, true, true)).family().toLatin1());
    ASSERT_EQ(text->advances.size(), 11);
    EXPECT_NEAR(Sum(text->advances),
                QFontMetricsF(testFont(16, true, true)).horizontalAdvance(QStringLiteral("Korvalis 12")), 2);
}

TEST(WmfPaintEngine, ThePaintersTransformMovesScalesAndTurnsWhatIsDrawn)
{
    const Wmf w = paint({400, 300}, [](QPainter &p) {
        p.translate(50, 260);
        p.rotate(-90);
        p.setFont(testFont(14));
        p.drawText(QPointF(0, 0), QStringLiteral("Distance (m)"));

        p.resetTransform();
        p.scale(2, 2);
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(10, 10), QPointF(20, 10));
        p.setPen(QPen(Qt::black, 0)); // cosmetic: one pixel whatever the scale
        p.drawLine(QPointF(10, 30), QPointF(20, 30));

        p.resetTransform();
        p.translate(100, 100);
        p.rotate(90);
        p.setBrush(Qt::red);
        p.drawRect(QRectF(0, 0, 20, 10));
    });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

    const Text *label = w.findText("Distance (m)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->at, QPoint(50, 260));
    EXPECT_EQ(label->font.word(2), 900) << "escapement: a quarter turn counter-clockwise";
    EXPECT_EQ(label->font.word(3), 900) << "orientation";
    EXPECT_EQ(label->font.word(0), -14);

    const Line *wide = lineThrough(w, {QPoint(20, 20), QPoint(40, 20)});
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->pen.word(1), 3);
    const Line *hair = lineThrough(w, {QPoint(20, 60), QPoint(40, 60)});
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->pen.word(1), 1);

    ASSERT_EQ(w.shapes.size(), 1);
    const Record &turned = w.shapes[0].record;
    ASSERT_EQ(turned.function, kPolygon);
    QList<QPoint> corners;
    for (int i = 0; i < turned.word(0); ++i)
        corners.append(QPoint(turned.word(1 + 2 * i), turned.word(2 + 2 * i)));
    EXPECT_TRUE(corners.contains(QPoint(100, 100)) && corners.contains(QPoint(100, 120)) &&
                corners.contains(QPoint(90, 120)) && corners.contains(QPoint(90, 100)));
}

TEST(WmfPaintEngine, ClippingSavesTheContextAndTheObjectTableStaysSmall)
{
    const Wmf w = paint({400, 300}, [](QPainter &p) {
        p.setClipRect(QRect(10, 10, 100, 50));
        p.drawLine(0, 30, 200, 30);
        p.setClipping(false);
        p.drawLine(0, 80, 200, 80);
        p.save();
        p.setClipRect(QRect(0, 0, 400, 300)); // the whole picture: nothing to clip
        p.drawLine(0, 90, 200, 90);
        p.restore();
        p.save();
        p.translate(5, 5);
        p.setClipRect(QRect(0, 0, 10, 10));
        p.drawLine(0, 0, 300, 0);
        p.restore();
        // Many pens, brushes and fonts, in and out of clipping.
        for (int i = 0; i < 300; ++i) {
            p.save();
            if (i % 10 < 5)
                p.setClipRect(QRect(i, 0, 50, 300));
            p.setPen(QPen(QColor(i % 256, 100, 50), 1 + i % 3));
            p.setBrush(QColor(50, i % 256, 100));
            p.setFont(testFont(8 + i % 7));
            p.drawRect(QRect(i, i, 10, 10));
            p.drawText(QPointF(i, 250), QString::number(i));
            p.restore();
        }
    });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

    ASSERT_GE(w.clips.size(), 2);
    EXPECT_EQ(w.clips[0], QRect(10, 10, 100, 50));
    EXPECT_EQ(w.clips[1], QRect(5, 5, 10, 10));
    EXPECT_TRUE(lineThrough(w, {QPoint(0, 30), QPoint(200, 30)})->clipped);
    EXPECT_FALSE(lineThrough(w, {QPoint(0, 80), QPoint(200, 80)})->clipped);
    EXPECT_FALSE(lineThrough(w, {QPoint(0, 90), QPoint(200, 90)})->clipped);
    EXPECT_TRUE(lineThrough(w, {QPoint(5, 5), QPoint(305, 5)})->clipped);
    EXPECT_TRUE(w.findText("3")->clipped);
    EXPECT_FALSE(w.findText("7")->clipped);
    EXPECT_EQ(w.count(kSaveDc), w.count(kRestoreDc));
    // The permanent null pen, brush and font, and one of each in use while
    // the next is being selected.
    EXPECT_LE(w.peakObjects, 7);
    EXPECT_GT(w.count(kCreatePen), 250);
}

TEST(WmfPaintEngine, LongLinesAreSplitAndWildCoordinatesAreClamped)
{
    QPolygonF zigzag;
    for (int i = 0; i < 10000; ++i)
        zigzag.append(QPointF((i * 7) % 400, (i * 13) % 300));
    const double inf = std::numeric_limits<double>::infinity();
    const Wmf w = paint({400, 300}, [&](QPainter &p) {
        p.drawPolyline(zigzag);
        p.setPen(Qt::blue);
        p.drawLine(QPointF(-1e9, 5), QPointF(1e9, 5));
        p.drawLine(QPointF(std::nan(""), 5), QPointF(inf, -inf));
        p.setBrush(Qt::green);
        p.drawPolygon(zigzag);
    });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

    QList<QPoint> joined;
    int pieces = 0;
    for (const Line &l : w.lines) {
        if (l.pen.penColor() != colorRef(0, 0, 0))
            continue;
        ASSERT_LE(l.points.size(), WmfPaintEngine::kMaxPolyPoints);
        if (!joined.isEmpty()) {
            EXPECT_EQ(l.points.first(), joined.last()) << "pieces join";
            joined.removeLast();
        }
        joined += l.points;
        ++pieces;
    }
    EXPECT_EQ(pieces, 3);
    ASSERT_EQ(joined.size(), zigzag.size());
    EXPECT_EQ(joined[9999], zigzag[9999].toPoint());

    EXPECT_NE(lineThrough(w, {QPoint(-32768, 5), QPoint(32767, 5)}), nullptr);

    // A polygon too long for one record: a thinned fill, then its whole outline.
    const auto fill = std::find_if(w.shapes.begin(), w.shapes.end(), [](const Shape &s) {
        return s.record.function == kPolygon && s.brush.brushColor() == colorRef(0, 255, 0);
    });
    ASSERT_NE(fill, w.shapes.end());
    EXPECT_LE(fill->record.word(0), WmfPaintEngine::kMaxPolyPoints);
    int outline = 0;
    for (const Line &l : w.lines)
        outline += l.pen.penColor() == colorRef(0, 0, 255) ? int(l.points.size()) : 0;
    EXPECT_GE(outline, 10000);
}

TEST(WmfPaintEngine, ACurveOfManyPointsAColumnKeepsItsReachInAFewPoints)
{
    QPolygonF dense;
    for (int i = 0; i < 1000; ++i)
        dense.append(QPointF(10 + i / 100.0, 100 + (i * 37) % 61 - 30)); // ten columns, y from 70 to 130
    dense.append(QPointF(30, 100));
    const Wmf w = paint({200, 200}, [&](QPainter &p) { p.drawPolyline(dense); });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    ASSERT_EQ(w.lines.size(), 1);
    const QList<QPoint> &kept = w.lines[0].points;
    EXPECT_LE(kept.size(), 4 * 11 + 1);
    EXPECT_EQ(kept.first(), dense.first().toPoint());
    EXPECT_EQ(kept.last(), QPoint(30, 100));
    for (int column = 10; column <= 19; ++column) {
        SCOPED_TRACE(column);
        int low = 1000, high = -1000;
        for (const QPoint &p : kept)
            if (p.x() == column) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        EXPECT_EQ(low, 70);
        EXPECT_EQ(high, 130);
    }
}

TEST(WmfPaintEngine, PensBrushesAndColoursBecomeTheirLogicalObjects)
{
    struct Case
    {
        const char *name;
        QPen pen;
        QBrush brush;
        quint16 penStyle;
        quint16 brushStyle;
        quint32 brushColor;
    };
    const Case cases[] = {
        {"dashed, hollow", QPen(Qt::black, 1, Qt::DashLine), Qt::NoBrush, 1, 1, 0},
        {"dotted, solid", QPen(Qt::black, 1, Qt::DotLine), QColor(10, 20, 30), 2, 0, colorRef(10, 20, 30)},
        {"dash-dot", QPen(Qt::black, 1, Qt::DashDotLine), QColor(10, 20, 30), 3, 0, colorRef(10, 20, 30)},
        {"no pen, half red", Qt::NoPen, QColor(255, 0, 0, 128), 5, 0, colorRef(255, 127, 127)},
        {"hatched", QPen(Qt::black), QBrush(Qt::blue, Qt::CrossPattern), 0, 2, colorRef(0, 0, 255)},
        {"gradient", QPen(Qt::black), QBrush(QLinearGradient(0, 0, 1, 1)), 0, 0, colorRef(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Wmf w = paint({100, 100}, [&](QPainter &p) {
            p.setPen(c.pen);
            p.setBrush(c.brush);
            p.drawRect(QRect(10, 20, 30, 40));
            p.drawEllipse(QRectF(50, 50, 20, 10));
        });
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
        ASSERT_EQ(w.shapes.size(), 2);
        const Shape &rect = w.shapes[0];
        EXPECT_EQ(rect.record.function, kRectangle);
        EXPECT_EQ(QRect(QPoint(rect.record.word(3), rect.record.word(2)), QPoint(rect.record.word(1), rect.record.word(0))),
                  QRect(QPoint(10, 20), QPoint(40, 60)));
        EXPECT_EQ(rect.pen.word(0) & 0xFF, c.penStyle);
        EXPECT_EQ(rect.brush.word(0), c.brushStyle);
        if (c.brushStyle != 1) {
            EXPECT_EQ(rect.brush.brushColor(), c.brushColor);
        }
        EXPECT_EQ(w.shapes[1].record.function, kEllipse);
    }
}

TEST(WmfPaintEngine, ImagesGoInAsBottomUpTwentyFourBitDibs)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, QColor(255, 0, 0));   // top left
    image.setPixelColor(2, 1, QColor(0, 0, 255));   // bottom right
    image.setPixelColor(1, 1, QColor(0, 0, 0, 0));  // clear: white
    const Wmf w = paint({100, 100}, [&](QPainter &p) { p.drawImage(QRectF(10, 20, 30, 20), image); });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    ASSERT_EQ(w.shapes.size(), 1);
    const Record &dib = w.shapes[0].record;
    ASSERT_EQ(dib.function, kStretchDib);
    EXPECT_EQ(dib.dword(0), 0x00CC0020u) << "source copy";
    EXPECT_EQ(dib.word(3), 2); // source height, width
    EXPECT_EQ(dib.word(4), 3);
    EXPECT_EQ(dib.word(7), 20); // destination height, width, y, x
    EXPECT_EQ(dib.word(8), 30);
    EXPECT_EQ(dib.word(9), 20);
    EXPECT_EQ(dib.word(10), 10);
    const QByteArray info = dib.params.mid(22);
    EXPECT_EQ(qFromLittleEndian<quint32>(info.constData()), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(info.constData() + 4), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(info.constData() + 8), 2);
    EXPECT_EQ(qFromLittleEndian<quint16>(info.constData() + 14), 24);
    const QByteArray pixels = info.mid(40);
    ASSERT_EQ(pixels.size(), 2 * 12) << "rows padded to four bytes";
    EXPECT_EQ(pixels.mid(0, 9), QByteArray::fromHex("ffffff ffffff ff0000")) << "bottom row first, blue green red";
    EXPECT_EQ(pixels.mid(12, 3), QByteArray::fromHex("0000ff"));

    // A photograph-sized image is shrunk, keeping its shape and its place.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    const Wmf big = paint({100, 100}, [&](QPainter &p) { p.drawImage(QRectF(0, 0, 90, 60), large); });
    ASSERT_TRUE(big.error.isEmpty()) << big.error.toStdString();
    ASSERT_EQ(big.shapes.size(), 1);
    const Record &shrunk = big.shapes[0].record;
    EXPECT_LE(qint64(shrunk.word(3)) * shrunk.word(4), WmfPaintEngine::kMaxImagePixels);
    EXPECT_NEAR(double(shrunk.word(4)) / shrunk.word(3), 1.5, 0.01);
    EXPECT_EQ(shrunk.word(8), 90);
    EXPECT_EQ(shrunk.word(7), 60);
}

TEST(WmfPaintEngine, APictureWiderThanSixteenBitsIsScaledToFit)
{
    const Wmf w = paint({40000, 500}, [](QPainter &p) { p.drawLine(QPointF(0, 250), QPointF(40000, 250)); });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_LT(w.unitsPerInch, 96);
    EXPECT_GT(w.unitsPerInch, 70);
    const double scale = w.unitsPerInch / 96.0;
    EXPECT_EQ(w.bounds, QRect(0, 0, qRound(40000 * scale), qRound(500 * scale)));
    ASSERT_EQ(w.lines.size(), 1);
    EXPECT_EQ(w.lines[0].points.last(), QPoint(w.bounds.width(), qRound(250 * scale)));
}

TEST(WmfPaintEngine, UnderlinedTextIsOneLineUnderTheText)
{
    QFont font = testFont(20);
    font.setUnderline(true);
    const Wmf w = paint({300, 100}, [&](QPainter &p) {
        p.setFont(font);
        p.drawText(QPointF(10, 50), QStringLiteral("Title"));
    });
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    const Text *t = w.findText("Title");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font.params[11], 0) << "the font does not underline as well";
    ASSERT_EQ(w.lines.size(), 1);
    EXPECT_GT(w.lines[0].points[0].y(), 50);
    EXPECT_NEAR(w.lines[0].points[1].x() - w.lines[0].points[0].x(), Sum(t->advances), 2);
}

} // namespace
