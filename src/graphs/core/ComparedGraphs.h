#pragma once

#include <QString>
#include <optional>
#include <vector>

class GraphHub;

// Graphs of the open sets drawn together in one chart to compare them: every
// curve on one time axis in milliseconds from its set's trigger (time 0), so
// that sets with other time units or factors line up.

// A graph that can be chosen, by its set and graph number.
struct ComparableGraph
{
    qint32 dataSetNr = 0;
    qint32 graphNr = 0;
    QString caption; // "<set> - Channel n", "<set> - <sub-graph title>"
};

struct ComparedCurve
{
    QString caption;
    QString yUnits;
    std::vector<double> timeMs;
    std::vector<double> value;
};

// At most this many points a curve: each bucket's largest and smallest value,
// so that the shape and every spike stay.
constexpr qint32 kComparedPointBudget = 20000;

// Every graph of every open set, in set and graph order.
std::vector<ComparableGraph> comparableGraphs(const GraphHub &hub);

// The whole graph as its window shows it at full view; nothing when the set
// or the graph has closed since it was offered.
std::optional<ComparedCurve> comparedCurve(const GraphHub &hub, const ComparableGraph &graph);
