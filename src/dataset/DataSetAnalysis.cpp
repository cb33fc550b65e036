/*
 * Fits a line over a time window of one graph's samples, and removes or moves spikes in a window.
 * Both entry points first require raw data with at least two points per channel, and turn times
 * into sample indices. Removed samples are skipped by the fit. GraphSpikeSamples shows one graph's
 * samples to the spike repair and hands the points it moves back to StoreMovedPtsAtIndices. That
 * method checks every location, stores the batch, then raises the graph's "Moved" counter by the
 * number newly moved, on failure as well.
 */
#include "dataset/DataSet.h"

#include "analysis/LineFit.h"
#include "analysis/SpikeRepair.h"
#include "common/KvError.h"

#include <algorithm>

namespace {

// The graph as the spike repair sees it: one pass of the sample reader, and
// the data set's batch store for the points it moves.
class GraphSpikeSamples : public SpikeRepairSamples
{
public:
    GraphSpikeSamples(DataSet &dataSet, qint32 graph)
        : m_dataSet(dataSet), m_graph(graph), m_reader(dataSet.SampleReader(graph))
    {
    }

    bool bPointRemoved(qint32 s) override { return m_reader.bRemoved(s); }
    double dPointValue(qint32 s) override { return m_reader.dValue(s); }
    void StoreMovedPts(const std::vector<MovedPt> &points) override
    {
        m_dataSet.StoreMovedPtsAtIndices(m_graph, points);
    }

private:
    DataSet &m_dataSet;
    qint32 m_graph;
    GraphSampleReader m_reader;
};

void requireSamples(const DataSet &dataSet)
{
    if (!dataSet.hasRawData() || dataSet.pointsPerChannel() < 2)
        throw KvError(DataSet::kErrNoSamples, QStringLiteral("This data set has no raw data to work on."),
                      DataSet::kSource);
}

} // namespace

void DataSet::GetSlopeInterceptAverage(bool &rbSuccess, double t1, double t2, qint32 graph, double &rdAverage,
                                          double &rdSlope, double &rdIntercept)
{
    requireSamples(*this);
    // The two times may come in either order; minmax sorts their indices, so t1 giving 40 and t2
    // giving 12 fits from 12 to 40.
    const auto [first, last] = std::minmax({TimeToSampleIndex(t1), TimeToSampleIndex(t2)});
    if (first == last) {
        rbSuccess = false;
        return;
    }
    GraphSampleReader reader = SampleReader(graph);
    LineFit fit;
    fit.addSamples(first, last, [&reader](qint32 s, double &rdX, double &rdY) {
        // Removed samples are kept out of the fit.
        if (reader.bRemoved(s))
            return false;
        rdX = reader.dRecordTimeMs(s);
        rdY = reader.dValue(s);
        return true;
    });
    const LineFitResult line = fit.result();
    rbSuccess = line.bSuccess;
    // On a failed fit the slope, intercept and average keep the values the caller passed in.
    if (!line.bSuccess)
        return;
    rdSlope = line.dSlope;
    rdIntercept = line.dIntercept;
    rdAverage = line.dAverage;
}

void DataSet::RemoveSpikes(qint32 graph, double start, double stop, qint32 &rlCount, qint32 mode)
{
    requireSamples(*this);
    if (mode == kMoveSpikes)
        MovedStore(graph); // refuses a channel graph before anything is shown or moved
    const qint32 first = TimeToSampleIndex(start);
    const qint32 last = lSpikeWindowLast(TimeToSampleIndex(stop), m_pointsPerChannel);
    GraphSpikeSamples samples(*this, graph);
    // rlCount goes in and is replaced by the count lRemoveSpikes returns.
    rlCount = lRemoveSpikes(samples, first, last, rlCount, mode, Ui());
}

void DataSet::StoreMovedPtsAtIndices(qint32 graph, const std::vector<MovedPt> &points)
{
    MovedPointStore &store = MovedStore(graph);
    // Without loaded raw data n is 0, so every location is rejected; all points are checked before
    // any is stored.
    const qint32 n = m_rawLoaded ? m_pointsPerChannel : 0;
    for (const MovedPt &point : points)
        if (point.lLocation < 1 || point.lLocation > n)
            throw KvError(kErrNoSamples,
                          QStringLiteral("Sample %1 lies outside the record of %2 samples").arg(point.lLocation).arg(n),
                          kSource);

    // The counter follows the files, also when the store fails part-way.
    qint32 newlyMoved = 0;
    const auto addToCounter = [&] {
        if (newlyMoved == 0)
            return;
        const QString key = QStringLiteral("Moved");
        // An unreadable counter starts again from 0, as a single store's increment does.
        const qint64 before = graphIniIntOrDefault(graph, key, 0);
        // Summed in 64 bits so the check sees the overflow: a counter of 2147483640 plus 10 moved
        // gives 2147483650 and throws instead of wrapping.
        const qint64 after = before + newlyMoved;
        if (after > INT32_MAX)
            throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + sectionName(graph) + key, kSource);
        WriteGraphIniStr(graph, key, QString::number(after));
    };
    try {
        store.storeMovedBatch(points, newlyMoved);
    } catch (...) {
        // The points stored before the failure are still counted, then the store's error is
        // rethrown.
        addToCounter();
        throw;
    }
    addToCounter();
}
