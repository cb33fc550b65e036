#pragma once

#include <QtGlobal>

class DataSet;

// The offset of a sub-graph: what its table adds to every value, kept in the
// graph's settings ("MoveGraph", "MoveGraphY"). A change writes those keys
// and moves the graph's moved points and saved Y window with the curve;
// the data set rebuilds the graph's table. Nothing else is touched.
class SubGraphOffset
{
public:
    explicit SubGraphOffset(DataSet &dataSet);

    // What the graph's table adds to every value; 0 when none.
    double graphOffset(qint32 graph) const;
    // Makes the offset the graph's own: stored in its settings, its table
    // rebuilt, its moved points and its saved Y window shifted by the change.
    // Channel graphs refuse with kErrOriginalGraph (kOffsetOriginalGraphMsg),
    // VOD graphs with kErrVODGraph (kOffsetVODGraphMsg), both before any write.
    void setGraphOffset(qint32 graph, double offset);

private:
    DataSet &m_dataSet;
};
