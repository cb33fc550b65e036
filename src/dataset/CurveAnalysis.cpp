#include "dataset/CurveAnalysis.h"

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

CurveAnalysis::CurveAnalysis(DataSet &dataSet) : m_dataSet(dataSet) {}

void CurveAnalysis::GetSlopeInterceptAverage(bool &rbSuccess, double t1, double t2, qint32 graph, double &rdAverage,
                                          double &rdSlope, double &rdIntercept)
{
    requireSamples(m_dataSet);
    const auto [first, last] = std::minmax({m_dataSet.TimeToSampleIndex(t1), m_dataSet.TimeToSampleIndex(t2)});
    if (first == last) {
        rbSuccess = false;
        return;
    }
    GraphSampleReader reader = m_dataSet.SampleReader(graph);
    LineFit fit;
    fit.addSamples(first, last, [&reader](qint32 s, double &rdX, double &rdY) {
        if (reader.bRemoved(s))
            return false;
        rdX = reader.dRecordTimeMs(s);
        rdY = reader.dValue(s);
        return true;
    });
    const LineFitResult line = fit.result();
    rbSuccess = line.bSuccess;
    if (!line.bSuccess)
        return;
    rdSlope = line.dSlope;
    rdIntercept = line.dIntercept;
    rdAverage = line.dAverage;
}

void CurveAnalysis::RemoveSpikes(qint32 graph, double start, double stop, qint32 &rlCount, qint32 mode)
{
    requireSamples(m_dataSet);
    if (mode == kMoveSpikes)
        m_dataSet.MovedStore(graph); // refuses a channel graph before anything is shown or moved
    const qint32 first = m_dataSet.TimeToSampleIndex(start);
    const qint32 last = lSpikeWindowLast(m_dataSet.TimeToSampleIndex(stop), m_dataSet.pointsPerChannel());
    GraphSpikeSamples samples(m_dataSet, graph);
    rlCount = lRemoveSpikes(samples, first, last, rlCount, mode, m_dataSet.Ui());
}
