#include "dataset/DataSet.h"

#include "common/KvError.h"

namespace {

const QString kMoveGraph = QStringLiteral("MoveGraph");
const QString kMoveGraphY = QStringLiteral("MoveGraphY");

} // namespace

double DataSet::graphOffset(qint32 graph) const
{
    if (!graphIniBool(graph, kMoveGraph))
        return 0.0;
    return graphIniDoubleOrDefault(graph, kMoveGraphY, 0.0);
}

void DataSet::SetGraphOffset(qint32 graph, double offset)
{
    if (!bGraphIsEvent(graph))
        throw KvError(kErrOriginalGraph, kOffsetOriginalGraphMsg, kSource);
    const qint32 channel = lGraphChannel(graph);
    // A distance table clips below 0 (PrepareGraphValues), so a VOD graph's shift could not be taken back.
    if (isVodChannel(channel))
        throw KvError(kErrVODGraph, kOffsetVODGraphMsg, kSource);
    const double change = offset - graphOffset(graph);
    if (change == 0.0)
        return;

    // Everything is read before the first write, so that a broken setting changes nothing.
    // Moved points hold values as the graph showed them, and the saved Y window
    // would lose the curve at the next opening: both go with the curve.
    std::vector<MovedPt> moved;
    if (graphHasMovedPoints(graph)) {
        MovedPointStore &store = MovedStore(graph);
        qint32 location = 0;
        double value = 0.0;
        for (qint32 from = 1; store.nextMoved(from, location, value) && location >= from; from = location + 1)
            moved.push_back(MovedPt{location, value + change});
    }
    const bool savedY = graphIniBool(graph, QStringLiteral("YS"));
    double y1 = 0.0, y2 = 0.0;
    if (savedY) {
        y1 = graphIniDouble(graph, QStringLiteral("Y1")) + change;
        y2 = graphIniDouble(graph, QStringLiteral("Y2")) + change;
    }

    // The amount first: a graph whose "MoveGraph" was already on takes it at once.
    WriteGraphIniStr(graph, kMoveGraphY, savedNumber(offset));
    WriteGraphIniStr(graph, kMoveGraph, offset != 0.0 ? QStringLiteral("T") : QStringLiteral("F"));
    if (!moved.empty())
        StoreMovedPtsAtIndices(graph, moved);
    if (savedY)
        SaveNewStartEndYvalues(graph, y1, y2);
    PrepareGraphValues(graph, channel);
}
