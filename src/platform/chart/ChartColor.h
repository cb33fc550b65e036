#pragma once

#include <QColor>
#include <QtGlobal>

// Colour values as the graph windows, dialogs and stored charts pass them:
// 24-bit RGB with red in the lowest byte (255 is pure red).
namespace ChartColor {

constexpr qint32 kRed = 0x0000FF;
constexpr qint32 kBlack = 0x000000;
constexpr qint32 kValueMask = 0xFFFFFF;

inline QColor colorOfValue(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline qint32 valueOfColor(const QColor &color)
{
    return qint32(color.red()) | (qint32(color.green()) << 8) | (qint32(color.blue()) << 16);
}

} // namespace ChartColor
