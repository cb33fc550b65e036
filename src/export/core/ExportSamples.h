#pragma once

#include <QtGlobal>

// The points of one graph as the text exports read them, by point index.
class ExportSamples
{
public:
    virtual ~ExportSamples() = default;

    virtual bool pointRemoved(qint32 index) = 0;
    // The value on the graph: its moved value when the point was moved.
    virtual double pointValue(qint32 index) = 0;
    // index x sample step + time of the first point, in ms.
    virtual double recordTimeMs(qint32 index) = 0;
    // The record time as the graph window shows it (divided by the time factor).
    virtual double displayTime(qint32 index) = 0;
};
