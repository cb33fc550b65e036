#include "graphs/gui/ToolbarIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>

namespace {

constexpr int kSide = 32;
const QColor kInk(40, 40, 40);
const QColor kAccent(30, 100, 200);

using Drawing = std::function<void(QPainter &)>;

QIcon Drawn(const Drawing &draw)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kSide * scale, kSide * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void label(QPainter &p, const QRectF &box, const QString &text, int pixelSize, const QColor &colour = kInk)
{
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void ArrowHead(QPainter &p, QPointF tip, QPointF from)
{
    const QLineF back(tip, from);
    QLineF side1 = back;
    side1.setLength(7);
    side1.setAngle(back.angle() + 28);
    QLineF side2 = back;
    side2.setLength(7);
    side2.setAngle(back.angle() - 28);
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, side1.p2(), side2.p2()}));
    p.setBrush(Qt::NoBrush);
}

void magnifier(QPainter &p, bool plus)
{
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (plus)
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

void pointer(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{9, 4}, {9, 25}, {14, 20}, {18, 28}, {21, 27}, {17, 19}, {24, 19}}));
}

void dataValue(QPainter &p)
{
    p.drawLine(QPointF(16, 3), QPointF(16, 12));
    p.drawLine(QPointF(16, 20), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(12, 16));
    p.drawLine(QPointF(20, 16), QPointF(29, 16));
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 3, 3);
}

void Line(QPainter &p)
{
    p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 27), QPointF(27, 5));
}

void Arrow(QPainter &p)
{
    p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 27), QPointF(24, 8));
    ArrowHead(p, QPointF(27, 5), QPointF(5, 27));
}

void vodOf(QPainter &p)
{
    p.drawLine(QPointF(4, 28), QPointF(28, 28));
    p.drawLine(QPointF(4, 28), QPointF(4, 4));
    p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 24), QPointF(26, 8));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(8, 24), 2.5, 2.5);
    p.drawEllipse(QPointF(26, 8), 2.5, 2.5);
}

void Delay(QPainter &p)
{
    p.drawLine(QPointF(6, 5), QPointF(6, 27));
    p.drawLine(QPointF(26, 5), QPointF(26, 27));
    p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    ArrowHead(p, QPointF(8, 16), QPointF(22, 16));
    ArrowHead(p, QPointF(24, 16), QPointF(10, 16));
}

void Printer(QPainter &p)
{
    p.drawRect(QRectF(10, 4, 12, 8));
    p.setBrush(QColor(220, 220, 220));
    p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 19, 12, 9));
    p.setPen(QPen(kAccent, 2));
    p.drawPoint(QPointF(24, 16));
}

void copy(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 4, 15, 18));
    p.drawRect(QRectF(12, 10, 15, 18));
    p.setPen(QPen(kAccent, 1.5));
    for (const qreal y : {15.0, 19.0, 23.0})
        p.drawLine(QPointF(15, y), QPointF(24, y));
}

void Numbered(QPainter &p, const QString &number)
{
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    label(p, QRectF(0, 0, kSide, kSide), number, 17, Qt::white);
}

} // namespace

QIcon ToolbarIcons::icon(const QString &name)
{
    const QRectF whole(0, 0, kSide, kSide);
    if (name == QLatin1String("NormalMouse"))
        return Drawn(pointer);
    if (name == QLatin1String("DrawText"))
        return Drawn([&](QPainter &p) { label(p, whole, QStringLiteral("A"), 24); });
    if (name == QLatin1String("ZoomGraph"))
        return Drawn([](QPainter &p) { magnifier(p, true); });
    if (name == QLatin1String("UnzoomGraph"))
        return Drawn([](QPainter &p) { magnifier(p, false); });
    if (name == QLatin1String("ShowDataValue"))
        return Drawn(dataValue);
    if (name == QLatin1String("DrawLine"))
        return Drawn(Line);
    if (name == QLatin1String("CalcVOD"))
        return Drawn(vodOf);
    if (name == QLatin1String("DrawArrow"))
        return Drawn(Arrow);
    if (name == QLatin1String("ShowDelay"))
        return Drawn(Delay);
    if (name == QLatin1String("PrintGraph"))
        return Drawn(Printer);
    if (name == QLatin1String("SelectPt1"))
        return Drawn([](QPainter &p) { Numbered(p, QStringLiteral("1")); });
    if (name == QLatin1String("SelectPt2"))
        return Drawn([](QPainter &p) { Numbered(p, QStringLiteral("2")); });
    if (name == QLatin1String("DeltaT"))
        return Drawn([&](QPainter &p) { label(p, whole, QStringLiteral("\u0394t"), 18); });
    if (name == QLatin1String("DeltaY"))
        return Drawn([&](QPainter &p) { label(p, whole, QStringLiteral("\u0394y"), 18); });
    if (name == QLatin1String("Copy"))
        return Drawn(copy);
    return {};
}
