#pragma once

#include "graphs/core/ResultTexts.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class DataSet;

// A steady piece of a trace as the graph window draws it: its fitted line in
// display time and value, and its "VOD ± U" text.
struct FoundLine
{
    QPointF from;
    QPointF to;
    QString label;
};

// Where a record check points on the trace.
struct FoundMark
{
    QPointF at;
    QString code;
};

// What a search found on one graph: to draw, and the Results panel's rows.
struct GraphFindings
{
    std::vector<FoundLine> lines;
    std::vector<FoundMark> marks;
    std::vector<ResultRow> rows;
};

// Display times, in either order.
struct DisplayRange
{
    double from = 0.0;
    double to = 0.0;
};

// The steady pieces of a graph over a range, or over the graph's own window
// without one. Only reads the set.
GraphFindings findSteadySegments(DataSet &dataSet, qint32 graph, std::optional<DisplayRange> range = std::nullopt);
// The record checks of a graph over its own window: one row per finding, a
// mark for each that has a time, and one row saying so when nothing was found.
GraphFindings checkRecord(DataSet &dataSet, qint32 graph);
