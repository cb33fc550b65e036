#pragma once

#include "analysis/SampledTrace.h"

#include <QtGlobal>

class DataSet;

// Samples first to last of the record (numbered from 1).
struct SampleSpan
{
    qint32 first = 1;
    qint32 last = 0;
};

// A graph's samples over a span as the segment analysis and the record checks
// read them: removed points left out, moved points at their moved values.
struct GraphTrace
{
    SampledTrace trace; // offset i is sample first + i
    qint32 first = 1;
    double displayStart = 0.0; // display time of sample 0
    double displayStep = 0.0;
    // Samples whose raw code is the converter's highest (an open probe), not
    // counting removed or moved ones, and the first of them.
    qint32 atTableTop = 0;
    qint32 firstAtTableTop = -1; // offset, -1 when none

    double displayTime(qint32 offset) const { return displayStart + (first + offset) * displayStep; }
};

// Reads graph traces of one data set; it writes nothing.
class GraphTraceReader
{
public:
    explicit GraphTraceReader(DataSet &dataSet) : m_dataSet(dataSet) {}

    // The graph's own window: the whole record of a channel graph, the stored
    // start and end of a sub-graph.
    SampleSpan ownSpan(qint32 graph) const;
    // The samples nearest two display times (t1 not after t2), as the line fit takes them.
    SampleSpan span(double t1, double t2) const;
    GraphTrace read(qint32 graph, SampleSpan span);

private:
    DataSet &m_dataSet;
};
