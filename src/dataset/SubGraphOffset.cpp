#include "dataset/SubGraphOffset.h"

#include "dataset/DataSet.h"
#include "dataset/GraphResults.h"
#include "common/KvError.h"
#include "datafiles/SetWriteLock.h"

namespace {

const QString kMoveGraph = QStringLiteral("MoveGraph");
const QString kMoveGraphY = QStringLiteral("MoveGraphY");

} // namespace

SubGraphOffset::SubGraphOffset(DataSet &dataSet) : m_dataSet(dataSet) {}

double SubGraphOffset::graphOffset(qint32 graph) const
{
    if (!m_dataSet.graphSettings().isTrue(graph, kMoveGraph))
        return 0.0;
    return m_dataSet.graphSettings().doubleOr(graph, kMoveGraphY, 0.0);
}

void SubGraphOffset::setGraphOffset(qint32 graph, double offset)
{
    if (!m_dataSet.graphIsEvent(graph))
        throw KvError(DataSet::kErrOriginalGraph, DataSet::kOffsetOriginalGraphMsg, DataSet::kSource);
    const qint32 channel = m_dataSet.graphChannel(graph);
    // A distance table clips below 0 (prepareGraphValues), so a VOD graph's shift could not be taken back.
    if (m_dataSet.isVodChannel(channel))
        throw KvError(DataSet::kErrVODGraph, DataSet::kOffsetVODGraphMsg, DataSet::kSource);
    const double change = offset - graphOffset(graph);
    if (change == 0.0)
        return;
    if (m_dataSet.editHistory().isIdle()) {
        m_dataSet.recordEdit(graph, [&] { setGraphOffset(graph, offset); });
        return;
    }

    const SetWriteLock lock(m_dataSet.settingsFileName());
    // Everything is read before the first write, so that a broken setting changes nothing.
    // Moved points hold values as the graph showed them, and the saved Y window
    // would lose the curve at the next opening: both go with the curve.
    std::vector<MovedPt> moved;
    if (m_dataSet.graphHasMovedPoints(graph)) {
        MovedPointStore &store = m_dataSet.movedStore(graph);
        qint32 location = 0;
        double value = 0.0;
        for (qint32 from = 1; store.nextMoved(from, location, value) && location >= from; from = location + 1)
            moved.push_back(MovedPt{location, value + change});
    }
    const bool savedY = m_dataSet.graphSettings().isTrue(graph, QStringLiteral("YS"));
    double y1 = 0.0, y2 = 0.0;
    if (savedY) {
        y1 = m_dataSet.graphSettings().readDouble(graph, QStringLiteral("Y1")) + change;
        y2 = m_dataSet.graphSettings().readDouble(graph, QStringLiteral("Y2")) + change;
    }

    // The amount, its switch and the Y window in one write: a reader sees all or none.
    std::vector<std::pair<QString, QString>> keys{
        {kMoveGraphY, DataSet::savedNumber(offset)},
        {kMoveGraph, offset != 0.0 ? QStringLiteral("T") : QStringLiteral("F")}};
    if (savedY) {
        keys.emplace_back(QStringLiteral("Y1"), DataSet::savedNumber(y1));
        keys.emplace_back(QStringLiteral("Y2"), DataSet::savedNumber(y2));
    }
    m_dataSet.graphSettings().writeStrings(graph, keys);
    if (!moved.empty())
        m_dataSet.storeMovedPtsAtIndices(graph, moved);
    GraphResults(m_dataSet).markOutOfDate(graph);
    m_dataSet.prepareGraphValues(graph, channel);
}
